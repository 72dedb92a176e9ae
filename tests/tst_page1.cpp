// Page "Menge pro Buff" of the main window, driven as a user drives it: buildings, levels
// and buffs are picked, times typed and "Berechnen" clicked; message boxes are answered.

#include "testsupport.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using testsupport::answering;
using testsupport::itemsOf;
using testsupport::pick;
using testsupport::Program;
using testsupport::SeenBox;
using testsupport::typeInto;

namespace {

// The five texts are compared whole with the text of the box that comes up, so a changed word or
// comma in the program's wording fails the tests. The two ranges differ on purpose: 0 is a valid
// number of seconds but not of minutes.
const QString kNoBuilding = QStringLiteral("Bitte ein Produktionsgebäude auswählen");
const QString kBadMinutes = QStringLiteral("Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben");
const QString kNoLevel = QStringLiteral("Bitte eine Ausbaustufe auswählen");
const QString kBadSeconds = QStringLiteral("Ungültige Sekundenangabe, bitte einen Wert zwischen 0 und 59 eingeben");
const QString kNoBuff = QStringLiteral("Bitte eine Förderung/Buff auswählen");

// The schema goes first because the rows insert into its tables. The rows are spliced in as they
// are, so a caller must pass complete SQL statements, each with its semicolon.
QByteArray database(const QByteArray &rows)
{
    return QByteArray(testsupport::kSchema) + rows;
}

// Both ends are included: numbers(5, 7) gives "5", "6", "7". The order is numeric, so "10" follows
// "9" and not "1", which is what tells a level list in level order from one in text order. With
// first above last the list is empty.
QStringList numbers(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list.append(QString::number(i));
    return list;
}

// Splitting keeps blank lines, so expected lists must name them, as " " after the yield and ""
// before the ingredients. An empty result box gives one empty string, not an empty list.
QStringList resultLines(const Program &program)
{
    return program.ui()->mmoErg->toPlainText().split(QLatin1Char('\n'));
}

// Call this after picking a building. With mnuProdzeituebernahme checked, the pick writes the
// stored time into these same two boxes and would replace what was typed before.
void setTime(const Program &program, const QString &minutes, const QString &seconds)
{
    typeInto(program.ui()->edtprodmin, minutes);
    typeInto(program.ui()->edtProdsek, seconds);
}

// Clicks "Berechnen" and answers whatever box comes up.
QList<SeenBox> clickCalc(const Program &program)
{
    // An empty list means that the calculation ran without any box, which is how the tests tell
    // success from a refused input.
    return answering([&] { QTest::mouseClick(program.ui()->btnCalc, Qt::LeftButton); });
}

// Clicks a "wer bufft" item on its round mark, where a short caption is hit, too.
void clickItem(QRadioButton *item)
{
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(6, item->height() / 2));
}

// The checked "wer bufft" item by its object name, or "" when none is checked.
QString checkedWhoBuffs(const Program &program)
{
    // The button group is found by its type alone, so rgrpBuff must have a QButtonGroup among its
    // children. checkedButton() gives null while no item is checked, hence the test below.
    const QAbstractButton *checked = program.ui()->rgrpBuff->findChild<QButtonGroup *>()->checkedButton();
    return checked ? checked->objectName() : QString();
}

} // namespace

// Qt Test runs the private slots as test functions, and one with a partner ending in _data runs
// once for each row the partner adds. The test functions start a Program of their own with their
// own rows, so no selection or typed text carries over from one row to the next and the order of
// the tests does not matter.
class TestPage1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void levels_data();
    void levels();
    void levelsSortedOnlyOnPage2();
    void prodTimeTakeover_data();
    void prodTimeTakeover();
    void buffPick_data();
    void buffPick();
    void durationFollowsWhoBuffs();
    void disabledFriendStaysChecked();
    void whoBuffsBeforeAnyBuff_data();
    void whoBuffsBeforeAnyBuff();
    void inputErrors_data();
    void inputErrors();
    void typedLevel_data();
    void typedLevel();
    void calculation_data();
    void calculation();
    void failureKeepsResult_data();
    void failureKeepsResult();
    void buildingOfPage2DoesNotLeak();
    void programSelectionsRunNothing();
};

// ---------------------------------------------------------------------------------------
// Level list

