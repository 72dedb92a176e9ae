#include "velmarrozedide.h"

#include "app/locations.h"
#include "app/windowslot.h"
#include "data/datenmodul.h"
#include "forms/accessibility.h"
#include "forms/guard.h"
#include "forms/main.h"
#include "forms/timecalc.h"
#include "styles/focusmark.h"
#include "styles/styles.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QTranslator>

namespace velmar {

namespace {

// Standard buttons and context menus read German, whatever the system language. The Windows
// program carries Qt's German strings in its resources; elsewhere they are Qt's own files.
void loadGermanTranslations()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QStringLiteral(":/translations"))
        || translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// The program speaks German only: weekday names, the time separator and the sort order of
// the lists come from the German locale, whatever the system is set to, so that a German
// sentence never carries an English or Turkish weekday. Every QLocale() and QCollator made
// afterwards takes this default.
void chooseLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void setProgramFont()
{
    QFont font;
    // Tahoma where it is installed, otherwise the closest sans serif at the same size. Only a
    // family that is installed goes into the font: for a family it does not find, Qt asks
    // fontconfig for a whole fallback list each time a new weight or size is first drawn
    // (the bold group box titles, the table headers), which costs more than the rest of the
    // font set-up. The font database is read once in any case; looking a family up in it is
    // cheap.
    for (const QString &family :
        { QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") }) {
        if (!QFontDatabase::styles(family).isEmpty()) {
            font.setFamily(family);
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
}

QString activateStartStyle()
{
    const QString carbon = QStringLiteral("Carbon");
    try {
        styles::activateStyle(carbon);
        return carbon;
    } catch (const Failure &failure) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"), failure.text());
        box.addButton(QStringLiteral("&Schließen"), QMessageBox::RejectRole);
        box.exec();
        return QStringLiteral("Windows");
    }
}

// Tells that no game database was found, and where it was looked for.
void tellDatabaseMissing(const QString &programFolder)
{
    QStringList searched;
    for (const QString &folder : locations::databaseFolders(programFolder))
        searched.append(guard::displayPath(folder));
    guard::showInformation(QStringLiteral("Datenbank fennrath.db3\r\n ist nicht vorhanden Programm wird beendet"),
        searched.join(QLatin1Char('\n')));
}

} // namespace

QString chooseDatabase(const QString &programFolder)
{
    // A broken file in the user's data folder would otherwise hide the installed sample. The
    // files passed over are told once. Only when there is a choice is any file looked into.
    const QStringList found = locations::databasesFound(programFolder);
    if (found.size() < 2)
        return found.value(0);
    QStringList problems;
    QStringList details;
    for (const QString &path : found) {
        const std::optional<Failure> problem = TdmMain::checkDatabase(path);
        if (!problem) {
            if (!problems.isEmpty()) {
                problems.append(QString());
                problems.append(
                    QStringLiteral("Verwendet wird die Spieldatenbank %1.").arg(QDir::toNativeSeparators(path)));
                guard::showInformation(problems.join(QLatin1Char('\n')), details.join(QLatin1Char('\n')));
            }
            return path;
        }
        problems.append(problem->text());
        details.append(problem->detail());
    }
    // None reads: the first is taken, and its first statement tells what is wrong with it.
    return found.constFirst();
}

QString programFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

Application::Application() = default;

Application::~Application()
{
    m_window.reset(); // and with it the start-time dialog
    m_data.reset();
}

TfrmTimeCalc *Application::timeCalc() const
{
    return m_window ? m_window->timeCalcIfMade() : nullptr;
}

bool Application::start(const QString &folder)
{
    QString programFolder = folder;
    if (!programFolder.endsWith(QLatin1Char('/')) && !programFolder.endsWith(QDir::separator()))
        programFolder += QLatin1Char('/');

    loadGermanTranslations();
    chooseLocale();
    setProgramFont();
    styles::captureSystemLook();
    // Every window, message boxes included, carries the program's icon; the desktop file
    // name lets a Wayland task bar match the windows to the installed desktop entry.
    QApplication::setWindowIcon(styles::icon(QStringLiteral("velmarrozedide")));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMAR_APP_ID));
    styles::installFocusMark();
    installAccessibility();
    const QString styleInUse = activateStartStyle();
    QCoreApplication::setApplicationName(guard::appTitle());
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));

    m_data = std::make_unique<TdmMain>();
    guard::run([this] { m_data->DataModuleCreate(); });

    m_window = std::make_unique<TfrmMain>(m_data.get());
    m_window->setTimeCalcMaker([](QWidget *parent) { return new TfrmTimeCalc(parent); });
    // A second copy of the program opens beside the first, by the height of a title bar.
    m_window->setPlacementShift(
        [](int titleBarHeight) { return WindowSlot::offset(WindowSlot::current(), titleBarHeight); });
    bool found = true;
    guard::run([&] {
        const QString database = chooseDatabase(programFolder);
        m_data->dbName = database.isEmpty() ? programFolder + locations::databaseFileName() : database;
        m_window->ConfigFileName = locations::settingsFile(programFolder);
        if (database.isEmpty()) {
            // The second text tells where the database would have been taken from.
            tellDatabaseMissing(programFolder);
            found = false;
            return;
        }
        m_window->FormCreate(styleInUse);
    });
    if (!found) {
        m_window.reset();
        m_data.reset();
        return false;
    }

    // Logging off or shutting down writes the settings, nothing more.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_window.get(),
        [window = m_window.get()](QSessionManager &) { guard::run([window] { window->WriteUsedStyle(window); }); });

    m_window->show();
    return true;
}

} // namespace velmar
