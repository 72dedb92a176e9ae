#pragma once

// Where the program finds its game database and keeps its settings file.
//
// A folder copy of the program (database and settings next to the program file) works as
// it always has: the program's folder comes first. An installed program lives in a folder
// no user may write to; it then takes the database from the user's or the system's data
// folders and keeps the settings in the user's config folder, the places QStandardPaths
// names for this platform (XDG on Linux), each under the folder name "velmarrozedide". A
// relative XDG_DATA_HOME or XDG_CONFIG_HOME is ignored, as the XDG rules ask.

#include <QString>
#include <QStringList>

namespace locations {

inline QString folderName()
{
    return QStringLiteral("velmarrozedide");
}
inline QString databaseFileName()
{
    return QStringLiteral("fennrath.db3");
}
inline QString settingsFileName()
{
    return QStringLiteral("velmarrozedide.cfg");
}

// The folders searched for the game database, in this order: the program's folder, the
// user's data folder, the system's data folders, then (not on Windows) share/velmarrozedide
// beside the program's folder (the data folder of the prefix the program was installed to).
// Each ends with a separator.
QStringList databaseFolders(const QString &programFolder);

// Full paths of every game database in databaseFolders(), in that order.
QStringList databasesFound(const QString &programFolder);

// Full path of the first game database found in databaseFolders(); empty when there is none.
QString findDatabase(const QString &programFolder);

// Full path of the settings file: next to the program when the program runs as a folder copy
// (the game database lies in the program's folder), otherwise in the user's config folder
// (which may not exist yet; createSettingsFolder makes it before the first write), whoever
// runs the program and whatever lies next to it. Empty when there is no config folder.
QString settingsFile(const QString &programFolder);

// Makes the folder of the settings file when it is missing. Returns false when it cannot;
// the write that follows then fails and says so.
bool createSettingsFolder(const QString &settingsFilePath);

} // namespace locations