void TestPage1::levels_data()
{
    // The row is an SQL tuple with id 2, because the test itself inserts another building under id
    // 1. The index is the entry expected to be selected after the pick: 0 for the first level, -1
    // when the list is empty.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");

    QTest::newRow("ordinary building up to 5")
        << QByteArray("(2, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5)")
        << QStringLiteral("Sägewerk") << numbers(1, 5) << 0;
    // The highest level is the last column, here 7, and this building counts from 5, so the list
    // is 5, 6, 7. Its first entry, level 5, is the one selected.
    QTest::newRow("castle starts at 5") << QByteArray(
        "(2, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Gold', 2, NULL, NULL, 7)")
                                        << QStringLiteral("Märchenschloss") << numbers(5, 7) << 0;
    // Counting from 5 up to 3 yields nothing. The result is an empty list without a message box;
    // inputErrors uses such a castle to get a building without a level.
    QTest::newRow("castle below its first level has no levels")
        << QByteArray("(2, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Gold', 2, NULL, NULL, 3)")
        << QStringLiteral("Märchenschloss") << QStringList() << -1;
    // The start at 5 hangs on the whole name. A name that merely begins with it counts from 1 like
    // the others.
    QTest::newRow("castle-like name starts at 1")
        << QByteArray("(2, 'Märchenschloss II', '45:00', 'Zauberstaub', 1, 'Gold', 2, NULL, NULL, 7)")
        << QStringLiteral("Märchenschloss II") << numbers(1, 7) << 0;
    // A missing highest level still leaves level 1 to pick, and so does text that is no number in
    // the next row. Neither may end in an empty list or a message box.
    QTest::newRow("highest level NULL") << QByteArray(
        "(2, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, NULL)")
                                        << QStringLiteral("Sägewerk") << QStringList{ QStringLiteral("1") } << 0;
    QTest::newRow("highest level not a number")
        << QByteArray("(2, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 'abc')")
        << QStringLiteral("Sägewerk") << QStringList{ QStringLiteral("1") } << 0;
    // Twelve levels are the case where the order shows: sorted as text, 10, 11 and 12 would stand
    // between 1 and 2.
    QTest::newRow("12 levels in numeric order")
        << QByteArray("(2, 'Bäckerei', '12:30', 'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12)") << QStringLiteral("Bäckerei")
        << numbers(1, 12) << 0;
}

