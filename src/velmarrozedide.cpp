#include "velmarrozedide.h"

#include "accessibility.h"
#include "datenmodul.h"
#include "guard.h"
#include "locations.h"
#include "main.h"
#include "sortednames.h"
#include "styles/focusmark.h"
#include "styles/styles.h"
#include "timecalc.h"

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

#include <thread>

namespace velmar {

namespace {

// Standard buttons and context menus read German, whatever the system language.
void loadGermanTranslations()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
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

// Filling the pick lists for the first time needs ICU's collation data and SQLite's first
// reading of the database, which cost more in loading code and data from disk than in
// computing. Another thread does both while the windows are built, so that the lists fill
// at once when the main window is first shown; the lists are filled by the same code either
// way, and it repeats (and reports) whatever failed here. The thread is joined when the
// program ends, also on the paths that end it without endProgram (exit() after the
// connection to the display is lost): a thread left joinable would abort the process.
std::jthread warmUpThread;

void finishWarmUp()
{
    if (warmUpThread.joinable())
        warmUpThread.join();
}

void startWarmUp(const QString &programFolder)
{
    finishWarmUp();
    warmUpThread = std::jthread([database = locations::findDatabase(programFolder)] {
        SortedNames::warmUp();
        TdmMain::warmUp(database);
    });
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

// Shows the main window with the program's icon, handed to the window system once. Qt's X11
// backend converts an icon's pixels and sends them to the X server (87 KB for the four sizes)
// both as it makes a native window and again as the widget gives that window its icon. The
// main window's native window is therefore made while the program has no icon, and gets it
// once after, before it is first shown.
void showWithProgramIcon(QWidget *window)
{
    const QIcon programIcon = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon());
    window->winId();
    QApplication::setWindowIcon(programIcon);
    window->show();
}

} // namespace

QString programFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

bool startProgram(const QString &folder)
{
    QString programFolder = folder;
    if (!programFolder.endsWith(QLatin1Char('/')) && !programFolder.endsWith(QDir::separator()))
        programFolder += QLatin1Char('/');

    loadGermanTranslations();
    chooseLocale();
    startWarmUp(programFolder);
    setProgramFont();
    styles::captureSystemLook();
    // Every window, message boxes included, carries the program's icon; the desktop file
    // name lets a Wayland task bar match the windows to the installed desktop entry.
    QApplication::setWindowIcon(styles::svgIcon(QStringLiteral(":/icons/velmarrozedide.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMAR_APP_ID));
    styles::installFocusMark();
    installAccessibility();
    const QString styleInUse = activateStartStyle();
    QCoreApplication::setApplicationName(guard::appTitle());
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));

    dmMain = new TdmMain;
    guard::run([] { dmMain->DataModuleCreate(); });

    frmMain = new TfrmMain;
    guard::run([&] { frmMain->FormCreate(programFolder, styleInUse); });
    if (frmMain->terminateRequested()) {
        endProgram();
        return false;
    }

    // Logging off or shutting down writes the settings, nothing more.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, frmMain, [](QSessionManager &) {
        if (frmMain)
            guard::run([] { frmMain->WriteUsedStyle(frmMain); });
    });

    showWithProgramIcon(frmMain);
    return true;
}

void endProgram()
{
    finishWarmUp();
    delete frmMain; // owns frmTimeCalc
    frmMain = nullptr;
    frmTimeCalc = nullptr;
    delete dmMain;
    dmMain = nullptr;
}

} // namespace velmar
