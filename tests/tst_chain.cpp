// The production chain's arithmetic: which goods a target quantity needs, in whole cycles,
// with loops, goods from stock, the user's choices and the limits of 64-bit numbers.

#include "calc/chain.h"
#include "calc/failure.h"

#include <QTest>

using calc::ChainBuilding;
using calc::ChainCatalogue;
using calc::ChainChoice;
using calc::ChainResult;
using calc::ChainRow;

Q_DECLARE_METATYPE(calc::ChainCatalogue)
Q_DECLARE_METATYPE(calc::ChainChoice)
Q_DECLARE_METATYPE(calc::ChainBuilding)

namespace {

using Kind = ChainRow::Kind;
using Choices = QHash<QString, ChainChoice>;

ChainBuilding building(const QString &name, const QString &good, const QString &goodsCount,
    const QString &ingredient1 = {}, const QString &ingredient1Count = {}, const QString &ingredient2 = {},
    const QString &ingredient2Count = {}, const QString &maxLevel = QStringLiteral("1"),
    const QString &prodZeit = QStringLiteral("1:00"))
{
    return { name, prodZeit, good, goodsCount, ingredient1, ingredient1Count, ingredient2, ingredient2Count, maxLevel };
}

// Water needs provisions, provisions need bread, bread needs water and flour.
ChainCatalogue provisionsLoop()
{
    return ChainCatalogue({ building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("10"),
                                QStringLiteral("Proviant"), QStringLiteral("1")),
        building(QStringLiteral("Proviantlager"), QStringLiteral("Proviant"), QStringLiteral("4"),
            QStringLiteral("Brot"), QStringLiteral("2")),
        building(QStringLiteral("Bäckerei"), QStringLiteral("Brot"), QStringLiteral("5"), QStringLiteral("Wasser"),
            QStringLiteral("3"), QStringLiteral("Mehl"), QStringLiteral("2")) });
}

ChainResult compute(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const Choices &choices = {}, const QSet<QString> &stock = {})
{
    return calc::computeChain(catalogue, target, quantity, choices, stock);
}

template <typename Calculation> QString failureOf(Calculation calculation)
{
    try {
        calculation();
    } catch (const Failure &failure) {
        return failure.text();
    }
    return QString();
}

QStringList goodsOf(const ChainResult &result)
{
    QStringList goods;
    for (const ChainRow &row : result.rows)
        goods << row.good;
    return goods;
}

const ChainRow &rowOf(const ChainResult &result, const QString &good)
{
    for (const ChainRow &row : result.rows) {
        if (row.good == good)
            return row;
    }
    qFatal("no row for %s", qPrintable(good));
}

} // namespace

