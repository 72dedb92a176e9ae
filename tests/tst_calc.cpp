/*
 * Runs table-driven checks of the calc functions under Qt Test: reading numbers from text,
 * building level lists, writing the yield and runtime pages, and planning when to start a buff. A
 * slot ending in _data fills the rows, and Qt Test then runs the slot of the same name once per
 * row, which fetches the columns by name. Helpers in the unnamed namespace build the inputs and
 * turn a thrown Failure into its text, so errors are compared as strings too. initTestCase runs
 * first and settles the local time zone; the flag it leaves decides whether startTime runs its
 * daylight-saving rows. Expected texts are German and must match to the last blank.
 */
#include "calc/calc.h"
#include "calc/failure.h"

#include <QTest>

#include <ctime>
#include <limits>

// Qt Test keeps column values as Qt meta-types, so the input structs must be declared before
// addColumn and QFETCH can use them. The macro specializes a Qt template and therefore has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(calc::YieldInput)
Q_DECLARE_METATYPE(calc::RuntimeInput)

namespace {

// Shared by both pages: overflowing goods or ingredients in yieldFailures and an overflowing
// duration in runtimeFailures must give the same text.
const QString kTooLarge = QStringLiteral("Das Ergebnis ist zu groß");

// The counts are text, so rows can also pass entries such as "viele" or an empty string. Both
// ingredient names are fixed: leaving out the last argument empties only the count of Harz, not
// its name, so it is the count that takes the second ingredient off the page.
calc::ProductionRow row(
    const QString &goodsCount, const QString &ingredient1Count, const QString &ingredient2Count = QString())
{
    // Filled by position, so this order must follow the members of ProductionRow. All six values
    // are strings, and two swapped ones would still compile.
    return { QStringLiteral("Holzbretter"), goodsCount, QStringLiteral("Baumstamm"), ingredient1Count,
        QStringLiteral("Harz"), ingredient2Count };
}

// Multiplier, level and cycle time stay text so that the failure rows can pass unreadable entries.
// The buff duration is already a number, in seconds, while the cycle time is split into minutes
// and seconds.
calc::YieldInput yieldInput(const calc::ProductionRow &row, const QString &multiplier, const QString &level,
    const QString &minutes, const QString &seconds, qint64 buffSeconds)
{
    return { row, multiplier, level, minutes, seconds, buffSeconds };
}

// Takes the wanted amount of goods where yieldInput takes a multiplier, and no buff duration: the
// runtime page itself goes through no buff and 2-fold to 5-fold.
calc::RuntimeInput runtimeInput(const calc::ProductionRow &row, const QString &target, const QString &level,
    const QString &minutes, const QString &seconds)
{
    return { row, target, level, minutes, seconds };
}

// Runs the calculation and returns the text of the Failure it throws, or an empty text.
template <typename Calculation> QString failureOf(Calculation calculation)
{
    try {
        // The result is dropped, since callers are interested in the exception or store the result
        // themselves through a captured variable. An exception of another type is not caught here
        // and so cannot pass for a Failure text.
        calculation();
    } catch (const Failure &failure) {
        return failure.text();
    }
    // Empty means that nothing was thrown. levelListTooLarge relies on this to check its
    // succeeding and failing rows with one comparison.
    return QString();
}

// The first ingredient line of every block of the runtime page, no buff first.
QStringList firstIngredientLines(const QStringList &lines)
{
    QStringList result;
    // Stops one line before the end because a match reads the line after it. With an empty list
    // the condition is false at once, and the result is empty.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // The heading appears once per block, so the result has one entry per buff variant, in
        // page order. A second ingredient comes later, after "und", and is not collected.
        if (lines.at(i) == QStringLiteral("An Ressourcen werden benötigt:"))
            result << lines.at(i + 1);
    }
    return result;
}

// Handed to calc::startTime as the function that names a day, which the sentence needs when the
// buff ends later than tomorrow.
QString germanWeekday(const QDate &date)
{
    static const char *const names[]
        = { "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag" };
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday, hence the minus 1: 17 June 2026 gives
    // 3, index 2, "Mittwoch". An invalid date gives 0 and would index before the array, so the
    // date must be valid.
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

// The clock time is read in the zone of the process. The moment it stands for therefore depends on
// initTestCase having settled the zone before the rows are built.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Moments inside the repeated autumn hour are ambiguous in local time, so they are given in UTC.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    // Such a value can still be compared with a local one, because QDateTime compares the moment
    // and not the way it is written.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them on one object, so a member
// set in initTestCase is still there for the later slots. A data slot must bear the name of its
// test plus _data, or its rows are not found.
class TestCalc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void parseWholeNumber_data();
    void parseWholeNumber();
    void wholeNumberFallbackAndFailure();
    void thousandsSeparators_data();
    void thousandsSeparators();

    void laufzeit_data();
    void laufzeit();

    void levelList_data();
    void levelList();
    void levelListTooLarge_data();
    void levelListTooLarge();

    void splitProdZeit_data();
    void splitProdZeit();

    void yieldLines_data();
    void yieldLines();
    void yieldFailures_data();
    void yieldFailures();

    void runtimeWorkedExample_data();
    void runtimeWorkedExample();
    void runtimeLineCount_data();
    void runtimeLineCount();
    void runtimeCycles_data();
    void runtimeCycles();
    void runtimeFailures_data();
    void runtimeFailures();

    void timeSeparator_data();
    void timeSeparator();
    void buffEndText_data();
    void buffEndText();

    void startTime_data();
    void startTime();

private:
    // Whether local time is Central European, with the daylight-saving changes of 2026.
    bool m_centralEuropean = false;
};

