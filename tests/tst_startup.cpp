// Start-up, the game database, the pick lists, the hint display and the close paths of
// the main window.
#include "testsupport.h"

#include "calc/failure.h"
#include "data/namevaluelist.h"
#include "fileio.h"
#include "forms/guard.h"
#include "styles/focusmark.h"
#include "styles/styles.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

using namespace testsupport;

// Drives the program in process and checks what a user would see or find on disk: list contents,
// message boxes, geometry, focus and the files written. The database slots work on a TdmMain
// alone, while the others build a Program on temporary folders, start it and reach its controls
// through program.ui(). A slot named with _data fills a table, and QTest runs the slot of the same
// name once for each of its rows. QVERIFY and QCOMPARE return from the slot on failure, so each
// step may rely on those before it. Message boxes are modal, so a collector such as answering or
// ModalWatcher has to be in place before the action that opens one.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before every test function and again for every data row. It gives number
    // and date formatting the same start on all machines, and it undoes the C locale that
    // germanWithoutLocaleSetting sets for the whole process.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void missingDatabaseEndsTheProgram_data();
    void missingDatabaseEndsTheProgram();
    void germanWithoutLocaleSetting();
    void executeSelect();
    void executeSelectKeepsParametersAsText();
    void rowsReadByColumnName();
    void engineFailuresEndTheHandler();
    void missingTableLeavesLaterListsEmpty();
    void listsAreFilteredAndSorted();
    void listsFillOnlyAtFirstShowing();
    void onlyUserPicksRunHandlers();
    void windowLayout();
    void pagesScrollWhereTheWindowDoesNotFit();
    void pickListsOpenByKeyAndMouse_data();
    void pickListsOpenByKeyAndMouse();
    void tabOrder();
    void statusBarShowsLongHints();
    void menuEntryHint();
    void escapeClosesOnlyOnPage2();
    void everyClosePathEnds_data();
    void everyClosePathEnds();
    void missingDatabaseListsSearchedFolders();
    void databaseFromTheUsersDataFolder();
    void brokenDatabaseGivesWayToTheNext_data();
    void brokenDatabaseGivesWayToTheNext();
    void helpMenu();
    void guideExplainsEachPage_data();
    void guideExplainsEachPage();
    void guideNamesTheFiles();
    void aboutWindowShowsTheFilesInUse();
    void pathsBreakOnlyBetweenFolders_data();
    void pathsBreakOnlyBetweenFolders();
    void folderWithUmlauts();
    void everyWindowCarriesTheProgramIcon();
};

void TestStartup::missingDatabaseEndsTheProgram_data()
{
    // The name and type must match the QFETCH in the test, since QTest looks the column up by its
    // name at run time.
    QTest::addColumn<bool>("workInProgramFolder");
    QTest::newRow("working directory elsewhere") << false;
    QTest::newRow("working directory is the program folder") << true;
}

