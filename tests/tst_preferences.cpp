// The preferences file, the production-time option, the style menu and the icon sets, as
// the user meets them through the main window.
#include "fileio.h"
#include "permissions.h"
#include "testsupport.h"

#include "styles/styles.h"

#include <QtTest>

using namespace testsupport;

namespace {

// Runs the whole program against settings files and a small database, and checks what the user
// sees and what ends up on disk. A typical test hands bytes to Program::start, triggers menu
// entries or picks list items, closes the main window and compares the file at configPath() byte
// for byte. Message boxes during the start are collected in startupBoxes; later ones must be
// caught by wrapping the action in answering(). The active style belongs to the application, not
// to a window, so it outlives a Program and the order in which tests measure and switch styles
// matters.
const QString kWarning = QStringLiteral(
    "Du hast die Übernahme der Produktionszeiten eingeschaltet. Dies sind die Zeiten ohne Wege, für ein genaues "
    "Ergebnis musst Du die gesmte Produktionszeit (findest du unter Details bei der Gebäudeinfo (im Spiel) eingeben.");

// QIcon has no comparison operator, so icons are compared as images rendered at one fixed size.
QImage picture(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

// Names the Active group explicitly; otherwise the colour would depend on whether the window
// happens to have the focus.
QColor windowColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Window);
}

// The palette a style sets, measured on a fresh widget.
QColor windowColourOf(const QString &style)
{
    // The style stays active after the return, so a caller that measures several styles is left
    // with the last one.
    styles::activateStyle(style);
    QWidget probe;
    return windowColour(&probe);
}

// Finds the entry by its caption. Callers use the result at once, so name must be a caption of the
// menu and a Program must be running.
QAction *styleEntry(const QString &name)
{
    for (QAction *entry : testsupport::controls()->mnuFarben->actions()) {
        if (entry->text() == name)
            return entry;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot it is named after. The class has no fields: each test builds its own Program.
class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void optionOnWarnsDuringStartUp();
    void readingTheFile_data();
    void readingTheFile();
    void closeKeepsTheRestOfTheFile();
    void fileFromScratch();
    void anotherInstanceKeepsItsChanges_data();
    void anotherInstanceKeepsItsChanges();
    void optionClickedTwice();
    void takeOverOnlyWhileOptionIsOn();
    void failedWriteIsToldAndTheProgramCloses_data();
    void failedWriteIsToldAndTheProgramCloses();
    void sessionEndSavesWhatTheWindowShows_data();
    void sessionEndSavesWhatTheWindowShows();

    void styleMenu();
    void switchRestylesEveryWindowAtOnce();
    void iconSetsFollowTheStyleGroups();
    void unknownSavedStyle();
    void savedStyleComesBack();
};

void TestPreferences::optionOnWarnsDuringStartUp()
{
    Program program;
    QVERIFY(program.start(
        QByteArray(kSchema) + kRows, QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n")));
    // Exactly one box: the saved option brings its warning without any click by the user.
    QCOMPARE(program.startupBoxes.size(), 1);
    const SeenBox &box = program.startupBoxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Warnung"));
    QCOMPARE(box.text, QStringLiteral("Warning"));
    QCOMPARE(box.informativeText, kWarning);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    // The warning comes up while the program is still starting, before the main window is visible.
    QVERIFY(!box.mainWindowShown);
    QVERIFY(program.ui()->mnuProdzeituebernahme->isChecked());
    // Centred on the screen, not on the main window that is not there yet.
    QVERIFY(box.screen.isValid());
#ifdef Q_OS_WIN
    // On Windows Qt places a window without parent from a guessed frame size (10 by 40
    // pixels) before the window has its frame; under Wine the box lands some 30 pixels
    // from the centre.
    QSKIP("Windows centres a parentless box only roughly");
#endif
    // The tolerance absorbs the rounding of centres to whole pixels. A centre off by 1 across and
    // 1 down adds up to 2 and passes; 2 across and 1 down gives 3 and fails.
    QVERIFY2((box.geometry.center() - box.screen.center()).manhattanLength() <= 2,
        qPrintable(QStringLiteral("box at %1,%2 %3x%4 on a screen of %5x%6")
                       .arg(box.geometry.x())
                       .arg(box.geometry.y())
                       .arg(box.geometry.width())
                       .arg(box.geometry.height())
                       .arg(box.screen.width())
                       .arg(box.screen.height())));
}

// Rows that name no style expect Carbon, and rows without a usable option value expect it to be
// off: these are the defaults.
void TestPreferences::readingTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("option");

    QTest::newRow("no Produktionszeit section") << QByteArray("[Schema]\nStyle=Light\n") << "Light" << false;
    // Section and key names match whatever their case, including the non-ASCII pair Ü and ü. The
    // bare line feeds show that CRLF is not required either.
    QTest::newRow("letter case of names")
        << QByteArray("[sCHEMA]\nSTYLE=Silver\n[PRODUKTIONSZEIT]\nübernehmen=1\n") << "Silver" << true;
    // The byte DC is Ü in Windows-1252 but does not form valid UTF-8 with the b after it, so the
    // reader has to cope with both encodings. The literal is split because b and e are hexadecimal
    // digits and would otherwise become part of the escape.
    QTest::newRow("Windows-1252 file") << QByteArray("[Produktionszeit]\r\n\xDC"
                                                     "bernehmen=1\r\n")
                                       << "Carbon" << true;
    // 0x10 is 16; a number other than 1 switches the option on as well.
    QTest::newRow("hexadecimal value") << QByteArray("[Produktionszeit]\nÜbernehmen=0x10\n") << "Carbon" << true;
    // Text that is no number counts as off and, by the box count in readingTheFile, raises no
    // message.
    QTest::newRow("value that is no number") << QByteArray("[Produktionszeit]\nÜbernehmen=abc\n") << "Carbon" << false;
    QTest::newRow("empty file") << QByteArray() << "Carbon" << false;
}

void TestPreferences::readingTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, style);
    QFETCH(bool, option);
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRows, content));
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, style);
    QCOMPARE(program.ui()->mnuProdzeituebernahme->isChecked(), option);
    // The count checks two things: an option read as on gives its warning, and odd content brings
    // no box of its own.
    QCOMPARE(program.startupBoxes.size(), option ? 1 : 0);
}