// Outside Windows the zone is forced, and a wrong offset fails this slot, after which Qt Test runs
// no test at all. On Windows the zone is only looked at, and a mismatch costs just the rows marked
// as daylight saving.
void TestCalc::initTestCase()
{
    // The start-time cases include daylight-saving nights, so the local zone must be known.
#ifdef Q_OS_WIN
    // Windows' C runtime reads only "CET-1CEST"-like names from TZ, with the American dates
    // of the changes; local time must be the system's time zone, which scripts/windows sets
    // for Wine. Under any other zone the daylight-saving rows are skipped.
    qunsetenv("TZ");
    // Has the C runtime read the environment again, so that a value of TZ taken over earlier does
    // not stay in force.
    _tzset();
    // The two offsets, one hour in winter and two in summer, would also fit a zone that changes on
    // another date. Asking that 02:30 be missing on 29 March but present on 28 March ties the
    // change to the night the spring rows use.
    m_centralEuropean = local(2026, 1, 15, 12, 0).offsetFromUtc() == 3600
        && local(2026, 7, 15, 12, 0).offsetFromUtc() == 7200 && !local(2026, 3, 29, 2, 30).isValid()
        && local(2026, 3, 28, 2, 30).isValid();
    if (!m_centralEuropean)
        qWarning("Local time is not Central European; the daylight-saving rows are skipped.");
#else
    // The variable has to be set before tzset(), which makes the C library take it over, and both
    // must come before the first local time is worked out.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // Stops here if the system does not know the zone by this name. Otherwise the startTime rows
    // would fail one by one with shifted times that hide the cause.
    QCOMPARE(local(2026, 1, 15, 12, 0).offsetFromUtc(), 3600);
    QCOMPARE(local(2026, 7, 15, 12, 0).offsetFromUtc(), 7200);
    // Reached only when both offsets matched, since a failing QCOMPARE returns from the slot.
    m_centralEuropean = true;
#endif
}

// A valid text is an optional single sign followed by nothing but the digits 0 to 9, with a value
// that fits qint32. The 0 in the invalid rows is a filler that is not compared.
void TestCalc::parseWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");

    QTest::newRow("plain") << QStringLiteral("42") << true << 42;
    QTest::newRow("zero") << QStringLiteral("0") << true << 0;
    QTest::newRow("plus sign") << QStringLiteral("+7") << true << 7;
    QTest::newRow("plus zero") << QStringLiteral("+0") << true << 0;
    QTest::newRow("minus zero") << QStringLiteral("-0") << true << 0;
    QTest::newRow("negative") << QStringLiteral("-15") << true << -15;
    QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7;
    // The value decides, not the length of the text. The lowest qint32 has no positive counterpart
    // in 32 bits, so reading the digits as a positive qint32 and negating afterwards would reject
    // this row and "int32 min".
    QTest::newRow("many leading zeros") << QStringLiteral("-0000000000002147483648") << true
                                        << std::numeric_limits<qint32>::min();
    QTest::newRow("int32 max") << QStringLiteral("2147483647") << true << std::numeric_limits<qint32>::max();
    QTest::newRow("int32 min") << QStringLiteral("-2147483648") << true << std::numeric_limits<qint32>::min();

    QTest::newRow("one above int32 max") << QStringLiteral("2147483648") << false << 0;
    QTest::newRow("one below int32 min") << QStringLiteral("-2147483649") << false << 0;
    // Guards against wrapping: a reader that keeps adding digits without a limit could end up back
    // inside the valid range.
    QTest::newRow("far beyond 64 bits") << QStringLiteral("123456789012345678901234567890") << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("sign only") << QStringLiteral("-") << false << 0;
    QTest::newRow("two signs") << QStringLiteral("+-1") << false << 0;
    QTest::newRow("leading blank") << QStringLiteral(" 1") << false << 0;
    QTest::newRow("trailing blank") << QStringLiteral("1 ") << false << 0;
    QTest::newRow("blank after sign") << QStringLiteral("- 1") << false << 0;
    QTest::newRow("decimal point") << QStringLiteral("1.5") << false << 0;
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << false << 0;
    // Dots are refused here even when they group correctly. Removing them is a separate step,
    // withoutThousandsSeparators, which has to come before parsing.
    QTest::newRow("grouped thousands") << QStringLiteral("1.000") << false << 0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0;
    QTest::newRow("digits then letters") << QStringLiteral("12a") << false << 0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << false << 0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0;
    // Unicode classes these characters as digits, so a test such as QChar::isDigit() would let
    // them through. This row and the next one keep the input to ASCII.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << 0;
    QTest::newRow("arabic-indic digits") << QStringLiteral("٣") << false << 0;
}

void TestCalc::parseWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);

    const std::optional<qint32> parsed = calc::parseWholeNumber(text);
    QCOMPARE(parsed.has_value(), valid);
    // The comparison above has already returned if the presence of a value is not as expected, so
    // the optional is dereferenced only when it holds one.
    if (valid)
        QCOMPARE(*parsed, value);
}

// Dots are removed only if the whole text is one to three digits followed by groups of a dot and
// exactly three digits. It is all or nothing: a text that breaks the pattern anywhere comes back
// unchanged.
void TestCalc::thousandsSeparators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("1.000") << QStringLiteral("1.000") << QStringLiteral("1000");
    QTest::newRow("2.500") << QStringLiteral("2.500") << QStringLiteral("2500");
    QTest::newRow("1.234.567") << QStringLiteral("1.234.567") << QStringLiteral("1234567");
    QTest::newRow("999.999") << QStringLiteral("999.999") << QStringLiteral("999999");
    // Only the dot goes; the zeros are not shortened. The result still reads as 0, because
    // parseWholeNumber accepts leading zeros.
    QTest::newRow("0.000") << QStringLiteral("0.000") << QStringLiteral("0000");
    QTest::newRow("no dots") << QStringLiteral("2500") << QStringLiteral("2500");
    QTest::newRow("empty") << QString() << QString();
    // Anything else stays as it is, for the input check to answer.
    QTest::newRow("two digits after the dot") << QStringLiteral("1.00") << QStringLiteral("1.00");
    QTest::newRow("four digits after the dot") << QStringLiteral("1.0000") << QStringLiteral("1.0000");
    QTest::newRow("four digits before the dot") << QStringLiteral("1000.000") << QStringLiteral("1000.000");
    QTest::newRow("two dots") << QStringLiteral("1..000") << QStringLiteral("1..000");
    QTest::newRow("leading dot") << QStringLiteral(".500") << QStringLiteral(".500");
    QTest::newRow("trailing dot") << QStringLiteral("500.") << QStringLiteral("500.");
    // The pattern allows no sign, so the dot stays and parseWholeNumber then refuses the text. A
    // negative number can be entered only without grouping.
    QTest::newRow("sign") << QStringLiteral("-1.000") << QStringLiteral("-1.000");
    QTest::newRow("blank") << QStringLiteral(" 1.000") << QStringLiteral(" 1.000");
    QTest::newRow("comma") << QStringLiteral("1,000") << QStringLiteral("1,000");
    QTest::newRow("letters") << QStringLiteral("1.0a0") << QStringLiteral("1.0a0");
    QTest::newRow("full-width digits") << QStringLiteral("１.０００") << QStringLiteral("１.０００");
}