// No database is laid out, so run() has to report failure. The two rows move the working directory
// in and out of the program folder, which shows that neither the search nor the clean-up depends
// on where the program was launched from.
void TestStartup::missingDatabaseEndsTheProgram()
{
    QFETCH(bool, workInProgramFolder);
    Program program;
    QTemporaryDir elsewhere;
    // The working directory belongs to the whole process, so the old one is remembered and put
    // back once run() has returned false.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workInProgramFolder ? program.dir.path() : elsewhere.path());

    QVERIFY(!program.run());
    QDir::setCurrent(previous);

    QCOMPARE(program.startupBoxes.size(), 1);
    const SeenBox &box = program.startupBoxes.constFirst();
    // The box title is spelled with a hyphen, whereas the main window's title in windowLayout has
    // a space. The comparison is exact, so the two spellings must not be unified by accident.
    QCOMPARE(box.title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    // The carriage return, the line feed and the blank at the start of the second line are part of
    // the expected text.
    QCOMPARE(box.text, QStringLiteral("Datenbank fennrath.db3\r\n ist nicht vorhanden Programm wird beendet"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    QVERIFY(!testsupport::mainWindow());
    // After a failed start neither a main window nor an application object is left behind.
    QVERIFY(!program.app);
    // No database and no settings file appeared anywhere.
    QCOMPARE(QDir(program.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestStartup::germanWithoutLocaleSetting()
{
    // On a machine with its own locale the C default below would not be the natural state, so the
    // case is tried only where the system reports the C locale.
    if (QLocale::system().language() != QLocale::C)
        QSKIP("the system has a locale of its own");
    // This takes back the German default that init() has just set. If the locale is German after
    // the start, the program itself must have set it.
    QLocale::setDefault(QLocale::c());
    Program program;
    QVERIFY(program.start());
    QCOMPARE(QLocale().language(), QLocale::German);
    // Qt counts weekdays from 1 for Monday, so German names give "Montag" here.
    QCOMPARE(QLocale().dayName(1, QLocale::LongFormat), QStringLiteral("Montag"));
}

// Pins the line format that callers of ExecuteSelect rely on: column name, row number counted from
// 0, an equals sign and the value. The return value is the number of rows, not of lines.
void TestStartup::executeSelect()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fennrath.db3"));
    // The second row carries the awkward values: a NULL name and a real above one million, where a
    // locale might insert grouping dots.
    QVERIFY(makeDatabase(path,
        "CREATE TABLE t (id INTEGER, name TEXT, prod_zeit_min TEXT, wert REAL);"
        "INSERT INTO t VALUES (1, 'Sägewerk', '3:00', 2.5);"
        "INSERT INTO t VALUES (2, NULL, '12:30', 1234567.125);"));
    TdmMain dm;
    dm.dbName = path;

    NameValueList list;
    QCOMPARE(dm.ExecuteSelect(QStringLiteral("select id, name, prod_zeit_min from t order by id"), {}, list), 2);
    // Two rows of three columns give six lines, row by row in the column order of the select. The
    // NULL name still gets its line, "name1=", so a reader finds the key with an empty value.
    QCOMPARE(list.lines(),
        (QStringList{ "id0=1", "name0=Sägewerk", "prod_zeit_min0=3:00", "id1=2", "name1=", "prod_zeit_min1=12:30" }));
    // ExecuteSelect appends; the caller clears.
    dm.ExecuteSelect(QStringLiteral("select id from t where id > 5"), {}, list);
    // A select without rows returns no values but adds the single line "empty", which makes the
    // six lines above seven.
    QCOMPARE(list.lines().constLast(), QStringLiteral("empty"));
    QCOMPARE(list.count(), 7);
    // Lookup by name ignores letter case: NAME0 finds the line name0. The line "empty" has no
    // equals sign and therefore yields no value.
    QCOMPARE(list.value(u"NAME0"), QStringLiteral("Sägewerk"));
    QCOMPARE(list.value(u"empty"), QString());

    // Reals in the German locale: decimal comma, no grouping.
    list.clear();
    dm.ExecuteSelect(QStringLiteral("select wert from t order by id"), {}, list);
    // The fraction .125 is an exact binary value, so the text 1234567,125 cannot be blurred by
    // rounding.
    QCOMPARE(list.lines(), (QStringList{ "wert0=2,5", "wert1=1234567,125" }));
}

void TestStartup::rowsReadByColumnName()
{
    // A game database of another make: its columns in another order, one more, one missing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fennrath.db3"));
    // The first table has an extra column notiz, lacks both columns of the second ingredient and
    // starts with max_stufen. Reading by position would put 8 where the building's name belongs.
    QVERIFY(makeDatabase(path,
        "CREATE TABLE produktionsgebaeude (max_stufen INTEGER, zutat1_anzahl INTEGER, notiz TEXT, name TEXT, "
        "prodgut_name TEXT, zutat1_name TEXT, prodgut_anzahl INTEGER, prod_zeit_min TEXT, id INTEGER);"
        "INSERT INTO produktionsgebaeude VALUES (8, 2, 'x', 'Mühle', 'Mehl', 'Weizen', 1, '5:00', 1);"
        "INSERT INTO produktionsgebaeude VALUES (NULL, 3, '', 'Große Mühle', 'Mehl', 'Weizen', 2, '4:30', 2);"
        "CREATE TABLE foerderungen (dauer3 INTEGER, name TEXT, multiplikator INTEGER, dauer1 INTEGER, "
        "dauer2 INTEGER, id INTEGER);"
        "INSERT INTO foerderungen VALUES (0, 'Erntefest', 3, 720, 1440, 1);"));
    TdmMain dm;
    dm.dbName = path;

    const QList<BuildingRow> producers = dm.GetProduzenten(QStringLiteral("Mehl"));
    QCOMPARE(producers.size(), 2);
    // The fields come in the order of BuildingRow, whatever the table's order: "8" is the table's
    // first column and the row's last field. The two empty strings stand for the missing second
    // ingredient.
    QCOMPARE(producers.at(0), (BuildingRow{ "Mühle", "5:00", "Mehl", "1", "Weizen", "2", QString(), QString(), "8" }));
    // A NULL level limit arrives as an empty string and not as "0", so the caller can tell "not
    // given" from a number.
    QCOMPARE(producers.at(1).maxLevel, QString());
    // mid(1) is a list holding just the second producer. Asking by product and building name
    // together has to narrow the two producers of Mehl to that one.
    QCOMPARE(dm.GetProduzent(QStringLiteral("Mehl"), QStringLiteral("Große Mühle")), producers.mid(1));
    QCOMPARE(dm.GetGebaeude(QStringLiteral("Mühle")), producers.mid(0, 1));
    QVERIFY(dm.GetGebaeude(QStringLiteral("Bäckerei")).isEmpty());

    const QList<BuffRow> buffs = dm.GetFoerderung(QStringLiteral("Erntefest"));
    QCOMPARE(buffs.size(), 1);
    // The table lists dauer3 before dauer1 and dauer2, yet the durations come out as 1, 2, 3. The
    // unused third one stays "0", unlike a NULL, which would be empty.
    QCOMPARE(buffs.constFirst(), (BuffRow{ "Erntefest", "3", { "720", "1440", "0" } }));
}

void TestStartup::executeSelectKeepsParametersAsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fennrath.db3"));
    QVERIFY(makeDatabase(path, QByteArray(kSchema) + kRows));
    TdmMain dm;
    dm.dbName = path;
    NameValueList list;
    // The value holds both kinds of quote, a semicolon and a second statement. Bound to the
    // question mark it is compared as one long name, which no row has, so the result is 0 rows and
    // the line "empty".
    const QString hostile = QStringLiteral("x' OR '1'='1\"; DROP TABLE foerderungen; --");
    QCOMPARE(dm.ExecuteSelect(QStringLiteral("select * from foerderungen where name = ?;"), { hostile }, list), 0);
    QCOMPARE(list.lines(), QStringList{ QStringLiteral("empty") });
    list.clear();
    // Counting the rows afterwards shows that the table is still there with its four entries. The
    // alias n gives the key n0.
    QCOMPARE(dm.ExecuteSelect(QStringLiteral("select count(*) as n from foerderungen"), {}, list), 1);
    QCOMPARE(list.value(u"n0"), QStringLiteral("4"));
}

// ExecuteSelect reports engine errors by throwing a Failure with two parts: text() is the German
// sentence for the user with the path in native form, and detail() keeps SQLite's own English
// wording. Both are compared in full.
void TestStartup::engineFailuresEndTheHandler()
{
    QTemporaryDir dir;
    TdmMain dm;
    dm.dbName = dir.filePath(QStringLiteral("fennrath.db3"));
    NameValueList list;
    // A missing file is not created; the next statement tries to open it again.
    try {
        dm.ExecuteSelect(QStringLiteral("select 1"), {}, list);
        // Reached only when ExecuteSelect returns normally. Without it a missing exception would
        // pass unnoticed.
        QFAIL("a missing database must fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.text(),
            QStringLiteral("Die Spieldatenbank %1 kann nicht geöffnet werden.")
                .arg(QDir::toNativeSeparators(dm.dbName)));
        QCOMPARE(failure.detail(), QStringLiteral("unable to open database file"));
    }
    // SQLite can create a missing file when it opens one. An empty database left here would turn
    // later errors from "cannot be opened" into "table is missing".
    QVERIFY(!QFile::exists(dm.dbName));
    QVERIFY(makeDatabase(dm.dbName, "CREATE TABLE t (a); INSERT INTO t VALUES (7);"));
    // The same TdmMain is used again on purpose: the failed attempt must not be remembered, and
    // the list must still be empty apart from this row.
    dm.ExecuteSelect(QStringLiteral("select a from t"), {}, list);
    QCOMPARE(list.lines(), QStringList{ QStringLiteral("a0=7") });

    try {
        dm.ExecuteSelect(QStringLiteral("select * from nirgends"), {}, list);
        QFAIL("a missing table must fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.text(),
            QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'nirgends'.")
                .arg(QDir::toNativeSeparators(dm.dbName)));
        QCOMPARE(failure.detail(), QStringLiteral("no such table: nirgends"));
    }
    // The line a0=7 from the earlier select is all that remains. A failing statement neither
    // clears the caller's list nor adds to it.
    QCOMPARE(list.count(), 1); // no "empty" line on the failure path
}

// The database has a building with a product but no table of buffs. The first failing statement
// ends the filling of the lists altogether, so even the buildings, whose table is present, are not
// shown.
void TestStartup::missingTableLeavesLaterListsEmpty()
{
    Program program;
    QVERIFY(program.start(
        "CREATE TABLE produktionsgebaeude (id INTEGER PRIMARY KEY, name TEXT, prod_zeit_min TEXT, prodgut_name TEXT,"
        " prodgut_anzahl INTEGER, zutat1_name TEXT, zutat1_anzahl INTEGER, zutat2_name TEXT, zutat2_anzahl INTEGER,"
        " max_stufen INTEGER);"
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, "
        "5);"));
    // One box for the whole start: the failure is told once and not again for each list that stays
    // empty.
    QCOMPARE(program.startupBoxes.size(), 1);
    const SeenBox &box = program.startupBoxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    // Here the box carries the critical icon, unlike the one for a missing database, which has
    // none. The program also goes on, as the visible main window below shows.
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text,
        QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'foerderungen'.")
            .arg(QDir::toNativeSeparators(program.databasePath())));
    QCOMPARE(box.informativeText, QStringLiteral("no such table: foerderungen"));
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    QCOMPARE(program.ui()->cbxBuff->count(), 0);
    QCOMPARE(program.ui()->cbxStaetten->count(), 0);
    QCOMPARE(program.ui()->cbxWaren->count(), 0);
    QVERIFY(testsupport::mainWindow()->isVisible());
}

void TestStartup::listsAreFilteredAndSorted()
{
    Program program;
    QVERIFY(program.start());
    QVERIFY(program.startupBoxes.isEmpty());
    auto *ui = program.ui();
    // Buffs of a special building are not offered; letter case does not decide the order.
    QCOMPARE(itemsOf(ui->cbxBuff), (QStringList{ "ausdauer", "Dreifach", "Zweifach" }));
    // The order is that of a German reader. By character codes "alte Schmiede" would come after
    // all capitals and "Ölmühle" after "Zimmerei"; here Ö sorts with O, between "Märchenschloss"
    // and "Sägewerk".
    QCOMPARE(itemsOf(ui->cbxStaetten),
        (QStringList{ "alte Schmiede", "Bäckerei", "Märchenschloss", "Ölmühle", "Sägewerk", "Zimmerei" }));
    QCOMPARE(itemsOf(ui->cbxWaren), (QStringList{ "Bretter", "Brot", "Öl", "Werkzeug", "Zauberstaub" }));
    // Index -1 means that nothing is picked: filling a list must not select its first entry.
    for (QComboBox *box : { ui->cbxBuff, ui->cbxStaetten, ui->cbxWaren })
        QCOMPARE(box->currentIndex(), -1);
}

void TestStartup::listsFillOnlyAtFirstShowing()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QCOMPARE(ui->cbxStaetten->count(), 6);
    // Another program adds a building; closing one of our message windows must not refill.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(sqliteFileName(program.databasePath()).constData(), &db), SQLITE_OK);
    QCOMPARE(
        sqlite3_exec(db, "INSERT INTO produktionsgebaeude (id, name) VALUES (99, 'Neubau')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // Nothing has been picked yet, so the calculation answers with an error box. The box takes the
    // activation from the main window and gives it back on closing, which is the moment when a
    // refill could happen.
    const QList<SeenBox> boxes = answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, QStringLiteral("Fehler"));
    testsupport::mainWindow()->activateWindow();
    // Activation reaches the window as an event. Without handling the pending events the count
    // below could be read before a refill had its chance.
    QApplication::processEvents();
    QCOMPARE(ui->cbxStaetten->count(), 6);
}

// QComboBox reports a change made by code and a pick made by the user through different signals.
// The test sets an index from code first, expects no effect, and then picks the same entry as a
// user would.
void TestStartup::onlyUserPicksRunHandlers()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    ui->cbxStaetten->setCurrentIndex(ui->cbxStaetten->findText(QStringLiteral("Sägewerk")));
    QCOMPARE(ui->cbxStufe->count(), 0);
    QVERIFY(testsupport::mainWindow()->pageBuff()->slProduktion.name.isEmpty());
    // Sägewerk is already the current entry at this point, so the handler has to run on the pick
    // itself and not on a change of the index.
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    // The building's level limit of 5 becomes the entries 1 to 5, and the first is chosen at once
    // so that a calculation has a level to work with.
    QCOMPARE(itemsOf(ui->cbxStufe), (QStringList{ "1", "2", "3", "4", "5" }));
    QCOMPARE(ui->cbxStufe->currentText(), QStringLiteral("1"));

    ui->cbxBuff->setCurrentIndex(ui->cbxBuff->findText(QStringLiteral("Zweifach")));
    QCOMPARE(ui->lblBuffwert->text(), QString());
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    QCOMPARE(ui->lblBuffwert->text(), QStringLiteral("2-fach Buff"));
}

// Checks the state right after the start first, then the geometry page by page, and last the digit
// boxes, because typing and switching pages alter what the earlier lines read.
void TestStartup::windowLayout()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QCOMPARE(testsupport::mainWindow()->windowTitle(), QStringLiteral("Velmar Viridizoreriruzedi"));
    QCOMPARE(testsupport::mainWindow()->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(ui->centralwidget->size(), QSize(826, 444));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    // pagesScrollWhereTheWindowDoesNotFit covers the screens where this is lifted.
    QCOMPARE(testsupport::mainWindow()->minimumSize(), testsupport::mainWindow()->maximumSize());
    QCOMPARE(ui->PageControl1->currentWidget(), ui->tbsBuff);
    QCOMPARE(ui->PageControl1->tabText(0), QStringLiteral("Menge pro Buff"));
    QCOMPARE(ui->PageControl1->tabText(1), QStringLiteral("Laufzeit für Menge"));
    QVERIFY(ui->btnCalcTargetDateTime->isHidden());
    // Enabled and read-only together let the user select and copy the result without editing it.
    // Focus by click alone keeps the box out of the Tab chain that tabOrder expects.
    QVERIFY(ui->mmoErg->isEnabled() && ui->mmoErg->isReadOnly());
    QCOMPARE(ui->mmoErg->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!ui->edtGebaeude->isEnabled());
    QCOMPARE(ui->rgrpBuff->findChild<QButtonGroup *>()->checkedId(), 0);
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("0"));
    QCOMPARE(ui->edtSekunden->text(), QString());
    // The status bar lives inside the group box of page 1.
    QVERIFY(ui->GroupBox1->isAncestorOf(ui->StatusBar1));
    // It runs along the foot of the group box, across its width, where the hints of page 1
    // are read.
    const QRect bar = ui->StatusBar1->geometry();
    const QRect box = ui->GroupBox1->rect();
    // A few pixels are allowed for the frame of the group box: up to 4 on the left, up to 8 on the
    // right and at the foot. The message prints position and size of both so that a failure can be
    // understood from the log.
    QVERIFY2(box.bottom() - bar.bottom() <= 8 && bar.left() <= 4 && box.right() - bar.right() <= 8,
        qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                       .arg(bar.x())
                       .arg(bar.y())
                       .arg(bar.width())
                       .arg(bar.height())
                       .arg(box.width())
                       .arg(box.height())));
    QVERIFY(ui->GroupBox1->rect().contains(ui->StatusBar1->geometry()));
    // Every control of the pages lies inside its page.
    for (int index : { 0, 1, 2 }) {
        // A page that has not been shown may not have its final layout yet. Each one is therefore
        // brought to the front and the events are handled before any geometry is read.
        ui->PageControl1->setCurrentIndex(index);
        QApplication::processEvents();
        QWidget *pages[] = { ui->GroupBox1, ui->Panel2, ui->Panel3 };
        QWidget *page = pages[index];
        // geometry() is relative to the parent, so it can be compared with the page's rectangle
        // for direct children only. Deeper widgets would need mapping first.
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(page->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    // The chain table shows its column captions above its rows.
    QHeaderView *header = ui->tvKette->horizontalHeader();
    QVERIFY(header->isVisible());
    QVERIFY(header->height() >= header->fontMetrics().height());
    // Header and viewport are both children of the table, so their positions are in the same
    // coordinates and can be compared directly.
    QVERIFY(ui->tvKette->viewport()->geometry().top() >= header->geometry().bottom());
    ui->PageControl1->setCurrentIndex(0);
    // Texts fit their labels, by the labels' own measure.
    for (QLabel *label : testsupport::windowWithAllPages()->findChildren<QLabel *>()) {
        // Labels that wrap are left out, since a text wider than the label simply continues on its
        // next line.
        if (!label->text().isEmpty() && !label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width()
                    && label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                qPrintable(label->objectName() + QLatin1Char(' ') + QString::number(label->width()) + QLatin1Char(' ')
                    + QString::number(label->fontMetrics().horizontalAdvance(label->text()))
                    + label->font().toString()));
    }
    // The digit boxes refuse letters as they are typed.
    ui->edtprodmin->clear();
    // The letters are refused, and so is the third digit: of a1b2c3 the box keeps 12, because it
    // takes two digits.
    QTest::keyClicks(ui->edtprodmin, QStringLiteral("a1b2c3"));
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("12"));
    ui->PageControl1->setCurrentIndex(1);
    QTest::keyClicks(ui->edtZielmenge, QStringLiteral("12x345"));
    // The amount box takes all five digits, so the two-digit limit of the minutes does not apply
    // to it.
    QCOMPARE(ui->edtZielmenge->text(), QStringLiteral("12345"));
}

void TestStartup::tabOrder()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    testsupport::mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
    QCOMPARE(QApplication::focusWidget(), ui->PageControl1->tabBar());
    // Presses Tab on whichever widget has the focus and records where the focus goes. The list
    // starts with the first widget after the current one, not with the current one itself.
    auto chain = [&](int steps) {
        QList<QWidget *> seen;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.append(QApplication::focusWidget());
        }
        return seen;
    };
    // Eight controls and the return to the tab bar make nine steps, so the comparison also proves
    // that the chain is closed.
    const QList<QWidget *> page1 = chain(9);
    // The radio group is one stop, at its checked button. The result box and the disabled building
    // field do not appear at all.
    QCOMPARE(page1,
        (QList<QWidget *>{ ui->cbxStaetten, ui->cbxBuff, ui->cbxStufe, ui->rgrpBuffItem0, ui->edtprodmin,
            ui->edtProdsek, ui->btnClose, ui->btnCalc, ui->PageControl1->tabBar() }));
    ui->PageControl1->setCurrentIndex(1);
    // Switching pages from code does not promise where the focus ends up, so the walk is given the
    // same starting point as on page 1.
    ui->PageControl1->tabBar()->setFocus();
    const QList<QWidget *> page2 = chain(9);
    // Unlike on page 1 the result box mmoErgebnis is a stop here, and the calculate button comes
    // before the close button.
    QCOMPARE(page2,
        (QList<QWidget *>{ ui->edtZielmenge, ui->cbxWaren, ui->edtMinuten, ui->edtSekunden, ui->cbxStufe2,
            ui->mmoErgebnis, ui->btnCalc2, ui->btnClose2, ui->PageControl1->tabBar() }));
}