void TestPage1::levels()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, building);
    QFETCH(QStringList, items);
    QFETCH(int, index);

    // Another building is picked first, so the list must be replaced, not added to.
    Program program;
    QVERIFY(program.start(
        database("INSERT INTO produktionsgebaeude VALUES (1, 'Vorher', '1:00', 'Kram', 1, 'Zeug', 1, NULL, NULL, 9);\n"
                 "INSERT INTO produktionsgebaeude VALUES "
            + row + ";\n")));
    QVERIFY(program.startupBoxes.isEmpty());
    auto *ui = program.ui();
    // Being editable, the box can hold a level that is not in its list. typedLevel and
    // failureKeepsResult type into its line edit and need this.
    QVERIFY(ui->cbxStufe->isEditable());

    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Vorher")));
    QCOMPARE(itemsOf(ui->cbxStufe), numbers(1, 9));

    // A failing QVERIFY inside the lambda returns from the lambda alone. The failure is still
    // recorded, but the checks below run on regardless.
    QList<SeenBox> boxes = answering([&] { QVERIFY(pick(ui->cbxStaetten, building)); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(itemsOf(ui->cbxStufe), items);
    QCOMPARE(ui->cbxStufe->currentIndex(), index);
    // value(0) gives an empty string for an empty list, so the same line also checks that the
    // castle without levels clears the "1" left by the building picked before.
    QCOMPARE(ui->cbxStufe->currentText(), items.value(0));
}

// The same building is shown on both pages, so the two level lists hold the same twelve entries
// and can differ in nothing but their order. Page 1 is filled first and checked last, to show that
// filling page 2 does not re-sort it.
void TestPage1::levelsSortedOnlyOnPage2()
{
    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Bäckerei', '12:30', 'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12);\n")));
    auto *ui = program.ui();

    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Brot")));

    // Page 2 keeps its level list in text order; page 1 in the order of the levels.
    QCOMPARE(itemsOf(ui->cbxStufe2), (QStringList{ "1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9" }));
    QCOMPARE(itemsOf(ui->cbxStufe), numbers(1, 12));
    QCOMPARE(ui->cbxStufe->currentText(), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------
// Production time taken over from the database

void TestPage1::prodTimeTakeover_data()
{
    // The stored time is an SQL literal with its own quotes, which lets a row pass NULL as well as
    // text. Plain string literals can fill the QString columns because Qt Test turns them into
    // QString; a QByteArray column needs the explicit type.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("takeOver");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("12:30") << QByteArray("'12:30'") << true << "12"
                           << "30";
    QTest::newRow("3:05 keeps the leading zero") << QByteArray("'3:05'") << true << "3"
                                                 << "05";
    QTest::newRow("4:5 as stored") << QByteArray("'4:5'") << true << "4"
                                   << "5";
    // The text is split at the colon, and without one it counts as seconds: the minutes box is
    // emptied rather than keeping its old value.
    QTest::newRow("no colon is seconds only") << QByteArray("'90'") << true << ""
                                              << "90";
    QTest::newRow("empty") << QByteArray("''") << true << ""
                           << "";
    QTest::newRow("NULL") << QByteArray("NULL") << true << ""
                          << "";
    QTest::newRow("minutes without seconds") << QByteArray("'5:'") << true << "5"
                                             << "";
    // Taking over does not check the range. The 120 arrives uncut, although "Berechnen" accepts
    // minutes from 1 to 59 only.
    QTest::newRow("three-digit minutes not cut") << QByteArray("'120:00'") << true << "120"
                                                 << "00";
    // 7 and 8 are the values the test types before the pick, so finding them again shows that the
    // boxes were not touched.
    QTest::newRow("switched off keeps the boxes") << QByteArray("'12:30'") << false << "7"
                                                  << "8";
}

void TestPage1::prodTimeTakeover()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, takeOver);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);

    Program program;
    QVERIFY(program.start(database("INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', " + stored
        + ", 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n")));
    auto *ui = program.ui();
    // The option has to be set before the building is picked, since the pick is what copies the
    // time.
    ui->mnuProdzeituebernahme->setChecked(takeOver);
    // Both boxes are filled beforehand so that the rows expecting an empty box prove that it was
    // cleared, not that it had been empty from the start.
    setTime(program, QStringLiteral("7"), QStringLiteral("8"));
    // The boxes of page 2 get values that occur in no row, so a time copied to the wrong page
    // would be noticed.
    typeInto(ui->edtMinuten, QStringLiteral("11"));
    typeInto(ui->edtSekunden, QStringLiteral("22"));

    const QList<SeenBox> boxes = answering([&] { QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk"))); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ui->edtprodmin->text(), minutes);
    QCOMPARE(ui->edtProdsek->text(), seconds);
    // The time of page 2 is left alone.
    QCOMPARE(ui->edtMinuten->text(), QStringLiteral("11"));
    QCOMPARE(ui->edtSekunden->text(), QStringLiteral("22"));
}

// ---------------------------------------------------------------------------------------
// Buff and "wer bufft"

void TestPage1::buffPick_data()
{
    QTest::addColumn<QByteArray>("values"); // multiplikator, dauer1, dauer2, dauer3
    QTest::addColumn<QString>("buffText");
    QTest::addColumn<bool>("friendEnabled");
    QTest::addColumn<bool>("premiumEnabled");
    QTest::addColumn<QString>("duration");

    // The duration is that of the first column, as the user's own item is checked: 360 minutes are
    // 6 hours. Each part of the text brings its own trailing space, so the expected strings end in
    // one.
    QTest::newRow("all three durations") << QByteArray("2, 360, 720, 1500") << "2-fach Buff" << true << true
                                         << "6 Stunden ";
    // 1500 minutes are 1440 + 60, which gives one day and one hour; parts that are zero are left
    // out, here the minutes. A 0 in the second or third column disables the friend item belonging
    // to it.
    QTest::newRow("no friends") << QByteArray("3, 1500, 0, 0") << "3-fach Buff" << false << false << "1 Tag 1 Stunde ";
    // A duration of 0 gives an empty text, not "0 Minuten". The user's own item stays checked all
    // the same.
    QTest::newRow("premium friend only") << QByteArray("4, 0, 0, 60") << "4-fach Buff" << false << true << "";
    QTest::newRow("friend only") << QByteArray("5, 90, 45, 0") << "5-fach Buff" << true << false
                                 << "1 Stunde 30 Minuten ";
    // NULL and 0 mean different things: 0 disables a friend item, while NULL leaves it enabled.
    QTest::newRow("missing duration is not 0")
        << QByteArray("2, 60, NULL, NULL") << "2-fach Buff" << true << true << "1 Stunde ";
}

void TestPage1::buffPick()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, buffText);
    QFETCH(bool, friendEnabled);
    QFETCH(bool, premiumEnabled);
    QFETCH(QString, duration);

    // A buff that disables both friend items comes first, so every enabled state is a change.
    Program program;
    QVERIFY(program.start(database("INSERT INTO foerderungen VALUES (1, 'Vorher', NULL, 9, 10, 0, 0);\n"
                                   "INSERT INTO foerderungen VALUES (2, 'Buff', NULL, "
        + values + ");\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Vorher")));
    QVERIFY(!ui->rgrpBuffItem1->isEnabled());
    QVERIFY(!ui->rgrpBuffItem2->isEnabled());

    const QList<SeenBox> boxes = answering([&] { QVERIFY(pick(ui->cbxBuff, QStringLiteral("Buff"))); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ui->lblBuffwert->text(), buffText);
    QCOMPARE(ui->rgrpBuffItem1->isEnabled(), friendEnabled);
    QCOMPARE(ui->rgrpBuffItem2->isEnabled(), premiumEnabled);
    QCOMPARE(checkedWhoBuffs(program), QStringLiteral("rgrpBuffItem0"));
    QCOMPARE(ui->lblLaufzeittext->text(), duration);
    // The end depends on the clock at the moment of the pick, so just the fixed beginning is
    // compared.
    QVERIFY(ui->lblTargetTime->text().startsWith(QStringLiteral("Der Buff läuft aus am ")));
}