void TestCalc::thousandsSeparators()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(calc::withoutThousandsSeparators(text), plain);
}

// Two ways to treat unreadable text: wholeNumberOr quietly returns the given fallback, while
// wholeNumber throws a Failure that quotes the text.
void TestCalc::wholeNumberFallbackAndFailure()
{
    QCOMPARE(calc::wholeNumberOr(u"12", 1), 12);
    QCOMPARE(calc::wholeNumberOr(u"", 1), 1);
    // The fallback is returned as it is, negative or not; it is not limited to sensible counts.
    QCOMPARE(calc::wholeNumberOr(u"x", -3), -3);

    QCOMPARE(calc::wholeNumber(u"-8"), -8);
    // The text is quoted exactly as entered, so an empty entry shows up as two quotes side by
    // side. The yield and runtime failure rows expect the same wording.
    QCOMPARE(failureOf([] { calc::wholeNumber(u"1,5"); }), QStringLiteral("'1,5' ist keine gültige ganze Zahl"));
    QCOMPARE(failureOf([] { calc::wholeNumber(u""); }), QStringLiteral("'' ist keine gültige ganze Zahl"));
}

// Days, hours and minutes are each followed by a blank, units that are 0 are left out, and 1 takes
// the singular. Leftover seconds are dropped, so less than a minute gives an empty text. The blank
// at the end is part of the result, and the sentences in runtimeWorkedExample contain it.
void TestCalc::laufzeit_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << qint64(0) << QString();
    QTest::newRow("half a minute") << qint64(30) << QString();
    QTest::newRow("just under a minute") << qint64(59) << QString();
    QTest::newRow("one minute") << qint64(60) << QStringLiteral("1 Minute ");
    QTest::newRow("one hour") << qint64(3600) << QStringLiteral("1 Stunde ");
    QTest::newRow("hour and a half") << qint64(5400) << QStringLiteral("1 Stunde 30 Minuten ");
    // 90060 is 86400 + 3600 + 60, one of each unit, which checks the three singular forms
    // together.
    QTest::newRow("one of each") << qint64(90060) << QStringLiteral("1 Tag 1 Stunde 1 Minute ");
    QTest::newRow("two days") << qint64(172800) << QStringLiteral("2 Tage ");
    QTest::newRow("days and minutes") << qint64(3 * 86400 + 120) << QStringLiteral("3 Tage 2 Minuten ");
    // The 59 seconds at the end must not round 7 minutes up to 8.
    QTest::newRow("all plural") << qint64(2 * 86400 + 5 * 3600 + 7 * 60 + 59)
                                << QStringLiteral("2 Tage 5 Stunden 7 Minuten ");
    // The first factor is made qint64 before multiplying; 100000 * 86400 is 8640000000, which a
    // 32-bit int cannot hold.
    QTest::newRow("beyond 32 bits") << qint64(100000) * 86400 << QStringLiteral("100000 Tage ");
}

void TestCalc::laufzeit()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);

    QCOMPARE(calc::GetLaufzeit(seconds), text);
}

// The list runs from the building's first level, 5 for the castle and 1 otherwise, up to and
// including the highest level. The selected value is an index into the list, not a level: 0 for
// the first entry, or -1 when the list is empty.
void TestCalc::levelList_data()
{
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("maxLevel");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");

    const QString castle = QStringLiteral("Märchenschloss");
    const QString sawmill = QStringLiteral("Sägewerk");

    QTest::newRow("castle starts at 5") << castle << QStringLiteral("7")
                                        << QStringList{ QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7") }
                                        << 0;
    QTest::newRow("castle below its first level") << castle << QStringLiteral("3") << QStringList() << -1;
    // The name is compared exactly. In lower case the castle is treated like any other building,
    // so its list starts at 1 and a highest level of 2 gives two entries.
    QTest::newRow("castle name is case-sensitive") << QStringLiteral("märchenschloss") << QStringLiteral("2")
                                                   << QStringList{ QStringLiteral("1"), QStringLiteral("2") } << 0;
    // An empty or unreadable highest level counts as 1, which still offers one level. A readable 0
    // or negative number is taken at its word and gives an empty list, as the rows further down
    // show.
    QTest::newRow("empty highest level") << sawmill << QString() << QStringList{ QStringLiteral("1") } << 0;
    QTest::newRow("non-numeric highest level")
        << sawmill << QStringLiteral("abc") << QStringList{ QStringLiteral("1") } << 0;
    QStringList twelve;
    for (int level = 1; level <= 12; ++level)
        twelve << QString::number(level);
    // Twelve entries show that the order is by number; sorted as text, "10" would come before "2".
    QTest::newRow("twelve levels") << sawmill << QStringLiteral("12") << twelve << 0;
    QTest::newRow("highest level 0") << sawmill << QStringLiteral("0") << QStringList() << -1;
    QTest::newRow("negative highest level") << sawmill << QStringLiteral("-5") << QStringList() << -1;
    // Subtracting the first level from this value does not fit 32 bits. A count of entries worked
    // out that way could wrap to a huge positive number instead of an empty list.
    QTest::newRow("lowest int32") << sawmill << QStringLiteral("-2147483648") << QStringList() << -1;
}

void TestCalc::levelList()
{
    QFETCH(QString, building);
    QFETCH(QString, maxLevel);
    QFETCH(QStringList, items);
    QFETCH(int, selected);

    const calc::LevelList list = calc::levelList(building, maxLevel);
    QCOMPARE(list.items, items);
    QCOMPARE(list.selected, selected);
}

// The limit applies to the number of entries, not to the level itself, so the castle may go four
// levels higher than other buildings. The failure texts spell out 10001 and 10005 and have to
// change together with kMaxLevelItems.
void TestCalc::levelListTooLarge_data()
{
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("maxLevel");
    QTest::addColumn<QString>("failure"); // empty: the list is built

    const QString castle = QStringLiteral("Märchenschloss");
    const QString sawmill = QStringLiteral("Sägewerk");

    QTest::newRow("largest allowed list") << sawmill << QString::number(calc::kMaxLevelItems) << QString();
    QTest::newRow("one item too many") << sawmill << QString::number(calc::kMaxLevelItems + 1)
                                       << QStringLiteral("Die höchste Ausbaustufe 10001 in der Datenbank ist zu groß");
    // With a limit of 10000 the castle runs from 5 to 10004, which is exactly 10000 entries. The
    // next row, 10005, is one too many.
    QTest::newRow("castle counts from its first level")
        << castle << QString::number(calc::kMaxLevelItems + 4) << QString();
    QTest::newRow("castle one item too many")
        << castle << QString::number(calc::kMaxLevelItems + 5)
        << QStringLiteral("Die höchste Ausbaustufe 10005 in der Datenbank ist zu groß");
    // The size has to be checked before the list is built; otherwise this row would try to create
    // over two billion strings.
    QTest::newRow("int32 max") << sawmill << QStringLiteral("2147483647")
                               << QStringLiteral("Die höchste Ausbaustufe 2147483647 in der Datenbank ist zu groß");
}

void TestCalc::levelListTooLarge()
{
    QFETCH(QString, building);
    QFETCH(QString, maxLevel);
    QFETCH(QString, failure);

    // Declared outside the lambda so that the built list outlives the call and can be examined
    // below. If the call throws, the list stays empty.
    calc::LevelList list;
    QCOMPARE(failureOf([&] { list = calc::levelList(building, maxLevel); }), failure);
    if (failure.isEmpty()) {
        QCOMPARE(list.items.size(), calc::kMaxLevelItems);
        // The last entry has to be the highest level itself. Together with the size this also
        // fixes the first entry of an unbroken list.
        QCOMPARE(list.items.last(), maxLevel);
    }
}

// The text is cut by position and not checked: what stands before the first colon becomes the
// minutes, and at most two characters after it become the seconds. Nothing is padded, so "4:5"
// gives "5" and not "05".
void TestCalc::splitProdZeit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("two-digit minutes") << QStringLiteral("12:30") << QStringLiteral("12") << QStringLiteral("30");
    QTest::newRow("one-digit minutes") << QStringLiteral("3:05") << QStringLiteral("3") << QStringLiteral("05");
    QTest::newRow("one-digit seconds") << QStringLiteral("4:5") << QStringLiteral("4") << QStringLiteral("5");
    // Without a colon the minutes stay empty and the first two characters count as seconds. That
    // is why "12345" in the next row gives "12".
    QTest::newRow("no colon") << QStringLiteral("90") << QString() << QStringLiteral("90");
    QTest::newRow("no colon, long") << QStringLiteral("12345") << QString() << QStringLiteral("12");
    QTest::newRow("empty") << QString() << QString() << QString();
    // The empty seconds are passed on as they are. yieldLines and runtimeLines answer an empty
    // seconds field with a Failure, as their "seconds empty" rows show.
    QTest::newRow("colon at the end") << QStringLiteral("5:") << QStringLiteral("5") << QString();
    QTest::newRow("colon first") << QStringLiteral(":30") << QString() << QStringLiteral("30");
    QTest::newRow("three-digit seconds") << QStringLiteral("1:234") << QStringLiteral("1") << QStringLiteral("23");
    // Only the first colon separates. The second is an ordinary character and takes one of the two
    // places for the seconds.
    QTest::newRow("second colon") << QStringLiteral("1:2:3") << QStringLiteral("1") << QStringLiteral("2:");
}

