// The production chain's arithmetic: which goods a target quantity needs, in whole cycles,
// with loops, goods from stock, the user's choices and the limits of 64-bit numbers.

#include "calc/calc.h"
#include "calc/chain.h"
#include "calc/failure.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>

using calc::ChainBuilding;
using calc::ChainCatalogue;
using calc::ChainChoice;
using calc::ChainResult;
using calc::ChainRow;
using calc::ChainUse;

// QtTest stores the cells of a data table by metatype, so each type used with addColumn and QFETCH
// has to be known to the metatype system. The declarations specialise a Qt template and therefore
// stand at global scope, ahead of the anonymous namespace and the test class that use them.
Q_DECLARE_METATYPE(calc::ChainCatalogue)
Q_DECLARE_METATYPE(calc::ChainChoice)
Q_DECLARE_METATYPE(calc::ChainBuilding)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

using Kind = ChainRow::Kind;
using Choices = QHash<QString, ChainChoice>;

// Builds one database row as the catalogue takes it, with each number kept as text. Left-out
// ingredients and counts are null strings, the highest level defaults to 1 and a cycle to one
// minute, so a test spells out just the values it is about. In the tests below, an ingredient
// without a name asks for no good.
ChainBuilding building(const QString &name, const QString &good, const QString &goodsCount,
    const QString &ingredient1 = {}, const QString &ingredient1Count = {}, const QString &ingredient2 = {},
    const QString &ingredient2Count = {}, const QString &maxLevel = QStringLiteral("1"),
    const QString &prodZeit = QStringLiteral("1:00"))
{
    // The structure is filled by position, and its cycle time comes second while the helper takes
    // it last. The fields are nearly all strings, so a swapped pair would compile and show up only
    // as wrong figures.
    return { name, prodZeit, good, goodsCount, ingredient1, ingredient1Count, ingredient2, ingredient2Count, maxLevel };
}

// Water needs provisions, provisions need bread, bread needs water and flour.
ChainCatalogue provisionsLoop()
{
    // The loop gains a lot: one Proviant cycle makes 4 and takes 2 Brot, which is 2/5 of a bakery
    // cycle, 6/5 Wasser, 3/25 of a well cycle and so 3/25 Proviant. It gives back 3 % of what it
    // makes, which is where the 97 in the hourly tests comes from. Mehl has no building and ends
    // the chain as a raw good.
    return ChainCatalogue({ building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("10"),
                                QStringLiteral("Proviant"), QStringLiteral("1")),
        building(QStringLiteral("Proviantlager"), QStringLiteral("Proviant"), QStringLiteral("4"),
            QStringLiteral("Brot"), QStringLiteral("2")),
        building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("5"), QStringLiteral("Wasser"),
            QStringLiteral("3"), QStringLiteral("Mehl"), QStringLiteral("2")) });
}

// Shortens the call for a quantity without a cancel callback. By default there are no choices and
// no stock, so each good comes from the building and level the calculation picks by itself.
ChainResult compute(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const Choices &choices = {}, const QSet<QString> &stock = {})
{
    return calc::computeChain(catalogue, target, quantity, choices, stock);
}

// Runs the calculation and turns a Failure into its text; a null string means it went through. The
// value the calculation returns is dropped, so a test that needs it assigns it inside the lambda.
// Exceptions of other types pass through and break the test instead of looking like a message.
template <typename Calculation> QString failureOf(Calculation calculation)
{
    try {
        calculation();
    } catch (const Failure &failure) {
        return failure.text();
    }
    return QString();
}

// Keeps the order of the rows, so comparing with a list checks which goods are there, that none
// appears twice and where each stands.
QStringList goodsOf(const ChainResult &result)
{
    QStringList goods;
    for (const ChainRow &row : result.rows)
        goods << row.good;
    return goods;
}

// The reference points into the given result, so that result has to be a named variable that
// outlives it. Passing a temporary would leave the reference dangling after the statement.
const ChainRow &rowOf(const ChainResult &result, const QString &good)
{
    for (const ChainRow &row : result.rows) {
        if (row.good == good)
            return row;
    }
    // Ends the whole test program, because there is no row to return and a test going on with a
    // made-up one would report misleading figures. It does not return, so the function needs no
    // value after it.
    qFatal("no row for %s", qPrintable(good));
}

} // namespace