void TestPage1::durationFollowsWhoBuffs()
{
    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 1500);\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    // The cycle is typed as 3:00, that is 180 seconds, so the result does not depend on whether
    // the stored time is taken over.
    setTime(program, QStringLiteral("3"), QStringLiteral("0"));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));

    // Duration and yield follow the column of the one who buffs: 360, 720 or 1500 minutes
    // give 120, 240 or 500 cycles of 3 minutes at level 1 with the twofold buff.
    struct Case {
        QRadioButton *item;
        QString duration;
        QString firstLine;
    };
    // The user's own item comes last because it is already checked after the pick; clicking it
    // first would change nothing and prove nothing. The yields are 1 * 1 * 2 times the cycles: 2 *
    // 240 = 480, 2 * 500 = 1000 and 2 * 120 = 240.
    const Case cases[] = {
        { ui->rgrpBuffItem1, QStringLiteral("12 Stunden "), QStringLiteral("Es werden 480 Bretter produziert.") },
        { ui->rgrpBuffItem2, QStringLiteral("1 Tag 1 Stunde "), QStringLiteral("Es werden 1000 Bretter produziert.") },
        { ui->rgrpBuffItem0, QStringLiteral("6 Stunden "), QStringLiteral("Es werden 240 Bretter produziert.") },
    };
    for (const Case &c : cases) {
        // The buff is not picked again. The click alone must switch both the text shown and the
        // duration the next calculation uses.
        clickItem(c.item);
        QVERIFY(c.item->isChecked());
        QCOMPARE(ui->lblLaufzeittext->text(), c.duration);
        QVERIFY(clickCalc(program).isEmpty());
        QCOMPARE(resultLines(program).value(0), c.firstLine);
    }
}

// Picking another buff does not move the choice of who buffs, even when the new buff has 0 for
// that item. The item is then disabled and checked at once, and its duration of 0 is what counts;
// there is no fall back to the 120 minutes of the first column.
void TestPage1::disabledFriendStaysChecked()
{
    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);\n"
        "INSERT INTO foerderungen VALUES (2, 'Dreifach', NULL, 3, 120, 0, 240);\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    setTime(program, QStringLiteral("3"), QStringLiteral("0"));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    clickItem(ui->rgrpBuffItem1);
    QCOMPARE(ui->lblLaufzeittext->text(), QStringLiteral("12 Stunden "));

    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Dreifach")));
    QCOMPARE(ui->lblBuffwert->text(), QStringLiteral("3-fach Buff"));
    QVERIFY(!ui->rgrpBuffItem1->isEnabled());
    QVERIFY(ui->rgrpBuffItem1->isChecked());
    QCOMPARE(checkedWhoBuffs(program), QStringLiteral("rgrpBuffItem1"));
    QCOMPARE(ui->lblLaufzeittext->text(), QString());

    // A duration of 0 is no input error. It gives 0 cycles, so the goods and the ingredient both
    // come out as 0 and no box appears.
    QVERIFY(clickCalc(program).isEmpty());
    QCOMPARE(resultLines(program),
        (QStringList{ "Es werden 0 Bretter produziert.", " ", "Dafür werden benötigt:", "", "0 Baumstamm" }));
}

void TestPage1::whoBuffsBeforeAnyBuff_data()
{
    // The rows carry the object names of the radio buttons because the buttons do not exist until
    // the test has started the program; the name is looked up then.
    QTest::addColumn<QString>("item");
    QTest::newRow("selbst") << "rgrpBuffItem0";
    QTest::newRow("Freund") << "rgrpBuffItem1";
    QTest::newRow("Freund mit Premium") << "rgrpBuffItem2";
}