// Comments, unknown sections and the order of lines must survive a close. Only the missing option
// is added, at the end and with its default 0, although the user changed nothing.
void TestPreferences::closeKeepsTheRestOfTheFile()
{
    Program program;
    const QByteArray content = "; von Hand geschrieben\r\n[Fenster]\r\nLinks=10\r\n[Schema]\r\nStyle=Light\r\n"
                               "[Extra]\r\n# Kommentar\r\nA=1\r\n";
    QVERIFY(program.start(QByteArray(kSchema) + kRows, content));
    testsupport::mainWindow()->close();
    QCOMPARE(readBytes(program.configPath()),
        QByteArray("; von Hand geschrieben\r\n[Fenster]\r\nLinks=10\r\n[Schema]\r\nStyle=Light\r\n"
                   "[Extra]\r\n# Kommentar\r\nA=1\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n"));
}

// Without a settings file the program starts with its defaults, and closing creates the file with
// both sections.
void TestPreferences::fileFromScratch()
{
    Program program;
    QVERIFY(program.start());
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Carbon"));
    QVERIFY(!program.ui()->mnuProdzeituebernahme->isChecked());
    testsupport::mainWindow()->close();
    QCOMPARE(readBytes(program.configPath()),
        QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n"));
}

void TestPreferences::anotherInstanceKeepsItsChanges_data()
{
    QTest::addColumn<QByteArray>("other"); // the file as the other instance wrote it meanwhile
    QTest::addColumn<QString>("style"); // picked in this instance; empty: none
    QTest::addColumn<bool>("optionClicked"); // the option clicked in this instance
    QTest::addColumn<QByteArray>("expected");

    // Both instances started with Carbon and the option off. The other one closed first,
    // with its own changes and a section this one does not know.
    const QByteArray lightOn = "; Kommentar\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n"
                               "[Neu]\r\nA=1\r\n";
    // The option is off here so that the 1 expected afterwards can only come from the click in
    // this instance.
    const QByteArray lightOff = "; Kommentar\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n";
    // This window shows Carbon and the option off, yet neither may be written: saving everything
    // shown would undo the other instance's Light and 1.
    QTest::newRow("nothing changed here") << lightOn << QString() << false << lightOn;
    // Only the style is replaced. The 1 of the other instance stays, although the option is off in
    // this window.
    QTest::newRow("style changed here")
        << lightOn << QStringLiteral("Silver") << false
        << QByteArray("; Kommentar\r\n[Schema]\r\nStyle=Silver\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n"
                      "[Neu]\r\nA=1\r\n");
    QTest::newRow("option changed here")
        << lightOff << QString() << true
        << QByteArray("; Kommentar\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n");
    // A key the other instance's file lacks is written, as at every close.
    QTest::newRow("key missing") << QByteArray("[Schema]\r\nStyle=Light\r\n") << QString() << false
                                 << QByteArray("[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n");
}

void TestPreferences::anotherInstanceKeepsItsChanges()
{
    QFETCH(QByteArray, other);
    QFETCH(QString, style);
    QFETCH(bool, optionClicked);
    QFETCH(QByteArray, expected);
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRows,
        QByteArray("; Kommentar\r\n[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n")));
    {
        // Written after the start, so the program still remembers Carbon and 0 while the disk
        // holds other. The enclosing block closes the file, which flushes it before the program
        // saves.
        QFile file(program.configPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
    }
    if (!style.isEmpty())
        styleEntry(style)->trigger();
    // Switching the option on opens a modal warning, which would hold up the test if nothing
    // answered it.
    if (optionClicked)
        answering([&] { program.ui()->mnuProdzeituebernahme->trigger(); });
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QCOMPARE(readBytes(program.configPath()), expected);
}

