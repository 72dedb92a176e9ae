#pragma once

#include <QString>

namespace velmar {

// The start-up order of the program, run against programFolder (ending with a separator),
// where the game database and the settings file lie. Needs an existing QApplication.
// Returns false when the program must end at once (no game database); the caller then
// quits without running the event loop.
bool startProgram(const QString &programFolder);

// Destroys the long-lived objects again (the program ends; tests start anew).
void endProgram();

// The program's folder: the folder of the running program file, ending with a separator.
QString programFolder();

} // namespace velmar