class TestChain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        const ChainResult result = compute(provisionsLoop(), QStringLiteral("Proviant"), 20);
        QCOMPARE(goodsOf(result),
            (QStringList{ QStringLiteral("Proviant"), QStringLiteral("Brot"), QStringLiteral("Wasser"),
                QStringLiteral("Mehl") }));
        struct Expected {
            qint64 cycles, demand, produced;
        };
        const Expected expected[] = { { 6, 21, 24 }, { 3, 12, 15 }, { 1, 9, 10 } };
        for (int i = 0; i < 3; ++i) {
            const ChainRow &row = result.rows.at(i);
            QCOMPARE(row.kind, Kind::Produced);
            QCOMPARE(row.cycles, expected[i].cycles);
            QCOMPARE(row.demand, expected[i].demand);
            QCOMPARE(row.produced, expected[i].produced);
        }
        QVERIFY(result.rows.at(0).target);
        const ChainRow &mehl = result.rows.at(3);
        QCOMPARE(mehl.kind, Kind::Raw);
        QCOMPARE(mehl.demand, 6);
        QCOMPARE(mehl.cycles, 0);

        // One pass down the chain (20 Proviant: 5 cycles, then 10 Brot: 2, then 6 Wasser: 1)
        // forgets that the water it makes needs one more Proviant: 5 cycles make 20 of 21.
        const ChainRow &proviant = result.rows.at(0);
        QVERIFY(proviant.cycles > 5);
        QVERIFY(4 * 5 < proviant.demand);
        for (const ChainRow &row : result.rows) {
            if (row.kind == Kind::Produced)
                QVERIFY2(row.produced >= row.demand, qPrintable(row.good));
        }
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

    void loopThatUsesUpWhatItMakes_data()
    {
        QTest::addColumn<ChainCatalogue>("catalogue");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");

        const ChainBuilding a = building(QStringLiteral("Ahornhof"), QStringLiteral("Ahorn"), QStringLiteral("1"),
            QStringLiteral("Birke"), QStringLiteral("1"));
        const ChainBuilding b = building(QStringLiteral("Birkenhof"), QStringLiteral("Birke"), QStringLiteral("1"),
            QStringLiteral("Ahorn"), QStringLiteral("1"));
        const ChainBuilding c = building(QStringLiteral("Sammler"), QStringLiteral("Sammlung"), QStringLiteral("1"),
            QStringLiteral("Ahorn"), QStringLiteral("1"));
        QTest::newRow("two goods, exactly") << ChainCatalogue({ a, b }) << QStringLiteral("Ahorn")
                                            << QStringLiteral("Die Kette Ahorn → Birke → Ahorn verbraucht mehr, als "
                                                              "sie herstellt.");
        QTest::newRow("loop below the target")
            << ChainCatalogue({ c, a, b }) << QStringLiteral("Sammlung")
            << QStringLiteral("Die Kette Ahorn → Birke → Ahorn verbraucht mehr, als sie herstellt.");
        QTest::newRow("three goods, more than made")
            << provisionsLoopWith(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"))
            << QStringLiteral("Proviant")
            << QStringLiteral("Die Kette Proviant → Brot → Wasser → Proviant verbraucht mehr, als sie herstellt.");
        QTest::newRow("own good, exactly")
            << ChainCatalogue({ building(QStringLiteral("Brunnen"), QStringLiteral("Wasser"), QStringLiteral("2"),
                   QStringLiteral("Wasser"), QStringLiteral("2")) })
            << QStringLiteral("Wasser")
            << QStringLiteral("Die Kette Wasser → Wasser verbraucht mehr, als sie herstellt.");
        // Balanced only as a whole: a cycle of 3 Proviant takes 2 Brot, one cycle of Brot,
        // which takes 3 Wasser, three cycles that take 3 Proviant.
        QTest::newRow("three goods, exactly")
            << provisionsLoopWith(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"))
            << QStringLiteral("Brot")
            << QStringLiteral("Die Kette Brot → Wasser → Proviant → Brot verbraucht mehr, als sie herstellt.");
    }

    void loopThatUsesUpWhatItMakes()
    {
        QFETCH(ChainCatalogue, catalogue);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { compute(catalogue, target, 1); }), message);
    }

    void buildingThatUsesItsOwnGood_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("cycles");
        QTest::addColumn<qint64>("demand");

        // A well makes 10 water a cycle and takes 1 of it back.
        QTest::newRow("90") << qint64(90) << qint64(10) << qint64(100);
        QTest::newRow("91") << qint64(91) << qint64(11) << qint64(102);
        QTest::newRow("1") << qint64(1) << qint64(1) << qint64(2);
    }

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

        const ChainResult whole = compute(catalogue, QStringLiteral("Brot"), 10);
        QCOMPARE(goodsOf(whole),
            (QStringList{ QStringLiteral("Brot"), QStringLiteral("Mehl"), QStringLiteral("Wasser"),
                QStringLiteral("Korn"), QStringLiteral("Eimer"), QStringLiteral("Saatgut") }));
        QCOMPARE(rowOf(whole, QStringLiteral("Wasser")).demand, 10 + 2 * 60);

        const ChainResult cut = compute(catalogue, QStringLiteral("Brot"), 10, {}, { QStringLiteral("Mehl") });
        QCOMPARE(goodsOf(cut),
            (QStringList{
                QStringLiteral("Brot"), QStringLiteral("Wasser"), QStringLiteral("Mehl"), QStringLiteral("Eimer") }));
        const ChainRow &mehl = rowOf(cut, QStringLiteral("Mehl"));
        QCOMPARE(mehl.kind, Kind::Stock);
        QCOMPARE(mehl.demand, 20);
        QCOMPARE(mehl.cycles, 0);
        QCOMPARE(mehl.produced, 0);
        QCOMPARE(rowOf(cut, QStringLiteral("Wasser")).demand, 10);
        QCOMPARE(rowOf(cut, QStringLiteral("Wasser")).cycles, 2);

        // The target is always produced, even when it is marked as in stock.
        const ChainResult target = compute(catalogue, QStringLiteral("Mehl"), 4, {}, { QStringLiteral("Mehl") });
        QCOMPARE(target.rows.at(0).kind, Kind::Produced);
        QCOMPARE(target.rows.at(0).cycles, 4);
    }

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
        QTest::newRow("level 1, 2-fach: less flour")
            << ChainChoice{ {}, 1, 2 } << 1 << qint64(25) << qint64(75) << qint64(25 * 150);
        QTest::newRow("level 1, 5-fach") << ChainChoice{ {}, 1, 5 } << 1 << qint64(10) << qint64(30)
                                         << qint64(10 * 150);
        QTest::newRow("level 1, 3 buildings")
            << ChainChoice{ {}, 1, 1, 3 } << 1 << qint64(50) << qint64(150) << qint64(17 * 150);
        QTest::newRow("level 2, 4-fach, 99 buildings")
            << ChainChoice{ {}, 2, 4, 99 } << 2 << qint64(7) << qint64(42) << qint64(150);
        QTest::newRow("a level the building lacks: highest")
            << ChainChoice{ {}, 7 } << 3 << qint64(17) << qint64(153) << qint64(17 * 150);
    }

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
        QCOMPARE(brot.levels, (QStringList{ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
        QCOMPARE(brot.level, level);
        QCOMPARE(brot.cycles, cycles);
        QCOMPARE(brot.produced, cycles * 2 * level * brot.buff);
        QVERIFY(brot.seconds.has_value());
        QCOMPARE(*brot.seconds, seconds);
        QCOMPARE(result.rows.at(1).demand, flour);
        QCOMPARE(result.longest, 0);
    }

    void severalProducers()
    {
        const ChainCatalogue catalogue({ building(QStringLiteral("Sägewerk"), QStringLiteral("Bretter"),
                                             QStringLiteral("1"), QStringLiteral("Baumstamm"), QStringLiteral("2")),
            building(QStringLiteral("Zimmerei"), QStringLiteral("Bretter"), QStringLiteral("2"),
                QStringLiteral("Baumstamm"), QStringLiteral("1"), QStringLiteral("Leim"), QStringLiteral("1"),
                QStringLiteral("2"), QStringLiteral("5:15")),
            building(QStringLiteral("Leimsiederei"), QStringLiteral("Leim"), QStringLiteral("3"),
                QStringLiteral("Knochen"), QStringLiteral("1")) });
        const ChainResult first = compute(catalogue, QStringLiteral("Bretter"), 10);
        QCOMPARE(first.rows.at(0).producers, (QStringList{ QStringLiteral("Sägewerk"), QStringLiteral("Zimmerei") }));
        QCOMPARE(first.rows.at(0).building, QStringLiteral("Sägewerk"));
        QCOMPARE(goodsOf(first), (QStringList{ QStringLiteral("Bretter"), QStringLiteral("Baumstamm") }));
        QCOMPARE(first.rows.at(1).demand, 20);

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

        const ChainResult unknown = compute(catalogue, QStringLiteral("Bretter"), 10,
            { { QStringLiteral("Bretter"), ChainChoice{ QStringLiteral("Abriss") } } });
        QCOMPARE(unknown.rows.at(0).building, QStringLiteral("Sägewerk"));
    }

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
        QVERIFY(!result.rows.at(2).seconds.has_value());
        QCOMPARE(result.longest, 1);
    }

    void storedCycleSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("12:30") << QStringLiteral("12:30") << qint64(750);
        QTest::newRow("0:05") << QStringLiteral("0:05") << qint64(5);
        QTest::newRow("120:00") << QStringLiteral("120:00") << qint64(7200);
        for (const char *bad : { "", "5", "5:", "5:5", "5:60", ":30", "-1:30", "5:+3", "a:30", "5:300" })
            QTest::newRow(bad) << QString::fromLatin1(bad) << qint64(-1);
    }

    void storedCycleSeconds()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(calc::storedCycleSeconds(text).value_or(-1), seconds);
    }

    void faultyBuildings_data()
    {
        QTest::addColumn<ChainBuilding>("faulty");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("Ruine");
        const QString good = QStringLiteral("Schutt");
        QTest::newRow("no goods") << building(name, good, QStringLiteral("0"))
                                  << QStringLiteral("'Ruine' hat keine gültige Anzahl Waren pro Zyklus.");
        QTest::newRow("goods not a number") << building(name, good, QStringLiteral("viele"))
                                            << QStringLiteral("'Ruine' hat keine gültige Anzahl Waren pro Zyklus.");
        QTest::newRow("goods empty") << building(name, good, QString())
                                     << QStringLiteral("'Ruine' hat keine gültige Anzahl Waren pro Zyklus.");
        QTest::newRow("no level") << building(name, good, QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("0"))
                                  << QStringLiteral("'Ruine' hat keine Ausbaustufe.");
        QTest::newRow("castle below level 5") << building(
            QStringLiteral("Märchenschloss"), good, QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("4"))
                                              << QStringLiteral("'Märchenschloss' hat keine Ausbaustufe.");
        QTest::newRow("negative ingredient") << building(name, good, QStringLiteral("1"), QStringLiteral("Stein"),
            QStringLiteral("-2")) << QStringLiteral("'Ruine' hat keine gültige Anzahl 'Stein' pro Zyklus.");
    }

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

    void limitOf64Bits_data()
    {
        QTest::addColumn<bool>("oreIsMade");
        QTest::addColumn<qint64>("demand");

        // 2,000,000,000 Gold, one a cycle, each cycle taking 2,000,000,000 Erz: 4e18 fits.
        // When the ore is made from 2,000,000,000 Stein a piece, the stone does not.
        QTest::newRow("4e18 fits") << false << qint64(4'000'000'000'000'000'000);
        QTest::newRow("8e27 does not") << true << qint64(-1);
    }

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
        const auto calculation = [&] { return compute(catalogue, QStringLiteral("Gold"), 2'000'000'000); };
        if (demand < 0) {
            QCOMPARE(failureOf(calculation), QStringLiteral("Das Ergebnis ist zu groß"));
            return;
        }
        QCOMPARE(calculation().rows.at(1).demand, demand);
    }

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
            QVERIFY(row.produced - row.demand < 2 || row.cycles == 1);
        }
        QCOMPARE(result.rows.at(0).demand, 1001);
        QCOMPARE(result.rows.at(1).demand, 501);
    }

    void buffTexts()
    {
        QCOMPARE(calc::chainBuffText(1), QStringLiteral("—"));
        QCOMPARE(calc::chainBuffText(4), QStringLiteral("4-fach"));
        for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff)
            QCOMPARE(calc::chainBuffFromText(calc::chainBuffText(buff)), buff);
        QCOMPARE(calc::chainBuffFromText(QStringLiteral("6-fach")), 0);
    }

private:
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

QTEST_GUILESS_MAIN(TestChain)
#include "tst_chain.moc"
