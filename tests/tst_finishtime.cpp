// The finish time of a production chain, checked against a plain simulation written here:
// second by second, building by building, cycle by cycle, with nothing of the program's own.

#include "calc/chain.h"
#include "calc/finishtime.h"
#include "data/datenmodul.h"

#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

using calc::FinishGood;
using calc::FinishInput;
using calc::FinishResult;

Q_DECLARE_METATYPE(calc::ChainTarget)
Q_DECLARE_METATYPE(calc::FinishInput)
Q_DECLARE_METATYPE(calc::FinishResult::Reason)

namespace {

// The second every target is done, simulated the slow way; none when the work gets stuck.
// A building, once free, waits for a cycle; at every second the waiting buildings are served
// longest waiting first, then in the order of the goods, one cycle at a time, when every
// ingredient of the cycle is there. A target is done when what is at hand and made covers it
// and all that the cycles take of its good.
std::optional<qint64> referenceFinish(const FinishInput &input)
{
    const qsizetype n = input.goods.size();
    struct Running {
        qint64 end;
        qsizetype good;
        qsizetype building;
        qint64 yield;
    };
    std::vector<Running> running;
    const size_t goods = size_t(n);
    std::vector<std::vector<qint64>> freeSince(goods);
    std::vector<std::vector<bool>> busy(goods);
    std::vector<qint64> pool(goods), made(goods, 0), left(goods), needed(goods);
    std::vector<std::optional<qint64>> firstStart(goods), done(goods);
    for (qsizetype g = 0; g < n; ++g) {
        const FinishGood &good = input.goods.at(g);
        pool[size_t(g)] = good.stock;
        left[size_t(g)] = good.cycles;
        needed[size_t(g)] = good.target;
        freeSince[size_t(g)].assign(size_t(good.buildings), 0);
        busy[size_t(g)].assign(size_t(good.buildings), false);
    }
    for (qsizetype g = 0; g < n; ++g) {
        for (const calc::FinishIngredient &ingredient : input.goods.at(g).ingredients)
            needed[size_t(ingredient.good)] += ingredient.perCycle * input.goods.at(g).cycles;
    }
    const auto checkDone = [&](qint64 second) {
        for (qsizetype g = 0; g < n; ++g) {
            const FinishGood &good = input.goods.at(g);
            if (good.target > 0 && !done[size_t(g)]
                && (good.unlimited || good.stock + made[size_t(g)] >= needed[size_t(g)]))
                done[size_t(g)] = second;
        }
    };
    const auto allDone = [&] {
        for (qsizetype g = 0; g < n; ++g) {
            if (input.goods.at(g).target > 0 && !done[size_t(g)])
                return false;
        }
        return true;
    };

    checkDone(0);
    for (qint64 second = 0;; ++second) {
        bool again = true;
        while (again) {
            again = false;
            for (auto at = running.begin(); at != running.end();) {
                if (at->end != second) {
                    ++at;
                    continue;
                }
                pool[size_t(at->good)] += at->yield;
                made[size_t(at->good)] += at->yield;
                busy[size_t(at->good)][size_t(at->building)] = false;
                freeSince[size_t(at->good)][size_t(at->building)] = second;
                at = running.erase(at);
            }
            checkDone(second);

            struct Waiting {
                qint64 since;
                qsizetype good;
                qsizetype building;
            };
            std::vector<Waiting> waiting;
            for (qsizetype g = 0; g < n; ++g) {
                for (qsizetype b = 0; b < qsizetype(busy[size_t(g)].size()); ++b) {
                    if (!busy[size_t(g)][size_t(b)])
                        waiting.push_back({ freeSince[size_t(g)][size_t(b)], g, b });
                }
            }
            std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting &a, const Waiting &b) {
                return a.since != b.since ? a.since < b.since : a.good < b.good;
            });
            for (const Waiting &w : waiting) {
                const FinishGood &good = input.goods.at(w.good);
                if (left[size_t(w.good)] == 0)
                    continue;
                bool there = true;
                for (const calc::FinishIngredient &ingredient : good.ingredients) {
                    if (!input.goods.at(ingredient.good).unlimited
                        && pool[size_t(ingredient.good)] < ingredient.perCycle)
                        there = false;
                }
                if (!there)
                    continue;
                for (const calc::FinishIngredient &ingredient : good.ingredients) {
                    if (!input.goods.at(ingredient.good).unlimited)
                        pool[size_t(ingredient.good)] -= ingredient.perCycle;
                }
                if (!firstStart[size_t(w.good)])
                    firstStart[size_t(w.good)] = second;
                const qint64 buffFrom = good.buffStart.value_or(*firstStart[size_t(w.good)] + good.buffDelay);
                const bool buffed = !(good.buffSeconds && *good.buffSeconds <= 0) && second >= buffFrom
                    && (!good.buffSeconds || second < buffFrom + *good.buffSeconds);
                --left[size_t(w.good)];
                busy[size_t(w.good)][size_t(w.building)] = true;
                running.push_back(
                    { second + *good.seconds, w.good, w.building, buffed ? good.buffedYield : good.yield });
                if (*good.seconds == 0)
                    again = true;
            }
        }
        if (allDone()) {
            qint64 last = 0;
            for (const std::optional<qint64> &second : done) {
                if (second)
                    last = std::max(last, *second);
            }
            return last;
        }
        if (running.empty())
            return std::nullopt;
    }
}