void TestCalc::splitProdZeit()
{
    QFETCH(QString, value);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);

    const calc::ProdZeit split = calc::splitProdZeit(value);
    QCOMPARE(split.minutes, minutes);
    QCOMPARE(split.seconds, seconds);
}

// Cycles are the buff's seconds divided by the seconds per cycle, rounded down. Goods are count
// times level times multiplier times cycles; ingredients are the same without the multiplier. In
// the first row 21600 / 180 gives 120 cycles, so 1 * 3 * 2 * 120 = 720 goods, 2 * 3 * 120 = 720
// Baumstamm and 5 * 3 * 120 = 1800 Harz.
void TestCalc::yieldLines_data()
{
    QTest::addColumn<calc::YieldInput>("input");
    QTest::addColumn<QStringList>("lines");

    const QString produced = QStringLiteral("Es werden %1 Holzbretter produziert.");
    const QString needed = QStringLiteral("Dafür werden benötigt:");
    const QString missing = QStringLiteral("Fehler in Datenbank, fehlender Grundstoff");
    // The line after the first sentence holds one blank, while the line after "Dafür werden
    // benötigt:" is truly empty. The list comparison tells the two apart.
    const QString space = QStringLiteral(" ");

    // 6 hours of buff with 3 minutes per cycle: 120 cycles; the buff doubles the goods only.
    QTest::newRow("two ingredients") << yieldInput(row(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")),
        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("00"), 360 * 60)
                                     << QStringList{ produced.arg(720), space, needed, QString(),
                                            QStringLiteral("720 Baumstamm"), QStringLiteral("und"),
                                            QStringLiteral("1800 Harz") };
    QTest::newRow("no second ingredient") << yieldInput(row(QStringLiteral("1"), QStringLiteral("2")),
        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("00"),
        360 * 60) << QStringList{ produced.arg(720), space, needed, QString(), QStringLiteral("720 Baumstamm") };
    // An unreadable goods count falls back to 1 instead of failing, unlike an unreadable
    // multiplier or level. 600 seconds at one minute per cycle then give 10 goods.
    QTest::newRow("goods count defaults to 1") << yieldInput(row(QStringLiteral("viele"), QStringLiteral("1")),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
        600) << QStringList{ produced.arg(10), space, needed, QString(), QStringLiteral("10 Baumstamm") };
    // 100 / 45 is 2 cycles with 10 seconds left over. Two full cycles of 4 goods make 8.
    QTest::newRow("partial cycle is not counted") << yieldInput(row(QStringLiteral("4"), QStringLiteral("1")),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("45"),
        100) << QStringList{ produced.arg(8), space, needed, QString(), QStringLiteral("2 Baumstamm") };
    // 60 seconds do not fill a cycle of 120, and this is no error: the page is written as usual
    // with amounts of 0.
    QTest::newRow("buff shorter than one cycle") << yieldInput(row(QStringLiteral("1"), QStringLiteral("2")),
        QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("00"),
        60) << QStringList{ produced.arg(0), space, needed, QString(), QStringLiteral("0 Baumstamm") };
    // A first ingredient count of 0 replaces the whole list of needs with the error line. The
    // goods sentence stays, and the second ingredient is not listed even though its count is 5.
    QTest::newRow("first ingredient missing")
        << yieldInput(row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("5")), QStringLiteral("2"),
               QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("00"), 360 * 60)
        << QStringList{ produced.arg(720), space, missing };
    // An empty count is treated like 0, not like 1 as for the goods count; otherwise the error
    // line would not appear.
    QTest::newRow("first ingredient count empty")
        << yieldInput(row(QStringLiteral("1"), QString(), QStringLiteral("5")), QStringLiteral("1"),
               QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 60)
        << QStringList{ produced.arg(1), space, missing };
    // Each factor fits 32 bits, but 100000 * 100000 does not, so the product has to be formed in
    // 64 bits.
    QTest::newRow("result beyond 32 bits") << yieldInput(row(QStringLiteral("100000"), QStringLiteral("100000")),
        QStringLiteral("1"), QStringLiteral("100000"), QStringLiteral("1"), QStringLiteral("0"), 60)
                                           << QStringList{ produced.arg(QStringLiteral("10000000000")), space, needed,
                                                  QString(), QStringLiteral("10000000000 Baumstamm") };
}

