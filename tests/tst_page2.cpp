// Page "Laufzeit für Menge": picking a good and its building, the input check, the result
// lines for a target quantity and the keys Enter and Escape, all through the real window.

#include "calc/calc.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using testsupport::answering;
using testsupport::control;
using testsupport::itemsOf;
using testsupport::pick;
using testsupport::Program;
using testsupport::SeenBox;
using testsupport::typeInto;

// Makes the struct known to Qt's meta-type system, so that the table of workedExample can hold one
// per row and QFETCH can take it out again. The macro has to stand outside every namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(calc::ProductionRow)

namespace {

// Buildings made for this page: a good with two producers of different sizes, a good with
// a second ingredient, the fairy-tale castle next to an ordinary producer, a building
// without any level and one that claims to produce nothing.
const char *const kRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (2, 'Zimmerei', '5:15', 'Bretter', 2, 'Baumstamm', 1, 'Leim', 0, 4);
INSERT INTO produktionsgebaeude VALUES (3, 'Bäckerei', '12:30', 'Brot', 1, 'Mehl', 3, 'Wasser', 1, 12);
INSERT INTO produktionsgebaeude VALUES (4, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Gold', 2,
    'Edelsteine', 3, 12);
INSERT INTO produktionsgebaeude VALUES (5, 'Hexenhaus', '7:45', 'Zauberstaub', 1, 'Kräuter', 4, NULL, NULL, 3);
INSERT INTO produktionsgebaeude VALUES (6, 'Ruine', '1:00', 'Schutt', 1, 'Stein', 1, NULL, NULL, 0);
INSERT INTO produktionsgebaeude VALUES (7, 'Luftschloss', '2:00', 'Nichts', 0, 'Luft', 1, NULL, NULL, 3);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
)sql";

// Table definitions come first and the inserts after them, as the rows need their tables. A test
// with buildings of its own passes other rows and keeps the same schema.
QByteArray page2Database(const char *rows = kRows)
{
    return QByteArray(testsupport::kSchema) + rows;
}