void TestStartup::statusBarShowsLongHints()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    auto *panel = ui->StatusBar1->findChild<QLabel *>(QStringLiteral("StatusBar1Panel1"));
    QVERIFY(panel);
    // Each control has a short tip and a long hint. The short one is the tool tip, while the long
    // one appears in the panel of the status bar.
    QCOMPARE(ui->cbxBuff->toolTip(), QStringLiteral("Buff auswählen"));

    struct Case {
        QWidget *widget;
        QString hint;
    };
    ui->btnCalcTargetDateTime->show();
    // The order of the cases matters. Each widget without a hint follows one that has a hint, so a
    // panel that kept its old text would fail at once.
    const QList<Case> cases = {
        { ui->cbxBuff, QStringLiteral("Wähle den Buff aus, den Du einsetzen möchtest") },
        { ui->Label1, QString() },
        { ui->btnCalc, QStringLiteral("Startet die Berechnung") },
        { ui->mmoErg, QString() },
        { ui->lblTargetTime, QStringLiteral("Wenn Du den Buff jetzt startest, endet er zu siem Zeitpunkt") },
        { ui->rgrpBuffItem1, QStringLiteral("Markiere wer den Buff setzt") },
        { ui->edtprodmin, QStringLiteral("Gib den Minutenanteil der Gesamtproduktionszeit (inkl. Wege) ein.") },
        { ui->GroupBox1, QString() },
    };
    for (const Case &c : cases) {
        QTest::mouseMove(c.widget, c.widget->rect().center());
        // The move reaches the program as an event, so the panel is polled until the text matches
        // or the time runs out.
        QTRY_COMPARE(panel->text(), c.hint);
    }
}