// Only switching on warns: two clicks, on and off again, give one box and leave the option
// unchecked.
void TestPreferences::optionClickedTwice()
{
    Program program;
    QVERIFY(program.start());
    QAction *option = program.ui()->mnuProdzeituebernahme;
    const QList<SeenBox> boxes = answering([&] {
        option->trigger();
        option->trigger();
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, QStringLiteral("Warnung"));
    QVERIFY(!option->isChecked());

    // Switched on, it is remembered.
    answering([&] { option->trigger(); });
    testsupport::mainWindow()->close();
    QVERIFY(readBytes(program.configPath()).contains("Übernehmen=1"));
}

void TestPreferences::takeOverOnlyWhileOptionIsOn()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // With the option off, picking a building or a good leaves the time boxes at their start
    // values, 0 on page 1 and empty on page 2.
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    ui->PageControl1->setCurrentIndex(1);
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Werkzeug")));
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("0"));
    QCOMPARE(ui->edtMinuten->text(), QString());

    answering([&] { ui->mnuProdzeituebernahme->trigger(); });
    // Switching on changes nothing at once; the next pick takes the time over.
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("0"));
    // The Bäckerei is already selected, so picking the same entry again has to count as a pick,
    // not just a change of the index.
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    // One stored time fills two boxes: 12 minutes here and 30 seconds in the next.
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("12"));
    QCOMPARE(ui->edtProdsek->text(), QStringLiteral("30"));
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Werkzeug")));
    QCOMPARE(ui->edtMinuten->text(), QStringLiteral("4"));
    QCOMPARE(ui->edtSekunden->text(), QStringLiteral("5"));
    // Page 1 is left alone by a pick on page 2.
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("12"));
}

// Two ways to make saving fail: a folder occupies the name of the settings file, or nothing can be
// created in the program's folder.
void TestPreferences::failedWriteIsToldAndTheProgramCloses_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("settings path is a folder") << false;
    QTest::newRow("read-only program folder") << true;
}