// Sorted as text, not as numbers, so "10" to "12" stand between "1" and "2". The order matters
// because the tests compare the whole list.
const QStringList kTwelveLevels = { QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("11"),
    QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
    QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9") };
// The castle is stored with highest level 12 but starts at 5. In text order "10" leads the list,
// so picking the castle selects level 10, not its lowest level.
const QStringList kCastleLevels = { QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9") };

// Title of the boxes that report a failed calculation or pick. The boxes of the input check are
// titled "Fehler" instead, which lets the tests tell the two kinds apart.
const QString kAppTitle = QStringLiteral("Velmar-Viridizoreriruzedi");
// 100 Bretter from the Sägewerk at level 2 in 5-minute cycles.
const QString kHundredBretter
    = QStringLiteral("Ohne Buff dauert es 4 Stunden 10 Minuten  um 100 Bretter zu produzieren.");

// Asks for the controls at each call instead of keeping the pointer, since every test row starts a
// Program of its own.
testsupport::Controls *ui()
{
    return testsupport::controls();
}

// Starts the program, makes its window the active one and clicks the tab of page 2.
bool startOnPage2(Program &program, const QByteArray &sql = page2Database())
{
    // A box during startup counts as a failed start, because these databases should load without
    // any message.
    if (!program.start(sql) || !program.startupBoxes.isEmpty())
        return false;
    // The tests on keys and on the focus after a message read QApplication::focusWidget(), which
    // needs an active window. Waiting here keeps them from depending on how fast the window system
    // is.
    testsupport::mainWindow()->activateWindow();
    if (!QTest::qWaitForWindowActive(testsupport::mainWindow()))
        return false;
    QTabBar *tabs = ui()->PageControl1->tabBar();
    // The tab is clicked at its centre rather than set by index, so the real page change takes
    // place. The return value then confirms that index 1 is the page under test.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    return ui()->PageControl1->currentWidget() == ui()->tbsMenge;
}

// Reports nothing back: a caller that depends on the page having changed has to check it, as
// keys() does.
void clickTab(int index)
{
    QTabBar *tabs = ui()->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Fills page 2 as a user would; an empty good or level is left unpicked.
bool fillPage2(
    const QString &target, const QString &good, const QString &level, const QString &minutes, const QString &seconds)
{
    // The order of the steps counts. Picking a good refills the building and level lists, so the
    // level can only be picked after it.
    typeInto(ui()->edtZielmenge, target);
    if (!good.isEmpty() && !pick(ui()->cbxWaren, good))
        return false;
    if (!level.isEmpty() && !pick(ui()->cbxStufe2, level))
        return false;
    // Minutes and seconds are typed after the good, because a pick overwrites both boxes while the
    // take-over option is on.
    typeInto(ui()->edtMinuten, minutes);
    typeInto(ui()->edtSekunden, seconds);
    return true;
}

// Presses "Berechnen" with the mouse and answers whatever comes up.
QList<SeenBox> calculate()
{
    // The click runs inside answering(), which collects the boxes it brings up. An empty list
    // therefore means that the calculation raised no message, and the callers use that as their
    // test for success.
    return answering([] { QTest::mouseClick(ui()->btnCalc2, Qt::LeftButton); });
}

// An empty box gives a list with one empty string, not an empty list, so constFirst() on the
// result is valid even when nothing was calculated.
QStringList resultLines()
{
    return ui()->mmoErgebnis->toPlainText().split(QLatin1Char('\n'));
}

// The ingredient line(s) after each "An Ressourcen werden benötigt:", no buff first.
QStringList ingredientLines(const QStringList &lines)
{
    QStringList found;
    // The bound i + 1 keeps the look at the following line inside the list when a heading is the
    // last line. Just one line per heading is taken: with two ingredients the "und" and the second
    // amount are left out, which is why workedExample gathers its blocks itself.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) == QStringLiteral("An Ressourcen werden benötigt:"))
            found.append(lines.at(i + 1));
    }
    return found;
}

// The first line of every block: no buff, then 2- to 5-fold.
QStringList durationLines(const QStringList &lines)
{
    QStringList found;
    for (const QString &line : lines) {
        // The lines are kept in the order of the text, so index 0 is the duration without buff and
        // index n - 1 the one with n-fold buff.
        if (line.startsWith(QStringLiteral("Ohne Buff")) || line.startsWith(QStringLiteral("Mit ")))
            found.append(line);
    }
    return found;
}

// Recognises the program's report of a failure by its form, not its wording: application title,
// critical icon, a single button and a full stop at the end. A box of the input check does not
// match, as its title is "Fehler".
bool isFailureMessage(const SeenBox &box)
{
    return box.title == kAppTitle && box.icon == QMessageBox::Critical && box.buttons.size() == 1
        && box.text.endsWith(QLatin1Char('.'));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Every run creates its own Program with its own
// database, so no picks, typed values or results carry over and the tests can run in any order.
class TestPage2 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void producersInDatabaseOrder_data();
    void producersInDatabaseOrder();
    void pickingGoodsAndBuildings();
    void productionTimeTakeOver();

    void inputCheck_data();
    void inputCheck();

    void workedExample_data();
    void workedExample();
    void cyclesRoundUp_data();
    void cyclesRoundUp();
    void resultShowsFirstLine();
    void largestQuantitiesStayExact();

    void emptySecondsFailCalculation();
    void goodsCountZeroFailsCalculation();
    void unbuildableLevelListKeepsThePage();

    void computesWithOwnBuilding();

    void keys_data();
    void keys();
};

// ---------------------------------------------------------------------------------------
// Goods, buildings and levels

void TestPage2::producersInDatabaseOrder_data()
{
    QTest::addColumn<QByteArray>("schema");
    QTest::addColumn<QStringList>("buildings");
    QTest::addColumn<QStringList>("levels");

    // The ids 5, 2, 9 are inserted out of order and the highest levels differ (2, 3, 4), so the
    // level list alone already shows which building the page took as the first.
    const char *const rows = R"sql(
INSERT INTO produktionsgebaeude VALUES (5, 'Imkerei', '4:00', 'Honig', 1, 'Blüten', 2, NULL, NULL, 2);
INSERT INTO produktionsgebaeude VALUES (2, 'Bienenstock', '6:00', 'Honig', 1, 'Blüten', 3, NULL, NULL, 3);
INSERT INTO produktionsgebaeude VALUES (9, 'Almhütte', '8:00', 'Honig', 1, 'Blüten', 4, NULL, NULL, 4);
)sql";
    const QByteArray keyed = QByteArray(testsupport::kSchema) + rows;
    // With INTEGER PRIMARY KEY the id is the row key and the rows come back as 2, 5, 9. Without it
    // they come back as they were inserted. Both databases hold the same rows, so the key alone
    // makes the difference.
    QByteArray unkeyed = keyed;
    unkeyed.replace("(id INTEGER PRIMARY KEY, name TEXT, prod_zeit_min", "(id INTEGER, name TEXT, prod_zeit_min");
    // replace() leaves the text as it is when the pattern is not found. Should the wording of the
    // schema change, this stops the test instead of letting both rows check the same database.
    QVERIFY(unkeyed != keyed);

    // Neither order is alphabetical, so a sorted list would show.
    QTest::newRow("stored in insertion order 5, 2, 9")
        << unkeyed
        << QStringList{ QStringLiteral("Imkerei"), QStringLiteral("Bienenstock"), QStringLiteral("Almhütte") }
        << QStringList{ QStringLiteral("1"), QStringLiteral("2") };
    QTest::newRow("id as row key: 2, 5, 9")
        << keyed << QStringList{ QStringLiteral("Bienenstock"), QStringLiteral("Imkerei"), QStringLiteral("Almhütte") }
        << QStringList{ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
}

// Picks a good with three producers and checks that the building list follows the database, that
// the first entry is selected and that the level list fits that entry.
void TestPage2::producersInDatabaseOrder()
{
    QFETCH(QByteArray, schema);
    QFETCH(QStringList, buildings);
    QFETCH(QStringList, levels);

    Program program;
    QVERIFY(startOnPage2(program, schema));
    // QComboBox emits activated for a choice made by the user, not for an index set in code. The
    // spy has to exist before the good is picked, or it would miss a signal sent while the
    // building list is filled.
    QSignalSpy buildingPicks(ui()->edtGebaeude, &QComboBox::activated);

    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Honig")));

    // The building list is open to the user as there is more than one producer to choose from.
    QVERIFY(ui()->edtGebaeude->isEnabled());
    QCOMPARE(itemsOf(ui()->edtGebaeude), buildings);
    QCOMPARE(ui()->edtGebaeude->currentIndex(), 0);
    // The levels belong to the first producer in the list.
    QCOMPARE(itemsOf(ui()->cbxStufe2), levels);
    QCOMPARE(ui()->cbxStufe2->currentText(), QStringLiteral("1"));
    // Selecting the first building is the program's doing, not a pick.
    QCOMPARE(buildingPicks.count(), 0);
}

// Walks through one session on the page: nothing picked, a good with one producer, one with two, a
// change of building and back. Each step starts from the state the last one left, so entries that
// were not cleared would show up in the compared lists.
void TestPage2::pickingGoodsAndBuildings()
{
    Program program;
    QVERIFY(startOnPage2(program));
    QComboBox *buildings = ui()->edtGebaeude;
    QComboBox *levels = ui()->cbxStufe2;
    // Before the first pick there is nothing to choose: the building list is locked and both lists
    // are empty.
    QVERIFY(!buildings->isEnabled());
    QCOMPARE(buildings->count(), 0);
    QCOMPARE(levels->count(), 0);

    // One producer with twelve levels: shown, not to be changed, levels sorted as text.
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Brot")));
    QVERIFY(!buildings->isEnabled());
    QCOMPARE(itemsOf(buildings), QStringList{ QStringLiteral("Bäckerei") });
    QCOMPARE(buildings->currentText(), QStringLiteral("Bäckerei"));
    QCOMPARE(itemsOf(levels), kTwelveLevels);
    QCOMPARE(levels->currentText(), QStringLiteral("1"));

    // The castle first: its levels start at 5.
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Zauberstaub")));
    QVERIFY(buildings->isEnabled());
    QCOMPARE(itemsOf(buildings), (QStringList{ QStringLiteral("Märchenschloss"), QStringLiteral("Hexenhaus") }));
    QCOMPARE(buildings->currentText(), QStringLiteral("Märchenschloss"));
    QCOMPARE(itemsOf(levels), kCastleLevels);
    QCOMPARE(levels->currentText(), QStringLiteral("10"));

    // Another building of the same good brings its own levels; the good stays.
    QVERIFY(pick(buildings, QStringLiteral("Hexenhaus")));
    QCOMPARE(itemsOf(levels), (QStringList{ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    QCOMPARE(levels->currentText(), QStringLiteral("1"));
    QCOMPARE(ui()->cbxWaren->currentText(), QStringLiteral("Zauberstaub"));
    // Picking a building replaces the levels but must not cut the building list down to the picked
    // one, or the way back to the castle would be closed.
    QCOMPARE(buildings->count(), 2);

    QVERIFY(pick(buildings, QStringLiteral("Märchenschloss")));
    QCOMPARE(itemsOf(levels), kCastleLevels);
    QCOMPARE(levels->currentText(), QStringLiteral("10"));

    // Back to a single producer: the list shrinks to it and is locked again.
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Brot")));
    QVERIFY(!buildings->isEnabled());
    QCOMPARE(itemsOf(buildings), QStringList{ QStringLiteral("Bäckerei") });
    QCOMPARE(itemsOf(levels), kTwelveLevels);
}

// Follows the option through off, on and off again in one window. The stored time is split at the
// colon and its parts are shown as they are, so "3:00" gives "3" and "00", not "0".
void TestPage2::productionTimeTakeOver()
{
    Program program;
    QVERIFY(startOnPage2(program));
    QLineEdit *minutes = ui()->edtMinuten;
    QLineEdit *seconds = ui()->edtSekunden;

    // Option off: what the user typed stays.
    QVERIFY(!ui()->mnuProdzeituebernahme->isChecked());
    typeInto(minutes, QStringLiteral("7"));
    typeInto(seconds, QStringLiteral("20"));
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Bretter")));
    QVERIFY(pick(ui()->edtGebaeude, QStringLiteral("Zimmerei")));
    QCOMPARE(minutes->text(), QStringLiteral("7"));
    QCOMPARE(seconds->text(), QStringLiteral("20"));

    // Option on: the good's first producer, then the picked building; page 1 keeps its own.
    ui()->mnuProdzeituebernahme->setChecked(true);
    // Bretter is already the current good, with the Zimmerei picked. Picking it again must still
    // count as a pick: it puts the first producer, the Sägewerk with 3:00, back in place and takes
    // over its time.
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Bretter")));
    QCOMPARE(minutes->text(), QStringLiteral("3"));
    QCOMPARE(seconds->text(), QStringLiteral("00"));
    QVERIFY(pick(ui()->edtGebaeude, QStringLiteral("Zimmerei")));
    QCOMPARE(minutes->text(), QStringLiteral("5"));
    QCOMPARE(seconds->text(), QStringLiteral("15"));
    // The Bäckerei is the only producer and its list is locked, so the time has to come with the
    // pick of the good; no pick of a building can follow.
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Brot")));
    QCOMPARE(minutes->text(), QStringLiteral("12"));
    QCOMPARE(seconds->text(), QStringLiteral("30"));
    // The time boxes of page 1 still hold their 0, although the option has just written to page 2
    // three times.
    QCOMPARE(ui()->edtprodmin->text(), QStringLiteral("0"));
    QCOMPARE(ui()->edtProdsek->text(), QStringLiteral("0"));

    // Off again: no more take-over.
    ui()->mnuProdzeituebernahme->setChecked(false);
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Zauberstaub")));
    QVERIFY(pick(ui()->edtGebaeude, QStringLiteral("Hexenhaus")));
    // The time of the Bäckerei is still there. A take-over would have shown 45:00 for the castle
    // or 7:45 for the Hexenhaus.
    QCOMPARE(minutes->text(), QStringLiteral("12"));
    QCOMPARE(seconds->text(), QStringLiteral("30"));
}

// ---------------------------------------------------------------------------------------
// Input check

void TestPage2::inputCheck_data()
{
    // The first five columns are what goes into the page, the last two what must come out: the
    // text of the message and the object name of the input that gets the focus.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString targetMessage = QStringLiteral("Die Zielmenge muss mindestens 1 sein.");
    const QString goodMessage = QStringLiteral("Bitte eine Ware auswählen");
    const QString levelMessage = QStringLiteral("Bitte eine Ausbaustufe auswählen");
    const QString minutesMessage
        = QStringLiteral("Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben");
    const QString secondsMessage
        = QStringLiteral("Ungültige Sekundenangabe, bitte einen Wert zwischen 0 und 59 eingeben");
    // An empty string means that fillPage2 leaves a list unpicked and types nothing into a box.
    const QString none;

    // Each row leaves the later inputs wrong as well, so the first failing test must win.
    QTest::newRow("nothing entered") << none << none << none << none << none << targetMessage
                                     << QStringLiteral("edtZielmenge");
    QTest::newRow("target 0") << QStringLiteral("0") << QStringLiteral("Bretter") << QStringLiteral("2")
                              << QStringLiteral("60") << QStringLiteral("60") << targetMessage
                              << QStringLiteral("edtZielmenge");
    // 99999999999 lies above 2147483647, the largest 32-bit number. It gets the same message as a
    // target of 0, although the box itself accepts all eleven digits.
    QTest::newRow("target beyond 32 bits")
        << QStringLiteral("99999999999") << QStringLiteral("Bretter") << QStringLiteral("2") << QStringLiteral("5")
        << QStringLiteral("0") << targetMessage << QStringLiteral("edtZielmenge");
    QTest::newRow("no good") << QStringLiteral("10") << none << none << none << QStringLiteral("60") << goodMessage
                             << QStringLiteral("cbxWaren");
    // Picking a good normally selects a level as well. Schutt comes from the Ruine, whose highest
    // level is 0, so the level list stays empty and this check can be reached.
    QTest::newRow("no level") << QStringLiteral("10") << QStringLiteral("Schutt") << none << none
                              << QStringLiteral("60") << levelMessage << QStringLiteral("cbxStufe2");
    QTest::newRow("minutes empty") << QStringLiteral("10") << QStringLiteral("Bretter") << QStringLiteral("2") << none
                                   << QStringLiteral("60") << minutesMessage << QStringLiteral("edtMinuten");
    // Zero is refused for the minutes, while zero is allowed for the seconds: the message for
    // minutes gives 1 to 59, the one for seconds 0 to 59.
    QTest::newRow("minutes 0") << QStringLiteral("10") << QStringLiteral("Bretter") << QStringLiteral("2")
                               << QStringLiteral("0") << QStringLiteral("60") << minutesMessage
                               << QStringLiteral("edtMinuten");
    QTest::newRow("minutes 60") << QStringLiteral("10") << QStringLiteral("Bretter") << QStringLiteral("2")
                                << QStringLiteral("60") << QStringLiteral("0") << minutesMessage
                                << QStringLiteral("edtMinuten");
    // 59 is the highest allowed number of minutes and must pass, so that the check gets as far as
    // the seconds; 60 is the first value above their range.
    QTest::newRow("seconds 60") << QStringLiteral("10") << QStringLiteral("Bretter") << QStringLiteral("2")
                                << QStringLiteral("59") << QStringLiteral("60") << secondsMessage
                                << QStringLiteral("edtSekunden");
    // Target 1 and minutes 1 are the lowest values allowed. That the message is about the seconds
    // proves that both were accepted.
    QTest::newRow("seconds 99") << QStringLiteral("1") << QStringLiteral("Bretter") << QStringLiteral("2")
                                << QStringLiteral("1") << QStringLiteral("99") << secondsMessage
                                << QStringLiteral("edtSekunden");
}

// Enters one faulty set of values and expects a single message, the focus on the input at fault,
// no result and an unchanged target.
void TestPage2::inputCheck()
{
    QFETCH(QString, target);
    QFETCH(QString, good);
    QFETCH(QString, level);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(fillPage2(target, good, level, minutes, seconds));
    // Makes sure the box took the text in full. If it dropped characters, the row would test a
    // different number from the one it names.
    QCOMPARE(ui()->edtZielmenge->text(), target);

    const QList<SeenBox> boxes = calculate();

    // Exactly one box: the check stops at the first wrong input and does not go on to report the
    // later ones.
    QCOMPARE(boxes.size(), 1);
    const SeenBox &box = boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    QCOMPARE(box.defaultButton, QStringLiteral("OK"));
    // The focus may arrive only after the message box has closed and events have been handled, so
    // the comparison is retried instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), testsupport::windowWithAllPages()->findChild<QWidget *>(focus));
    QVERIFY(ui()->mmoErgebnis->toPlainText().isEmpty());
    QCOMPARE(ui()->edtZielmenge->text(), target);
}

// ---------------------------------------------------------------------------------------
// Results

void TestPage2::workedExample_data()
{
    QTest::addColumn<QString>("good");
    // Held as text in the order good, pieces per cycle, first ingredient with its count, second
    // ingredient with its count. The last two are null strings for a building with one ingredient.
    QTest::addColumn<calc::ProductionRow>("stored"); // its producer's row as the database has it
    // A cycle at level 2 uses twice the stored count, so 4 Baumstamm. Times 50, 25, 17, 13 and 10
    // cycles that makes 200, 100, 68, 52 and 40. The 68 shows that amounts follow whole cycles,
    // not the 100 pieces asked for.
    QTest::addColumn<QStringList>("needs"); // the ingredient lines of each block, no buff first

    // 100 of a good at 2 per cycle (level 2) and 5 minutes per cycle: 50, 25, 17, 13 and 10 cycles.
    QTest::newRow("one ingredient") << QStringLiteral("Bretter")
                                    << calc::ProductionRow{ QStringLiteral("Bretter"), QStringLiteral("1"),
                                           QStringLiteral("Baumstamm"), QStringLiteral("2"), QString(), QString() }
                                    << QStringList{ QStringLiteral("200 Baumstamm"), QStringLiteral("100 Baumstamm"),
                                           QStringLiteral("68 Baumstamm"), QStringLiteral("52 Baumstamm"),
                                           QStringLiteral("40 Baumstamm") };
    // At level 2 a cycle takes 6 Mehl and 2 Wasser. With 3-fold buff, 17 cycles need 102 and 34.
    // The "und" is a line of its own between the two amounts, so it stands in the expected list
    // too.
    QTest::newRow("two ingredients")
        << QStringLiteral("Brot")
        << calc::ProductionRow{ QStringLiteral("Brot"), QStringLiteral("1"), QStringLiteral("Mehl"),
               QStringLiteral("3"), QStringLiteral("Wasser"), QStringLiteral("1") }
        << QStringList{ QStringLiteral("300 Mehl"), QStringLiteral("und"), QStringLiteral("100 Wasser"),
               QStringLiteral("150 Mehl"), QStringLiteral("und"), QStringLiteral("50 Wasser"),
               QStringLiteral("102 Mehl"), QStringLiteral("und"), QStringLiteral("34 Wasser"),
               QStringLiteral("78 Mehl"), QStringLiteral("und"), QStringLiteral("26 Wasser"), QStringLiteral("60 Mehl"),
               QStringLiteral("und"), QStringLiteral("20 Wasser") };
}

void TestPage2::workedExample()
{
    // The figures of each line are the calculation's, checked on their own; the page adds the
    // building's row read from the database, the boxes' values, and the lines shown as they
    // come, the first one on top, in a box that cannot be typed into.
    QFETCH(QString, good);
    QFETCH(calc::ProductionRow, stored);
    QFETCH(QStringList, needs);
    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(fillPage2(QStringLiteral("100"), good, QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());

    const QStringList lines = resultLines();
    QCOMPARE(lines.constFirst(),
        QStringLiteral("Ohne Buff dauert es 4 Stunden 10 Minuten  um 100 %1 zu produzieren.").arg(good));
    // The cycles times 5 minutes: 25 give 125 minutes, 17 give 85, 13 give 65 and 10 give 50. The
    // blank before the full stop belongs to the text, as the duration ends with one.
    QCOMPARE(durationLines(lines).mid(1),
        (QStringList{ QStringLiteral("Mit 2-fach Buff dauert es 2 Stunden 5 Minuten ."),
            QStringLiteral("Mit 3-fach Buff dauert es 1 Stunde 25 Minuten ."),
            QStringLiteral("Mit 4-fach Buff dauert es 1 Stunde 5 Minuten ."),
            QStringLiteral("Mit 5-fach Buff dauert es 50 Minuten .") }));
    QStringList shownNeeds;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i) == QStringLiteral("An Ressourcen werden benötigt:")) {
            // A block of ingredients ends at a line holding a single blank or at the end of the
            // text. The second condition is needed for a last block that has no such line after
            // it.
            for (qsizetype j = i + 1; j < lines.size() && lines.at(j) != QStringLiteral(" "); ++j)
                shownNeeds << lines.at(j);
        }
    }
    QCOMPARE(shownNeeds, needs);
    // Compares every line, including those the checks above pass over. The expected figures
    // written out above are still needed, since here both sides come from the same calculation.
    QCOMPARE(lines,
        calc::runtimeLines(
            { stored, QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("0") }));
    QVERIFY(control<QPlainTextEdit>("mmoErgebnis")->isReadOnly());
}

void TestPage2::cyclesRoundUp_data()
{
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("target");
    // Number of cycles without buff, then with 2- to 5-fold buff. An n-fold buff multiplies the
    // pieces per cycle by n, and a started cycle counts in full.
    QTest::addColumn<QList<int>>("cycles");

    // Sägewerk at level 2 makes 2 Bretter per cycle, Zimmerei at level 4 makes 8; both use
    // 4 Baumstamm per cycle, the Zimmerei's Leim (count 0) is no ingredient.
    QTest::newRow("exact multiple") << QStringLiteral("Sägewerk") << QStringLiteral("2") << QStringLiteral("100")
                                    << QList<int>{ 50, 25, 17, 13, 10 };
    // 101 pieces at 2 per cycle take 50.5 cycles, so 51; the buffs give 25.25, 16.8, 12.6 and
    // 10.1, so 26, 17, 13 and 11. The 3- and 4-fold values equal those for 100, because their last
    // cycle had room to spare.
    QTest::newRow("one piece more") << QStringLiteral("Sägewerk") << QStringLiteral("2") << QStringLiteral("101")
                                    << QList<int>{ 51, 26, 17, 13, 11 };
    QTest::newRow("below one cycle") << QStringLiteral("Zimmerei") << QStringLiteral("4") << QStringLiteral("5")
                                     << QList<int>{ 1, 1, 1, 1, 1 };
    QTest::newRow("exactly one cycle") << QStringLiteral("Zimmerei") << QStringLiteral("4") << QStringLiteral("8")
                                       << QList<int>{ 1, 1, 1, 1, 1 };
    QTest::newRow("target 1") << QStringLiteral("Sägewerk") << QStringLiteral("1") << QStringLiteral("1")
                              << QList<int>{ 1, 1, 1, 1, 1 };
    // 9 pieces at 8 per cycle need a second cycle; from the 2-fold buff on, a cycle yields at
    // least 16 and one is enough.
    QTest::newRow("one over a cycle") << QStringLiteral("Zimmerei") << QStringLiteral("4") << QStringLiteral("9")
                                      << QList<int>{ 2, 1, 1, 1, 1 };
}

// Builds the expected ingredient and duration lines from the cycle counts of the row and compares
// them with what the page shows.
void TestPage2::cyclesRoundUp()
{
    QFETCH(QString, building);
    QFETCH(QString, level);
    QFETCH(QString, target);
    QFETCH(QList<int>, cycles);

    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Bretter")));
    // The building has to be picked before the level, as it brings its own level list. For the
    // same reason fillPage2 gets an empty good below: picking Bretter again would put the Sägewerk
    // back.
    QVERIFY(pick(ui()->edtGebaeude, building));
    // One-minute cycles: the duration in minutes is the number of cycles.
    QVERIFY(fillPage2(target, QString(), level, QStringLiteral("1"), QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());

    const QStringList lines = resultLines();
    // Baumstamm per cycle is the stored count times the level: 2 x 1 and 2 x 2 for the Sägewerk, 1
    // x 4 for the Zimmerei. This shortcut holds for the level and building pairs of this table; a
    // new row with another pair needs it adjusted.
    const int perCycle = level == QStringLiteral("1") ? 2 : 4;
    QStringList ingredients;
    QStringList durations;
    for (int i = 0; i < cycles.size(); ++i) {
        ingredients.append(QStringLiteral("%1 Baumstamm").arg(cycles.at(i) * perCycle));
        // One cycle reads "Minute", more read "Minuten". The largest count is 51, so no duration
        // reaches an hour and the text needs no hour part.
        const QString duration = QStringLiteral("%1 %2 ")
                                     .arg(cycles.at(i))
                                     .arg(cycles.at(i) == 1 ? QStringLiteral("Minute") : QStringLiteral("Minuten"));
        durations.append(i == 0
                ? QStringLiteral("Ohne Buff dauert es %1 um %2 Bretter zu produzieren.").arg(duration, target)
                : QStringLiteral("Mit %1-fach Buff dauert es %2.").arg(i + 1).arg(duration));
    }
    QCOMPARE(ingredientLines(lines), ingredients);
    QCOMPARE(durationLines(lines), durations);
    // Five blocks with one ingredient each. Had the Zimmerei's Leim with count 0 been listed, each
    // block would be two lines longer, making 38.
    QCOMPARE(lines.size(), 28);
}

// Checks that each new result is shown from its top, wherever the user had scrolled in the
// previous one. Brot is used because its two ingredients make the text longer.
void TestPage2::resultShowsFirstLine()
{
    Program program;
    QVERIFY(startOnPage2(program));
    QPlainTextEdit *box = ui()->mmoErgebnis;
    QScrollBar *bar = box->verticalScrollBar();
    QVERIFY(fillPage2(
        QStringLiteral("100"), QStringLiteral("Brot"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());
    QCOMPARE(box->textCursor().position(), 0);
    QCOMPARE(bar->value(), 0);

    // The user reads to the end of the result, then calculates anew.
    QVERIFY(bar->maximum() > 0);
    // The text cursor and the scroll bar are moved separately, since each keeps its own position
    // and both are expected back at the start.
    box->moveCursor(QTextCursor::End);
    bar->setValue(bar->maximum());
    QVERIFY(bar->value() > 0);
    typeInto(ui()->edtZielmenge, QStringLiteral("200"));
    QVERIFY(calculate().isEmpty());

    // Shows that the new result has replaced the old one, so the two positions below are those
    // after the second calculation.
    QVERIFY(resultLines().constFirst().contains(QStringLiteral("um 200 Brot")));
    QCOMPARE(box->textCursor().position(), 0);
    QCOMPARE(bar->value(), 0);
}

void TestPage2::largestQuantitiesStayExact()
{
    // The largest target that can be typed with huge counts at the highest level a list can
    // hold: the amounts need 64 bits and must neither wrap nor be refused.
    const char *const rows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Großlager', '59:59', 'Kisten', 1, 'Holz', 2147483647,
    'Nägel', 2147483647, 10000);
)sql";
    Program program;
    QVERIFY(startOnPage2(program, page2Database(rows)));
    // At level 10000 a cycle makes 10000 Kisten, so 2147483647 pieces need 214749 cycles. Each
    // uses 2147483647 x 10000 of an ingredient, which adds up to about 4.6 x 10^18, half of what a
    // signed 64-bit number can hold.
    QVERIFY(fillPage2(QStringLiteral("2147483647"), QStringLiteral("Kisten"), QStringLiteral("10000"),
        QStringLiteral("59"), QStringLiteral("59")));
    QVERIFY(calculate().isEmpty());

    // 214749 cycles without buff; 107375, 71583, 53688 and 42950 with buffs.
    const QStringList amounts = { QStringLiteral("4611699657096030000"), QStringLiteral("2305860565966250000"),
        QStringLiteral("1537233219032010000"), QStringLiteral("1152941020401360000"),
        QStringLiteral("922344226386500000") };
    QStringList expected;
    for (const QString &amount : amounts)
        expected.append(amount + QStringLiteral(" Holz"));
    const QStringList lines = resultLines();
    QCOMPARE(ingredientLines(lines), expected);
    // The second ingredient adds "und" and its amount to each of the five blocks, ten lines more
    // than the 28 of a good with one. The duration below is 772881651 seconds: 8945 days leave
    // 33651 seconds, which are 9 hours, 20 minutes and 51 seconds, and the line ends with the
    // minutes.
    QCOMPARE(lines.size(), 38);
    // 214749 cycles of 3599 seconds.
    QCOMPARE(lines.constFirst(),
        QStringLiteral("Ohne Buff dauert es 8945 Tage 9 Stunden 20 Minuten  "
                       "um 2147483647 Kisten zu produzieren."));
}

// ---------------------------------------------------------------------------------------
// Failures during the calculation

void TestPage2::emptySecondsFailCalculation()
{
    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(fillPage2(QStringLiteral("100"), QStringLiteral("Bretter"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());
    // The result of a successful run is kept so that the failed one can be shown to leave it
    // alone.
    const QString before = ui()->mmoErgebnis->toPlainText();

    // The seconds box is empty at start; emptied again it passes the check but not the sum.
    typeInto(ui()->edtSekunden, QString());
    QVERIFY(ui()->edtSekunden->text().isEmpty());
    // With another target a calculation that went through would write a different text, so the
    // final comparison cannot pass by chance.
    typeInto(ui()->edtZielmenge, QStringLiteral("300"));
    const QList<SeenBox> boxes = calculate();

    QCOMPARE(boxes.size(), 1);
    // Expects the report of a failed calculation, not the "Fehler" box of the input check.
    QVERIFY2(isFailureMessage(boxes.constFirst()), qPrintable(boxes.constFirst().text));
    QCOMPARE(boxes.constFirst().buttons, QStringList{ QStringLiteral("OK") });
    QCOMPARE(ui()->mmoErgebnis->toPlainText(), before);
}

// The Luftschloss makes 0 pieces of Nichts per cycle at any level, so no number of cycles reaches
// the target. The input check lets this pass, as all entries on the page are valid; the
// calculation itself has to fail with a message.
void TestPage2::goodsCountZeroFailsCalculation()
{
    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(fillPage2(QStringLiteral("100"), QStringLiteral("Bretter"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());
    const QString before = ui()->mmoErgebnis->toPlainText();

    QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Nichts")));
    QVERIFY(pick(ui()->cbxStufe2, QStringLiteral("3")));
    const QList<SeenBox> boxes = calculate();

    QCOMPARE(boxes.size(), 1);
    QVERIFY2(isFailureMessage(boxes.constFirst()), qPrintable(boxes.constFirst().text));
    // The earlier result for Bretter stays in the box although another good is now picked, and the
    // window stays open after the message.
    QCOMPARE(ui()->mmoErgebnis->toPlainText(), before);
    QVERIFY(testsupport::mainWindow()->isVisible());
}

void TestPage2::unbuildableLevelListKeepsThePage()
{
    // A highest level of two thousand million cannot become a pick list. The pick of that
    // good fails as a whole: the page keeps the good, building and levels picked before, and
    // the calculation goes on with them.
    const char *const rows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (2, 'Riesenwerk', '5:00', 'Kisten', 1, 'Holz', 2000000000,
    'Nägel', 2000000000, 2000000000);
)sql";
    Program program;
    QVERIFY(startOnPage2(program, page2Database(rows)));
    QVERIFY(fillPage2(QStringLiteral("100"), QStringLiteral("Bretter"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("0")));
    QVERIFY(calculate().isEmpty());
    const QString before = ui()->mmoErgebnis->toPlainText();

    // The box comes up while the good is being picked, so the pick itself has to run inside
    // answering(). A QVERIFY in the lambda leaves only the lambda when it fails; the checks after
    // it still run.
    QList<SeenBox> boxes = answering([] { QVERIFY(pick(ui()->cbxWaren, QStringLiteral("Kisten"))); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(isFailureMessage(boxes.constFirst()), qPrintable(boxes.constFirst().text));
    // The message has to name the level that cannot be listed, not just say that something failed.
    QVERIFY(boxes.constFirst().text.contains(QStringLiteral("2000000000")));
    QCOMPARE(ui()->cbxWaren->currentText(), QStringLiteral("Bretter"));
    QCOMPARE(ui()->edtGebaeude->currentText(), QStringLiteral("Sägewerk"));
    // The five levels of the Sägewerk are still listed, with level 2 picked, so the failed pick
    // did not leave a half-filled list.
    QCOMPARE(ui()->cbxStufe2->count(), 5);
    QCOMPARE(ui()->cbxStufe2->currentText(), QStringLiteral("2"));

    // The box is emptied first, so that the text compared at the end must come from a new
    // calculation and not from the one before.
    ui()->mmoErgebnis->clear();
    QVERIFY(calculate().isEmpty());
    QCOMPARE(ui()->mmoErgebnis->toPlainText(), before);
}

// ---------------------------------------------------------------------------------------
// Each page keeps its own building

void TestPage2::computesWithOwnBuilding()
{
    // The two pages pick their building in different lists, cbxStaetten on page 1 and edtGebaeude
    // on page 2. The test changes one and calculates with the other, in both directions, using two
    // buildings that make the same good from the same ingredient in different amounts.
    Program program;
    QVERIFY(startOnPage2(program));
    QVERIFY(fillPage2(QStringLiteral("100"), QStringLiteral("Bretter"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("0")));
    QCOMPARE(ui()->edtGebaeude->currentText(), QStringLiteral("Sägewerk"));

    clickTab(0);
    QVERIFY(pick(ui()->cbxStaetten, QStringLiteral("Zimmerei")));
    clickTab(1);
    QVERIFY(calculate().isEmpty());

    // The Sägewerk needs 2 Baumstamm for each Brett; the Zimmerei would need 50 in all.
    const QStringList lines = resultLines();
    QCOMPARE(ingredientLines(lines).constFirst(), QStringLiteral("200 Baumstamm"));
    QCOMPARE(lines.constFirst(), kHundredBretter);

    // The same after a building picked on this page.
    QVERIFY(pick(ui()->edtGebaeude, QStringLiteral("Zimmerei")));
    // The new building has brought its own level list, so the level is picked again to have the
    // same level 2 as before.
    QVERIFY(pick(ui()->cbxStufe2, QStringLiteral("2")));
    clickTab(0);
    QVERIFY(pick(ui()->cbxStaetten, QStringLiteral("Sägewerk")));
    clickTab(1);
    QVERIFY(calculate().isEmpty());
    // The Zimmerei makes 4 Bretter per cycle at level 2 from 2 Baumstamm; the Sägewerk would need 200.
    QCOMPARE(ingredientLines(resultLines()).constFirst(), QStringLiteral("50 Baumstamm"));
}

// ---------------------------------------------------------------------------------------
// Keyboard

void TestPage2::keys_data()
{
    // Index of the tab, counted from 0: page 2 is 1.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome"); // "calculates", "closes" or "nothing"

    // The columns for key and modifiers hold plain int values, so the Qt enums are converted here
    // and turned back in keys().
    const int none = Qt::NoModifier;
    const QString zielmenge = QStringLiteral("edtZielmenge");
    const QString calculates = QStringLiteral("calculates");
    const QString closes = QStringLiteral("closes");
    const QString nothing = QStringLiteral("nothing");

    QTest::newRow("Return in Zielmenge") << 1 << zielmenge << int(Qt::Key_Return) << none << calculates;
    // The Enter key of the keypad carries a modifier of its own. It must not be treated like
    // Shift, Ctrl or Alt, which turn the same key into one without effect.
    QTest::newRow("keypad Enter in Zielmenge")
        << 1 << zielmenge << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << calculates;
    QTest::newRow("Return on level list")
        << 1 << QStringLiteral("cbxStufe2") << int(Qt::Key_Return) << none << calculates;
    QTest::newRow("Return on Berechnen") << 1 << QStringLiteral("btnCalc2") << int(Qt::Key_Return) << none
                                         << calculates;
    // A focused button keeps its own meaning: Return on Beenden closes the window instead of
    // calculating.
    QTest::newRow("Return on Beenden") << 1 << QStringLiteral("btnClose2") << int(Qt::Key_Return) << none << closes;
    QTest::newRow("Escape in Zielmenge") << 1 << zielmenge << int(Qt::Key_Escape) << none << closes;
    QTest::newRow("Escape on Berechnen") << 1 << QStringLiteral("btnCalc2") << int(Qt::Key_Escape) << none << closes;

    // Return and Escape work on their own only; with Shift, Ctrl or Alt held they must neither
    // calculate nor close.
    QTest::newRow("Shift+Return") << 1 << zielmenge << int(Qt::Key_Return) << int(Qt::ShiftModifier) << nothing;
    QTest::newRow("Ctrl+Return") << 1 << zielmenge << int(Qt::Key_Return) << int(Qt::ControlModifier) << nothing;
    QTest::newRow("Alt+Return") << 1 << zielmenge << int(Qt::Key_Return) << int(Qt::AltModifier) << nothing;
    QTest::newRow("Shift+Escape") << 1 << zielmenge << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << nothing;
    QTest::newRow("Ctrl+Escape") << 1 << zielmenge << int(Qt::Key_Escape) << int(Qt::ControlModifier) << nothing;
    QTest::newRow("Alt+Escape") << 1 << zielmenge << int(Qt::Key_Escape) << int(Qt::AltModifier) << nothing;
    // The result box is an exception on page 2: while it has the focus, neither key has an effect.
    QTest::newRow("Return in result box")
        << 1 << QStringLiteral("mmoErgebnis") << int(Qt::Key_Return) << none << nothing;
    QTest::newRow("Escape in result box")
        << 1 << QStringLiteral("mmoErgebnis") << int(Qt::Key_Escape) << none << nothing;

    // The keys belong to page 2. On page 1 they do nothing, not even Return on a focused button.
    QTest::newRow("Return on page 1") << 0 << QStringLiteral("edtprodmin") << int(Qt::Key_Return) << none << nothing;
    QTest::newRow("Escape on page 1") << 0 << QStringLiteral("edtprodmin") << int(Qt::Key_Escape) << none << nothing;
    QTest::newRow("Return on page 1 button")
        << 0 << QStringLiteral("btnClose") << int(Qt::Key_Return) << none << nothing;
}

// Gives the focus to one widget, sends it a single key and checks which of the three outcomes
// follows. In every case no message may appear, so closing must not ask a question either.
void TestPage2::keys()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);

    Program program;
    QVERIFY(startOnPage2(program));
    // Page 2 is ready to calculate, so a key that calculates when it should not shows.
    QVERIFY(fillPage2(QStringLiteral("100"), QStringLiteral("Bretter"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("0")));
    // The page is changed after the inputs are filled in, because picking and typing are done on
    // page 2 while it is shown.
    if (page == 0)
        clickTab(0);
    QCOMPARE(ui()->PageControl1->currentIndex(), page);

    auto *target = testsupport::windowWithAllPages()->findChild<QWidget *>(focus);
    // Stops at a name in the table that matches no widget, before the pointer is used.
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    const QList<SeenBox> boxes
        = answering([&] { QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });

    QVERIFY(boxes.isEmpty());
    if (outcome == QStringLiteral("calculates")) {
        QVERIFY(testsupport::mainWindow()->isVisible());
        QCOMPARE(resultLines().constFirst(), kHundredBretter);
    } else if (outcome == QStringLiteral("closes")) {
        // Closing hides the window, while its controls stay readable as long as the Program lives.
        // The empty result box shows that the key closed without calculating first.
        QVERIFY(!testsupport::mainWindow()->isVisible());
        QVERIFY(ui()->mmoErgebnis->toPlainText().isEmpty());
    } else {
        QVERIFY(testsupport::mainWindow()->isVisible());
        QVERIFY(ui()->mmoErgebnis->toPlainText().isEmpty());
        // Both result boxes are checked, so a key that started a calculation on the other page
        // would be noticed as well.
        QVERIFY(ui()->mmoErg->toPlainText().isEmpty());
        QCOMPARE(ui()->PageControl1->currentIndex(), page);
    }
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because the Q_OBJECT class is defined in a source file, so its generated code has to be
// compiled here, after the class.
QTEST_MAIN(TestPage2)
#include "tst_page2.moc"