// A chain written as goods, each with what a cycle takes of the goods named.
struct Ingredient {
    const char *good;
    qint64 perCycle;
};

struct Good {
    const char *name;
    qint64 cycles = 0;
    qint32 buildings = 1;
    std::optional<qint64> seconds;
    qint64 yield = 0;
    std::initializer_list<Ingredient> ingredients = {};
};

// A good that no building makes here: a raw material.
Good raw(const char *name)
{
    return { name, 0, 1, std::nullopt, 0, {} };
}

FinishInput chainOf(std::initializer_list<Good> goods)
{
    FinishInput input;
    for (const Good &good : goods) {
        FinishGood finishGood;
        finishGood.good = QString::fromUtf8(good.name);
        finishGood.cycles = good.cycles;
        finishGood.buildings = good.buildings;
        finishGood.seconds = good.seconds;
        finishGood.yield = finishGood.buffedYield = good.yield;
        // A good that no building makes here is a raw material.
        finishGood.unlimited = good.cycles == 0;
        input.goods.append(finishGood);
    }
    qsizetype at = 0;
    for (const Good &good : goods) {
        for (const Ingredient &ingredient : good.ingredients) {
            qsizetype index = 0;
            while (input.goods.at(index).good != QString::fromUtf8(ingredient.good))
                ++index;
            input.goods[at].ingredients.append({ index, ingredient.perCycle });
        }
        ++at;
    }
    return input;
}

FinishGood &goodOf(FinishInput &input, const char *name)
{
    for (FinishGood &good : input.goods) {
        if (good.good == QString::fromUtf8(name))
            return good;
    }
    qFatal("no good %s", name);
}

// Iron ore, a smelter and a smithy that makes three tools of the bars.
FinishInput tools(qint32 smelters = 1, qint32 smithies = 1, qint64 tools = 3)
{
    FinishInput input = chainOf({
        { "Werkzeug", tools, smithies, 100, 1, { { "Eisenbarren", 1 } } },
        { "Eisenbarren", tools, smelters, 60, 1, { { "Eisenerz", 2 } } },
        raw("Eisenerz"),
    });
    goodOf(input, "Werkzeug").target = tools;
    return input;
}

