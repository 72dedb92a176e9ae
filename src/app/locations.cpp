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

// The user's own data or config folder. The XDG rules say that a relative path in
// XDG_DATA_HOME or XDG_CONFIG_HOME is invalid and to be ignored; Qt would take it relative to
// the current folder, so the program then uses the default under the home folder itself.
QString userFolder(QStandardPaths::StandardLocation type, const char *variable, const char *underHome)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isRelativePath(set)) {
        const QString home = QDir::homePath();
        return home.isEmpty() || QDir::isRelativePath(home) ? QString() : home + QLatin1String(underHome);
    }
#else
    Q_UNUSED(variable);
    Q_UNUSED(underHome);
#endif
    return QStandardPaths::writableLocation(type);
}

} // namespace

QStringList databaseFolders(const QString &programFolder)
{
    const QString program = withSeparator(QDir::fromNativeSeparators(programFolder));
    QStringList folders{ program };
    // The user's own data folder comes first in this list, then the system's ones.
    QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    if (!dataFolders.isEmpty())
        dataFolders.first() = userFolder(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", "/.local/share");
#ifdef Q_OS_WIN
    // The user's folder (%LOCALAPPDATA%) and the system's (%ProgramData%), where the installer
    // puts the sample. Qt adds the running program's folder and a "data" folder in it, and a
    // Windows program has no prefix with a share folder: neither is a place a Windows user
    // knows.
    dataFolders = dataFolders.mid(0, 2);
#else
    // Last the data folder of the program's own prefix (<prefix>/bin beside <prefix>/share), where
    // `cmake --install --prefix` puts the sample also when that prefix is none of the system's.
    dataFolders.append(program + QStringLiteral("../share"));
#endif
    for (const QString &dataFolder : std::as_const(dataFolders)) {
        if (dataFolder.isEmpty() || QDir::isRelativePath(dataFolder))
            continue;
        const QString folder = withSeparator(withSeparator(QDir::cleanPath(dataFolder)) + folderName());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QStringList databasesFound(const QString &programFolder)
{
    QStringList found;
    for (const QString &folder : databaseFolders(programFolder)) {
        const QString path = folder + databaseFileName();
        if (isFile(path))
            found.append(path);
    }
    return found;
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
    const QString configFolder = userFolder(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", "/.config");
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