void TestStartup::menuEntryHint()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    auto *panel = ui->StatusBar1->findChild<QLabel *>(QStringLiteral("StatusBar1Panel1"));
    // popup() returns at once, whereas exec() would wait inside the menu and the test could not go
    // on to highlight entries.
    ui->mnuSetup->popup(testsupport::mainWindow()->mapToGlobal(QPoint(40, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(ui->mnuSetup));
    ui->mnuSetup->setActiveAction(ui->mnuProdzeituebernahme);
    QTRY_COMPARE(panel->text(), QStringLiteral("Die Produktionszeiten ohne Wege übernehmen"));
    // The entry for the colours opens a submenu and has no hint of its own. Highlighting it must
    // clear the panel and not leave the previous hint standing.
    ui->mnuSetup->setActiveAction(ui->mnuFarben->menuAction());
    QTRY_COMPARE(panel->text(), QString());
    // The hint is brought back so that the hiding of the menu below has something to clear.
    ui->mnuSetup->setActiveAction(ui->mnuProdzeituebernahme);
    QTRY_COMPARE(panel->text(), QStringLiteral("Die Produktionszeiten ohne Wege übernehmen"));
    ui->mnuSetup->hide();
    QTRY_COMPARE(panel->text(), QString());
}

// Three presses tell the rule apart: Escape on page 1 does nothing, Shift+Escape on page 2 does
// nothing, and plain Escape on page 2 closes the window. The closing press has to come last.
void TestStartup::escapeClosesOnlyOnPage2()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    testsupport::mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
    ui->edtprodmin->setFocus();
    QTest::keyClick(ui->edtprodmin, Qt::Key_Escape);
    QVERIFY(testsupport::mainWindow()->isVisible());
    ui->PageControl1->setCurrentIndex(1);
    ui->edtZielmenge->setFocus();
    QTest::keyClick(ui->edtZielmenge, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(testsupport::mainWindow()->isVisible());
    QTest::keyClick(ui->edtZielmenge, Qt::Key_Escape);
    QVERIFY(!testsupport::mainWindow()->isVisible());
}

void TestStartup::everyClosePathEnds_data()
{
    QTest::addColumn<QString>("path");
    // The strings name the branch taken in everyClosePathEnds. The last one, "close", matches none
    // of the comparisons there and falls to the final else.
    QTest::newRow("button on page 1") << QStringLiteral("btnClose");
    QTest::newRow("button on page 2") << QStringLiteral("btnClose2");
    QTest::newRow("menu entry") << QStringLiteral("mnuclose");
    QTest::newRow("window close box") << QStringLiteral("close");
}

void TestStartup::everyClosePathEnds()
{
    QFETCH(QString, path);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    if (path == QLatin1String("btnClose")) {
        QTest::mouseClick(ui->btnClose, Qt::LeftButton);
    } else if (path == QLatin1String("btnClose2")) {
        // The second close button can be clicked only while its page is in front.
        ui->PageControl1->setCurrentIndex(1);
        QTest::mouseClick(ui->btnClose2, Qt::LeftButton);
    } else if (path == QLatin1String("mnuclose")) {
        ui->mnuclose->trigger();
    } else {
        testsupport::mainWindow()->close();
    }
    // The window is closed but still exists, which is why its attributes and its page can be read
    // below.
    QVERIFY(!testsupport::mainWindow()->isVisible());
    // With the main window gone no window of the program is left open, so the program ends.
    QVERIFY(testsupport::mainWindow()->testAttribute(Qt::WA_QuitOnClose));
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    QVERIFY(testsupport::mainWindow()->pageBuff()->slProduktion.name.isEmpty());
    // The preferences are written on the way out.
    QVERIFY(QFile::exists(program.configPath()));
}

void TestStartup::missingDatabaseListsSearchedFolders()
{
    Program program;
    QVERIFY(!program.run());
    QCOMPARE(program.startupBoxes.size(), 1);
    const SeenBox &box = program.startupBoxes.constFirst();
    QCOMPARE(box.text, QStringLiteral("Datenbank fennrath.db3\r\n ist nicht vorhanden Programm wird beendet"));
    // The folders are expected in the order of the search: the program's own folder, the user's
    // data folder, then those of the system. Comparing lists checks the order as well as the
    // names.
    QStringList expected{ QDir::toNativeSeparators(program.dir.path() + QLatin1Char('/')),
        QDir::toNativeSeparators(program.userDataFolder() + QStringLiteral("/velmarrozedide/")) };
#ifdef Q_OS_WIN
    // The folders a Windows user knows: the program's, %LOCALAPPDATA%\velmarrozedide and
    // %ProgramData%\velmarrozedide.
    expected.append(QDir::toNativeSeparators(qEnvironmentVariable("ProgramData") + QStringLiteral("/velmarrozedide/")));
#else
    expected.append(QDir::toNativeSeparators(program.userFolders.filePath(QStringLiteral("system/velmarrozedide/"))));
    expected.append(QDir::toNativeSeparators(
        QDir::cleanPath(program.dir.filePath(QStringLiteral("../share/velmarrozedide"))) + QLatin1Char('/')));
#endif
    // The paths in the box contain invisible marks where a line may break. copiedText() takes them
    // out, so that plain paths are compared.
    QCOMPARE(guard::copiedText(box.informativeText).split(QLatin1Char('\n')), expected);
    // Nothing was made in any of them.
    QVERIFY(!QFileInfo::exists(program.userDataFolder()));
    QCOMPARE(QDir(program.userFolders.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The two Windows paths are tried on every platform, because breaking between folders has to work
// for backslashes as well as slashes. Spaces, hyphens and the drive's colon are places where
// ordinary word wrapping might cut.
void TestStartup::pathsBreakOnlyBetweenFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Windows, installed") << QStringLiteral("C:\\Program Files\\Velmar Viridizoreriruzedi\\fennrath.db3");
    QTest::newRow("Windows, user with an umlaut")
        << QStringLiteral("C:\\Users\\Jürgen\\AppData\\Local\\velmarrozedide\\velmarrozedide.cfg");
    QTest::newRow("hyphens and spaces") << QStringLiteral("/home/anna-lena/Spiele Größe/x-y z/fennrath.db3");
}

void TestStartup::pathsBreakOnlyBetweenFolders()
{
    // Laid out as narrow as its longest folder name, the path is cut into several lines, each
    // ending with a separator: never after the drive's colon nor at a space or hyphen.
    QFETCH(QString, path);
    const QString shown = guard::displayPath(path);
    // Removing the marks must give back the path exactly, otherwise a copied path would not open.
    QCOMPARE(guard::copiedText(shown), QDir::toNativeSeparators(path));
    const QString separators = QStringLiteral("/\\");
    QLabel label;
    const QFontMetrics metrics(label.font());
    int widest = 0;
    // The widest folder name together with one separator sets the narrowest width at which no name
    // has to be cut. The empty name before a leading slash does no harm, as it measures no more
    // than the separator.
    for (const QString &name : path.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        widest = std::max(widest, metrics.horizontalAdvance(name + QLatin1Char('/')));
    QTextLayout layout(shown, label.font());
    QTextOption option;
    // Word wrap breaks only where the text permits it, so the positions of the breaks show what
    // displayPath() allows.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The extra pixel keeps the widest name from being pushed over the edge by rounding in the
        // text measure.
        line.setLineWidth(widest + 1);
        // Start and length count the invisible marks too. The piece is therefore cut from the
        // marked text first and cleaned afterwards; the other way round the positions would be
        // off.
        lines.append(guard::copiedText(shown.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    // With one or two lines the check of the line ends would prove little, so the layout must
    // really have broken the path several times.
    QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.join(QString()), QDir::toNativeSeparators(path));
    // The last line is left out, since it ends with the file name and not with a separator.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(separators.contains(lines.at(i).back()), qPrintable(lines.join(QLatin1Char('|'))));
}

void TestStartup::databaseFromTheUsersDataFolder()
{
    Program program;
    const QString userData = program.userDataFolder() + QStringLiteral("/velmarrozedide");
    // Only the user's data folder gets a database. The program folder stays empty, and this is
    // what decides the place of the settings below.
    QVERIFY(QDir().mkpath(userData));
    QVERIFY(makeDatabase(userData + QStringLiteral("/fennrath.db3"), QByteArray(kSchema) + kRows));
    QVERIFY(program.run());
    QVERIFY(program.startupBoxes.isEmpty());
    QCOMPARE(testsupport::mainWindow()->data()->dbName, userData + QStringLiteral("/fennrath.db3"));
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);
    // Without the game database beside it the program is no folder copy: the settings go to
    // the user's config folder, though the program's folder is writable.
    const QString config = program.userConfigFolder() + QStringLiteral("/velmarrozedide/velmarrozedide.cfg");
    QCOMPARE(testsupport::mainWindow()->ConfigFileName, config);
    // The settings are written when the window closes, so the files are looked for after this. No
    // box may appear on the way.
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QVERIFY(QFile::exists(config));
    QVERIFY(!QFile::exists(program.configPath()));
}

void TestStartup::brokenDatabaseGivesWayToTheNext_data()
{
    QTest::addColumn<QByteArray>("content"); // of the broken file in the user's data folder
    QTest::addColumn<QString>("problem"); // %1: its path
    QTest::addColumn<QString>("detail");
    // Forty lines of 26 bytes make 1040 bytes of plain text. That is more than SQLite's 100-byte
    // header, so the engine has a full header to judge and finds that it is not one of its own.
    QTest::newRow("no database") << QByteArray("Sägewerk;3:00;Bretter;1\r\n").repeated(40)
                                 << QStringLiteral("Die Datei %1 ist keine SQLite-Datenbank.")
                                 << QStringLiteral("file is not a database");
    // SQLite takes a file of zero bytes for a database without tables. It opens without error, and
    // the fault shows only when the first table is looked for.
    QTest::newRow("empty file") << QByteArray()
                                << QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'produktionsgebaeude'.")
                                << QStringLiteral("no such table: produktionsgebaeude");
}

void TestStartup::brokenDatabaseGivesWayToTheNext()
{
    // A broken file in the user's data folder would hide the installed sample: it is named,
    // and the next good one is taken.
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QFETCH(QString, detail);
    Program program;
    const QString userData = program.userDataFolder() + QStringLiteral("/velmarrozedide");
#ifdef Q_OS_WIN
    // The system's folder is the machine's own: used only where no game database is installed
    // there, and emptied again.
    const QString system = QDir::fromNativeSeparators(qEnvironmentVariable("ProgramData")) + "/velmarrozedide";
    // This comes before any folder is made and before the guard below, so a folder that was there
    // already is neither written to nor removed.
    if (QFileInfo::exists(system))
        QSKIP("a game database is installed in this machine's ProgramData");
    // The guard removes the folder on every way out of the test, including the early return of a
    // failed check.
    const auto removeSystem = qScopeGuard([system] { QDir(system).removeRecursively(); });
#else
    const QString system = program.userFolders.filePath(QStringLiteral("system/velmarrozedide"));
#endif
    QVERIFY(QDir().mkpath(userData));
    QVERIFY(QDir().mkpath(system));
    const QString broken = userData + QStringLiteral("/fennrath.db3");
    const QString good = system + QStringLiteral("/fennrath.db3");
    {
        // The block closes the file, and so writes out its buffer, before the program looks at it.
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(makeDatabase(good, QByteArray(kSchema) + kRows));
    QVERIFY(program.run());
    QCOMPARE(program.startupBoxes.size(), 1);
    const SeenBox &box = program.startupBoxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    // The text has two parts: what is wrong with the broken file, and which database is used
    // instead. Both paths are given in native form.
    QCOMPARE(box.text,
        problem.arg(QDir::toNativeSeparators(broken)) + QStringLiteral("\n\nVerwendet wird die Spieldatenbank ")
            + QDir::toNativeSeparators(good) + QLatin1Char('.'));
    QCOMPARE(box.informativeText, detail);
    QCOMPARE(testsupport::mainWindow()->data()->dbName, good);
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);
    // The program is ended first, so that its connections are closed and any file SQLite keeps
    // beside a database would be left in plain view.
    program.end();
    // Looking into the broken file changed nothing and left nothing beside it.
    QCOMPARE(readBytes(broken), content);
    // Hidden files are listed as well, so a journal or any other by-product beside the broken file
    // would be noticed.
    QCOMPARE(QDir(userData).entryList(QDir::Files | QDir::Hidden), QStringList{ QStringLiteral("fennrath.db3") });
}

void TestStartup::helpMenu()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QStringList menus;
    // An entry that opens a menu is listed by the menu's object name, one without a menu by its
    // own. An action put directly into the menu bar would therefore also show up in the
    // comparison.
    for (const QAction *entry : ui->MainMenu1->actions())
        menus.append(entry->menu() ? entry->menu()->objectName() : entry->objectName());
    QCOMPARE(menus, (QStringList{ "Datei1", "mnuSetup", "mnuHilfe" }));
    QCOMPARE(ui->mnuHilfe->title(), QStringLiteral("&Hilfe"));
    // Comparing the actions themselves fixes both their order and their number: a further entry or
    // a separator would fail.
    QCOMPARE(ui->mnuHilfe->actions(), (QList<QAction *>{ ui->mnuAnleitung, ui->mnuUeber }));
    QCOMPARE(ui->mnuAnleitung->text(), QStringLiteral("&Anleitung"));
    QCOMPARE(ui->mnuUeber->text(), QStringLiteral("&Über Velmar Viridizoreriruzedi"));

    // Its hint shows in the status bar while the entry is highlighted, as with the others.
    auto *panel = ui->StatusBar1->findChild<QLabel *>(QStringLiteral("StatusBar1Panel1"));
    ui->mnuHilfe->popup(testsupport::mainWindow()->mapToGlobal(QPoint(120, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(ui->mnuHilfe));
    ui->mnuHilfe->setActiveAction(ui->mnuUeber);
    QTRY_COMPARE(
        panel->text(), QStringLiteral("Version, Lizenz und die Dateien anzeigen, mit denen das Programm rechnet"));
    ui->mnuHilfe->hide();
    QTRY_COMPARE(panel->text(), QString());
}

void TestStartup::guideExplainsEachPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("explains");
    // The terms are samples of what each page of the guide must explain. The page index has to fit
    // the tab of the main window, and the tab text that of the guide.
    QTest::newRow("Menge pro Buff") << 0 << QStringLiteral("Menge pro Buff")
                                    << QStringList{ "wer bufft", "einschließlich der Wege", "Startzeit berechnen" };
    QTest::newRow("Laufzeit für Menge") << 1 << QStringLiteral("Laufzeit für Menge")
                                        << QStringList{ "Zielmenge", "ganzen Zyklen", "5-fachem Buff" };
    QTest::newRow("Produktionskette") << 2 << QStringLiteral("Produktionskette")
                                      << QStringList{ "aus Lager", "Schleifen", "ganzen Zyklen", "Kopieren",
                                             "Eingabetaste", "Tausenderpunkte" };
}

// F1 opens the guide at the page the user is on, as selectable text that reads well in every
// style; it stays open beside the main window.
void TestStartup::guideExplainsEachPage()
{
    QFETCH(int, page);
    QFETCH(QString, tab);
    QFETCH(QStringList, explains);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    testsupport::mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
    ui->PageControl1->setCurrentIndex(page);
    QTest::keyClick(testsupport::mainWindow(), Qt::Key_F1);
    auto *guide = testsupport::windowWithAllPages()->findChild<QDialog *>(QStringLiteral("frmAnleitung"));
    QVERIFY(guide);
    // The guide is a window of its own, so its appearance is waited for. It must not be modal, or
    // the checks of the main window at the end would not hold.
    QTRY_VERIFY(guide->isVisible());
    QVERIFY(!guide->isModal());
    QCOMPARE(guide->windowTitle(), QStringLiteral("Anleitung"));
    auto *tabs = guide->findChild<QTabWidget *>(QStringLiteral("PageControlAnleitung"));
    QVERIFY(tabs);
    // The guide must have turned to the tab named like the page that was in front when F1 was
    // pressed.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), tab);
    auto *text = qobject_cast<QTextBrowser *>(tabs->currentWidget());
    QVERIFY(text);
    const QString plain = text->toPlainText();
    for (const QString &term : explains)
        QVERIFY2(plain.contains(term), qPrintable(term));
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // The guide stays open while the styles change, so the palette is read anew each time. This
    // also shows that an open window follows a change of style.
    for (const QString &style : styles::registeredStyleNames()) {
        styles::activateStyle(style);
        const QPalette p = text->palette();
        const double ratio
            = styles::contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(style).arg(ratio)));
    }
    // The main window stays usable while the guide is open.
    QVERIFY(testsupport::mainWindow()->isEnabled());
    guide->close();
}

// The guide's last tab names the files the program reads and writes, the chain's saved plan
// among them.
void TestStartup::guideNamesTheFiles()
{
    Program program;
    QVERIFY(program.start());
    program.ui()->mnuAnleitung->trigger();
    auto *guide = testsupport::windowWithAllPages()->findChild<QDialog *>(QStringLiteral("frmAnleitung"));
    QVERIFY(guide);
    // The page is found by its object name and its text read without being brought to the front,
    // because toPlainText() does not need a visible widget.
    auto *text = guide->findChild<QTextBrowser *>(QStringLiteral("tbsAnleitungDateien"));
    QVERIFY(text);
    const QString plain = text->toPlainText();
    for (const char *term : { "fennrath.db3", "velmarrozedide.cfg", "[Produktionskette]", "Plan zurücksetzen" })
        QVERIFY2(plain.contains(QString::fromUtf8(term)), term);
    guide->close();
}

void TestStartup::aboutWindowShowsTheFilesInUse()
{
    Program program;
    QVERIFY(program.start());
    QString copied;
    // The about window is modal, so trigger() returns only after it has been answered. The watcher
    // has to exist before that, and its callback works on the box while it is still open.
    ModalWatcher watcher;
    watcher.beforeAnswer = [&copied](QMessageBox *box) {
        // The whole text selected and copied, as a user takes a path from it.
        for (QLabel *label : box->findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            // The length is that of the label's text with its invisible marks, so the selection
            // covers everything to the last character.
            label->setSelection(0, int(label->text().size()));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            // Windows tells of a new clipboard content by a message that comes a moment later.
            QVERIFY(QTest::qWaitFor([] { return !QApplication::clipboard()->text().contains(QChar(0x200B)); }, 5000));
            // A failed wait returns from the callback only and leaves this text empty, so the
            // comparison with the expected text fails as well.
            copied = QApplication::clipboard()->text();
        }
    };
    program.ui()->mnuUeber->trigger();
    const QList<SeenBox> boxes = watcher.seen;
    QCOMPARE(boxes.size(), 1);
    const SeenBox &about = boxes.constFirst();
    QCOMPARE(about.objectName, QStringLiteral("aboutWindow"));
    QCOMPARE(about.title, QStringLiteral("Über Velmar Viridizoreriruzedi"));
    QCOMPARE(about.text, QStringLiteral("Velmar Viridizoreriruzedi\nVersion 1.0"));
    const QString expected
        = QStringLiteral("Rechner für Produktion, Laufzeit und Buffs\nLizenz: MIT\n\n"
                         "Spieldatenbank:\n%1\n\nEinstellungsdatei:\n%2")
              .arg(QDir::toNativeSeparators(program.databasePath()), QDir::toNativeSeparators(program.configPath()));
    QCOMPARE(guard::copiedText(about.informativeText), expected);
    // The paths are laid out to break between folders only; a copy has them as they are.
    QCOMPARE(about.informativeText.contains(guard::displayPath(program.databasePath())), true);
    // What reached the clipboard must equal the clean text, free of the marks that the label
    // itself contains.
    QCOMPARE(copied, expected);
    QCOMPARE(about.buttons, QStringList{ QStringLiteral("OK") });
    // Showing it changes nothing: no settings file yet, the lists as they were.
    QVERIFY(!QFile::exists(program.configPath()));
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);
}

void TestStartup::folderWithUmlauts()
{
    // A folder copy unpacked into a folder whose name has umlauts and ß: the game database
    // opens and the settings are written beside it.
    Program program;
    const QString folder = program.dir.filePath(QStringLiteral("Spiele Größe/Velmar Viridizoreriruzedi"));
    QVERIFY(QDir().mkpath(folder));
    const QString database = folder + QStringLiteral("/fennrath.db3");
    QVERIFY(makeDatabase(database, QByteArray(kSchema) + kRows));
    // The application is started by hand here, because the folder is not the one Program would
    // use. The watcher therefore has to collect the boxes, and none may appear.
    ModalWatcher watcher;
    program.app = std::make_unique<velmar::Application>();
    program.running = program.app->start(folder + QLatin1Char('/'));
    QVERIFY(program.running);
    QVERIFY(QTest::qWaitForWindowExposed(testsupport::mainWindow()));
    QCOMPARE(watcher.seen.size(), 0);
    QCOMPARE(testsupport::mainWindow()->data()->dbName, database);
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);
    // Three of the four buffs in the table are offered; listsAreFilteredAndSorted gives the reason
    // for the missing one.
    QCOMPARE(program.ui()->cbxBuff->count(), 3);
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QVERIFY(QFile::exists(folder + QStringLiteral("/velmarrozedide.cfg")));
}