// Provisions made from bread, bread from provisions: a loop.
FinishInput provisionsLoop(qint64 stock)
{
    FinishInput input = chainOf({
        { "Proviant", 6, 1, 30, 3, { { "Brot", 1 }, { "Fisch", 1 } } },
        { "Brot", 5, 1, 40, 2, { { "Proviant", 1 } } },
        raw("Fisch"),
    });
    goodOf(input, "Proviant").target = 8;
    goodOf(input, "Proviant").stock = stock;
    return input;
}

// The sample game database's buildings, read as the chain page reads them.
calc::ChainCatalogue sampleCatalogue()
{
    return calc::ChainCatalogue(TdmMain::readAllBuildings(QStringLiteral(VELMAR_SAMPLE_DATABASE), {}));
}

} // namespace

class TestFinishTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void againstReference_data();
    void againstReference();
    void noFigure_data();
    void noFigure();
    void sampleZauberstaub();
    void samplePlan_data();
    void samplePlan();
    void buffRunsOutAfterItsStart();
    void sampleLoopFromStock_data();
    void sampleLoopFromStock();
    void sampleLoopWithoutStock();
    void buffForTheWholeRun();
    void cancelled();
};

void TestFinishTime::againstReference_data()
{
    QTest::addColumn<FinishInput>("input");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QStringList>("criticalPath");

    // Bars at 60, 120, 180; tools from 60 on, one every 100 seconds.
    QTest::newRow("line") << tools() << qint64(360) << QStringList{ "Eisenbarren", "Werkzeug" };
    // Two smithies: the bars set the pace, the last tool starts with the last bar.
    QTest::newRow("line, two smithies") << tools(1, 2) << qint64(280) << QStringList{ "Eisenbarren", "Werkzeug" };
    // Three smelters make all bars at once; then the smithy alone decides.
    QTest::newRow("side by side") << tools(3, 1, 6) << qint64(660) << QStringList{ "Eisenbarren", "Werkzeug" };
    QTest::newRow("side by side, uneven") << tools(4, 3, 10) << qint64(460) << QStringList{ "Eisenbarren", "Werkzeug" };

    {
        // Boards come fast, bars slowly: the bars decide.
        FinishInput input = chainOf({
            { "Werkzeug", 4, 1, 50, 1, { { "Eisenbarren", 1 }, { "Bretter", 1 } } },
            { "Bretter", 2, 1, 20, 2, { { "Baumstamm", 2 } } },
            { "Eisenbarren", 4, 1, 90, 1, { { "Eisenerz", 1 } } },
            raw("Baumstamm"),
            raw("Eisenerz"),
        });
        goodOf(input, "Werkzeug").target = 4;
        QTest::newRow("fork") << input << qint64(410) << QStringList{ "Eisenbarren", "Werkzeug" };
        // The boards, slower now, decide instead.
        goodOf(input, "Bretter").seconds = 300;
        QTest::newRow("fork, other branch slow") << input << qint64(700) << QStringList{ "Bretter", "Werkzeug" };
    }
    {
        // Five bars in stock of the ten the tools take: the smelter makes the other five.
        FinishInput input = tools(1, 1, 10);
        goodOf(input, "Eisenbarren").stock = 5;
        goodOf(input, "Eisenbarren").cycles = 5;
        QTest::newRow("stock covers part") << input << qint64(1000) << QStringList{ "Werkzeug" };
        goodOf(input, "Werkzeug").seconds = 10;
        QTest::newRow("stock covers part, smelter decides")
            << input << qint64(310) << QStringList{ "Eisenbarren", "Werkzeug" };
    }
    {
        // Tools that are partly in stock: only the rest is made.
        FinishInput input = tools(1, 1, 2);
        goodOf(input, "Werkzeug").target = 5;
        goodOf(input, "Werkzeug").stock = 3;
        QTest::newRow("target partly in stock") << input << qint64(260) << QStringList{ "Eisenbarren", "Werkzeug" };
        goodOf(input, "Werkzeug").stock = 5;
        goodOf(input, "Werkzeug").cycles = 0;
        goodOf(input, "Eisenbarren").cycles = 0;
        QTest::newRow("target all in stock") << input << qint64(0) << QStringList{};
    }
    {
        // Three bars a cycle for 150 seconds from the first cycle, one afterwards: the cycles
        // starting at 0, 60 and 120 yield three each, those at 180 and 240 one.
        FinishInput input = chainOf({
            { "Werkzeug", 11, 2, 30, 1, { { "Eisenbarren", 1 } } },
            { "Eisenbarren", 5, 1, 60, 1, { { "Eisenerz", 2 } } },
            raw("Eisenerz"),
        });
        goodOf(input, "Werkzeug").target = 11;
        goodOf(input, "Eisenbarren").buffedYield = 3;
        goodOf(input, "Eisenbarren").buffSeconds = 150;
        QTest::newRow("buff ends mid-run") << input << qint64(330) << QStringList{ "Eisenbarren", "Werkzeug" };
        // The same buff from second 100 on: only the cycles at 120, 180 and 240 yield three.
        goodOf(input, "Eisenbarren").buffStart = 100;
        goodOf(input, "Eisenbarren").cycles = 7;
        QTest::newRow("buff from a given second") << input << qint64(360) << QStringList{ "Eisenbarren", "Werkzeug" };
    }
    QTest::newRow("loop started from stock") << provisionsLoop(1) << qint64(170) << QStringList{ "Brot", "Proviant" };
    QTest::newRow("loop started from more stock")
        << provisionsLoop(4) << qint64(130) << QStringList{ "Brot", "Proviant" };
    {
        // Cycles of no time at all: everything at once.
        FinishInput input = tools(2, 1, 4);
        goodOf(input, "Eisenbarren").seconds = 0;
        goodOf(input, "Werkzeug").seconds = 0;
        QTest::newRow("cycles of no time") << input << qint64(0) << QStringList{ "Eisenbarren", "Werkzeug" };
    }
    {
        // Two targets sharing the bars; the smithy's target takes longer.
        FinishInput input = chainOf({
            { "Werkzeug", 3, 1, 100, 1, { { "Eisenbarren", 1 } } },
            { "Nägel", 2, 1, 10, 5, { { "Eisenbarren", 1 } } },
            { "Eisenbarren", 5, 1, 60, 1, { { "Eisenerz", 2 } } },
            raw("Eisenerz"),
        });
        goodOf(input, "Werkzeug").target = 3;
        goodOf(input, "Nägel").target = 10;
        QTest::newRow("two targets") << input << qint64(440) << QStringList{ "Eisenbarren", "Werkzeug" };
    }
}