void TestCalc::yieldLines()
{
    QFETCH(calc::YieldInput, input);
    QFETCH(QStringList, lines);

    QCOMPARE(calc::yieldLines(input), lines);
}

// Covers the three reasons for a Failure: unreadable input, a production time that is not
// positive, and a result beyond 64 bits.
void TestCalc::yieldFailures_data()
{
    QTest::addColumn<calc::YieldInput>("input");
    QTest::addColumn<QString>("failure");

    const calc::ProductionRow good = row(QStringLiteral("1"), QStringLiteral("1"));
    // Fixes a valid row and one hour of buff, so each case using it differs only in the four text
    // fields under test.
    const auto input
        = [&](const QString &multiplier, const QString &level, const QString &minutes, const QString &seconds) {
              return yieldInput(good, multiplier, level, minutes, seconds, 3600);
          };
    const QString one = QStringLiteral("1");

    QTest::newRow("multiplier empty") << input(QString(), one, one, one)
                                      << QStringLiteral("'' ist keine gültige ganze Zahl");
    QTest::newRow("level not a number") << input(one, QStringLiteral("III"), one, one)
                                        << QStringLiteral("'III' ist keine gültige ganze Zahl");
    QTest::newRow("minutes a fraction") << input(one, one, QStringLiteral("2.5"), one)
                                        << QStringLiteral("'2.5' ist keine gültige ganze Zahl");
    QTest::newRow("seconds empty") << input(one, one, one, QString())
                                   << QStringLiteral("'' ist keine gültige ganze Zahl");
    // Both fields are unreadable, but only the first problem is reported. Reading the level before
    // the multiplier would change the message to 'b'.
    QTest::newRow("multiplier checked before level") << input(QStringLiteral("a"), QStringLiteral("b"), one, one)
                                                     << QStringLiteral("'a' ist keine gültige ganze Zahl");
    // The production time is the divisor for the number of cycles, so 0 has to be refused before
    // dividing.
    QTest::newRow("zero production time") << input(one, one, QStringLiteral("0"), QStringLiteral("0"))
                                          << QStringLiteral("Die Produktionszeit muss größer als 0 sein");
    // Minus one minute plus 30 seconds is -30 seconds. Each field is a valid whole number, so the
    // check has to look at the sum.
    QTest::newRow("negative production time") << input(one, one, QStringLiteral("-1"), QStringLiteral("30"))
                                              << QStringLiteral("Die Produktionszeit muss größer als 0 sein");
    // One cycle, but count, multiplier and level are all 2147483647. Two such factors still fit 64
    // bits, at about 4.6e18; the third takes the product past the limit of about 9.2e18.
    QTest::newRow("goods overflow") << yieldInput(row(QStringLiteral("2147483647"), QStringLiteral("1")),
        QStringLiteral("2147483647"), QStringLiteral("2147483647"), one, QStringLiteral("0"), 60)
                                    << kTooLarge;
    // With one good per cycle of one second, the goods come to about 2.3e18 and still fit. Only
    // the ingredient count of 2147483647 overflows, so the ingredients need a check of their own.
    QTest::newRow("ingredient overflow") << yieldInput(row(QStringLiteral("1"), QStringLiteral("2147483647")),
        QStringLiteral("1"), one, QStringLiteral("0"), QStringLiteral("1"), std::numeric_limits<qint64>::max() / 4)
                                         << kTooLarge;
}

void TestCalc::yieldFailures()
{
    QFETCH(calc::YieldInput, input);
    QFETCH(QString, failure);

    QCOMPARE(failureOf([&] { calc::yieldLines(input); }), failure);
}

// Cycles are the target divided by count times level times buff, rounded up: 100 / (1 * 2 * 3)
// gives 17 for the 3-fold buff. Ingredients are count times level times cycles, so 3 per cycle
// need 3 * 2 * 17 = 102. The buff saves ingredients because it raises only the output of a cycle.
void TestCalc::runtimeWorkedExample_data()
{
    QTest::addColumn<QString>("ingredient1Count");
    QTest::addColumn<QString>("ingredient2Count");
    QTest::addColumn<QList<QStringList>>("needs"); // the ingredient lines of each block, no buff first

    // 100 goods at 2 per cycle (1 per cycle at level 2) and 5 minutes per cycle: 50, 25, 17,
    // 13 and 10 cycles.
    QTest::newRow("3 Baumstamm per cycle")
        << QStringLiteral("3") << QString()
        << QList<QStringList>{ { QStringLiteral("300 Baumstamm") }, { QStringLiteral("150 Baumstamm") },
               { QStringLiteral("102 Baumstamm") }, { QStringLiteral("78 Baumstamm") },
               { QStringLiteral("60 Baumstamm") } };
    QTest::newRow("2 Baumstamm per cycle")
        << QStringLiteral("2") << QString()
        << QList<QStringList>{ { QStringLiteral("200 Baumstamm") }, { QStringLiteral("100 Baumstamm") },
               { QStringLiteral("68 Baumstamm") }, { QStringLiteral("52 Baumstamm") },
               { QStringLiteral("40 Baumstamm") } };
    QTest::newRow("3 Baumstamm and 1 Harz per cycle")
        << QStringLiteral("3") << QStringLiteral("1")
        << QList<QStringList>{ { QStringLiteral("300 Baumstamm"), QStringLiteral("100 Harz") },
               { QStringLiteral("150 Baumstamm"), QStringLiteral("50 Harz") },
               { QStringLiteral("102 Baumstamm"), QStringLiteral("34 Harz") },
               { QStringLiteral("78 Baumstamm"), QStringLiteral("26 Harz") },
               { QStringLiteral("60 Baumstamm"), QStringLiteral("20 Harz") } };
}