void TestStartup::everyWindowCarriesTheProgramIcon()
{
    Program program;
    QVERIFY(program.start());
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    // An icon can count as present and still have nothing to draw, so a picture is asked for as
    // well.
    QVERIFY(!icon.pixmap(48, 48).isNull());
    // The two windows have different types, and the braced list needs one common type, hence the
    // casts.
    for (const QWidget *window : { static_cast<QWidget *>(testsupport::mainWindow()),
             static_cast<QWidget *>(testsupport::mainWindow()->timeCalc()) })
        QCOMPARE(window->windowIcon().cacheKey(), icon.cacheKey());
    // Title bars and task bars pick the size they show from the sizes the icon has: each is
    // a drawing of its own, also at 125, 150 and 200 % scaling.
    const QList<QSize> sizes = testsupport::mainWindow()->windowIcon().availableSizes();
    // The sizes follow from 16 and 32 pixels at the scalings named above: 16 becomes 20, 24 and
    // 32, and 32 becomes 40, 48 and 64.
    for (int size : { 16, 20, 24, 32, 40, 48, 64 })
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestStartup::pagesScrollWhereTheWindowDoesNotFit()
{
    // A laptop screen of 1366 x 768 at 200 % scaling (tests/screens.json) leaves 683 x 384
    // for a window that needs 826 x 444 for its pages alone.
    QScreen *small = nullptr;
    // Any attached screen narrower than the pages will do, and if there are several the last one
    // is taken.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().width() < 826)
            small = screen;
    if (!small)
        QSKIP("needs a screen on which the main window does not fit");
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // The start must happen on a screen with enough room, so that the change to the scrolling form
    // can be seen when the window moves.
    QVERIFY(testsupport::mainWindow()->screen() != small);
    QCOMPARE(testsupport::mainWindow()->centralWidget(), ui->centralwidget);
    QCOMPARE(testsupport::mainWindow()->minimumSize(), testsupport::mainWindow()->maximumSize());

    testsupport::mainWindow()->windowHandle()->setScreen(small);
    QTRY_COMPARE(testsupport::mainWindow()->screen(), small);
    // On the small screen a scroll area takes the place of the central widget and holds the former
    // one unchanged, so the pages keep their 826 x 444 and are not squeezed.
    auto *scroll = qobject_cast<QScrollArea *>(testsupport::mainWindow()->centralWidget());
    QVERIFY(scroll);
    QCOMPARE(scroll->widget(), ui->centralwidget);
    QCOMPARE(ui->centralwidget->size(), QSize(826, 444));
    QVERIFY(small->availableGeometry().contains(testsupport::mainWindow()->frameGeometry()));
    // The player may make the window smaller, and larger up to the pages' size.
    QVERIFY(testsupport::mainWindow()->minimumWidth() < testsupport::mainWindow()->maximumWidth());
    // Every part of the pages can be scrolled into view.
    QTRY_VERIFY(scroll->height() < small->availableGeometry().height());
    const QSize view = scroll->viewport()->size();
    // The range of a scroll bar is the size of the content less that of the view. A view 600 wide,
    // for example, needs a maximum of 226 to reach the right edge.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 826 - view.width());
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 444 - view.height());

    // Walking the controls with Tab brings each into view, on every page.
    for (int page = 0; page < 3; ++page) {
        ui->PageControl1->setCurrentIndex(page);
        ui->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QSet<QWidget *> seen;
        // The walk ends at the first widget met twice. The limit of 40 steps keeps it finite
        // should that never happen.
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (seen.contains(focused))
                break;
            seen.insert(focused);
            // Widgets outside the pages do not scroll, so being in view is not asked of them.
            if (!ui->centralwidget->isAncestorOf(focused))
                continue;
            const QRect port = scroll->viewport()->rect();
            // The control's corner is mapped into the viewport, so its rectangle already includes
            // the scrolling and can be cut with the visible area.
            const QRect shown(focused->mapTo(scroll->viewport(), QPoint(0, 0)), focused->size());
            // A control larger than the view fills most of it.
            const QRect visible = shown.intersected(port);
            // With a room of 400 a control of 300 must be seen whole, while one of 600 has to show
            // at least 300. Width and height are judged separately.
            const auto enough
                = [](int seen, int size, int room) { return size <= room ? seen == size : seen >= room * 3 / 4; };
            QVERIFY2(enough(visible.width(), shown.width(), port.width())
                    && enough(visible.height(), shown.height(), port.height()),
                qPrintable(focused->objectName()));
        }
        // A focus that hardly moves would pass the loop above without having shown much, so
        // several different widgets are required.
        QVERIFY(seen.size() > 3);
    }

    // Back on a screen where it fits, the window is as it always was.
    QScreen *desk = QGuiApplication::primaryScreen();
    testsupport::mainWindow()->windowHandle()->setScreen(desk);
    QTRY_COMPARE(testsupport::mainWindow()->screen(), desk);
    QCOMPARE(testsupport::mainWindow()->centralWidget(), ui->centralwidget);
    QCOMPARE(ui->centralwidget->size(), QSize(826, 444));
    QCOMPARE(testsupport::mainWindow()->minimumSize(), testsupport::mainWindow()->maximumSize());
}