void TestFinishTime::againstReference()
{
    QFETCH(FinishInput, input);
    QFETCH(qint64, seconds);
    QFETCH(QStringList, criticalPath);

    const std::optional<qint64> expected = referenceFinish(input);
    QVERIFY(expected);
    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, FinishResult::Reason::None);
    QCOMPARE(result.seconds, *expected);
    // A figure worked out by hand where the table gives one.
    if (seconds > 0)
        QCOMPARE(result.seconds, seconds);
    QCOMPARE(result.goods, criticalPath);
}

void TestFinishTime::noFigure_data()
{
    QTest::addColumn<FinishInput>("input");
    QTest::addColumn<FinishResult::Reason>("reason");
    QTest::addColumn<QStringList>("goods");

    QTest::newRow("loop without stock") << provisionsLoop(0) << FinishResult::Reason::LoopStuck
                                        << QStringList{ "Proviant", "Brot" };
    {
        // One piece of stock, but a cycle of provisions takes three pieces of bread and a cycle
        // of bread yields two.
        FinishInput input = provisionsLoop(1);
        goodOf(input, "Proviant").ingredients[0].perCycle = 3;
        QTest::newRow("loop that stops") << input << FinishResult::Reason::LoopStuck
                                         << QStringList{ "Proviant", "Brot" };
    }
    {
        FinishInput input = tools();
        goodOf(input, "Eisenbarren").seconds = std::nullopt;
        QTest::newRow("cycle time unreadable")
            << input << FinishResult::Reason::CycleTime << QStringList{ "Eisenbarren" };
    }
    {
        // Ore in stock for two bars only.
        FinishInput input = tools();
        goodOf(input, "Eisenerz").unlimited = false;
        goodOf(input, "Eisenerz").stock = 5;
        QTest::newRow("raw material runs out")
            << input << FinishResult::Reason::NotEnough << QStringList{ "Eisenbarren", "Eisenerz" };
    }
    {
        FinishInput input = tools();
        goodOf(input, "Eisenbarren").cycles = 2;
        QTest::newRow("too few cycles") << input << FinishResult::Reason::NotEnough
                                        << QStringList{ "Werkzeug", "Eisenbarren" };
        goodOf(input, "Werkzeug").target = 0;
        QTest::newRow("no target") << input << FinishResult::Reason::NoTarget << QStringList{};
    }
    {
        // What the bars take of the ore is beyond 64 bits.
        FinishInput input = tools();
        goodOf(input, "Eisenbarren").ingredients[0].perCycle = std::numeric_limits<qint64>::max() / 2;
        QTest::newRow("too large") << input << FinishResult::Reason::TooLarge << QStringList{};
    }
}