void TestCalc::runtimeWorkedExample()
{
    QFETCH(QString, ingredient1Count);
    QFETCH(QString, ingredient2Count);
    QFETCH(QList<QStringList>, needs);

    const QStringList lines
        = calc::runtimeLines(runtimeInput(row(QStringLiteral("1"), ingredient1Count, ingredient2Count),
            QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("00")));
    // Cycles times 5 minutes: 17 cycles take 85 minutes, "1 Stunde 25 Minuten ". GetLaufzeit ends
    // its text with a blank, hence the two blanks before "um" and the blank before each full stop.
    const QStringList durations{
        QStringLiteral("Ohne Buff dauert es 4 Stunden 10 Minuten  um 100 Holzbretter zu produzieren."),
        QStringLiteral("Mit 2-fach Buff dauert es 2 Stunden 5 Minuten ."),
        QStringLiteral("Mit 3-fach Buff dauert es 1 Stunde 25 Minuten ."),
        QStringLiteral("Mit 4-fach Buff dauert es 1 Stunde 5 Minuten ."),
        QStringLiteral("Mit 5-fach Buff dauert es 50 Minuten ."),
    };
    // Each block: its duration, a blank line, the resources with "und" between two; two blank
    // lines between blocks.
    const QString space = QStringLiteral(" ");
    QStringList expected;
    for (qsizetype i = 0; i < durations.size(); ++i) {
        if (i > 0)
            expected << space << space;
        // Joining with "und" between line breaks and splitting again puts "und" on a line of its
        // own between two ingredients. A single ingredient stays one line. Each row needs five
        // entries in needs, one for each duration.
        expected << durations.at(i) << space << QStringLiteral("An Ressourcen werden benötigt:")
                 << needs.at(i).join(QStringLiteral("\nund\n")).split(QLatin1Char('\n'));
    }
    QCOMPARE(lines, expected);
}

// A block has four lines: duration, blank, heading and first ingredient. Five blocks and four gaps
// of two lines make 20 + 8 = 28. A second ingredient adds "und" and its own line to each block,
// ten lines in all, giving 38.
void TestCalc::runtimeLineCount_data()
{
    QTest::addColumn<QString>("ingredient2Count");
    QTest::addColumn<int>("count");

    QTest::newRow("one ingredient") << QString() << 28;
    // A count of 0 leaves the second ingredient out just as an empty one does, instead of showing
    // "0 Harz".
    QTest::newRow("second ingredient count 0") << QStringLiteral("0") << 28;
    QTest::newRow("two ingredients") << QStringLiteral("4") << 38;
}

