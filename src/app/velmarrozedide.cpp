#include "velmarrozedide.h"

#include "app/locations.h"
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

    frmMain->show();
    return true;
}

void endProgram()
{
    delete frmMain; // owns frmTimeCalc
    frmMain = nullptr;
    frmTimeCalc = nullptr;
    delete dmMain;
    dmMain = nullptr;
}

} // namespace velmar