void TestFinishTime::noFigure()
{
    QFETCH(FinishInput, input);
    QFETCH(FinishResult::Reason, reason);
    QFETCH(QStringList, goods);

    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.goods, goods);
    if (reason != FinishResult::Reason::NoTarget && reason != FinishResult::Reason::CycleTime
        && reason != FinishResult::Reason::TooLarge)
        QVERIFY(!referenceFinish(input));
}

void TestFinishTime::sampleZauberstaub()
{
    // Provisions from stock, every building at its highest level: the last castle cycle waits
    // for the last gems, which wait for the 29th crystal cycle at 29 × 18 minutes; then 25
    // minutes of cutting and 45 of the castle: 9 hours 52 minutes.
    const calc::ChainCatalogue catalogue = sampleCatalogue();
    const calc::ChainResult chain
        = calc::computeChain(catalogue, QStringLiteral("Zauberstaub"), 20, {}, { QStringLiteral("Proviant") });
    const FinishInput input = calc::finishInputOf(chain, catalogue);
    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, FinishResult::Reason::None);
    QCOMPARE(result.seconds, referenceFinish(input).value_or(-1));
    QCOMPARE(result.seconds, qint64(9 * 3600 + 52 * 60));
    QCOMPARE(calc::chainDurationText(result.seconds), QStringLiteral("9 Stunden 52 Minuten"));
    QCOMPARE(result.goods, (QStringList{ "Rohkristall", "Edelsteine", "Zauberstaub" }));
    // The page's longest single run, for comparison.
    QCOMPARE(chain.rows.at(chain.longest).seconds.value_or(-1), qint64(29 * 18 * 60));
}

void TestFinishTime::sampleLoopFromStock_data()
{
    QTest::addColumn<qint64>("provisions");
    QTest::addColumn<FinishResult::Reason>("reason");
    QTest::addColumn<QStringList>("criticalPath");

    // The mines, the woodcutter and the crystal cave take the provisions at hand first; the
    // well, which starts the loop, finds too few.
    QTest::newRow("60 pieces") << qint64(60) << FinishResult::Reason::LoopStuck << QStringList{};
    // Enough for the loop to run, which then keeps the crystal cave waiting.
    QTest::newRow("100 pieces") << qint64(100) << FinishResult::Reason::None
                                << QStringList{ "Wasser", "Weizen", "Mehl", "Brot", "Proviant", "Rohkristall",
                                       "Edelsteine", "Zauberstaub" };
    // So much that the crystals decide again, as with provisions from stock.
    QTest::newRow("1000 pieces") << qint64(1000) << FinishResult::Reason::None
                                 << QStringList{ "Rohkristall", "Edelsteine", "Zauberstaub" };
}

