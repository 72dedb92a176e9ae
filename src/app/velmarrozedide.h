#pragma once

#include <QString>

#include <memory>

class TdmMain;
class TfrmMain;
class TfrmTimeCalc;

namespace velmar {

// The program for one run: it owns the data module and the main window (which owns the
// start-time dialog made through this object's maker), and decides what the forms do not:
// which game database is read, where the settings file lies, which running copy this is
// and that the settings are written when the desktop session ends.
class Application {
public:
    Application();
    // Ends the window, then the data module.
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // The start-up order, run against programFolder (ending with a separator), where the game
    // database and the settings file lie; shows the main window. Needs an existing
    // QApplication. Returns false when the program must end at once (no game database); the
    // caller then quits without running the event loop.
    bool start(const QString &programFolder);

    TdmMain *data() const { return m_data.get(); }
    TfrmMain *mainWindow() const { return m_window.get(); }
    // The start-time dialog; null until it is first needed.
    TfrmTimeCalc *timeCalc() const;

private:
    std::unique_ptr<TdmMain> m_data;
    std::unique_ptr<TfrmMain> m_window;
};

// The game database to take from those found for programFolder: the first one, unless it
// cannot be read as a game database and a later one can. Empty when there is none.
QString chooseDatabase(const QString &programFolder);

// The program's folder: the folder of the running program file, ending with a separator.
QString programFolder();

} // namespace velmar