void TestStartup::pickListsOpenByKeyAndMouse_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    // Three boxes, one on each page, and three ways to open them give nine rows. A plain C string
    // put into a row is stored as a QString, as the columns ask.
    for (const char *how : { "Alt+Down", "F4", "mouse" }) {
        QTest::addRow("cbxStaetten, %s", how) << 0 << "cbxStaetten" << how;
        QTest::addRow("cbxWaren, %s", how) << 1 << "cbxWaren" << how;
        QTest::addRow("cbxKetteWare, %s", how) << 2 << "cbxKetteWare" << how;
    }
}

// The drop-down lists are made when first opened; whichever way a list is opened, it shows
// every item on a line of the same height and the picked item selected.
void TestStartup::pickListsOpenByKeyAndMouse()
{
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, how);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    testsupport::mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
    QTabBar *tabs = ui->PageControl1->tabBar();
    // The page is changed by a real click on its tab, as a user does it, so the combo box is
    // visible and able to take the focus afterwards.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    auto *combo = testsupport::windowWithAllPages()->findChild<QComboBox *>(box);
    QVERIFY(combo);
    // Two presses of the Down key follow later and must have entries to move to.
    QVERIFY(combo->count() > 2);
    combo->setFocus();
    const auto open = [&] {
        if (how == QLatin1String("Alt+Down"))
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        else if (how == QLatin1String("F4"))
            QTest::keyClick(combo, Qt::Key_F4);
        else
            QTest::mouseClick(combo, Qt::LeftButton);
    };
    // Opened for the first time this way: the list is made then, complete, with no pick yet.
    open();
    // The view is asked for only after the first opening, so the list has not been touched
    // beforehand by the test itself.
    auto *list = qobject_cast<QListView *>(combo->view());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QVERIFY(list->uniformItemSizes());
    QCOMPARE(list->model()->rowCount(), combo->count());
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
    // Escape closes the list without choosing anything, so the box must still be without a pick
    // afterwards.
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), -1);

    // A pick by key with the list closed is selected in the list when it opens again.
    QTest::keyClick(combo, Qt::Key_Down);
    // From index -1 the first press picks row 0 and this one row 1, both without opening the list.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 1);
    open();
    QTRY_VERIFY(list->isVisible());
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    // The list was made before the pick, so this shows that its selection is brought up to date at
    // each opening and not just when it is made.
    QCOMPARE(selected.constFirst().row(), 1);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), 1);
}

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so the moc output has to be included below it for Q_OBJECT to link.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