void TestPreferences::failedWriteIsToldAndTheProgramCloses()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && !permissionsBind())
        QSKIP("root (or anyone on Windows) writes into read-only folders");
    Program program;
    const QByteArray old = "[Schema]\r\nStyle=Light\r\n";
    // When a folder is to take the name of the settings file, the program has to start without
    // such a file.
    QVERIFY(program.start(QByteArray(kSchema) + kRows, readOnlyFolder ? std::optional<QByteArray>(old) : std::nullopt));
    if (readOnlyFolder) {
        // Done after the start, because the files must first be put there. The missing write bit
        // blocks new or renamed entries but not writing into the existing file, so a save that
        // overwrote the file in place would succeed here and fail the test.
        QVERIFY(QFile::setPermissions(program.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QDir(program.dir.path()).mkdir(QStringLiteral("velmarrozedide.cfg")));
    }
    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    // Restored before the first check, because a failing QCOMPARE returns from the function and
    // would leave the temporary folder write-protected.
    QFile::setPermissions(program.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(boxes.constFirst().text,
        QStringLiteral("In %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(program.configPath())));
    // A failed save is reported but does not keep the window open.
    QVERIFY(!testsupport::mainWindow()->isVisible());
    if (readOnlyFolder)
        QCOMPARE(readBytes(program.configPath()), old);
    // No half-written file is left behind.
    const QStringList expected
        = readOnlyFolder ? QStringList{ "fennrath.db3", "velmarrozedide.cfg" } : QStringList{ "fennrath.db3" };
    // QDir::Files leaves out the folder made above, so only the database is expected in that case.
    // QDir::Hidden makes a leftover temporary file with a leading dot show up too.
    QCOMPARE(QDir(program.dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

void TestPreferences::sessionEndSavesWhatTheWindowShows_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file at start; null: no file
    QTest::addColumn<bool>("changed"); // the user changed style, option and chain target
    QTest::addColumn<QByteArray>("saved"); // the file after the session's end
    QTest::addColumn<QByteArray>("closed"); // and after "Silver" was picked and the window closed

    // Appended to the expected file as a whole section once a chain target has been entered.
    const QByteArray target = "[Produktionskette]\r\nZielmenge=20\r\nWare=Bretter\r\n";
    QTest::newRow("changed in this run")
        << QByteArray("; Kommentar\r\n[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n") << true
        << "; Kommentar\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n" + target
        << "; Kommentar\r\n[Schema]\r\nStyle=Silver\r\n[Produktionszeit]\r\nÜbernehmen=1\r\n" + target;
    // A null array stands for no file. Both default sections are written, but no chain section,
    // because no target was entered.
    QTest::newRow("no file yet, nothing changed")
        << QByteArray() << false << QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n")
        << QByteArray("[Schema]\r\nStyle=Silver\r\n[Produktionszeit]\r\nÜbernehmen=0\r\n");
}

void TestPreferences::sessionEndSavesWhatTheWindowShows()
{
    // Logging off or shutting down asks the program to save: the settings file gets what the
    // window shows, the window stays open, and the close that follows writes what changed since.
    QFETCH(QByteArray, before);
    QFETCH(bool, changed);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, closed);
    Program program;
    // isNull() and not isEmpty(): an empty file and no file at all are different starting points.
    QVERIFY(
        program.start(QByteArray(kSchema) + kRows, before.isNull() ? std::nullopt : std::optional<QByteArray>(before)));
    auto *tabs = control<QTabWidget>("PageControl1");
    QVERIFY(tabs);
    // The chain page is opened in both rows, so the second one also shows that merely visiting it
    // saves nothing extra.
    tabs->setCurrentIndex(2);
    if (changed) {
        styleEntry(QStringLiteral("Light"))->trigger();
        // The one box is the warning for switching the option on.
        QCOMPARE(answering([] { control<QAction>("mnuProdzeituebernahme")->trigger(); }).size(), 1);
        typeInto(control<QLineEdit>("edtKetteMenge"), QStringLiteral("20"));
        QVERIFY(pick(control<QComboBox>("cbxKetteWare"), QStringLiteral("Bretter")));
    }

    bool asked = false;
    // answering() returns only the boxes, so the result of endDesktopSession() leaves the lambda
    // through asked. No box may appear, as nobody may be there to answer it.
    QVERIFY(answering([&asked] { asked = endDesktopSession(); }).isEmpty());
    QVERIFY(asked);
    QCOMPARE(readBytes(program.configPath()), saved);
    QVERIFY(mainWindow()->isVisible());

    // A change after the first save, so that the close has something new to write. Option and
    // target must come through this second save unchanged.
    styleEntry(QStringLiteral("Silver"))->trigger();
    QVERIFY(answering([] { mainWindow()->close(); }).isEmpty());
    QCOMPARE(readBytes(program.configPath()), closed);
}

void TestPreferences::styleMenu()
{
    // The menu lists the styles in the styles' own order, one numbered entry each, none ticked.
    Program program;
    QVERIFY(program.start());
    const QList<QAction *> entries = program.ui()->mnuFarben->actions();
    QStringList captions, names, expectedNames;
    for (const QAction *entry : entries) {
        captions.append(entry->text());
        names.append(entry->objectName());
        // The size is read before the append, so numbering starts at 1: the empty list gives
        // mnuStil1, the next round mnuStil2.
        expectedNames.append(QStringLiteral("mnuStil%1").arg(expectedNames.size() + 1));
        QVERIFY(!entry->isChecked());
    }
    QCOMPARE(captions, styles::registeredStyleNames());
    QCOMPARE(names, expectedNames);
}

void TestPreferences::switchRestylesEveryWindowAtOnce()
{
    Program program;
    QVERIFY(program.start());
    // Light is measured first and Carbon last, which leaves Carbon active for the comparisons
    // before the switch.
    const QColor light = windowColourOf(QStringLiteral("Light"));
    const QColor carbon = windowColourOf(QStringLiteral("Carbon"));
    // If both styles had the same window colour, the checks below would prove nothing.
    QVERIFY(light != carbon);
    QCOMPARE(windowColour(testsupport::mainWindow()), carbon);
    // Asking for the dialog here means it exists before the switch, so the switch has to restyle a
    // window already made and not only later ones.
    QCOMPARE(windowColour(testsupport::mainWindow()->timeCalc()), carbon);
    styleEntry(QStringLiteral("Light"))->trigger();
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Light"));
    QCOMPARE(windowColour(testsupport::mainWindow()), light);
    QCOMPARE(windowColour(testsupport::mainWindow()->timeCalc()), light);
    QCOMPARE(windowColour(program.ui()->cbxStaetten), light);
    testsupport::mainWindow()->close();
    QVERIFY(readBytes(program.configPath()).contains("Style=Light\r\n"));
}

void TestPreferences::iconSetsFollowTheStyleGroups()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // Compares five buttons, three on the main window and two on the start-time dialog. Going
    // through mainWindow()->timeCalc() makes the dialog if it does not exist yet.
    auto shows = [&](const QString &calculator, const QString &exit, const QString &clock, const QString &timeArrow,
                     const QString &remove) {
        return picture(ui->btnCalc->icon()) == picture(styles::icon(calculator))
            && picture(ui->btnClose->icon()) == picture(styles::icon(exit))
            && picture(ui->btnCalcTargetDateTime->icon()) == picture(styles::icon(clock))
            && picture(testsupport::mainWindow()->timeCalc()->form()->btnCalcTime->icon())
            == picture(styles::icon(timeArrow))
            && picture(testsupport::mainWindow()->timeCalc()->form()->btnCloseDialog->icon())
            == picture(styles::icon(remove));
    };
    // The light set mixes plain names with _white ones, while every name of the dark set ends in
    // _black.
    auto showsSet = [&](styles::IconSet set) {
        return set == styles::IconSet::Light
            ? shows("calculator", "emergency-exit_white", "clock", "time_arrow_white", "delete_white")
            : shows("calculator_black", "emergency-exit_black", "clock_black", "time_arrow_black", "delete_black");
    };
    // This button keeps one icon under every style; the picture taken at the start is compared
    // after each switch.
    const QImage fixedCalc = picture(ui->btnCalc2->icon());
    QVERIFY(showsSet(*styles::iconSetFor(QStringLiteral("Carbon")))); // the style at start

    // Every style after one of each set: its own set, or for a style without one the set
    // shown before it.
    const QStringList names = styles::registeredStyleNames();
    QString lightStyle, darkStyle, withoutSet;
    for (const QString &name : names) {
        const std::optional<styles::IconSet> set = styles::iconSetFor(name);
        // The reference selects which of the three strings this style may fill, and the check
        // below keeps the first name of each kind.
        QString &example = !set ? withoutSet : *set == styles::IconSet::Light ? lightStyle : darkStyle;
        if (example.isEmpty())
            example = name;
    }
    // All three kinds are needed: the loops dereference the icon sets of the first two, and
    // without the third the inherited set would go untested.
    QVERIFY(!lightStyle.isEmpty() && !darkStyle.isEmpty() && !withoutSet.isEmpty());
    // Both predecessors are needed to tell an inherited set from a fixed default: a style without
    // a set must show light icons after lightStyle and dark ones after darkStyle.
    for (const QString &before : { lightStyle, darkStyle }) {
        for (const QString &name : names) {
            styleEntry(before)->trigger();
            styleEntry(name)->trigger();
            const styles::IconSet expected = styles::iconSetFor(name).value_or(*styles::iconSetFor(before));
            QVERIFY2(showsSet(expected), qPrintable(name + QLatin1String(" after ") + before));
            QCOMPARE(picture(ui->btnCalc2->icon()), fixedCalc);
        }
    }

    // The start-time dialog is made when first opened: after a switch to a style without an
    // icon set of its own it shows the set in use, like the main window.
    program.end();
    // A fresh program is needed because the checks above have already made the dialog in the first
    // one.
    Program later;
    QVERIFY(later.start());
    styleEntry(darkStyle)->trigger();
    styleEntry(withoutSet)->trigger();
    // This lookup only reports whether the dialog exists. It must still be missing, so that it is
    // made after both switches.
    QVERIFY(!testsupport::timeCalc());
    // shows holds ui by reference; without this assignment it would read the buttons of the
    // program that has ended.
    ui = later.ui();
    QVERIFY(showsSet(styles::IconSet::Dark));
}

void TestPreferences::unknownSavedStyle()
{
    // Besides giving the colour to compare with, this makes Carbon active before the start,
    // whatever style an earlier test left behind.
    const QColor carbon = windowColourOf(QStringLiteral("Carbon"));
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRows, QByteArray("[Schema]\r\nStyle=Nirgendwo\r\n")));
    QCOMPARE(program.startupBoxes.size(), 1);
    QCOMPARE(program.startupBoxes.constFirst().text, QStringLiteral("Stil 'Nirgendwo' nicht gefunden."));
    QCOMPARE(program.startupBoxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(program.startupBoxes.constFirst().title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    QCOMPARE(windowColour(testsupport::mainWindow()), carbon);
    QCOMPARE(picture(program.ui()->btnCalc->icon()), picture(styles::icon(QStringLiteral("calculator"))));
    // The unknown name is kept although no such style can be applied, so closing writes it back
    // and does not replace it with Carbon.
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Nirgendwo"));
    testsupport::mainWindow()->close();
    QVERIFY(readBytes(program.configPath()).contains("Style=Nirgendwo\r\n"));
}

void TestPreferences::savedStyleComesBack()
{
    const QColor blue = windowColourOf(QStringLiteral("Metropolis UI Blue"));
    // Measuring left the blue style active. Going back to Carbon keeps the first run from
    // beginning with the very style it is about to pick.
    styles::activateStyle(QStringLiteral("Carbon"));
    QString config;
    {
        // The block ends the first program before the second starts; the settings are copied out
        // beforehand, and the second run gets them as its own file.
        Program first;
        QVERIFY(first.start());
        styleEntry(QStringLiteral("Metropolis UI Blue"))->trigger();
        testsupport::mainWindow()->close();
        config = QString::fromUtf8(readBytes(first.configPath()));
    }
    Program second;
    QVERIFY(second.start(QByteArray(kSchema) + kRows, config.toUtf8()));
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Metropolis UI Blue"));
    QCOMPARE(windowColour(testsupport::mainWindow()), blue);
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