void TestPage1::whoBuffsBeforeAnyBuff()
{
    QFETCH(QString, item);

    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // The button for the target time starts hidden, and the click on an item further down must
    // bring it up even though no buff was picked.
    QVERIFY(ui->btnCalcTargetDateTime->isHidden());
    QCOMPARE(ui->lblTargetTime->text(), QString());

    auto *button = ui->rgrpBuff->findChild<QRadioButton *>(item);
    QVERIFY(button);
    // The date is taken on both sides of the click, and either one may appear in the text.
    // Otherwise a run across midnight would fail.
    const QDate before = QDate::currentDate();
    const QList<SeenBox> boxes = answering([&] { clickItem(button); });
    const QDate after = QDate::currentDate();
    QVERIFY(boxes.isEmpty());

    // Without a buff the duration is 0: the buff ends now.
    QCOMPARE(ui->lblLaufzeittext->text(), QString());
    const QString target = ui->lblTargetTime->text();
    QVERIFY2(target.startsWith(QStringLiteral("Der Buff läuft aus am ")), qPrintable(target));
    QVERIFY2(target.contains(before.toString(QStringLiteral("dd.MM.yyyy")))
            || target.contains(after.toString(QStringLiteral("dd.MM.yyyy"))),
        qPrintable(target));
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    QVERIFY(button->isChecked());
}

// ---------------------------------------------------------------------------------------
// Input check on "Berechnen"

void TestPage1::inputErrors_data()
{
    // In a row the columns up to the buff are the input; the message and the object name of the
    // widget that must get the focus are what the click has to lead to.
    QTest::addColumn<QString>("building"); // "" picks none
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("buff"); // "" picks none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString saw = QStringLiteral("Sägewerk");
    const QString castle = QStringLiteral("Märchenschloss"); // highest level 3: no level to pick
    const QString buff = QStringLiteral("Zweifach");

    // Without a building the level list is empty too, so this row also shows that the building is
    // asked for before the level.
    QTest::newRow("no building") << ""
                                 << "3"
                                 << "0" << buff << kNoBuilding << "cbxStaetten";
    QTest::newRow("minutes empty") << saw << ""
                                   << "0" << buff << kBadMinutes << "edtprodmin";
    // The minutes are checked on their own, not as part of the whole time: 0:30 is refused
    // although it is longer than zero.
    QTest::newRow("minutes 0 with seconds") << saw << "0"
                                            << "30" << buff << kBadMinutes << "edtprodmin";
    QTest::newRow("minutes 60") << saw << "60"
                                << "0" << buff << kBadMinutes << "edtprodmin";
    QTest::newRow("no level") << castle << "3"
                              << "0" << buff << kNoLevel << "cbxStufe";
    QTest::newRow("seconds 60") << saw << "3"
                                << "60" << buff << kBadSeconds << "edtProdsek";
    QTest::newRow("no buff") << saw << "3"
                             << "0"
                             << "" << kNoBuff << "cbxBuff";

    // Several faults at once: the first in the order of the checks is told.
    QTest::newRow("building before minutes") << ""
                                             << "0"
                                             << "60"
                                             << "" << kNoBuilding << "cbxStaetten";
    // The four rows with several faults pair neighbouring checks and so fix the whole order:
    // building, minutes, level, seconds, buff. Here the castle has no level, the seconds are too
    // high and no buff is picked, yet the minutes are told.
    QTest::newRow("minutes before level") << castle << "0"
                                          << "60"
                                          << "" << kBadMinutes << "edtprodmin";
    QTest::newRow("level before seconds") << castle << "3"
                                          << "60"
                                          << "" << kNoLevel << "cbxStufe";
    QTest::newRow("seconds before buff") << saw << "3"
                                         << "60"
                                         << "" << kBadSeconds << "edtProdsek";
}

void TestPage1::inputErrors()
{
    QFETCH(QString, building);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, buff);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO produktionsgebaeude VALUES (2, 'Märchenschloss', '45:00', 'Staub', 1, 'Gold', 2, NULL, NULL, 3);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);\n")));
    auto *ui = program.ui();
    if (!building.isEmpty())
        QVERIFY(pick(ui->cbxStaetten, building));
    setTime(program, minutes, seconds);
    if (!buff.isEmpty())
        QVERIFY(pick(ui->cbxBuff, buff));
    // The result box gets a text no calculation produces, so a refused input that cleared or
    // rewrote it would show.
    ui->mmoErg->setPlainText(QStringLiteral("frühere Zeile"));
    // The level differs by row: "1" after picking the Sägewerk, empty for the castle or without a
    // building. It is therefore read here and not listed in the data.
    const QString levelBefore = ui->cbxStufe->currentText();

    const QList<SeenBox> boxes = clickCalc(program);

    // This check must come before first(), which needs a list that is not empty.
    QCOMPARE(boxes.size(), 1);
    const SeenBox &box = boxes.first();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, message);
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    QCOMPARE(box.defaultButton, QStringLiteral("OK"));

    // The focus may return to the window only after the box has closed and pending events have
    // run, so the test waits for a focus widget before it asks for its name.
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);

    // Nothing else changed.
    QCOMPARE(ui->mmoErg->toPlainText(), QStringLiteral("frühere Zeile"));
    QCOMPARE(ui->edtprodmin->text(), minutes);
    QCOMPARE(ui->edtProdsek->text(), seconds);
    QCOMPARE(ui->cbxStaetten->currentText(), building);
    QCOMPARE(ui->cbxStufe->currentText(), levelBefore);
    QCOMPARE(ui->cbxBuff->currentText(), buff);
}