void TestFinishTime::sampleLoopFromStock()
{
    // The provisions loop made in the chain, started from some provisions at hand.
    QFETCH(qint64, provisions);
    QFETCH(FinishResult::Reason, reason);
    QFETCH(QStringList, criticalPath);
    const calc::ChainCatalogue catalogue = sampleCatalogue();
    const calc::ChainResult chain = calc::computeChain(catalogue, QStringLiteral("Zauberstaub"), 20, {}, {});
    FinishInput input = calc::finishInputOf(chain, catalogue);
    goodOf(input, "Proviant").stock = provisions;
    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, reason);
    if (reason == FinishResult::Reason::None) {
        QCOMPARE(result.seconds, referenceFinish(input).value_or(-1));
        QVERIFY(result.seconds >= 9 * 3600 + 52 * 60);
        QCOMPARE(result.goods, criticalPath);
    } else {
        QVERIFY(!referenceFinish(input));
        QVERIFY(result.goods.contains(QStringLiteral("Proviant")));
    }
}

void TestFinishTime::sampleLoopWithoutStock()
{
    // Nothing at hand: provisions, bread, water, fish, flour and wheat all wait for each other.
    const calc::ChainCatalogue catalogue = sampleCatalogue();
    const calc::ChainResult chain = calc::computeChain(catalogue, QStringLiteral("Zauberstaub"), 20, {}, {});
    const FinishResult result = calc::computeFinish(calc::finishInputOf(chain, catalogue));
    QCOMPARE(result.reason, FinishResult::Reason::LoopStuck);
    QStringList goods = result.goods;
    goods.sort();
    QCOMPARE(goods, (QStringList{ "Brot", "Fisch", "Mehl", "Proviant", "Wasser", "Weizen" }));
}

void TestFinishTime::buffForTheWholeRun()
{
    // A buff chosen on the page lasts the whole run: the cycles, the buildings and the
    // yield are those of the chain's rows.
    const calc::ChainCatalogue catalogue = sampleCatalogue();
    QHash<QString, calc::ChainChoice> choices;
    choices.insert(QStringLiteral("Rohkristall"), calc::ChainChoice({}, 0, 2, 3));
    const calc::ChainResult chain
        = calc::computeChain(catalogue, QStringLiteral("Zauberstaub"), 20, choices, { QStringLiteral("Proviant") });
    FinishInput input = calc::finishInputOf(chain, catalogue);
    const FinishGood &crystal = goodOf(input, "Rohkristall");
    QCOMPARE(crystal.buildings, 3);
    QCOMPARE(crystal.yield, 5);
    QCOMPARE(crystal.buffedYield, 10);
    QVERIFY(!crystal.buffSeconds);
    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, FinishResult::Reason::None);
    QCOMPARE(result.seconds, referenceFinish(input).value_or(-1));
}

void TestFinishTime::samplePlan_data()
{
    QTest::addColumn<QList<calc::ChainTarget>>("targets");
    QTest::addColumn<qint64>("provisions");

    // Bread and fish both lie in the provisions loop, which is solved once for both; the
    // provisions at hand start it.
    QTest::newRow("two targets in one loop")
        << QList<calc::ChainTarget>{ { QStringLiteral("Brot"), 10 }, { QStringLiteral("Fisch"), 10 } } << qint64(40);
    // The castle's dust and tools share coal, logs and the provisions loop.
    QTest::newRow("two targets sharing goods") << QList<calc::ChainTarget>{ { QStringLiteral("Zauberstaub"), 5 },
        { QStringLiteral("Werkzeug"), 10 } } << qint64(1000);
}