void TestCalc::runtimeLineCount()
{
    QFETCH(QString, ingredient2Count);
    QFETCH(int, count);

    const QStringList lines
        = calc::runtimeLines(runtimeInput(row(QStringLiteral("2"), QStringLiteral("1"), ingredient2Count),
            QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")));
    QCOMPARE(lines.size(), count);
    if (count == 38) {
        // Second ingredient of the 5-fold block: 4 per cycle, 11 cycles.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{ QStringLiteral("und"), QStringLiteral("44 Harz") }));
        QCOMPARE(lines.at(4), QStringLiteral("und"));
        QCOMPARE(lines.at(5), QStringLiteral("204 Harz"));
    }
}

// Pins down the rounding of the cycle count through the first ingredient of each block. Where its
// count and the level are 1, the number shown is the cycle count itself.
void TestCalc::runtimeCycles_data()
{
    QTest::addColumn<QString>("goodsCount");
    QTest::addColumn<QString>("ingredient1Count");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("ingredients"); // first ingredient without buff, then 2- to 5-fold

    // 101 / 2 is 50.5 and gives 51 cycles; with the 5-fold buff 101 / 10 gives 11. Rounding down
    // would leave the target one good short.
    QTest::newRow("rounds up") << QStringLiteral("2") << QStringLiteral("1") << QStringLiteral("1")
                               << QStringLiteral("101")
                               << QStringList{ QStringLiteral("51 Baumstamm"), QStringLiteral("26 Baumstamm"),
                                      QStringLiteral("17 Baumstamm"), QStringLiteral("13 Baumstamm"),
                                      QStringLiteral("11 Baumstamm") };
    QTest::newRow("below one cycle") << QStringLiteral("10") << QStringLiteral("1") << QStringLiteral("1")
                                     << QStringLiteral("1") << QStringList(5, QStringLiteral("1 Baumstamm"));
    QTest::newRow("zero target") << QStringLiteral("3") << QStringLiteral("1") << QStringLiteral("1")
                                 << QStringLiteral("0") << QStringList(5, QStringLiteral("0 Baumstamm"));
    // Rounding goes up towards positive infinity, not away from zero: -3 / 2 is -1.5 and gives -1,
    // while -3 / 4 gives 0. Negative targets are calculated, not refused.
    QTest::newRow("negative target") << QStringLiteral("2") << QStringLiteral("1") << QStringLiteral("1")
                                     << QStringLiteral("-3")
                                     << QStringList{ QStringLiteral("-1 Baumstamm"), QStringLiteral("0 Baumstamm"),
                                            QStringLiteral("0 Baumstamm"), QStringLiteral("0 Baumstamm"),
                                            QStringLiteral("0 Baumstamm") };
    // 9 / -2 is -4.5 and rounds up to -4; 9 / -10 gives 0. The common shortcut (a + b - 1) / b
    // fails for a negative divisor: here it would give (9 - 2 - 1) / -2 = -3.
    QTest::newRow("negative goods per cycle")
        << QStringLiteral("-2") << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("9")
        << QStringList{ QStringLiteral("-4 Baumstamm"), QStringLiteral("-2 Baumstamm"), QStringLiteral("-1 Baumstamm"),
               QStringLiteral("-1 Baumstamm"), QStringLiteral("0 Baumstamm") };
    // Differs from the yield page, where a first ingredient count of 0 brings up the database
    // error line instead.
    QTest::newRow("first ingredient 0 is still shown")
        << QStringLiteral("1") << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("5")
        << QStringList(5, QStringLiteral("0 Baumstamm"));
    // 3 goods at level 4 make 12 per cycle, so 100 goods take 9, 5, 3, 3 and 2 cycles. Each cycle
    // uses 2 * 4 = 8 Baumstamm. The 3-fold and 4-fold buffs need the same amount because both
    // round up to 3 cycles.
    QTest::newRow("level multiplies goods and ingredients")
        << QStringLiteral("3") << QStringLiteral("2") << QStringLiteral("4") << QStringLiteral("100")
        << QStringList{ QStringLiteral("72 Baumstamm"), QStringLiteral("40 Baumstamm"), QStringLiteral("24 Baumstamm"),
               QStringLiteral("24 Baumstamm"), QStringLiteral("16 Baumstamm") };
    // Goods per cycle times 5 does not fit 64 bits, yet one cycle is enough in every variant.
    QTest::newRow("huge output per cycle")
        << QStringLiteral("2147483647") << QStringLiteral("1") << QStringLiteral("2147483647")
        << QStringLiteral("2147483647") << QStringList(5, QStringLiteral("2147483647 Baumstamm"));
}

void TestCalc::runtimeCycles()
{
    QFETCH(QString, goodsCount);
    QFETCH(QString, ingredient1Count);
    QFETCH(QString, level);
    QFETCH(QString, target);
    QFETCH(QStringList, ingredients);

    const QStringList lines = calc::runtimeLines(
        runtimeInput(row(goodsCount, ingredient1Count), target, level, QStringLiteral("1"), QStringLiteral("0")));
    QCOMPARE(firstIngredientLines(lines), ingredients);
}

// Expects the whole page to fail: a single bad value leads to a Failure and not to a page with
// some of its blocks.
void TestCalc::runtimeFailures_data()
{
    QTest::addColumn<calc::RuntimeInput>("input");
    QTest::addColumn<QString>("failure");

    const QString one = QStringLiteral("1");
    const QString divisionByZero
        = QStringLiteral("Division durch Null: das Gebäude produziert laut Datenbank 0 Güter pro Zyklus");

    // A readable 0 is not replaced by a default. It would become the divisor of the cycle count,
    // so it is reported before dividing.
    QTest::newRow("goods count 0") << runtimeInput(row(QStringLiteral("0"), one), QStringLiteral("10"), one, one, one)
                                   << divisionByZero;
    // The goods count is 1 here, but the level multiplies it, so the output per cycle is again 0.
    // The check therefore has to look at the product and not only at the count.
    QTest::newRow("level 0") << runtimeInput(row(one, one), QStringLiteral("10"), QStringLiteral("0"), one, one)
                             << divisionByZero;
    QTest::newRow("target empty") << runtimeInput(row(one, one), QString(), one, one, one)
                                  << QStringLiteral("'' ist keine gültige ganze Zahl");
    QTest::newRow("seconds empty") << runtimeInput(row(one, one), QStringLiteral("10"), one, one, QString())
                                   << QStringLiteral("'' ist keine gültige ganze Zahl");
    QTest::newRow("target checked before level") << runtimeInput(row(one, one), QStringLiteral("x"),
        QStringLiteral("y"), one, one) << QStringLiteral("'x' ist keine gültige ganze Zahl");
    // 2147483647 cycles of 2147483647 minutes come to about 2.8e20 seconds, beyond 64 bits. The
    // amounts of goods and ingredients alone would fit.
    QTest::newRow("runtime overflow") << runtimeInput(
        row(one, one), QStringLiteral("2147483647"), one, QStringLiteral("2147483647"), QStringLiteral("0"))
                                      << kTooLarge;
}

void TestCalc::runtimeFailures()
{
    QFETCH(calc::RuntimeInput, input);
    QFETCH(QString, failure);

    QCOMPARE(failureOf([&] { calc::runtimeLines(input); }), failure);
}

// The locales are built explicitly, so the result does not depend on the language settings of the
// machine running the test.
void TestCalc::timeSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");

    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral(":");
    QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << QStringLiteral(".");
    // A 12-hour format also carries an AM/PM mark. Only the character between hours and minutes
    // may be returned.
    QTest::newRow("English, 12-hour clock") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral(":");
}

void TestCalc::timeSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);

    QCOMPARE(calc::timeSeparator(locale), separator);
}

// The separator affects the time alone; the date stays in the form day.month.year with leading
// zeros.
void TestCalc::buffEndText_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("colon, leading zeros") << local(2026, 3, 5, 7, 9) << QStringLiteral(":")
                                          << QStringLiteral("Der Buff läuft aus am 05.03.2026 um 07:09 Uhr");
    // Seconds are cut off, not rounded. Rounding 23:59:59 would move the text to midnight and with
    // it into the next year.
    QTest::newRow("dot, late evening") << local(2026, 12, 31, 23, 59, 59) << QStringLiteral(".")
                                       << QStringLiteral("Der Buff läuft aus am 31.12.2026 um 23.59 Uhr");
    QTest::newRow("midnight") << local(2026, 6, 15, 0, 0) << QStringLiteral(":")
                              << QStringLiteral("Der Buff läuft aus am 15.06.2026 um 00:00 Uhr");
}

void TestCalc::buffEndText()
{
    QFETCH(QDateTime, end);
    QFETCH(QString, separator);
    QFETCH(QString, text);

    QCOMPARE(calc::buffEndText(end, separator), text);
}