// QtTest calls the private slots one by one. A slot whose name ends in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row and reads its cells
// with QFETCH by column name. The helpers under plain private at the end are not slots, so they
// are not run as tests.
class TestChain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks a small loop whose figures can be followed by hand. The goods are expected by their
    // distance from the target, with Wasser ahead of Mehl although both go into bread, since
    // Wasser is produced and Mehl is raw.
    void workedExample()
    {
        const ChainResult result = compute(provisionsLoop(), QStringLiteral("Proviant"), 20);
        QCOMPARE(goodsOf(result),
            (QStringList{ QStringLiteral("Proviant"), QStringLiteral("Brot"), QStringLiteral("Wasser"),
                QStringLiteral("Mehl") }));
        struct Expected {
            qint64 cycles, demand, produced;
        };
        // In the order Proviant, Brot, Wasser. Six cycles of Proviant make 24 and take 12 Brot; 3
        // cycles of Brot make 15 and take 9 Wasser; 1 cycle of Wasser makes 10 and takes 1
        // Proviant. That one joins the 20 asked for, giving the demand of 21 that 24 covers.
        const Expected expected[] = { { 6, 21, 24 }, { 3, 12, 15 }, { 1, 9, 10 } };
        for (int i = 0; i < 3; ++i) {
            const ChainRow &row = result.rows.at(i);
            QCOMPARE(row.kind, Kind::Produced);
            QCOMPARE(row.cycles, expected[i].cycles);
            QCOMPARE(row.demand, expected[i].demand);
            QCOMPARE(row.produced, expected[i].produced);
        }
        QVERIFY(result.rows.at(0).target);
        // The 3 bread cycles take 2 flour each, hence 6. No building makes flour, so its row has a
        // demand but no cycles.
        const ChainRow &mehl = result.rows.at(3);
        QCOMPARE(mehl.kind, Kind::Raw);
        QCOMPARE(mehl.demand, 6);
        QCOMPARE(mehl.cycles, 0);

        // One pass down the chain (20 Proviant: 5 cycles, then 10 Brot: 2, then 6 Wasser: 1)
        // forgets that the water it makes needs one more Proviant: 5 cycles make 20 of 21.
        const ChainRow &proviant = result.rows.at(0);
        QVERIFY(proviant.cycles > 5);
        QVERIFY(4 * 5 < proviant.demand);
        // The rule a finished chain has to keep: what each building makes covers the full demand,
        // including what the loop takes back. Raw goods are left out, as nothing is produced for
        // them.
        for (const ChainRow &row : result.rows) {
            if (row.kind == Kind::Produced)
                QVERIFY2(row.produced >= row.demand, qPrintable(row.good));
        }
    }

    // Every good's demand, split by who has it; the parts add up to the demand.
    void whoNeedsWhat()
    {
        // Uses the same chain as workedExample, so the parts can be checked against known demands:
        // 20 for the target and 1 for the well make the 21 Proviant.
        const ChainResult result = compute(provisionsLoop(), QStringLiteral("Proviant"), 20);
        const ChainRow &proviant = result.rows.at(0);
        QCOMPARE(proviant.forTarget, 20);
        QCOMPARE(proviant.uses, (QList<ChainUse>{ { QStringLiteral("Wasser"), QStringLiteral("Brunnen"), 1 } }));
        QCOMPARE(result.rows.at(1).forTarget, 0);
        // A use names the good being made, its building and the amount. The 12 Brot are 6 Proviant
        // cycles at 2 each; the 6 Mehl further down are 3 bread cycles at 2 each.
        QCOMPARE(result.rows.at(1).uses,
            (QList<ChainUse>{ { QStringLiteral("Proviant"), QStringLiteral("Proviantlager"), 12 } }));
        QCOMPARE(rowOf(result, QStringLiteral("Mehl")).uses,
            (QList<ChainUse>{ { QStringLiteral("Brot"), QStringLiteral("Bäckerei"), 6 } }));
        // Checked on each row, raw goods included: a consumer left out or counted twice would show
        // here even if the demand itself were right.
        for (const ChainRow &row : result.rows) {
            qint64 total = row.forTarget;
            for (const ChainUse &use : row.uses)
                total += use.amount;
            QCOMPARE(total, row.demand);
        }

        // Two consumers, in the order of their rows; one that takes a good as both its
        // ingredients is one entry.
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Werk"), QStringLiteral("Stahl"), QStringLiteral("1"), QStringLiteral("Eisen"),
                  QStringLiteral("2"), QStringLiteral("Kohle"), QStringLiteral("7")),
                building(QStringLiteral("Hütte"), QStringLiteral("Eisen"), QStringLiteral("1"), QStringLiteral("Kohle"),
                    QStringLiteral("3"), QStringLiteral("Kohle"), QStringLiteral("3")) });
        // 16 Stahl take 16 cycles, which need 32 Eisen and 16 * 7 = 112 Kohle. The 32 cycles of
        // Eisen take 3 + 3 Kohle each, together 192, shown as a single entry because consumer and
        // building are the same. The demand is 112 + 192 = 304.
        const ChainResult steel = compute(catalogue, QStringLiteral("Stahl"), 16);
        QCOMPARE(rowOf(steel, QStringLiteral("Kohle")).uses,
            (QList<ChainUse>{ { QStringLiteral("Stahl"), QStringLiteral("Werk"), 112 },
                { QStringLiteral("Eisen"), QStringLiteral("Hütte"), 192 } }));
        QCOMPARE(rowOf(steel, QStringLiteral("Kohle")).demand, 304);
    }

    void goodNeededByTwoBuildings()
    {
        // Brot and Kuchen each take half a mill cycle: together one cycle, not two.
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Café"), QStringLiteral("Frühstück"), QStringLiteral("1"), QStringLiteral("Brot"),
                  QStringLiteral("1"), QStringLiteral("Kuchen"), QStringLiteral("1")),
                building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("1"),
                    QStringLiteral("Mehl"), QStringLiteral("5")),
                building(QStringLiteral("Konditorei"), QStringLiteral("Kuchen"), QStringLiteral("1"),
                    QStringLiteral("Mehl"), QStringLiteral("5")),
                building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("10"), QStringLiteral("Korn"),
                    QStringLiteral("1")) });
        // One breakfast needs 1 Brot and 1 Kuchen, each of which takes 5 Mehl. The demand of 10 is
        // summed before it is rounded to cycles, so one mill cycle and 1 Korn do. Rounding for
        // each consumer separately would give 2 cycles and 2 Korn. Mehl has one row although two
        // buildings use it.
        const ChainResult result = compute(catalogue, QStringLiteral("Frühstück"), 1);
        QCOMPARE(goodsOf(result),
            (QStringList{ QStringLiteral("Frühstück"), QStringLiteral("Brot"), QStringLiteral("Kuchen"),
                QStringLiteral("Mehl"), QStringLiteral("Korn") }));
        const ChainRow &mehl = rowOf(result, QStringLiteral("Mehl"));
        QCOMPARE(mehl.cycles, 1);
        QCOMPARE(mehl.demand, 10);
        QCOMPARE(mehl.produced, 10);
        QCOMPARE(rowOf(result, QStringLiteral("Korn")).demand, 1);
    }

    // Loops that no number of cycles can satisfy. The messages differ in wording: a loop that
    // gives back exactly what it takes uses "mindestens so viel", one that loses uses "mehr". The
    // columns hold the catalogue, the target and the full expected text.
    void loopThatUsesUpWhatItMakes_data()
    {
        QTest::addColumn<ChainCatalogue>("catalogue");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");

        // Ahorn and Birke are each made one from one, so any Ahorn made for the target asks for
        // another one in turn and the demand grows without end.
        const ChainBuilding a = building(QStringLiteral("Ahornhof"), QStringLiteral("Ahorn"), QStringLiteral("1"),
            QStringLiteral("Birke"), QStringLiteral("1"));
        const ChainBuilding b = building(QStringLiteral("Birkenhof"), QStringLiteral("Birke"), QStringLiteral("1"),
            QStringLiteral("Ahorn"), QStringLiteral("1"));
        // This building stands outside the loop and merely leads into it. The expected message
        // then starts with the good by which the chain enters the loop, not with the target.
        const ChainBuilding c = building(QStringLiteral("Sammler"), QStringLiteral("Sammlung"), QStringLiteral("1"),
            QStringLiteral("Ahorn"), QStringLiteral("1"));
        QTest::newRow("two goods, exactly")
            << ChainCatalogue({ a, b }) << QStringLiteral("Ahorn")
            << QStringLiteral("Die Kette Ahorn → Birke → Ahorn verbraucht mindestens so viel, wie sie herstellt.");
        QTest::newRow("loop below the target")
            << ChainCatalogue({ c, a, b }) << QStringLiteral("Sammlung")
            << QStringLiteral("Die Kette Ahorn → Birke → Ahorn verbraucht mindestens so viel, wie sie herstellt.");
        // One cycle of 4 Proviant takes 2 Brot, which is 2 bread cycles and 6 Wasser, which is 6
        // well cycles and 6 Proviant. Taking 6 for 4 made is a loss, so the message says "mehr".
        QTest::newRow("three goods, more than made")
            << provisionsLoopWith(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"))
            << QStringLiteral("Proviant")
            << QStringLiteral("Die Kette Proviant → Brot → Wasser → Proviant verbraucht mehr, als sie herstellt.");
        // The shortest loop: a building that takes back both of the 2 pieces it makes. The good is
        // named twice because a loop is written from a good back to itself.
        QTest::newRow("own good, exactly")
            << ChainCatalogue({ building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("2"),
                   QStringLiteral("Wasser"), QStringLiteral("2")) })
            << QStringLiteral("Wasser")
            << QStringLiteral("Die Kette Wasser → Wasser verbraucht mindestens so viel, wie sie herstellt.");
        // Balanced only as a whole: a cycle of 3 Proviant takes 2 Brot, one cycle of Brot,
        // which takes 3 Wasser, three cycles that take 3 Proviant.
        QTest::newRow("three goods, exactly")
            << provisionsLoopWith(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"))
            << QStringLiteral("Brot")
            << QStringLiteral(
                   "Die Kette Brot → Wasser → Proviant → Brot verbraucht mindestens so viel, wie sie herstellt.");
    }

    // Runs each loop as a quantity and as an hourly rate, since both calculations have to refuse
    // the same chains with the same words. It first compares the text, then catches the refusal
    // itself to look at the rows it carries.
    void loopThatUsesUpWhatItMakes()
    {
        QFETCH(ChainCatalogue, catalogue);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { compute(catalogue, target, 1); }), message);
        QCOMPARE(failureOf([&] { calc::computeChainPerHour(catalogue, target, 1, {}, {}); }), message);

        // The refusal brings the rows of the loop's goods in the order the message names them,
        // with the choices a table shows and no figures.
        const QStringList named = message.section(QStringLiteral("Die Kette "), 1)
                                      .section(QStringLiteral(" verbraucht"), 0, 0)
                                      .split(QStringLiteral(" → "));
        // The refusal is thrown afresh for each kind of calculation and caught by its own type,
        // because failureOf keeps just the text. If nothing is thrown, QFAIL reports it; without
        // that line a chain that went through would pass unnoticed.
        for (const bool perHour : { false, true }) {
            try {
                if (perHour)
                    calc::computeChainPerHour(catalogue, target, 1, {}, {});
                else
                    compute(catalogue, target, 1);
                QFAIL("not refused");
            } catch (const calc::ChainLoopRefused &refused) {
                QStringList goods;
                for (const ChainRow &row : refused.rows()) {
                    goods << row.good;
                    QCOMPARE(row.kind, Kind::Produced);
                    // Compared rather than expected to be true, since the target need not lie on
                    // the loop: in the row "loop below the target", Sammlung is the target and
                    // neither Ahorn nor Birke may be marked.
                    QCOMPARE(row.target, row.good == target);
                    QVERIFY(!row.building.isEmpty());
                    // Each good in these catalogues has one building, so the list of producers is
                    // exactly the building chosen. A buff of 1 is no buff, and a demand of 0
                    // without uses shows that no figures were filled in.
                    QCOMPARE(row.producers, QStringList{ row.building });
                    QCOMPARE(row.buff, 1);
                    QCOMPARE(row.demand, 0);
                    QVERIFY(row.uses.isEmpty());
                }
                // The message closes the circle by repeating its first good, as in Ahorn → Birke →
                // Ahorn, whereas the rows hold each good once. The last name is therefore cut off
                // before comparing.
                QCOMPARE(goods, named.mid(0, named.size() - 1));
            }
        }
    }

    // Each cycle leaves 9 of its 10 water, so the cycles are the quantity divided by 9, rounded
    // up, and the demand is the quantity plus one per cycle.
    void buildingThatUsesItsOwnGood_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("cycles");
        QTest::addColumn<qint64>("demand");

        // A well makes 10 water a cycle and takes 1 of it back.
        QTest::newRow("90") << qint64(90) << qint64(10) << qint64(100);
        // Ten cycles make 100, but 91 for the target and 10 for the well are 101. The eleventh
        // cycle itself takes one more, so the demand is 102 against 110 produced.
        QTest::newRow("91") << qint64(91) << qint64(11) << qint64(102);
        // Even a single piece costs one taken back: the demand is 2, which one cycle covers.
        QTest::newRow("1") << qint64(1) << qint64(1) << qint64(2);
    }

    // The well's own use must not give Wasser a second row. Eimer is taken once per cycle, so its
    // demand repeats the cycle count and shows that further ingredients follow the raised number
    // of cycles.
    void buildingThatUsesItsOwnGood()
    {
        QFETCH(qint64, quantity);
        QFETCH(qint64, cycles);
        QFETCH(qint64, demand);
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("10"),
                QStringLiteral("Wasser"), QStringLiteral("1"), QStringLiteral("Eimer"), QStringLiteral("1")) });
        const ChainResult result = compute(catalogue, QStringLiteral("Wasser"), quantity);
        QCOMPARE(goodsOf(result), (QStringList{ QStringLiteral("Wasser"), QStringLiteral("Eimer") }));
        QCOMPARE(result.rows.at(0).cycles, cycles);
        QCOMPARE(result.rows.at(0).demand, demand);
        QCOMPARE(result.rows.at(0).produced, cycles * 10);
        QCOMPARE(result.rows.at(1).demand, cycles);
    }

    // Marks a good as in stock and checks that everything needed just for making it disappears,
    // while a good that is also used elsewhere stays with a smaller demand. Wasser is that shared
    // good: the bakery and the field both take it.
    void stockCutsABranch()
    {
        // Bread from flour and water; flour from grain, grain from seed and water.
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("1"), QStringLiteral("Mehl"),
                  QStringLiteral("2"), QStringLiteral("Wasser"), QStringLiteral("1")),
                building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("1"), QStringLiteral("Korn"),
                    QStringLiteral("3")),
                building(QStringLiteral("Feld"), QStringLiteral("Korn"), QStringLiteral("1"), QStringLiteral("Saatgut"),
                    QStringLiteral("1"), QStringLiteral("Wasser"), QStringLiteral("2")),
                building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("5"),
                    QStringLiteral("Eimer"), QStringLiteral("1")) });

        // 10 Brot need 20 Mehl, those 60 Korn, and the field takes 2 Wasser for each. The rows are
        // expected by steps from the target: Mehl and Wasser one step away, Korn and Eimer two,
        // Saatgut three.
        const ChainResult whole = compute(catalogue, QStringLiteral("Brot"), 10);
        QCOMPARE(goodsOf(whole),
            (QStringList{ QStringLiteral("Brot"), QStringLiteral("Mehl"), QStringLiteral("Wasser"),
                QStringLiteral("Korn"), QStringLiteral("Eimer"), QStringLiteral("Saatgut") }));
        QCOMPARE(rowOf(whole, QStringLiteral("Wasser")).demand, 10 + 2 * 60);

        // With Mehl in stock, Korn and Saatgut drop out, and so do their 120 Wasser. The remaining
        // 10 for the bakery need 2 cycles of 5. Mehl now stands behind Wasser, as goods that are
        // not produced follow the produced ones at the same distance.
        const ChainResult cut = compute(catalogue, QStringLiteral("Brot"), 10, {}, { QStringLiteral("Mehl") });
        QCOMPARE(goodsOf(cut),
            (QStringList{
                QStringLiteral("Brot"), QStringLiteral("Wasser"), QStringLiteral("Mehl"), QStringLiteral("Eimer") }));
        const ChainRow &mehl = rowOf(cut, QStringLiteral("Mehl"));
        // The row stays, since the user has to know how much to take from stock: 10 Brot at 2 each
        // are 20. Nothing is made for it, so cycles and produced are 0.
        QCOMPARE(mehl.kind, Kind::Stock);
        QCOMPARE(mehl.demand, 20);
        QCOMPARE(mehl.cycles, 0);
        QCOMPARE(mehl.produced, 0);
        QCOMPARE(rowOf(cut, QStringLiteral("Wasser")).demand, 10);
        QCOMPARE(rowOf(cut, QStringLiteral("Wasser")).cycles, 2);

        // The target is always produced, even when it is marked as in stock.
        const ChainResult target = compute(catalogue, QStringLiteral("Mehl"), 4, {}, { QStringLiteral("Mehl") });
        QCOMPARE(target.rows.at(0).kind, Kind::Produced);
        // One Mehl per cycle makes 4 cycles for 4, just as if it were not marked. Its ingredients
        // are worked out as usual.
        QCOMPARE(target.rows.at(0).cycles, 4);
    }

    // The expected figures follow three steps: cycles are 100 / (2 * level * buff) rounded up,
    // flour is 3 * level * cycles, and the time is 150 seconds for each round of cycles, the
    // cycles being shared out among the buildings and rounded up. A choice is written as building,
    // level, buff, number of buildings.
    void levelBuffAndCount_data()
    {
        QTest::addColumn<ChainChoice>("choice");
        QTest::addColumn<qint32>("level");
        QTest::addColumn<qint64>("cycles");
        QTest::addColumn<qint64>("flour");
        QTest::addColumn<qint64>("seconds");

        // 2 Brot per cycle and level from 3 Mehl per level, 2:30 a cycle, highest level 3.
        QTest::newRow("defaults: highest level") << ChainChoice{} << 3 << qint64(17) << qint64(153) << qint64(17 * 150);
        QTest::newRow("level 1") << ChainChoice{ {}, 1 } << 1 << qint64(50) << qint64(150) << qint64(50 * 150);
        QTest::newRow("level 2") << ChainChoice{ {}, 2 } << 2 << qint64(25) << qint64(150) << qint64(25 * 150);
        // The buff doubles the bread but not the flour: 4 a cycle give 25 cycles, which take 75
        // instead of 150 flour.
        QTest::newRow("level 1, 2-fach: less flour")
            << ChainChoice{ {}, 1, 2 } << 1 << qint64(25) << qint64(75) << qint64(25 * 150);
        QTest::newRow("level 1, 5-fach") << ChainChoice{ {}, 1, 5 } << 1 << qint64(10) << qint64(30)
                                         << qint64(10 * 150);
        // Three buildings share 50 cycles, so the busiest works 17 of them. More buildings shorten
        // the time and leave cycles and flour alone.
        QTest::newRow("level 1, 3 buildings")
            << ChainChoice{ {}, 1, 1, 3 } << 1 << qint64(50) << qint64(150) << qint64(17 * 150);
        // 2 * 2 * 4 = 16 Brot a cycle give 7 cycles and 7 * 6 = 42 flour. With more buildings than
        // cycles, all run at once and the time is that of one cycle, 150 seconds, not a fraction
        // of it.
        QTest::newRow("level 2, 4-fach, 99 buildings")
            << ChainChoice{ {}, 2, 4, 99 } << 2 << qint64(7) << qint64(42) << qint64(150);
        QTest::newRow("a level the building lacks: highest")
            << ChainChoice{ {}, 7 } << 3 << qint64(17) << qint64(153) << qint64(17 * 150);
    }

    // Works through one bakery with a single ingredient, so each effect of level, buff and number
    // of buildings can be read off two rows.
    void levelBuffAndCount()
    {
        QFETCH(ChainChoice, choice);
        QFETCH(qint32, level);
        QFETCH(qint64, cycles);
        QFETCH(qint64, flour);
        QFETCH(qint64, seconds);
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("2"), QStringLiteral("Mehl"),
                QStringLiteral("3"), {}, {}, QStringLiteral("3"), QStringLiteral("2:30")) });
        const ChainResult result
            = compute(catalogue, QStringLiteral("Brot"), 100, { { QStringLiteral("Brot"), choice } });
        const ChainRow &brot = result.rows.at(0);
        // The levels on offer stay 1 to 3 whatever was chosen, also when the chosen one does not
        // exist.
        QCOMPARE(calc::levelTexts(brot.firstLevel, brot.highestLevel),
            (QStringList{ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
        QCOMPARE(brot.level, level);
        QCOMPARE(brot.cycles, cycles);
        // Uses the level and buff of the row, not those of the choice, so the row has to report
        // what was really counted with.
        QCOMPARE(brot.produced, cycles * 2 * level * brot.buff);
        QVERIFY(brot.seconds.has_value());
        QCOMPARE(*brot.seconds, seconds);
        QCOMPARE(result.rows.at(1).demand, flour);
        // The position of the row with the longest time. Mehl is raw and takes no time, so it is
        // the bakery at 0.
        QCOMPARE(result.longest, 0);
    }

    // When several buildings make a good, the first in the catalogue is taken unless a choice
    // names another. Changing the building changes which goods the chain contains, not just its
    // figures.
    void severalProducers()
    {
        const ChainCatalogue catalogue({ building(QStringLiteral("Sägewerk"), QStringLiteral("Bretter"),
                                             QStringLiteral("1"), QStringLiteral("Baumstamm"), QStringLiteral("2")),
            building(QStringLiteral("Zimmerei"), QStringLiteral("Bretter"), QStringLiteral("2"),
                QStringLiteral("Baumstamm"), QStringLiteral("1"), QStringLiteral("Leim"), QStringLiteral("1"),
                QStringLiteral("2"), QStringLiteral("5:15")),
            building(QStringLiteral("Leimsiederei"), QStringLiteral("Leim"), QStringLiteral("3"),
                QStringLiteral("Knochen"), QStringLiteral("1")) });
        // The Sägewerk makes 1 from 2, so 10 Bretter need 20 Baumstamm. Leim is missing from the
        // rows because just the Zimmerei, which is not chosen, takes it.
        const ChainResult first = compute(catalogue, QStringLiteral("Bretter"), 10);
        QCOMPARE(first.rows.at(0).producers, (QStringList{ QStringLiteral("Sägewerk"), QStringLiteral("Zimmerei") }));
        QCOMPARE(first.rows.at(0).building, QStringLiteral("Sägewerk"));
        QCOMPARE(goodsOf(first), (QStringList{ QStringLiteral("Bretter"), QStringLiteral("Baumstamm") }));
        QCOMPARE(first.rows.at(1).demand, 20);

        // At its highest level 2 the Zimmerei makes 4 a cycle, so 10 Bretter take 3 cycles of
        // 5:15, or 315 seconds each. Both ingredients come to 1 * 2 * 3 = 6. Leim is listed first
        // although it is the second ingredient, because it is produced: 2 cycles of 3, taking 2
        // Knochen.
        const ChainResult second = compute(catalogue, QStringLiteral("Bretter"), 10,
            { { QStringLiteral("Bretter"), ChainChoice{ QStringLiteral("Zimmerei") } } });
        QCOMPARE(second.rows.at(0).building, QStringLiteral("Zimmerei"));
        QCOMPARE(second.rows.at(0).level, 2);
        QCOMPARE(second.rows.at(0).cycles, 3);
        QCOMPARE(second.rows.at(0).seconds, std::optional<qint64>(3 * 315));
        QCOMPARE(goodsOf(second),
            (QStringList{ QStringLiteral("Bretter"), QStringLiteral("Leim"), QStringLiteral("Baumstamm"),
                QStringLiteral("Knochen") }));
        QCOMPARE(rowOf(second, QStringLiteral("Baumstamm")).demand, 6);
        QCOMPARE(rowOf(second, QStringLiteral("Leim")).demand, 6);
        QCOMPARE(rowOf(second, QStringLiteral("Leim")).cycles, 2);
        QCOMPARE(rowOf(second, QStringLiteral("Knochen")).demand, 2);

        // A stored choice may name a building that does not make the good. It is treated like no
        // choice, and the first producer is used instead of refusing the chain.
        const ChainResult unknown = compute(catalogue, QStringLiteral("Bretter"), 10,
            { { QStringLiteral("Bretter"), ChainChoice{ QStringLiteral("Abriss") } } });
        QCOMPARE(unknown.rows.at(0).building, QStringLiteral("Sägewerk"));
    }

    // The longest time belongs to one row, not to the sum of the rows. The mill takes 2 cycles of
    // 12:30, which is 1500 seconds against the bakery's 120.
    void longestTime()
    {
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("1"), QStringLiteral("Mehl"),
                  QStringLiteral("1"), QStringLiteral("Salz"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("1:00")),
                building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("1"), {}, {}, {}, {},
                    QStringLiteral("1"), QStringLiteral("12:30")),
                building(QStringLiteral("Saline"), QStringLiteral("Salz"), QStringLiteral("1"), {}, {}, {}, {},
                    QStringLiteral("1"), QStringLiteral("zwölf")) });
        const ChainResult result = compute(catalogue, QStringLiteral("Brot"), 2);
        QCOMPARE(result.rows.at(0).seconds, std::optional<qint64>(120));
        QCOMPARE(result.rows.at(1).seconds, std::optional<qint64>(1500));
        // A cycle time that cannot be read leaves the row without a time. It neither stops the
        // calculation nor takes part in the search for the longest, unlike a faulty count, which
        // makes a building unusable.
        QVERIFY(!result.rows.at(2).seconds.has_value());
        QCOMPARE(result.longest, 1);
    }

    // The text is minutes and seconds, not hours and minutes: 12:30 is 750 seconds. Minutes may go
    // beyond 59, as in 120:00. In the table, -1 means that there is no value.
    void storedCycleSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("12:30") << QStringLiteral("12:30") << qint64(750);
        QTest::newRow("0:05") << QStringLiteral("0:05") << qint64(5);
        QTest::newRow("120:00") << QStringLiteral("120:00") << qint64(7200);
        // What is refused: a missing part, seconds with one or three digits, seconds of 60 or
        // more, signs on either side and letters. A parser that merely split the text and
        // converted both halves would let "5:5" and "5:+3" through.
        for (const char *bad : { "", "5", "5:", "5:5", "5:60", ":30", "-1:30", "5:+3", "a:30", "5:300" })
            QTest::newRow(bad) << QString::fromLatin1(bad) << qint64(-1);
    }

    void storedCycleSeconds()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        // A valid time is not negative, so -1 cannot be mistaken for one and the optional can be
        // compared with a plain number.
        QCOMPARE(calc::storedCycleSeconds(text).value_or(-1), seconds);
    }

    // A minute begun counts in full, so that the chain never promises less time than it takes.
    void durationsRoundedUp_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        // No time gives an empty text, not "0 Minuten".
        QTest::newRow("none") << qint64(0) << qint64(0) << QString();
        QTest::newRow("a second") << qint64(1) << qint64(1) << QStringLiteral("1 Minute");
        QTest::newRow("a minute") << qint64(60) << qint64(1) << QStringLiteral("1 Minute");
        QTest::newRow("a minute and a second") << qint64(61) << qint64(2) << QStringLiteral("2 Minuten");
        // 4650 seconds are 77.5 minutes, rounded up to 78 before they are split into 1 hour and 18
        // minutes.
        QTest::newRow("77.5 minutes") << qint64(4650) << qint64(78) << QStringLiteral("1 Stunde 18 Minuten");
        // Rounding up comes before splitting: 1440 minutes are a full day, and the hours and
        // minutes that are zero are left out.
        QTest::newRow("a day less a second") << qint64(86399) << qint64(1440) << QStringLiteral("1 Tag");
        // The largest 64-bit number divided by 60 is 153722867280912930 with 7 left over, so one
        // more minute counts. Adding 59 before dividing would overflow, so the rounding has to be
        // done without it.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << qint64(153722867280912931)
                                 << QStringLiteral("106751991167300 Tage 15 Stunden 31 Minuten");
    }

    void durationsRoundedUp()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(calc::chainMinutes(seconds), minutes);
        QCOMPARE(calc::chainDurationText(seconds), text);
    }

    // Each row holds one building with a single fault and the message it must give. They all make
    // Schutt, because faultyBuildings reaches them through that good. Two kinds of fault are told
    // apart: text that is no usable number, which is quoted with its column, and numbers that can
    // be read but make no sense for a building.
    void faultyBuildings_data()
    {
        QTest::addColumn<ChainBuilding>("faulty");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("Ruine");
        const QString good = QStringLiteral("Schutt");
        const QString stone = QStringLiteral("Stein");
        const QString one = QStringLiteral("1");
        // Fills the common message for the building 'Ruine'. The caller adds the quotation marks
        // to the value, since a NULL is shown without them. Both parts go in with one call of arg,
        // so a percent sign in a value would not be taken for a placeholder.
        const auto invalid = [](const char *column, const char *shown) {
            return QStringLiteral("Ungültiger Wert in der Datenbank: %1 = %2 (Produktionsgebäude 'Ruine')")
                .arg(QLatin1String(column), QString::fromUtf8(shown));
        };
        // Zero is a readable number, so it does not get the message about an invalid value but one
        // of its own: a building that makes nothing per cycle cannot cover any demand.
        QTest::newRow("no goods") << building(name, good, QStringLiteral("0"))
                                  << QStringLiteral("'Ruine' hat keine gültige Anzahl Waren pro Zyklus.");
        QTest::newRow("goods not a number")
            << building(name, good, QStringLiteral("viele")) << invalid("prodgut_anzahl", "'viele'");
        // A null string stands for NULL in the database and is shown as that word, not as quoted
        // text.
        QTest::newRow("goods NULL") << building(name, good, QString()) << invalid("prodgut_anzahl", "NULL");
        QTest::newRow("goods empty") << building(name, good, QStringLiteral("")) << invalid("prodgut_anzahl", "''");
        QTest::newRow("goods negative") << building(name, good, QStringLiteral("-1"))
                                        << invalid("prodgut_anzahl", "'-1'");
        QTest::newRow("no level") << building(name, good, one, {}, {}, {}, {}, QStringLiteral("0"))
                                  << QStringLiteral("'Ruine' hat keine Ausbaustufe.");
        // The levels of this building start at 5, so a highest level of 4 leaves it without one,
        // while the same number is fine for other buildings.
        QTest::newRow("castle below level 5") << building(QStringLiteral("Märchenschloss"), good, one, {}, {}, {}, {},
            QStringLiteral("4")) << QStringLiteral("'Märchenschloss' hat keine Ausbaustufe.");
        // Every value the chain reads is a whole number in range or named with its building.
        for (const char *count :
            { "zwei", "2.5", "2,5", "2147483648", "-3000000000", "9223372036854775807", "-2", " 2" }) {
            // The tag is built from temporaries that end with the statement. That works because
            // newRow keeps its own copy of the text.
            QTest::newRow(qPrintable(QStringLiteral("ingredient 1: %1").arg(QLatin1String(count))))
                << building(name, good, one, stone, QString::fromLatin1(count))
                << invalid("zutat1_anzahl", qPrintable(QLatin1Char('\'') + QLatin1String(count) + QLatin1Char('\'')));
        }
        QTest::newRow("ingredient 1: NULL")
            << building(name, good, one, stone, QString()) << invalid("zutat1_anzahl", "NULL");
        // The first ingredient is valid here, so the message has to come from the second one and
        // name its column.
        QTest::newRow("ingredient 2: zwei") << building(name, good, one, stone, one, QStringLiteral("Sand"),
            QStringLiteral("zwei")) << invalid("zutat2_anzahl", "'zwei'");
        // 2147483648 is one more than a signed 32-bit number holds. It has to be refused as it
        // stands, not wrapped round to a negative level.
        for (const char *level : { "2147483648", "zehn", "-3", "1.5" }) {
            QTest::newRow(qPrintable(QStringLiteral("max_stufen %1").arg(QLatin1String(level))))
                << building(name, good, one, {}, {}, {}, {}, QString::fromLatin1(level))
                << invalid("max_stufen", qPrintable(QLatin1Char('\'') + QLatin1String(level) + QLatin1Char('\'')));
        }
        QTest::newRow("max_stufen NULL") << building(name, good, one, {}, {}, {}, {}, QString())
                                         << invalid("max_stufen", "NULL");
        // The number can be read and fits, yet it is above the highest level the chain accepts, so
        // it has a message of its own with the number unquoted.
        QTest::newRow("highest level too high")
            << building(name, good, one, {}, {}, {}, {}, QStringLiteral("10001"))
            << QStringLiteral(
                   "Die höchste Ausbaustufe 10001 in der Datenbank ist zu groß (Produktionsgebäude 'Ruine')");
        // Values and names are cut after 40 characters, as the picks cut them.
        QTest::newRow("long value and name")
            << building(QString(50, u'R'), good, one, stone, QString(50, u'x'))
            << QStringLiteral("Ungültiger Wert in der Datenbank: zutat1_anzahl = '%1…' (Produktionsgebäude '%2…')")
                   .arg(QString(40, u'x'), QString(40, u'R'));
    }

    // Checks that a fault is found when the building is needed further down the chain, not just
    // when it makes the target. Schutt has no other producer in this catalogue, so the chain
    // cannot avoid the faulty one.
    void faultyBuildings()
    {
        QFETCH(ChainBuilding, faulty);
        QFETCH(QString, message);
        // The faulty building is reached as an ingredient, one step below the target.
        const ChainCatalogue catalogue({ building(QStringLiteral("Lager"), QStringLiteral("Ware"), QStringLiteral("1"),
                                             QStringLiteral("Schutt"), QStringLiteral("1")),
            faulty });
        QCOMPARE(failureOf([&] { compute(catalogue, QStringLiteral("Ware"), 1); }), message);
    }

    // A fault in one building does not stop the chain as long as another one makes the same good.
    // The fault is reported beside the result instead of being thrown.
    void faultyProducerLeftOut()
    {
        // The faulty mill comes first in the database; the windmill makes flour all the same.
        const ChainBuilding faulty = building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("1"),
            QStringLiteral("Korn"), QStringLiteral("zwei"));
        const ChainBuilding windmill = building(QStringLiteral("Windmühle"), QStringLiteral("Mehl"),
            QStringLiteral("2"), QStringLiteral("Korn"), QStringLiteral("3"));
        const ChainBuilding bakery = building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("1"),
            QStringLiteral("Mehl"), QStringLiteral("4"));
        const QString message
            = QStringLiteral("Ungültiger Wert in der Datenbank: zutat1_anzahl = 'zwei' (Produktionsgebäude 'Mühle')");

        // 5 Brot need 20 Mehl; the windmill makes 2 a cycle, so 10 cycles take 30 Korn. The faulty
        // mill is not offered among the producers, but its message and its name are kept in two
        // lists, so the user learns why it is absent.
        const ChainResult result = compute(ChainCatalogue({ faulty, windmill, bakery }), QStringLiteral("Brot"), 5);
        const ChainRow &mehl = rowOf(result, QStringLiteral("Mehl"));
        QCOMPARE(mehl.producers, QStringList{ QStringLiteral("Windmühle") });
        QCOMPARE(mehl.building, QStringLiteral("Windmühle"));
        QCOMPARE(mehl.cycles, 10);
        QCOMPARE(rowOf(result, QStringLiteral("Korn")).demand, 30);
        QCOMPARE(result.skipped, QStringList{ message });
        QCOMPARE(result.skippedBuildings, QStringList{ QStringLiteral("Mühle") });

        // A choice of the faulty one takes the valid one.
        const ChainResult chosen = compute(ChainCatalogue({ faulty, windmill, bakery }), QStringLiteral("Brot"), 5,
            { { QStringLiteral("Mehl"), ChainChoice{ QStringLiteral("Mühle") } } });
        QCOMPARE(rowOf(chosen, QStringLiteral("Mehl")).building, QStringLiteral("Windmühle"));

        // Without a valid producer the good cannot be made: the first fault is the message.
        QCOMPARE(failureOf([&] { compute(ChainCatalogue({ faulty, bakery }), QStringLiteral("Brot"), 5); }), message);
        // Without faults, nothing is left out.
        QVERIFY(compute(ChainCatalogue({ windmill, bakery }), QStringLiteral("Brot"), 5).skipped.isEmpty());
    }

    // Choices refer to buildings by name, so producers of one good need distinct names. Each name
    // handed out has to lead back to exactly its own row of the catalogue.
    void producersWithTheSameName()
    {
        // Two rows named "Mühle" make flour, the second twice as much a cycle; a third
        // building really is called "Mühle (2)".
        const ChainCatalogue catalogue({ building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("1"),
                                             QStringLiteral("Korn"), QStringLiteral("1")),
            building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("2"), QStringLiteral("Korn"),
                QStringLiteral("1")),
            building(QStringLiteral("Mühle (2)"), QStringLiteral("Mehl"), QStringLiteral("5"), QStringLiteral("Korn"),
                QStringLiteral("1")),
            building(QStringLiteral("Mühle"), QStringLiteral("Mehl"), QStringLiteral("10"), QStringLiteral("Korn"),
                QStringLiteral("1")) });
        // The second "Mühle" cannot become "Mühle (2)", as a real building has that name, so it
        // gets the next free number, 3, and the last one gets 4. The names stand in the order of
        // the catalogue, not sorted by number.
        const QStringList names = { QStringLiteral("Mühle"), QStringLiteral("Mühle (3)"), QStringLiteral("Mühle (2)"),
            QStringLiteral("Mühle (4)") };
        QCOMPARE(catalogue.producerNames(QStringLiteral("Mehl")), names);
        QCOMPARE(compute(catalogue, QStringLiteral("Mehl"), 20).rows.at(0).producers, names);

        // 20 Mehl at 1, 2, 5 and 10 a cycle. The four outputs differ, so the cycle count proves
        // which building was really used and not merely which name was returned.
        const qint64 cycles[] = { 20, 10, 4, 2 };
        for (int i = 0; i < 4; ++i) {
            // The row is copied, because the result it belongs to is a temporary that is gone
            // after this statement.
            const ChainRow row = compute(
                catalogue, QStringLiteral("Mehl"), 20, { { QStringLiteral("Mehl"), ChainChoice{ names[i] } } })
                                     .rows.at(0);
            QCOMPARE(row.building, names[i]);
            QCOMPARE(row.cycles, cycles[i]);
        }
    }

    // Loops that do have a solution, but a far-off one. Raising the cycles pass by pass would gain
    // about one cycle a pass and need around a million passes, so these rows also check that the
    // calculation gets there in reasonable time.
    void loopThatBarelyGains_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("used");
        QTest::addColumn<qint64>("firstCycles");
        QTest::addColumn<qint64>("secondCycles");

        // Ahorn: 1000 from `used` Birke; Birke: `made` from 1000 Ahorn. Every whole number of
        // Ahorn cycles below `made` needs as many Birke cycles, whose Ahorn use leaves none
        // over for the target.
        QTest::newRow("2 goods, 999,999 / 1,000,000")
            << 2 << QStringLiteral("1000000") << QStringLiteral("999999") << qint64(1'000'000) << qint64(999'999);
        QTest::newRow("2 goods, 1,999,999 / 2,000,000")
            << 2 << QStringLiteral("2000000") << QStringLiteral("1999999") << qint64(2'000'000) << qint64(1'999'999);
        QTest::newRow("500 goods") << 500 << QStringLiteral("1000000") << QStringLiteral("999999") << qint64(1'000'000)
                                   << qint64(999'999);
    }

    // Builds a ring from the two goods of the data row and as many one-for-one goods as are asked
    // for, then checks the first two cycle counts and that each row covers its demand.
    void loopThatBarelyGains()
    {
        QFETCH(int, goods);
        QFETCH(QString, made);
        QFETCH(QString, used);
        QFETCH(qint64, firstCycles);
        QFETCH(qint64, secondCycles);
        // Good 0 from good 1, good 1 from good 2 ..., the last from good 0; beyond the first
        // two, 1 from 1.
        QList<ChainBuilding> buildings;
        for (int i = 0; i < goods; ++i) {
            const QString out = i == 0 ? QStringLiteral("1000") : i == 1 ? made : QStringLiteral("1");
            const QString use = i == 0 ? used : i == 1 ? QStringLiteral("1000") : QStringLiteral("1");
            // The remainder closes the ring: the last good is made from good 0. With two goods,
            // good 1 takes good 0 directly and no filler is added.
            buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), out,
                QStringLiteral("Gut %1").arg((i + 1) % goods), use);
        }
        const ChainResult result = compute(ChainCatalogue(buildings), QStringLiteral("Gut 0"), 1);
        QCOMPARE(result.rows.size(), goods);
        QCOMPARE(result.rows.at(0).cycles, firstCycles);
        QCOMPARE(result.rows.at(1).cycles, secondCycles);
        for (const ChainRow &row : result.rows)
            QVERIFY2(row.produced >= row.demand, qPrintable(row.good));
    }

    // Small generated chains full of loops, checked against the plain rule: raise every good's
    // cycles until each covers what it is needed for, one pass at a time from none. That ends
    // in the least whole cycles; where it does not end, the chain must fail.
    void leastWholeCyclesOfGeneratedLoops()
    {
        // The fixed seed gives the same chains on each run, so a failing round can be repeated by
        // its number.
        std::mt19937 random(20240611);
        int solved = 0;
        for (int round = 0; round < 400; ++round) {
            const int goods = 2 + int(random() % 5);
            // Gives a whole number from 1 to most as text. Zero does not occur, as a building with
            // zero goods per cycle would fail for another reason than its loop.
            const auto number = [&](int most) { return QString::number(1 + random() % most); };
            QList<ChainBuilding> buildings;
            for (int i = 0; i < goods; ++i) {
                // The first ingredient is the next good round the ring, so each chain is a loop
                // through all of its goods, and all of them get a row. The second is raw in about
                // a third of cases, otherwise a good picked at random, which may be the building's
                // own or the same as the first.
                const QString first = QStringLiteral("Gut %1").arg((i + 1) % goods);
                const QString second
                    = random() % 3 == 0 ? QStringLiteral("Rohstoff") : QStringLiteral("Gut %1").arg(random() % goods);
                // Makes 1 to 9 pieces from 1 to 4 of each ingredient, at a highest level of 1 to
                // 3. Some loops gain and some lose, so both outcomes are met.
                buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), number(9),
                    first, number(4), second, number(4), number(3));
            }
            const qint64 quantity = 1 + random() % 1000;
            const ChainCatalogue catalogue(buildings);
            // The comparison value comes from a plain method that shares no code with the
            // calculation under test, apart from the catalogue's list of buildings.
            const std::optional<QHash<QString, qint64>> expected = stepByStep(catalogue, quantity);
            ChainResult result;
            const QString failure = failureOf([&] { result = compute(catalogue, QStringLiteral("Gut 0"), quantity); });
            const QByteArray what = QByteArray("round ") + QByteArray::number(round);
            if (!expected) {
                // Both wordings of the refusal contain this word, so the check accepts either but
                // not a failure for another reason, such as a result that is too large.
                QVERIFY2(failure.contains(QStringLiteral("verbraucht")), what.constData());
                continue;
            }
            QVERIFY2(failure.isEmpty(), qPrintable(QString::fromLatin1(what) + QLatin1Char(' ') + failure));
            ++solved;
            // Compares the exact least cycles, not merely that the demand is covered: a solution
            // with a cycle too many would be just as wrong.
            for (const ChainRow &row : result.rows) {
                if (row.kind == Kind::Produced)
                    QCOMPARE(row.cycles, expected->value(row.good));
            }
        }
        // Guards the test itself. If changed limits made nearly all chains unsolvable, the
        // comparison above would hardly run and the test would still look passed.
        QVERIFY(solved > 100);
    }

    // Which loop is named when a chain has several, and how a long one is shortened. In each
    // catalogue the first building must make the target, since the table has no column for it.
    void loopMessages_data()
    {
        QTest::addColumn<ChainCatalogue>("catalogue");
        QTest::addColumn<QString>("message");

        // Ahorn needs Birke and Eiche; Birke gives back more Ahorn than it took, Eiche less.
        QTest::newRow("the losing one of two loops")
            << ChainCatalogue(
                   { building(QStringLiteral("Ahornhof"), QStringLiteral("Ahorn"), QStringLiteral("2"),
                         QStringLiteral("Birke"), QStringLiteral("1"), QStringLiteral("Eiche"), QStringLiteral("1")),
                       building(QStringLiteral("Birkenhof"), QStringLiteral("Birke"), QStringLiteral("1"),
                           QStringLiteral("Ahorn"), QStringLiteral("1")),
                       building(QStringLiteral("Eichenhof"), QStringLiteral("Eiche"), QStringLiteral("1"),
                           QStringLiteral("Ahorn"), QStringLiteral("3")) })
            << QStringLiteral("Die Kette Ahorn → Eiche → Ahorn verbraucht mehr, als sie herstellt.");
        // Each loop alone makes more than it uses; both together use up 6 of every 5 made.
        QTest::newRow("two loops only together")
            << ChainCatalogue(
                   { building(QStringLiteral("Ahornhof"), QStringLiteral("Ahorn"), QStringLiteral("5"),
                         QStringLiteral("Birke"), QStringLiteral("1"), QStringLiteral("Eiche"), QStringLiteral("1")),
                       building(QStringLiteral("Birkenhof"), QStringLiteral("Birke"), QStringLiteral("1"),
                           QStringLiteral("Ahorn"), QStringLiteral("3")),
                       building(QStringLiteral("Eichenhof"), QStringLiteral("Eiche"), QStringLiteral("1"),
                           QStringLiteral("Ahorn"), QStringLiteral("3")) })
            << QStringLiteral("Die Kette Ahorn → Birke → Ahorn verbraucht mindestens so viel, wie sie herstellt.");
        // A ring in which each good is made one from one, except that good 7 takes 2. One round
        // therefore uses 2 for each 1 made, wherever it starts.
        QList<ChainBuilding> ring;
        for (int i = 0; i < 500; ++i) {
            ring << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), QStringLiteral("1"),
                QStringLiteral("Gut %1").arg((i + 1) % 500), i == 7 ? QStringLiteral("2") : QStringLiteral("1"));
        }
        // Two goods are written out and the other 498 are counted, so a message stays readable
        // whatever the length of the loop.
        QTest::newRow("500 goods") << ChainCatalogue(ring)
                                   << QStringLiteral(
                                          "Die Kette Gut 0 → Gut 1 → … (498 weitere) → Gut 0 verbraucht mehr, als sie "
                                          "herstellt.");
    }

    void loopMessages()
    {
        QFETCH(ChainCatalogue, catalogue);
        QFETCH(QString, message);
        // The good of the first building is the target, which is why the order of the buildings in
        // the table matters.
        const QString target = catalogue.buildings().constFirst().good;
        QCOMPARE(failureOf([&] { compute(catalogue, target, 1); }), message);
        QCOMPARE(failureOf([&] { calc::computeChainPerHour(catalogue, target, 1, {}, {}); }), message);
    }

    // Checks that the calculation asks its callback more than once and gives up by throwing
    // ChainCancelled instead of returning half a result.
    void cancelled()
    {
        int asked = 0;
        // Says no the first time and yes from the second call on. A calculation that asked just
        // once at the start would run to its end and fail this test.
        const auto cancel = [&asked] { return ++asked > 1; };
        // Each good is made 2 from 1, so the loop gains and the chain has a solution. The
        // cancelled run therefore ends because of the callback, not because the loop is refused.
        QList<ChainBuilding> ring;
        for (int i = 0; i < 50; ++i) {
            ring << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), QStringLiteral("2"),
                QStringLiteral("Gut %1").arg((i + 1) % 50), QStringLiteral("1"));
        }
        bool thrown = false;
        try {
            calc::computeChain(ChainCatalogue(ring), QStringLiteral("Gut 0"), 10, {}, {}, cancel);
        } catch (const calc::ChainCancelled &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(asked >= 2);
        // Not cancelled, the same computation goes through.
        QCOMPARE(calc::computeChain(ChainCatalogue(ring), QStringLiteral("Gut 0"), 10, {}, {}, [] { return false; })
                     .rows.size(),
            50);
    }

    // The time has to be refused when it does not fit into 64 bits, instead of wrapping round. The
    // message names the building, the cycles and the stored cycle time.
    void timeTooLong()
    {
        // 2,000,000,000 cycles of almost 2^31 minutes each.
        const ChainCatalogue catalogue({ building(QStringLiteral("Uhrwerk"), QStringLiteral("Zeit"),
            QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("1"), QStringLiteral("2147483647:59")) });
        // One cycle is about 1.3e11 seconds; times 2e9 that is about 2.6e20, beyond the 9.2e18 a
        // signed 64-bit number holds. Two cycles with the same building fit, so the long cycle
        // time alone is no fault.
        QCOMPARE(failureOf([&] { compute(catalogue, QStringLiteral("Zeit"), 2'000'000'000); }),
            QStringLiteral("Die Laufzeit von 'Uhrwerk' ist zu groß: 2000000000 Zyklen zu je '2147483647:59'"));
        QCOMPARE(compute(catalogue, QStringLiteral("Zeit"), 2).rows.at(0).seconds,
            std::optional<qint64>(2 * (2147483647LL * 60 + 59)));
    }

    // A demand of -1 in the table stands for a refusal, as a real demand is not negative.
    void limitOf64Bits_data()
    {
        QTest::addColumn<bool>("oreIsMade");
        QTest::addColumn<qint64>("demand");

        // 2,000,000,000 Gold, one a cycle, each cycle taking 2,000,000,000 Erz: 4e18 fits.
        // When the ore is made from 2,000,000,000 Stein a piece, the stone does not.
        QTest::newRow("4e18 fits") << false << qint64(4'000'000'000'000'000'000);
        QTest::newRow("8e27 does not") << true << qint64(-1);
    }

    // Multiplies by 2,000,000,000 at each step down the chain, so one step fits and the second
    // does not. The count itself is still a valid 32-bit number, so the refusal comes from the
    // product and not from reading the building.
    void limitOf64Bits()
    {
        QFETCH(bool, oreIsMade);
        QFETCH(qint64, demand);
        QList<ChainBuilding> buildings = { building(QStringLiteral("Goldschmiede"), QStringLiteral("Gold"),
            QStringLiteral("1"), QStringLiteral("Erz"), QStringLiteral("2000000000")) };
        if (oreIsMade) {
            buildings << building(QStringLiteral("Mine"), QStringLiteral("Erz"), QStringLiteral("1"),
                QStringLiteral("Stein"), QStringLiteral("2000000000"));
        }
        const ChainCatalogue catalogue(buildings);
        // Kept as a lambda that returns the result, so that it can be run for its message in one
        // case and for its value in the other.
        const auto calculation = [&] { return compute(catalogue, QStringLiteral("Gold"), 2'000'000'000); };
        if (demand < 0) {
            QCOMPARE(failureOf(calculation), QStringLiteral("Das Ergebnis ist zu groß"));
            return;
        }
        QCOMPARE(calculation().rows.at(1).demand, demand);
    }

    // 1000 for the target and 1 that the last good takes back give a demand of 1001, so 501
    // cycles. From there the need halves round the ring, 501, 251, 126, down to 1, and stays at 1
    // because a cycle cannot be split.
    void largeLoopInRationalNumbers()
    {
        // A ring of 60 goods in which each takes 1 of the next per 2 made, while the last
        // takes the first back: exact only with fractions of 2^60.
        QList<ChainBuilding> buildings;
        for (int i = 0; i < 60; ++i) {
            buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), QStringLiteral("2"),
                QStringLiteral("Gut %1").arg((i + 1) % 60), QStringLiteral("1"));
        }
        const ChainResult result = compute(ChainCatalogue(buildings), QStringLiteral("Gut 0"), 1000);
        QCOMPARE(result.rows.size(), 60);
        for (const ChainRow &row : result.rows) {
            QVERIFY(row.produced >= row.demand);
            // A surplus below the 2 pieces of one cycle means that one cycle fewer would not cover
            // the demand, so the cycles are the least possible.
            QVERIFY(row.produced - row.demand < 2 || row.cycles == 1);
        }
        QCOMPARE(result.rows.at(0).demand, 1001);
        QCOMPARE(result.rows.at(1).demand, 501);
    }

    // Rates per hour down a straight chain: Werkzeug from Eisen, Eisen from Erz. Needs and
    // cycles are rounded up to the hundredth, loads and what the buildings can make down.
    void perHourStraightChain_data()
    {
        // The lists hold hundredths, except that buildings are whole and the load is in
        // thousandths: 334 is 3.34 cycles, 166 is 16.6 % and 6000 is 60 pieces an hour. The needs
        // are listed for Werkzeug, Eisen and Erz in turn.
        QTest::addColumn<qint64>("perHour");
        QTest::addColumn<QString>("smithyTime");
        // Per produced good: cycles, buildings, load, capacity; then each good's need.
        QTest::addColumn<QList<qint64>>("werkzeug");
        QTest::addColumn<QList<qint64>>("eisen");
        QTest::addColumn<QList<qint64>>("needs");

        // 3 Werkzeug a cycle of 3:00 take 2 Eisen; 5 Eisen a cycle of 1:00 take 2 Erz.
        // 10 an hour: 10/3 cycles, a sixth of one smithy's hour; 20/3 Eisen, 4/3 cycles.
        QTest::newRow("10 an hour") << qint64(10) << QStringLiteral("3:00") << QList<qint64>{ 334, 1, 166, 6000 }
                                    << QList<qint64>{ 134, 1, 22, 30000 } << QList<qint64>{ 1000, 667, 267 };
        // 100 an hour: 33 1/3 cycles of 3 minutes, 1 2/3 hours of work: 2 smithies, 83.3 %.
        QTest::newRow("100 an hour") << qint64(100) << QStringLiteral("3:00") << QList<qint64>{ 3334, 2, 833, 12000 }
                                     << QList<qint64>{ 1334, 1, 222, 30000 } << QList<qint64>{ 10000, 6667, 2667 };
        // Exactly full: 60 cycles of one minute keep one smithy busy the whole hour.
        QTest::newRow("180 an hour, full")
            << qint64(180) << QStringLiteral("1:00") << QList<qint64>{ 6000, 1, 1000, 18000 }
            << QList<qint64>{ 2400, 1, 400, 30000 } << QList<qint64>{ 18000, 12000, 4800 };
        // One piece more than a full smithy makes: 60 1/3 cycles no longer fit into one building's
        // hour. The second building doubles the capacity to 360 and the load falls to 50.2 %,
        // since it is spread over both.
        QTest::newRow("181 an hour") << qint64(181) << QStringLiteral("1:00") << QList<qint64>{ 6034, 2, 502, 36000 }
                                     << QList<qint64>{ 2414, 1, 402, 30000 } << QList<qint64>{ 18100, 12067, 4827 };
    }

    // Runs the chain with a smithy whose cycle time comes from the table, while the smelter stays
    // at one minute. So a change in buildings or load of Werkzeug is due to the time, and the
    // needs depend on the rate alone.
    void perHourStraightChain()
    {
        QFETCH(qint64, perHour);
        QFETCH(QString, smithyTime);
        QFETCH(QList<qint64>, werkzeug);
        QFETCH(QList<qint64>, eisen);
        QFETCH(QList<qint64>, needs);
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Schmiede"), QStringLiteral("Werkzeug"), QStringLiteral("3"),
                  QStringLiteral("Eisen"), QStringLiteral("2"), {}, {}, QStringLiteral("1"), smithyTime),
                building(QStringLiteral("Hütte"), QStringLiteral("Eisen"), QStringLiteral("5"), QStringLiteral("Erz"),
                    QStringLiteral("2"), {}, {}, QStringLiteral("1"), QStringLiteral("1:00")) });
        const ChainResult result = calc::computeChainPerHour(catalogue, QStringLiteral("Werkzeug"), perHour, {}, {});
        QVERIFY(result.perHour);
        QCOMPARE(goodsOf(result),
            (QStringList{ QStringLiteral("Werkzeug"), QStringLiteral("Eisen"), QStringLiteral("Erz") }));
        for (int i = 0; i < 2; ++i) {
            const ChainRow &row = result.rows.at(i);
            const QList<qint64> &expected = i == 0 ? werkzeug : eisen;
            QCOMPARE(row.cycles, expected.at(0));
            QCOMPARE(row.buildings, std::optional<qint64>(expected.at(1)));
            QCOMPARE(row.loadPermille, expected.at(2));
            QCOMPARE(row.capacity, std::optional<qint64>(expected.at(3)));
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(result.rows.at(i).demand, needs.at(i));
        QCOMPARE(result.rows.at(0).forTarget, perHour * 100);
        QCOMPARE(result.rows.at(1).uses,
            (QList<ChainUse>{ { QStringLiteral("Werkzeug"), QStringLiteral("Schmiede"), needs.at(1) } }));
        // At a steady rate nothing ever finishes, so no row has the longest time and the position
        // is -1.
        QCOMPARE(result.longest, -1);
    }

    // A loop at a steady rate is one linear system, solved in fractions: 97 Proviant an hour
    // need exactly 25 cycles of Proviant, 10 of Brot and 3 of Wasser, where floating point
    // would leave a trace above them that rounding up turns into another hundredth.
    void perHourLoopExact_data()
    {
        // Cycles are listed for Proviant, Brot and Wasser, needs for those and Mehl, all in
        // hundredths. The last column is what the well takes of the Proviant.
        QTest::addColumn<qint64>("perHour");
        QTest::addColumn<QList<qint64>>("cycles");
        QTest::addColumn<QList<qint64>>("needs");
        QTest::addColumn<qint64>("waterForProvisions");

        // 25 cycles make 100 Proviant: 97 for the target and 3 for the 3 well cycles. They take 50
        // Brot, which is 10 cycles, and those take 30 Wasser and 20 Mehl. All figures are whole,
        // so the slightest excess would show as one hundredth more.
        QTest::newRow("97: whole") << qint64(97) << QList<qint64>{ 2500, 1000, 300 }
                                   << QList<qint64>{ 10000, 5000, 3000, 2000 } << qint64(300);
        // 20 an hour: 500/97 cycles of Proviant, 200/97 of Brot, 60/97 of Wasser.
        QTest::newRow("20: fractions") << qint64(20) << QList<qint64>{ 516, 207, 62 }
                                       << QList<qint64>{ 2062, 1031, 619, 413 } << qint64(62);
    }

    // Runs the provisions loop at a rate and checks cycles, needs and the split of Proviant
    // between the target and the well.
    void perHourLoopExact()
    {
        QFETCH(qint64, perHour);
        QFETCH(QList<qint64>, cycles);
        QFETCH(QList<qint64>, needs);
        QFETCH(qint64, waterForProvisions);
        const ChainResult result
            = calc::computeChainPerHour(provisionsLoop(), QStringLiteral("Proviant"), perHour, {}, {});
        QCOMPARE(goodsOf(result),
            (QStringList{ QStringLiteral("Proviant"), QStringLiteral("Brot"), QStringLiteral("Wasser"),
                QStringLiteral("Mehl") }));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(result.rows.at(i).cycles, cycles.at(i));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(result.rows.at(i).demand, needs.at(i));
        const ChainRow &proviant = result.rows.at(0);
        QCOMPARE(proviant.forTarget, perHour * 100);
        QCOMPARE(proviant.uses,
            (QList<ChainUse>{ { QStringLiteral("Wasser"), QStringLiteral("Brunnen"), waterForProvisions } }));
        // A minute a cycle: one building of each keeps up with ease.
        QCOMPARE(proviant.buildings, std::optional<qint64>(1));
        // 25 one-minute cycles fill 41.66 % of an hour and 500/97 fill 8.59 %. The load is rounded
        // down, giving 416 and 85, so a building is not shown as busier than it is.
        QCOMPARE(proviant.loadPermille, perHour == 97 ? 416 : 85);
    }

    // Buildings need a cycle time to be counted; one of 0:00 keeps up alone and idles.
    void perHourCycleTimes_data()
    {
        // Buildings and capacity are optional, because two cases have to be told apart: a cycle
        // that takes no time needs one building but has no limit to what it makes, while an
        // unreadable time leaves even the number of buildings unknown.
        QTest::addColumn<QString>("prodZeit");
        QTest::addColumn<std::optional<qint64>>("buildings");
        QTest::addColumn<qint64>("load");
        QTest::addColumn<std::optional<qint64>>("capacity");

        QTest::newRow("0:00") << QStringLiteral("0:00") << std::optional<qint64>(1) << qint64(0)
                              << std::optional<qint64>();
        QTest::newRow("unreadable") << QStringLiteral("kurz") << std::optional<qint64>() << qint64(0)
                                    << std::optional<qint64>();
        // 1000/12 cycles of 2:30 are 3 17/36 hours of work: 4 bakeries, 86.8 % busy.
        QTest::newRow("2:30") << QStringLiteral("2:30") << std::optional<qint64>(4) << qint64(868)
                              << std::optional<qint64>(115200);
    }

    void perHourCycleTimes()
    {
        QFETCH(QString, prodZeit);
        QFETCH(std::optional<qint64>, buildings);
        QFETCH(qint64, load);
        QFETCH(std::optional<qint64>, capacity);
        // 1000 Brot an hour, 12 a cycle (2 a level, level 3, 2-fach); the 7 buildings chosen for
        // a quantity do not count here.
        const ChainCatalogue catalogue({ building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"),
            QStringLiteral("2"), QStringLiteral("Mehl"), QStringLiteral("1"), {}, {}, QStringLiteral("3"), prodZeit) });
        // In the choice, 0 stands for no chosen level, so the highest, 3, counts; 2 is the buff
        // and 7 the number of buildings. If the 7 were used, the 4 expected for a cycle of 2:30
        // would not come out.
        const ChainResult result = calc::computeChainPerHour(
            catalogue, QStringLiteral("Brot"), 1000, { { QStringLiteral("Brot"), ChainChoice{ {}, 0, 2, 7 } } }, {});
        const ChainRow &brot = result.rows.at(0);
        // 1000 / 12 is 83.33..., rounded up to 8334 hundredths. It is the same in each row of the
        // table, since the cycles needed do not depend on how long one takes.
        QCOMPARE(brot.cycles, 8334);
        QCOMPARE(brot.buildings, buildings);
        QCOMPARE(brot.loadPermille, load);
        QCOMPARE(brot.capacity, capacity);
        // The flour goes by level, not by buff: 3 a cycle.
        QCOMPARE(result.rows.at(1).demand, 25000);
    }

    // The rates of small generated chains full of loops against the least whole cycles of a
    // large quantity: a steady rate is what whole cycles approach as the quantity grows. Both
    // refuse the same chains.
    void perHourAgreesWithLargeQuantities()
    {
        // A fixed seed again, so a round that fails can be repeated by the number in its message.
        std::mt19937 random(20261215);
        int solved = 0;
        int solvedLarge = 0;
        for (int round = 0; round < 300; ++round) {
            // Every tenth chain is one large loop, solved in floating point with exact bounds.
            const bool large = round % 10 == 0;
            // Large chains have 100 to 199 goods, small ones 2 to 6. The large ones make at least
            // 4 pieces per level from at most 2 + 2, so their loops do not lose, whereas the small
            // ones draw from wider ranges and are often refused.
            const int goods = large ? 100 + int(random() % 100) : 2 + int(random() % 5);
            const auto number
                = [&](int least, int most) { return QString::number(least + random() % (most - least + 1)); };
            QList<ChainBuilding> buildings;
            for (int i = 0; i < goods; ++i) {
                const QString first = QStringLiteral("Gut %1").arg((i + 1) % goods);
                const QString second
                    = random() % 3 == 0 ? QStringLiteral("Rohstoff") : QStringLiteral("Gut %1").arg(random() % goods);
                buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i),
                    large ? number(4, 9) : number(1, 9), first, number(1, large ? 2 : 4), second,
                    number(1, large ? 2 : 4), number(1, 3));
            }
            const qint64 perHour = 1 + random() % 1000;
            // Multiplying the rate by a billion makes the rounding to whole cycles tiny beside the
            // figures, so whole cycles divided by the scale come close to the hourly rate.
            constexpr qint64 kScale = 1'000'000'000;
            const ChainCatalogue catalogue(buildings);
            ChainResult rates;
            ChainResult whole;
            const QString rateFailure = failureOf(
                [&] { rates = calc::computeChainPerHour(catalogue, QStringLiteral("Gut 0"), perHour, {}, {}); });
            const QString wholeFailure
                = failureOf([&] { whole = compute(catalogue, QStringLiteral("Gut 0"), perHour * kScale); });
            const QByteArray what = QByteArray("round ") + QByteArray::number(round);
            // Compares the texts, not just whether there was a failure, so both calculations also
            // have to name the same loop with the same wording. Two empty texts mean that both
            // went through.
            QVERIFY2(rateFailure == wholeFailure,
                qPrintable(
                    QString::fromLatin1(what) + QLatin1Char(' ') + rateFailure + QStringLiteral(" / ") + wholeFailure));
            if (!rateFailure.isEmpty())
                continue;
            ++solved;
            solvedLarge += large ? 1 : 0;
            QCOMPARE(goodsOf(rates), goodsOf(whole));
            // The parts of each rate add up to the rate shown.
            for (const ChainRow &row : std::as_const(rates.rows)) {
                qint64 parts = row.forTarget;
                for (const ChainUse &use : row.uses)
                    parts += use.amount;
                QVERIFY2(parts == row.demand,
                    qPrintable(QString::fromLatin1(what)
                        + QStringLiteral(" %1: %2 against %3").arg(row.good).arg(parts).arg(row.demand)));
            }
            for (qsizetype i = 0; i < rates.rows.size(); ++i) {
                if (rates.rows.at(i).kind != Kind::Produced)
                    continue;
                // The whole cycles lie at or a little above the exact ones times the scale.
                const qint64 cycles = whole.rows.at(i).cycles;
                // One hundredth of a cycle an hour corresponds to 10,000,000 whole cycles here.
                // For a rate of 500/97 the whole cycles are about 5,154,639,176, which lies
                // between 515 and 516 hundredths; the rate shown is 516. One hundredth below is
                // still allowed, because the whole cycles may lie above the exact ones.
                const qint64 below = cycles / (kScale / 100);
                const qint64 above = below + (cycles % (kScale / 100) != 0 ? 1 : 0);
                QVERIFY2(rates.rows.at(i).cycles >= below - 1 && rates.rows.at(i).cycles <= above,
                    qPrintable(QString::fromLatin1(what)
                        + QStringLiteral(" %1: %2 against %3")
                              .arg(rates.rows.at(i).good)
                              .arg(rates.rows.at(i).cycles)
                              .arg(cycles)));
            }
        }
        QVERIFY(solved > 100);
        // There are 30 large chains among the 300 rounds. Counting them separately makes sure that
        // the path for large loops was really compared and not hidden behind many small ones.
        QVERIFY2(solvedLarge >= 5, QByteArray::number(solvedLarge).constData());
    }

    // One loop of goods that each take one of the next and one of another picked at random,
    // made by buildings that yield a prime number of pieces: the exact rates are fractions
    // whose denominators multiply up along the loop, and far from the target they fall below
    // a hundredth an hour. Every good the loop needs shows at least a hundredth, and every
    // figure is that of whole cycles for a large quantity, scaled down.
    void perHourDensePrimeLoop()
    {
        constexpr int kGoods = 240;
        static const int primes[] = { 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47 };
        std::mt19937 random(1500);
        QList<ChainBuilding> buildings;
        for (int i = 0; i < kGoods; ++i) {
            buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i),
                QString::number(primes[random() % std::size(primes)]), QStringLiteral("Gut %1").arg((i + 1) % kGoods),
                QStringLiteral("1"), QStringLiteral("Gut %1").arg(random() % kGoods), QStringLiteral("1"));
        }
        const ChainCatalogue catalogue(buildings);
        const ChainResult rates = calc::computeChainPerHour(catalogue, QStringLiteral("Gut 0"), 7, {}, {});
        // A thousand times larger than in the test above, because the rates far from the target
        // are so small that they would otherwise drown in the rounding to whole cycles.
        constexpr qint64 kScale = 1'000'000'000'000;
        const ChainResult whole = compute(catalogue, QStringLiteral("Gut 0"), 7 * kScale);
        QCOMPARE(goodsOf(rates), goodsOf(whole));
        int belowAHundredth = 0;
        for (qsizetype i = 0; i < rates.rows.size(); ++i) {
            const ChainRow &row = rates.rows.at(i);
            // A good that is needed at all must not show as 0. Rounding up turns even the smallest
            // rate into one hundredth.
            QVERIFY2(row.cycles >= 1 && row.demand >= 1, qPrintable(row.good));
            const qint64 cycles = whole.rows.at(i).cycles;
            // The same comparison as in perHourAgreesWithLargeQuantities: one hundredth of a cycle
            // an hour is now 10,000,000,000 whole cycles, and the rate has to lie between the two
            // neighbouring hundredths, with one hundredth of tolerance below.
            const qint64 below = cycles / (kScale / 100);
            const qint64 above = below + (cycles % (kScale / 100) != 0 ? 1 : 0);
            QVERIFY2(row.cycles >= below - 1 && row.cycles <= above,
                qPrintable(QStringLiteral("%1: %2 against %3").arg(row.good).arg(row.cycles).arg(cycles)));
            belowAHundredth += cycles < kScale / 100 ? 1 : 0;
        }
        // Makes sure the chain does reach rates below a hundredth. Without such a good, the check
        // that each row shows at least 1 would prove nothing.
        QVERIFY2(belowAHundredth > 0, "no good below a hundredth an hour");
    }

    // A ring of 100 goods, each made from the next, whose rates are whole numbers: at 40 an
    // hour every good but the last takes 60 cycles of a minute, one building's whole hour.
    // Solved in floating point the bounds lie on both sides of that step; the figures are
    // still those of the exact solution.
    void perHourLargeLoopOnAStep()
    {
        // Good 99 makes 3 from 1, the others 1 from 1. If good 0 runs at x, good 99 takes x / 3 of
        // it back, so x = 40 + x / 3 and x = 60.
        QList<ChainBuilding> buildings;
        for (int i = 0; i < 100; ++i) {
            buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i),
                i == 99 ? QStringLiteral("3") : QStringLiteral("1"), QStringLiteral("Gut %1").arg((i + 1) % 100),
                QStringLiteral("1"));
        }
        const ChainResult result
            = calc::computeChainPerHour(ChainCatalogue(buildings), QStringLiteral("Gut 0"), 40, {}, {});
        QCOMPARE(result.rows.size(), 100);
        for (int i = 0; i < 99; ++i) {
            const ChainRow &row = result.rows.at(i);
            QCOMPARE(row.cycles, 6000);
            QCOMPARE(row.demand, 6000);
            // The sensitive figure: a trace above 60 cycles would mean a second building and a
            // load of 50 %, and a trace below would show 999 instead of 1000.
            QCOMPARE(row.buildings, std::optional<qint64>(1));
            QCOMPARE(row.loadPermille, 1000);
        }
        QCOMPARE(
            result.rows.at(0).uses, (QList<ChainUse>{ { QStringLiteral("Gut 99"), QStringLiteral("Hof 99"), 2000 } }));
        // 60 pieces at 3 a cycle are 20 cycles, a third of an hour's work. They take the 20 of Gut
        // 0 checked above.
        QCOMPARE(result.rows.at(99).cycles, 2000);
        QCOMPARE(result.rows.at(99).loadPermille, 333);
        // The total over the whole chain, one building for each of the 100 goods.
        QCOMPARE(result.buildings, 100);
    }

    // The same on a loop of 128 goods, each taking one of the next and one of another picked at
    // random, whose rows fill up in elimination: solved in floating point, with bounds on both
    // sides of the step. A tree of parts spreads the target over every good of the loop, so
    // that each makes exactly the target's rate: at 60 an hour, one building's whole hour.
    void perHourDenseLoopOnAStep()
    {
        constexpr int kLoop = 128;
        // A shuffled list of all positions names each good exactly once, unlike independent random
        // picks. So each good is used by two loop buildings, once as the next and once as the
        // other one, and all goods stay at the same rate.
        std::vector<int> other(kLoop);
        std::iota(other.begin(), other.end(), 0);
        std::shuffle(other.begin(), other.end(), std::mt19937(1215));
        QList<ChainBuilding> buildings;
        for (int i = 0; i < kLoop; ++i) {
            // With x cycles for each good, 3x pieces are made, 2x go back into the loop and x is
            // left for the tree above. At 60 an hour for the target that gives x = 60 throughout.
            buildings << building(QStringLiteral("Hof %1").arg(i), QStringLiteral("Gut %1").arg(i), QStringLiteral("3"),
                QStringLiteral("Gut %1").arg((i + 1) % kLoop), QStringLiteral("1"),
                QStringLiteral("Gut %1").arg(other[size_t(i)]), QStringLiteral("1"));
        }
        // Teil 0/k is made from Gut 2k and Gut 2k+1, Teil 1/k from Teil 0/2k and 0/2k+1, and so
        // on up to Ziel.
        QStringList below;
        for (int i = 0; i < kLoop; ++i)
            below << QStringLiteral("Gut %1").arg(i);
        // Halves the list on each round, 128 goods to 64 parts and so on to the one called Ziel.
        // The pairs are taken from an even count each time, so the size of the loop has to be a
        // power of two; otherwise a good would be left out and the rates would differ.
        for (int level = 0; below.size() > 1; ++level) {
            QStringList parts;
            for (int k = 0; k < below.size() / 2; ++k) {
                const QString part
                    = below.size() == 2 ? QStringLiteral("Ziel") : QStringLiteral("Teil %1/%2").arg(level).arg(k);
                buildings << building(QStringLiteral("Werk ") + part, part, QStringLiteral("1"), below.at(2 * k),
                    QStringLiteral("1"), below.at(2 * k + 1), QStringLiteral("1"));
                parts << part;
            }
            below = parts;
        }
        const ChainResult result
            = calc::computeChainPerHour(ChainCatalogue(buildings), QStringLiteral("Ziel"), 60, {}, {});
        // 128 goods in the loop and 127 parts in the tree: 64 + 32 + 16 + 8 + 4 + 2 + 1.
        QCOMPARE(result.rows.size(), 2 * kLoop - 1);
        int loopRows = 0;
        for (const ChainRow &row : result.rows) {
            QCOMPARE(row.cycles, 6000);
            QCOMPARE(row.buildings, std::optional<qint64>(1));
            QCOMPARE(row.loadPermille, 1000);
            if (row.good.startsWith(QStringLiteral("Gut"))) {
                // 60 for the tree and 60 for each of the two loop buildings that take the good,
                // together 180 an hour. The parts have a demand of 60 and are not checked for it.
                QCOMPARE(row.demand, 18000);
                ++loopRows;
            }
        }
        QCOMPARE(loopRows, kLoop);
        QCOMPARE(result.buildings, 2 * kLoop - 1);
    }

    // A buff of the game database by name: its multiplier, also beyond the k-fold buffs of the
    // page, and its duration for whoever gives it; what the database lacks is a lost part.
    void namedBuffs_data()
    {
        // The column by picks one of the buff's three durations by position: 0 oneself, 1 a
        // friend, 2 the premium one. The base is 20 Bretter at 1 a cycle of one minute, so 20
        // cycles without a buff.
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint32>("by");
        QTest::addColumn<qint32>("buff"); // in effect; 1 for none
        QTest::addColumn<qint64>("cycles");
        QTest::addColumn<int>("lost"); // kind of the lost part, -1 for none

        // Seven-fold for 2 minutes: the first two cycles of a minute yield 7 each, then 6 of 1.
        QTest::newRow("oneself") << QStringLiteral("Riesig") << 0 << 7 << qint64(8) << -1;
        // A friend gives it for a minute: 7, then 13 of 1.
        QTest::newRow("a friend") << QStringLiteral("Riesig") << 1 << 7 << qint64(14) << -1;
        // The buff exists, but its duration for this giver is 0. The lost part is therefore who
        // gives it, not its name, and the calculation goes on without a buff.
        QTest::newRow("no premium buff") << QStringLiteral("Riesig") << 2 << 1 << qint64(20)
                                         << int(calc::ChainLostPart::Kind::BuffBy);
        QTest::newRow("gone") << QStringLiteral("Gibtsnicht") << 0 << 1 << qint64(20)
                              << int(calc::ChainLostPart::Kind::BuffName);
        // A buff whose multiplier is no number is treated like one that does not exist, so the
        // kind of loss is the same as in the row above.
        QTest::newRow("multiplier unreadable")
            << QStringLiteral("Kaputt") << 0 << 1 << qint64(20) << int(calc::ChainLostPart::Kind::BuffName);
    }

    // Follows the order in which a stored choice is used: first it is checked for lost parts, then
    // reduced to what is in effect, and that is what the plan is computed with.
    void namedBuffs()
    {
        QFETCH(QString, name);
        QFETCH(qint32, by);
        QFETCH(qint32, buff);
        QFETCH(qint64, cycles);
        QFETCH(int, lost);
        const ChainCatalogue catalogue(
            { building(QStringLiteral("Sägewerk"), QStringLiteral("Bretter"), QStringLiteral("1")) },
            { { QStringLiteral("Riesig"), QStringLiteral("7"),
                  { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0") } },
                { QStringLiteral("Kaputt"), QStringLiteral("viel"),
                    { QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5") } } });
        // The buff with the unreadable multiplier is not offered by name, which fits its being
        // reported as lost when a choice still names it.
        QCOMPARE(catalogue.buffNames(), QStringList{ QStringLiteral("Riesig") });
        ChainChoice choice;
        choice.buffName = name;
        choice.buffBy = by;
        const calc::ChainChoiceCheck check = calc::checkChainChoice(catalogue, QStringLiteral("Bretter"), choice);
        // The kind is compared as a plain number, so that -1 in the table can stand for a choice
        // with nothing lost.
        QCOMPARE(check.lost.isEmpty() ? -1 : int(check.lost.at(0).kind), lost);
        if (lost >= 0)
            QCOMPARE(check.lost.at(0).building, name);
        // The raw choice is not passed to the plan directly. This step removes a buff that cannot
        // be used, so the row then shows a buff of 1 and no name.
        const Choices inEffect = calc::chainChoicesInEffect(catalogue, { { QStringLiteral("Bretter"), choice } });
        const ChainResult result
            = calc::computePlan(catalogue, { { QStringLiteral("Bretter"), 20 } }, inEffect, {}, false);
        QCOMPARE(result.rows.at(0).buff, buff);
        QCOMPARE(result.rows.at(0).cycles, cycles);
        QCOMPARE(result.rows.at(0).buffName, lost < 0 ? name : QString());
    }

private:
    // The cycles of every produced good by the plain rule, from none, raised all at once in
    // each pass; none when they still grow after many passes.
    static std::optional<QHash<QString, qint64>> stepByStep(const ChainCatalogue &catalogue, qint64 quantity)
    {
        // Starts with no cycles at all and works out in each pass what the previous cycles need.
        // The figures can only grow and do not pass the least solution, so the first pass that
        // changes nothing has found it. It relies on each good having one building and on Gut 0
        // being the target.
        const QList<ChainBuilding> &buildings = catalogue.buildings();
        QHash<QString, qint64> cycles;
        for (int pass = 0; pass < 20000; ++pass) {
            QHash<QString, qint64> need{ { QStringLiteral("Gut 0"), quantity } };
            for (const ChainBuilding &b : buildings) {
                const qint64 level = b.maxLevel.toLongLong();
                // A good without an entry yet counts as 0 cycles, so the first pass covers just
                // the target.
                const qint64 c = cycles.value(b.good);
                // Added rather than assigned, so a good that is both ingredients of a building, or
                // is used by several, gets the sum. Raw goods also collect a need here, but no
                // building reads it.
                need[b.ingredient1] += b.ingredient1Count.toLongLong() * level * c;
                need[b.ingredient2] += b.ingredient2Count.toLongLong() * level * c;
            }
            QHash<QString, qint64> next;
            for (const ChainBuilding &b : buildings) {
                const qint64 out = b.goodsCount.toLongLong() * b.maxLevel.toLongLong();
                // Division rounded up: a need of 100 with 6 a cycle gives 105 / 6 = 17 cycles.
                next[b.good] = (need.value(b.good) + out - 1) / out;
                // Cycles beyond this limit mean a loop that keeps growing. Stopping here also
                // keeps the products of the next pass well within 64 bits.
                if (next[b.good] > 1'000'000'000'000LL)
                    return std::nullopt;
            }
            // The passes have settled: these cycles produce exactly the need they were worked out
            // from. A loop that still creeps upwards after the last pass counts as unsolvable,
            // like one that outgrew the limit.
            if (next == cycles)
                return cycles;
            cycles = next;
        }
        return std::nullopt;
    }

    // The provisions loop with free outputs and fixed ingredients, and without flour, so the three
    // arguments alone decide whether it gains, balances or loses. A round balances when their
    // product is 1 * 2 * 3 = 6, as with 1, 3 and 2; with 1, 4 and 1 it is 4 and the loop loses.
    static ChainCatalogue provisionsLoopWith(
        const QString &waterPerCycle, const QString &provisionsPerCycle, const QString &breadPerCycle)
    {
        // Water takes 1 Proviant, Proviant 2 Brot, Brot 3 Wasser.
        return ChainCatalogue({ building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), waterPerCycle,
                                    QStringLiteral("Proviant"), QStringLiteral("1")),
            building(QStringLiteral("Proviantlager"), QStringLiteral("Proviant"), provisionsPerCycle,
                QStringLiteral("Brot"), QStringLiteral("2")),
            building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), breadPerCycle, QStringLiteral("Wasser"),
                QStringLiteral("3")) });
    }
};

// Provides main with a plain core application, as the tests need no window system. The generated
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header; without it the slots could not be found or linked.
QTEST_GUILESS_MAIN(TestChain)
#include "tst_chain.moc"