void TestFinishTime::samplePlan()
{
    // A plan's chain with stock amounts: the pieces at hand from the start are the amounts
    // given, and each target is done once its pieces are made.
    QFETCH(QList<calc::ChainTarget>, targets);
    QFETCH(qint64, provisions);
    const calc::ChainCatalogue catalogue = sampleCatalogue();
    QHash<QString, calc::ChainStock> stock;
    stock.insert(QStringLiteral("Proviant"), { calc::ChainStock::Kind::Amount, provisions });
    stock.insert(QStringLiteral("Kohle"), { calc::ChainStock::Kind::Amount, 3 });
    const calc::ChainResult chain = calc::computePlan(catalogue, targets, {}, stock, false);
    FinishInput input = calc::finishInputOf(chain, catalogue, stock);
    QCOMPARE(goodOf(input, "Proviant").stock, provisions);
    QVERIFY(!goodOf(input, "Proviant").unlimited);
    for (const calc::ChainTarget &target : targets)
        QCOMPARE(goodOf(input, target.good.toUtf8().constData()).target, target.amount);
    const FinishResult result = calc::computeFinish(input);
    const std::optional<qint64> expected = referenceFinish(input);
    QVERIFY(expected);
    QCOMPARE(result.reason, FinishResult::Reason::None);
    QCOMPARE(result.seconds, *expected);
    // The critical path ends in one of the targets.
    QVERIFY(!result.goods.isEmpty());
    QVERIFY(result.goods.last() == targets.at(0).good || result.goods.last() == targets.at(1).good);
}

void TestFinishTime::buffRunsOutAfterItsStart()
{
    // Boards from logs, one saw of 60 seconds; a twofold buff begins a minute after the first
    // cycle and lasts two: cycles at 0 (1 board), 60 and 120 (2 each), 180 (1). Five boards
    // are there when the third cycle ends, at 180 seconds.
    FinishInput input = chainOf({
        { "Bretter", 4, 1, 60, 1, { { "Baumstamm", 1 } } },
        raw("Baumstamm"),
    });
    FinishGood &boards = goodOf(input, "Bretter");
    boards.target = 5;
    boards.buffedYield = 2;
    boards.buffDelay = 60;
    boards.buffSeconds = 120;
    const FinishResult result = calc::computeFinish(input);
    QCOMPARE(result.reason, FinishResult::Reason::None);
    QCOMPARE(result.seconds, qint64(180));
    QCOMPARE(result.seconds, referenceFinish(input).value_or(-1));

    // As the chain plans it: the buff's start and duration come with the row.
    const calc::ChainCatalogue catalogue(
        { { QStringLiteral("Sägewerk"), QStringLiteral("1:00"), QStringLiteral("Bretter"), QStringLiteral("1"),
            QStringLiteral("Baumstamm"), QStringLiteral("1"), {}, {}, QStringLiteral("1") } });
    calc::ChainChoice choice({}, 0, 2);
    choice.buffSeconds = 120;
    choice.buffStart = 60;
    const calc::ChainResult chain = calc::computePlan(
        catalogue, { { QStringLiteral("Bretter"), 5 } }, { { QStringLiteral("Bretter"), choice } }, {}, false);
    QCOMPARE(chain.rows.at(0).cycles, qint64(3));
    QCOMPARE(chain.rows.at(0).buffedCycles, qint64(2));
    const FinishInput planned = calc::finishInputOf(chain, catalogue);
    QCOMPARE(planned.goods.at(0).buffDelay, qint64(60));
    QCOMPARE(planned.goods.at(0).buffSeconds, std::optional<qint64>(120));
    QCOMPARE(calc::computeFinish(planned).seconds, qint64(180));
}

void TestFinishTime::cancelled()
{
    FinishInput input = tools(1, 1, 100000);
    int asked = 0;
    QVERIFY_THROWS_EXCEPTION(calc::ChainCancelled, calc::computeFinish(input, [&asked] { return ++asked > 3; }));
}

QTEST_GUILESS_MAIN(TestFinishTime)
#include "tst_finishtime.moc"