// The earliest possible end is now plus the duration. If the target lies in the same hour as that
// end, the buff starts now and the target's minutes are ignored. Otherwise it ends at the next
// target time after the earliest end, and the start is counted back from there. From 10:20, six
// hours reach 16:20: a target of 20:00 gives a start at 14:00, while 08:00 has to wait for the
// next day.
void TestCalc::startTime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QTime>("target");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("daylightSaving");

    // A Monday, which the weekday names in the long rows depend on: two days later is "Mittwoch"
    // and three days later "Donnerstag".
    const QDateTime monday = local(2026, 6, 15, 10, 20);

    QTest::newRow("ends later today")
        << monday << qint64(360) << QTime(20, 0) << local(2026, 6, 15, 14, 0) << local(2026, 6, 15, 20, 0)
        << QStringLiteral("Wenn Du den Buff heute um 14:00 Uhr startest, endet er heute um 20:00 Uhr.") << false;
    QTest::newRow("starts and ends tomorrow")
        << monday << qint64(360) << QTime(8, 0) << local(2026, 6, 16, 2, 0) << local(2026, 6, 16, 8, 0)
        << QStringLiteral("Wenn Du den Buff morgen um 02:00 Uhr startest, endet er morgen um 08:00 Uhr.") << false;
    QTest::newRow("ends after midnight")
        << monday << qint64(360) << QTime(3, 0) << local(2026, 6, 15, 21, 0) << local(2026, 6, 16, 3, 0)
        << QStringLiteral("Wenn Du den Buff heute um 21:00 Uhr startest, endet er morgen um 03:00 Uhr.") << false;
    // 10:20 plus six hours is 16:20, in the same hour as 16:45. The buff starts at once and ends
    // at 16:20, not at the target.
    QTest::newRow("same hour starts now")
        << monday << qint64(360) << QTime(16, 45) << monday << local(2026, 6, 15, 16, 20)
        << QStringLiteral("Wenn Du den Buff heute um 10:20 Uhr startest, endet er heute um 16:20 Uhr.") << false;
    // The 30 seconds carry over to the start and the end, while the sentence shows hours and
    // minutes only.
    QTest::newRow("seconds of the target count")
        << monday << qint64(360) << QTime(20, 0, 30) << local(2026, 6, 15, 14, 0, 30) << local(2026, 6, 15, 20, 0, 30)
        << QStringLiteral("Wenn Du den Buff heute um 14:00 Uhr startest, endet er heute um 20:00 Uhr.") << false;
    QTest::newRow("no duration, later hour")
        << monday << qint64(0) << QTime(15, 0) << local(2026, 6, 15, 15, 0) << local(2026, 6, 15, 15, 0)
        << QStringLiteral("Wenn Du den Buff heute um 15:00 Uhr startest, endet er heute um 15:00 Uhr.") << false;
    QTest::newRow("no duration, same hour")
        << monday << qint64(0) << QTime(10, 50) << monday << monday
        << QStringLiteral("Wenn Du den Buff heute um 10:20 Uhr startest, endet er heute um 10:20 Uhr.") << false;
    // 3000 minutes are 50 hours, so the earliest end is Wednesday at 12:20 and the target is met
    // that day at 20:00. Beyond tomorrow the sentence switches to "am" and the weekday.
    QTest::newRow("long buff ends on a named day")
        << monday << qint64(3000) << QTime(20, 0) << local(2026, 6, 15, 18, 0) << local(2026, 6, 17, 20, 0)
        << QStringLiteral("Wenn Du den Buff heute um 18:00 Uhr startest, endet er am Mittwoch um 20:00 Uhr.") << false;
    QTest::newRow("long buff starts tomorrow")
        << monday << qint64(3000) << QTime(8, 0) << local(2026, 6, 16, 6, 0) << local(2026, 6, 18, 8, 0)
        << QStringLiteral("Wenn Du den Buff morgen um 06:00 Uhr startest, endet er am Donnerstag um 08:00 Uhr.")
        << false;

    // Spring: on 29 March 2026 the clock jumps from 02:00 to 03:00.
    const QDateTime springEve = local(2026, 3, 28, 23, 30);
    // Three real hours after 23:30 the clock shows 03:30, because the hour from 02:00 is skipped.
    // Adding clock times would give 02:30, miss the target hour 3 and not start at once.
    QTest::newRow("spring, ends in the target hour")
        << springEve << qint64(180) << QTime(3, 40) << springEve << local(2026, 3, 29, 3, 30)
        << QStringLiteral("Wenn Du den Buff heute um 23:30 Uhr startest, endet er morgen um 03:30 Uhr.") << true;
    // The clock shows four hours between 01:00 and 05:00, but only three pass. The start has to be
    // counted back in elapsed time.
    QTest::newRow("spring, later target")
        << springEve << qint64(180) << QTime(5, 0) << local(2026, 3, 29, 1, 0) << local(2026, 3, 29, 5, 0)
        << QStringLiteral("Wenn Du den Buff morgen um 01:00 Uhr startest, endet er morgen um 05:00 Uhr.") << true;
    // 02:30 does not exist that night, so the end moves on to 03:30. One real hour earlier is
    // 01:30, before the jump.
    QTest::newRow("spring, target in the skipped hour")
        << local(2026, 3, 28, 20, 0) << qint64(60) << QTime(2, 30) << local(2026, 3, 29, 1, 30)
        << local(2026, 3, 29, 3, 30)
        << QStringLiteral("Wenn Du den Buff morgen um 01:30 Uhr startest, endet er morgen um 03:30 Uhr.") << true;

    // Autumn: on 25 October 2026 the clock goes back from 03:00 to 02:00.
    const QDateTime autumnEve = local(2026, 10, 24, 23, 30);
    // From the first 02:00 to 04:00 three hours pass, although the clock shows two. The start in
    // UTC pins the first of the two; the second would be an hour too late.
    QTest::newRow("autumn, starts in the first 02:00 hour")
        << autumnEve << qint64(180) << QTime(4, 0) << utc(2026, 10, 25, 0, 0) << local(2026, 10, 25, 4, 0)
        << QStringLiteral("Wenn Du den Buff morgen um 02:00 Uhr startest, endet er morgen um 04:00 Uhr.") << true;
    // Four hours after 23:30 is the second 02:30, which is 01:30 UTC. Its hour matches the target
    // 02:00, so the buff starts at once.
    QTest::newRow("autumn, ends in the repeated hour")
        << autumnEve << qint64(240) << QTime(2, 0) << autumnEve << utc(2026, 10, 25, 1, 30)
        << QStringLiteral("Wenn Du den Buff heute um 23:30 Uhr startest, endet er morgen um 02:30 Uhr.") << true;
}

void TestCalc::startTime()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, minutes);
    QFETCH(QTime, target);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, sentence);
    QFETCH(bool, daylightSaving);
    // Skips just the current row; the remaining rows and slots still run. The check stands before
    // the call because the expected times of such a row hold only in the Central European zone.
    if (daylightSaving && !m_centralEuropean)
        QSKIP("needs Central European local time");

    // The weekday function is passed in, so the expected names come from the table above and not
    // from the machine's locale.
    const calc::StartTime result = calc::startTime(now, minutes, target, germanWeekday);
    QCOMPARE(result.start, start);
    QCOMPARE(result.end, end);
    // Checks the elapsed time, which secsTo() counts in real seconds even across a clock change.
    // It also catches a row whose own start and end do not fit its duration.
    QCOMPARE(result.start.secsTo(result.end), minutes * 60);
    QCOMPARE(result.sentence, sentence);
}

// The guiless variant runs the tests with a QCoreApplication, so no display is needed. Because the
// class with Q_OBJECT is defined in a source file, its generated moc code has to be included after
// the class.
QTEST_GUILESS_MAIN(TestCalc)
#include "tst_calc.moc"
