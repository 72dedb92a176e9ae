#include "locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace locations {

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

QStringList databaseFolders(const QString &programFolder)
{
    QStringList folders{ withSeparator(QDir::fromNativeSeparators(programFolder)) };
    // The user's own data folder comes first in this list, then the system's ones.
    const QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dataFolder : dataFolders) {
        const QString folder = withSeparator(withSeparator(QDir::cleanPath(dataFolder)) + folderName());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString findDatabase(const QString &programFolder)
{
    for (const QString &folder : databaseFolders(programFolder)) {
        const QString path = folder + databaseFileName();
        if (isFile(path))
            return path;
    }
    return QString();
}

QString settingsFile(const QString &programFolder)
{
    const QString folder = withSeparator(QDir::fromNativeSeparators(programFolder));
    // Only a folder copy, recognised by the game database lying beside the program, keeps its
    // settings there. Whether the folder is writable says nothing: root may write into the
    // folder of an installed program, and a file left there would be every user's settings.
    if (isFile(folder + databaseFileName()))
        return folder + settingsFileName();
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a home there is no config folder either; the write at close then tells the user.
    if (configFolder.isEmpty())
        return QString();
    return withSeparator(withSeparator(configFolder) + folderName()) + settingsFileName();
}

bool createSettingsFolder(const QString &settingsFilePath)
{
    return QDir().mkpath(QFileInfo(settingsFilePath).absolutePath());
}

} // namespace locations