// The level box takes typed text. A level below 1 is no level, as an empty box is none;
// one above the highest listed is taken, for a game database may lag behind the game.
void TestPage1::typedLevel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("firstLine"); // "" : refused with the level message

    QTest::newRow("-3") << "-3"
                        << "";
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("-0") << "-0"
                        << "";
    // 360 minutes of 3-minute cycles are 120 cycles, which makes 1 * 1 * 2 * 120 = 240 at level 1.
    // Level 7, two above the highest level of this building, gives 1 * 7 * 2 * 120 = 1680.
    QTest::newRow("1") << "1"
                       << "Es werden 240 Bretter produziert.";
    QTest::newRow("above the highest listed") << "7"
                                              << "Es werden 1680 Bretter produziert.";
}

void TestPage1::typedLevel()
{
    QFETCH(QString, typed);
    QFETCH(QString, firstLine);

    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    setTime(program, QStringLiteral("3"), QStringLiteral("0"));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    // Typing comes after the pick, which would otherwise fill the box with the first level again.
    // On an editable box currentText() is the typed text, whether or not the list has it.
    typeInto(ui->cbxStufe->lineEdit(), typed);
    QCOMPARE(ui->cbxStufe->currentText(), typed);
    ui->mmoErg->setPlainText(QStringLiteral("frühere Zeile"));

    const QList<SeenBox> boxes = clickCalc(program);

    if (!firstLine.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(resultLines(program).value(0), firstLine);
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Fehler"));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().text, kNoLevel);
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cbxStufe"));
    QCOMPARE(ui->mmoErg->toPlainText(), QStringLiteral("frühere Zeile"));
    // The refused level stays in the box for the user to correct; it is not set back to a listed
    // one.
    QCOMPARE(ui->cbxStufe->currentText(), typed);
}

// ---------------------------------------------------------------------------------------
// Calculation

void TestPage1::calculation_data()
{
    // The goods are the columns after the production time, spliced into the row as SQL, and the
    // last number is the highest level. It must be at least the level of the row, because the test
    // picks the level from the list instead of typing it.
    QTest::addColumn<QByteArray>("goods"); // prodgut_name .. zutat2_anzahl, max_stufen
    QTest::addColumn<QString>("level");
    QTest::addColumn<QByteArray>("buff"); // multiplikator, dauer1, dauer2, dauer3
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QStringList>("lines");

    // 360 minutes of 3-minute cycles are 120 cycles; level 3 and the twofold buff make
    // 1 * 3 * 2 * 120 goods, while the ingredients need 2 * 3 * 120 without the buff.
    QTest::newRow("worked example") << QByteArray("'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5") << "3"
                                    << QByteArray("2, 360, 0, 0") << "3"
                                    << "0"
                                    << QStringList{ "Es werden 720 Bretter produziert.", " ",
                                           "Dafür werden benötigt:", "", "720 Baumstamm" };
    // 7200 s / 750 s = 9 whole cycles.
    QTest::newRow("two ingredients, time with seconds")
        << QByteArray("'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12") << "4" << QByteArray("3, 120, 0, 0") << "12"
        << "30"
        << QStringList{ "Es werden 216 Brot produziert.", " ", "Dafür werden benötigt:", "", "108 Mehl", "und",
               "36 Wasser" };
    // One hour of 5-minute cycles is 12 cycles: 3 * 1 * 2 * 12 = 72 goods and 1 * 1 * 12 = 12 of
    // the first ingredient. With a count of 0 the second ingredient drops out together with its
    // "und" line.
    QTest::newRow("second ingredient count 0 is left out")
        << QByteArray("'Bretter', 3, 'Baumstamm', 1, 'Leim', 0, 4") << "1" << QByteArray("2, 60, 0, 0") << "5"
        << "0" << QStringList{ "Es werden 72 Bretter produziert.", " ", "Dafür werden benötigt:", "", "12 Baumstamm" };
    // Only whole cycles count: 60 seconds of buff over a cycle of 120 give 0, not a half. That is
    // a valid result, not an error.
    QTest::newRow("buff shorter than one cycle")
        << QByteArray("'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5") << "1" << QByteArray("4, 1, 0, 0") << "2"
        << "0" << QStringList{ "Es werden 0 Bretter produziert.", " ", "Dafür werden benötigt:", "", "0 Baumstamm" };
    // The yield does not need the ingredients, so it is still told: 30 cycles give 1 * 2 * 2 * 30
    // = 120. The message then replaces the whole list of ingredients, and the second one is not
    // shown although its count is 2.
    QTest::newRow("first ingredient count 0")
        << QByteArray("'Öl', 1, 'Saat', 0, 'Wasser', 2, 2") << "2" << QByteArray("2, 60, 0, 0") << "2"
        << "0" << QStringList{ "Es werden 120 Öl produziert.", " ", "Fehler in Datenbank, fehlender Grundstoff" };
    // A NULL count is treated like 0 here, with the same message.
    QTest::newRow("first ingredient count empty")
        << QByteArray("'Öl', 1, '', NULL, 'Wasser', 2, 2") << "1" << QByteArray("2, 60, 0, 0") << "2"
        << "0" << QStringList{ "Es werden 60 Öl produziert.", " ", "Fehler in Datenbank, fehlender Grundstoff" };
    // 1e8 * 50 * 5 * 6 cycles lies far above 2^31.
    QTest::newRow("result above 32 bits")
        << QByteArray("'Gold', 100000000, 'Erz', 1, NULL, NULL, 60") << "50" << QByteArray("5, 60, 0, 0") << "10"
        << "0"
        << QStringList{ "Es werden 150000000000 Gold produziert.", " ", "Dafür werden benötigt:", "", "300 Erz" };
}

void TestPage1::calculation()
{
    QFETCH(QByteArray, goods);
    QFETCH(QString, level);
    QFETCH(QByteArray, buff);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QStringList, lines);

    Program program;
    QVERIFY(program.start(database("INSERT INTO produktionsgebaeude VALUES (1, 'Werk', '1:00', " + goods
        + ");\n"
          "INSERT INTO foerderungen VALUES (1, 'Buff', NULL, "
        + buff + ");\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Werk")));
    QVERIFY(pick(ui->cbxStufe, level));
    // The stored time is 1:00 in every row, and the typed one replaces it. Typed before the
    // building was picked, it could be overwritten by that 1:00.
    setTime(program, minutes, seconds);
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Buff")));

    const QList<SeenBox> boxes = clickCalc(program);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(resultLines(program), lines);
    QVERIFY(ui->mmoErg->isReadOnly());
    // The text is checked character by character because an invisible one would not show in the
    // window. The line break is let through by name, since it belongs to the control characters
    // itself.
    for (const QChar ch : ui->mmoErg->toPlainText())
        QVERIFY2(
            ch == QLatin1Char('\n') || (ch.category() != QChar::Other_Control && ch.category() != QChar::Other_Format),
            qPrintable(QStringLiteral("control character U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'))));
}

void TestPage1::failureKeepsResult_data()
{
    // The number selects a branch of the switch in the test, so a new row needs a branch of its
    // own there.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("text"); // "" : any text ending with "."

    // These inputs get past the checks that inputErrors covers and fail later, in the calculation.
    // Their box therefore bears the program's title instead of "Fehler".
    QTest::newRow("seconds emptied") << 0 << "";
    QTest::newRow("typed level not a number") << 1 << "";
    QTest::newRow("result beyond 64 bits") << 2 << "Das Ergebnis ist zu groß.";
}

void TestPage1::failureKeepsResult()
{
    QFETCH(int, fault);
    QFETCH(QString, text);

    Program program;
    QVERIFY(program.start(database("INSERT INTO produktionsgebaeude VALUES (1, 'Riesenwerk', '1:00', 'Gold', "
                                   "2000000000, 'Erz', 1, NULL, NULL, 5);\n"
                                   "INSERT INTO foerderungen VALUES (1, 'Fünffach', NULL, 5, 6000, 0, 0);\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Riesenwerk")));
    setTime(program, QStringLiteral("1"), QStringLiteral("0"));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Fünffach")));
    // A calculation that succeeds has to come first, so that there is a real result for the
    // failing one to keep.
    QVERIFY(clickCalc(program).isEmpty());
    const QStringList before = resultLines(program);
    // 6000 minutes of 1-minute cycles give 2000000000 * 1 * 5 * 6000 = 60000000000000, which fits
    // into 64 bits.
    QCOMPARE(before.value(0), QStringLiteral("Es werden 60000000000000 Gold produziert."));

    QLineEdit *levelEdit = ui->cbxStufe->lineEdit();
    switch (fault) {
    case 0:
        typeInto(ui->edtProdsek, QString());
        break;
    case 1:
        typeInto(levelEdit, QStringLiteral("x"));
        break;
    case 2:
        // With this level the product is 2000000000 * 2000000000 * 5 * 6000 = 1.2e23, far above
        // the 64-bit limit of about 9.2e18. It must be reported and not wrap around to a wrong
        // number.
        typeInto(levelEdit, QStringLiteral("2000000000"));
        break;
    }

    const QList<SeenBox> boxes = clickCalc(program);
    QCOMPARE(boxes.size(), 1);
    const SeenBox &box = boxes.first();
    QCOMPARE(box.title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
    if (text.isEmpty())
        QVERIFY2(box.text.size() > 1 && box.text.endsWith(QLatin1Char('.')), qPrintable(box.text));
    else
        QCOMPARE(box.text, text);
    QCOMPARE(resultLines(program), before);
}

// ---------------------------------------------------------------------------------------
// Pages and program selections

void TestPage1::buildingOfPage2DoesNotLeak()
{
    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO produktionsgebaeude VALUES (2, 'Bäckerei', '12:30', 'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 0, 0);\n")));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    // A level other than the preselected 1 is picked, so the final result also shows that the
    // visit to page 2 did not reset it.
    QVERIFY(pick(ui->cbxStufe, QStringLiteral("3")));
    setTime(program, QStringLiteral("3"), QStringLiteral("0"));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));

    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Brot")));
    // This proves that page 2 really looked up the other building; without it the checks below
    // would pass even if nothing had happened there.
    QCOMPARE(ui->edtGebaeude->currentText(), QStringLiteral("Bäckerei"));
    ui->PageControl1->setCurrentWidget(ui->tbsBuff);

    QVERIFY(clickCalc(program).isEmpty());
    QCOMPARE(ui->cbxStaetten->currentText(), QStringLiteral("Sägewerk"));
    // The list still ends at 5 and not at the 12 levels of the Bäckerei, and the result is 1 * 3 *
    // 2 * 120 = 720 Bretter, worked out from the building picked on this page.
    QCOMPARE(itemsOf(ui->cbxStufe), numbers(1, 5));
    QCOMPARE(resultLines(program),
        (QStringList{ "Es werden 720 Bretter produziert.", " ", "Dafür werden benötigt:", "", "720 Baumstamm" }));
}

// Lookups belong to a choice made by the user. QComboBox sends currentIndexChanged for
// setCurrentIndex() as well, but activated just for the user, so a lookup tied to the first signal
// would run here and fail the checks at the end.
void TestPage1::programSelectionsRunNothing()
{
    Program program;
    QVERIFY(program.start(database(
        "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);\n"
        "INSERT INTO produktionsgebaeude VALUES (2, 'Bäckerei', '12:30', 'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12);\n"
        "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 0, 0);\n"
        "INSERT INTO foerderungen VALUES (2, 'Dreifach', NULL, 3, 120, 720, 240);\n")));
    auto *ui = program.ui();

    // After the start nothing is selected and nothing was looked up.
    QCOMPARE(ui->cbxStaetten->currentIndex(), -1);
    QCOMPARE(ui->cbxBuff->currentIndex(), -1);
    QCOMPARE(ui->cbxStufe->count(), 0);
    QCOMPARE(ui->lblBuffwert->text(), QString());
    QCOMPARE(ui->mmoErg->toPlainText(), QString());

    // Taking over is switched on so that a lookup for the Bäckerei would show in the time boxes,
    // as 12 and 30 in place of 3 and 00.
    ui->mnuProdzeituebernahme->setChecked(true);
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("3"));

    // Unlike pick(), setting the index changes the selection from code. Index 4 is level 5, the
    // last entry of the list, which still belongs to the Sägewerk.
    const QList<SeenBox> boxes = answering([&] {
        ui->cbxStaetten->setCurrentIndex(ui->cbxStaetten->findText(QStringLiteral("Bäckerei")));
        ui->cbxBuff->setCurrentIndex(ui->cbxBuff->findText(QStringLiteral("Dreifach")));
        ui->cbxStufe->setCurrentIndex(4);
    });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(itemsOf(ui->cbxStufe), numbers(1, 5));
    QCOMPARE(ui->edtprodmin->text(), QStringLiteral("3"));
    QCOMPARE(ui->edtProdsek->text(), QStringLiteral("00"));
    QCOMPARE(ui->lblBuffwert->text(), QStringLiteral("2-fach Buff"));
    // The Dreifach buff has 720 minutes for the friend and would enable this item. It stays
    // disabled because the 0 of the Zweifach buff still holds.
    QVERIFY(!ui->rgrpBuffItem1->isEnabled());
    QCOMPARE(ui->lblLaufzeittext->text(), QStringLiteral("6 Stunden "));
    QCOMPARE(ui->mmoErg->toPlainText(), QString());
}

// The tests drive real widgets, so they need the application object that QTEST_MAIN creates. The
// moc file is included below it because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestPage1)
#include "tst_page1.moc"
