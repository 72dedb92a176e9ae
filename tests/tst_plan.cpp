// A plan of several targets as one chain: shared goods totalled before they are rounded,
// loops solved once, stock amounts taken off the need, buffs that run out. Each case is
// checked against a plain computation written here: cycles raised one at a time until
// every good covers what its consumers and the targets take.

#include "calc/chain.h"

#include <QTest>

#include <algorithm>
#include <map>

using calc::ChainBuilding;
using calc::ChainCatalogue;
using calc::ChainChoice;
using calc::ChainResult;
using calc::ChainRow;
using calc::ChainStock;
using calc::ChainTarget;
using calc::ChainTargetPart;

namespace {

using Kind = ChainRow::Kind;
using Choices = QHash<QString, ChainChoice>;
using Stock = QHash<QString, ChainStock>;
using Amounts = QHash<QString, qint64>;

// A building of level 1 that makes out of good per cycle from up to two ingredients.
struct Recipe {
    // The good doubles as the key of the recipe: the plain computation looks recipes up by it, so
    // a list should hold at most one recipe per good.
    QString good;
    qint64 out = 1;
    // Name and amount taken per cycle. A good named here that has no recipe of its own counts as a
    // raw material.
    QList<QPair<QString, qint64>> ingredients;
    qint64 seconds = 60;
};

// Turns the recipes into the text fields a ChainBuilding holds, one building per recipe. An
// ingredient slot that isn't used stays empty, and a third ingredient would be dropped without
// notice, so recipes must keep to two.
ChainCatalogue catalogueOf(const QList<Recipe> &recipes)
{
    QList<ChainBuilding> buildings;
    for (const Recipe &recipe : recipes) {
        // The time is written as minutes and two-digit seconds: 60 becomes "1:00" and 65 becomes
        // "1:05". Without the padding the latter would read "1:5".
        ChainBuilding building{ QStringLiteral("Werk ") + recipe.good,
            QStringLiteral("%1:%2").arg(recipe.seconds / 60).arg(recipe.seconds % 60, 2, 10, QLatin1Char('0')),
            recipe.good, QString::number(recipe.out), {}, {}, {}, {}, QStringLiteral("1") };
        if (recipe.ingredients.size() > 0) {
            building.ingredient1 = recipe.ingredients.at(0).first;
            building.ingredient1Count = QString::number(recipe.ingredients.at(0).second);
        }
        if (recipe.ingredients.size() > 1) {
            building.ingredient2 = recipe.ingredients.at(1).first;
            building.ingredient2Count = QString::number(recipe.ingredients.at(1).second);
        }
        buildings.append(building);
    }
    return ChainCatalogue(buildings);
}

// What the plan should be, worked out the slow way.
struct Expected {
    // Keyed by good. cycles has an entry for every recipe, even one the targets don't reach, while
    // produced, demand and fromStock are filled only for goods on the way down from the targets.
    std::map<QString, qint64> cycles, produced, demand, fromStock;
    QSet<QString> fromStockOnly; // goods stock covers entirely
    QSet<QString> shown;
};

// What n cycles of a recipe make: cycle i starts with wave i / count at (i / count) * seconds
// and yields the buffed amount when it starts while the buff runs.
qint64 madeBy(const Recipe &recipe, const ChainChoice &choice, qint64 n)
{
    // For ten a cycle of 60 seconds, doubled for 150 seconds with one building, the cycles
    // starting at 0, 60 and 120 make 20 each and the one at 180 makes 10, so seven cycles make
    // 100. A cycle that starts in the buff counts in full even if it ends after it. Without
    // buffSeconds the factor holds for each cycle. count must be at least 1, as it divides.
    qint64 made = 0;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 start = (i / choice.count) * recipe.seconds;
        const bool buffed
            = !choice.buffSeconds || (start >= choice.buffStart && start < choice.buffStart + *choice.buffSeconds);
        made += recipe.out * (buffed ? choice.buff : 1);
    }
    return made;
}

// Works in two steps: first the cycles of each recipe are raised until they settle, then a walk
// from the targets collects demand, stock use and the goods shown. It shares no code with calc, so
// a mistake there isn't repeated here by way of a common helper.
Expected expected(
    const QList<Recipe> &recipes, const QList<ChainTarget> &targets, const Choices &choices, const Amounts &amounts)
{
    // Points into the caller's list, which outlives the map.
    std::map<QString, const Recipe *> recipeOf;
    for (const Recipe &recipe : recipes)
        recipeOf[recipe.good] = &recipe;
    // A good named in several targets is added up: Werkzeug 3 and 4 become 7 before any cycle is
    // counted.
    std::map<QString, qint64> wanted;
    for (const ChainTarget &target : targets)
        wanted[target.good] += target.amount;

    Expected e;
    // Raised until nothing changes: each good's cycles cover what is asked of it now, and
    // what is asked only grows as the consumers' cycles grow.
    const auto demandOf = [&](const QString &good) {
        qint64 demand = wanted.count(good) ? wanted[good] : 0;
        for (const Recipe &consumer : recipes) {
            for (const auto &[ingredient, use] : consumer.ingredients) {
                if (ingredient == good && e.cycles.count(consumer.good))
                    demand += use * e.cycles[consumer.good];
            }
        }
        return demand;
    };
    // Counts start at zero and are only raised, so the loop stops at the smallest ones that cover
    // the needs. That holds for goods in a loop too, provided the loop makes more than it eats;
    // otherwise the counts would climb without end.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Recipe &recipe : recipes) {
            const ChainChoice choice = choices.value(recipe.good);
            // Stock larger than the demand makes this negative, and n then stays at 0. With 30
            // Kohle asked for and 1000 in stock the need is -970, so no Kohle is made and no Holz
            // is asked for.
            const qint64 need = demandOf(recipe.good) - amounts.value(recipe.good);
            qint64 n = e.cycles.count(recipe.good) ? e.cycles[recipe.good] : 0;
            // Counting goes on from the last n instead of from zero, which keeps the counts from
            // falling. A yield of zero would never reach a positive need, so out must be positive.
            while (madeBy(recipe, choice, n) < need)
                ++n;
            // The first visit stores the count even when it is 0, so the later e.cycles[good]
            // finds a real entry.
            if (!e.cycles.count(recipe.good) || n != e.cycles[recipe.good]) {
                e.cycles[recipe.good] = n;
                changed = true;
            }
        }
    }
    // The goods shown: the targets and what goods made from them take, down to the goods stock
    // covers entirely.
    QList<QString> queue;
    // Targets enter in the order given, and a good named twice enters once.
    for (const ChainTarget &target : targets) {
        if (!e.shown.contains(target.good)) {
            e.shown.insert(target.good);
            queue.append(target.good);
        }
    }
    // The queue grows while it is walked, hence the index instead of iterators. The good is copied
    // because an append may move the list's storage and leave a reference dangling. The shown set
    // keeps goods in a loop from being queued again, which is what ends the walk.
    for (qsizetype k = 0; k < queue.size(); ++k) {
        const QString good = queue.at(k);
        const qint64 demand = demandOf(good);
        e.demand[good] = demand;
        // No more is taken than is asked for: 12 Werkzeug in stock against a target of 3 gives 3.
        e.fromStock[good] = std::min(amounts.value(good), demand);
        // Stock equal to the demand is enough, as with 55 Kohle for 55. A target is left out of
        // this even when stock covers it: it gets 0 cycles, and its ingredients are still shown,
        // with a demand of 0 if nothing else takes them. For other goods the continue cuts the
        // branch, so what they are made from isn't queued through them.
        if (amounts.contains(good) && !wanted.count(good) && amounts.value(good) >= demand) {
            e.fromStockOnly.insert(good);
            continue;
        }
        // A raw material has demand and perhaps stock, but no cycles and no ingredients to follow.
        if (!recipeOf.count(good))
            continue;
        e.produced[good] = madeBy(*recipeOf[good], choices.value(good), e.cycles[good]);
        for (const auto &[ingredient, use] : recipeOf[good]->ingredients) {
            if (!e.shown.contains(ingredient)) {
                e.shown.insert(ingredient);
                queue.append(ingredient);
            }
        }
    }
    return e;
}

// Makes stock of limited amounts. Stock without a limit is the other kind, ChainStock::Kind::All,
// which singleTargetAsBefore uses.
Stock stockOf(const Amounts &amounts)
{
    Stock stock;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        stock.insert(it.key(), ChainStock{ ChainStock::Kind::Amount, it.value() });
    return stock;
}

// The reference points into result.rows, so the result must outlive it. A missing good ends the
// whole test program through qFatal, which doesn't return, so no value is needed after it.
const ChainRow &rowOf(const ChainResult &result, const QString &good)
{
    for (const ChainRow &row : result.rows) {
        if (row.good == good)
            return row;
    }
    qFatal("no row for %s", qPrintable(good));
}

// Returns a plain number, so it can be given a temporary result, as the tests that add up separate
// chains do.
qint64 cyclesOf(const ChainResult &result, const QString &good)
{
    return rowOf(result, good).cycles;
}

// Tools and beer both need coal; coal comes ten to a cycle.
QList<Recipe> toolsAndBeer()
{
    // Eisen and Gerste have no recipe and so are raw materials; Holz has one without ingredients
    // and is still produced, three a cycle.
    return { { QStringLiteral("Werkzeug"), 1, { { QStringLiteral("Kohle"), 1 }, { QStringLiteral("Eisen"), 2 } } },
        { QStringLiteral("Bier"), 1, { { QStringLiteral("Kohle"), 1 }, { QStringLiteral("Gerste"), 3 } } },
        { QStringLiteral("Kohle"), 10, { { QStringLiteral("Holz"), 4 } } }, { QStringLiteral("Holz"), 3, {} } };
}

// Water needs provisions, provisions need bread, bread needs water and flour; tools need
// provisions, beer needs water.
QList<Recipe> sharedLoop()
{
    // The loop feeds itself with plenty to spare: 10 Wasser take 1 Proviant, that takes half a
    // Brot, and that takes 0.3 Wasser. This is why the counts settle. Mehl is a raw material that
    // only the loop takes.
    return { { QStringLiteral("Werkzeug"), 2, { { QStringLiteral("Proviant"), 3 } } },
        { QStringLiteral("Bier"), 1, { { QStringLiteral("Wasser"), 4 } } },
        { QStringLiteral("Wasser"), 10, { { QStringLiteral("Proviant"), 1 } } },
        { QStringLiteral("Proviant"), 4, { { QStringLiteral("Brot"), 2 } } },
        { QStringLiteral("Brot"), 5, { { QStringLiteral("Wasser"), 3 }, { QStringLiteral("Mehl"), 2 } } } };
}

// One good made from ore, ten a cycle of a minute.
QList<Recipe> oneGood()
{
    // Erz is taken at two a cycle whatever the buff, so its demand shows the number of cycles.
    return { { QStringLiteral("Zauberstaub"), 10, { { QStringLiteral("Erz"), 2 } } } };
}

// Makes a buff that runs out: buffSeconds is set even for 0, which means a buff that reaches no
// cycle. Leaving buffSeconds unset means the opposite, a buff that lasts.
ChainChoice buff(qint32 factor, qint64 seconds, qint32 count = 1, qint64 start = 0)
{
    ChainChoice choice;
    choice.buff = factor;
    choice.buffSeconds = seconds;
    choice.buffStart = start;
    choice.count = count;
    return choice;
}

} // namespace

// addColumn and QFETCH need these types known to Qt's meta-type system. The macro has to stand at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(QList<Recipe>)
Q_DECLARE_METATYPE(QList<ChainTarget>)

class TestPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void againstPlainComputation_data()
    {
        QTest::addColumn<QList<Recipe>>("recipes");
        QTest::addColumn<QList<ChainTarget>>("targets");
        QTest::addColumn<Choices>("choices");
        QTest::addColumn<Amounts>("amounts");

        const auto target = [](const char *good, qint64 amount) {
            return ChainTarget{ QString::fromUtf8(good), amount };
        };
        // 3 and 3 take 6 Kohle, one cycle of ten; that takes 4 Holz, two cycles of three.
        QTest::newRow("two targets sharing coal")
            << toolsAndBeer() << QList{ target("Werkzeug", 3), target("Bier", 3) } << Choices() << Amounts();
        QTest::newRow("one good named twice")
            << toolsAndBeer() << QList{ target("Werkzeug", 3), target("Bier", 1), target("Werkzeug", 4) } << Choices()
            << Amounts();
        QTest::newRow("two targets sharing a loop")
            << sharedLoop() << QList{ target("Werkzeug", 7), target("Bier", 9) } << Choices() << Amounts();
        QTest::newRow("a target inside the loop")
            << sharedLoop() << QList{ target("Brot", 11), target("Werkzeug", 5) } << Choices() << Amounts();
        // 55 Kohle are needed and 21 are there, so 34 are left: 4 cycles instead of 6.
        QTest::newRow("stock covers part of coal")
            << toolsAndBeer() << QList{ target("Werkzeug", 30), target("Bier", 25) } << Choices()
            << Amounts{ { QStringLiteral("Kohle"), 21 } };
        // Stock and demand are equal here, the smallest stock that turns Kohle into a pure stock
        // row.
        QTest::newRow("stock covers all coal") << toolsAndBeer() << QList{ target("Werkzeug", 30), target("Bier", 25) }
                                               << Choices() << Amounts{ { QStringLiteral("Kohle"), 55 } };
        QTest::newRow("stock covers more than all coal") << toolsAndBeer() << QList{ target("Werkzeug", 30) }
                                                         << Choices() << Amounts{ { QStringLiteral("Kohle"), 1000 } };
        QTest::newRow("stock of a raw material") << toolsAndBeer() << QList{ target("Werkzeug", 30) } << Choices()
                                                 << Amounts{ { QStringLiteral("Eisen"), 17 } };
        // Stock of a target lowers its own cycles, 30 - 12 = 18, and through them the need below:
        // Kohle falls from 35 to 23.
        QTest::newRow("stock of a target") << toolsAndBeer() << QList{ target("Werkzeug", 30), target("Bier", 5) }
                                           << Choices() << Amounts{ { QStringLiteral("Werkzeug"), 12 } };
        QTest::newRow("stock of a target beyond it") << toolsAndBeer() << QList{ target("Werkzeug", 3) } << Choices()
                                                     << Amounts{ { QStringLiteral("Werkzeug"), 12 } };
        QTest::newRow("stock of a good the loop needs from outside")
            << sharedLoop() << QList{ target("Werkzeug", 7), target("Bier", 9) } << Choices()
            << Amounts{ { QStringLiteral("Mehl"), 5 } };
        QTest::newRow("buff ends mid-run") << oneGood() << QList{ target("Zauberstaub", 100) }
                                           << Choices{ { QStringLiteral("Zauberstaub"), buff(2, 150) } } << Amounts();
        // Three cycles of 20 make 60 and start at 0, 60 and 120, all before the buff ends at 150.
        QTest::newRow("buff covers the whole run")
            << oneGood() << QList{ target("Zauberstaub", 50) }
            << Choices{ { QStringLiteral("Zauberstaub"), buff(2, 150) } } << Amounts();
        // The cycle starting at 120 is no longer buffed, since the end of the buff is exclusive:
        // two cycles of 30 and four of 10 make 100.
        QTest::newRow("buff ends exactly with a wave")
            << oneGood() << QList{ target("Zauberstaub", 100) }
            << Choices{ { QStringLiteral("Zauberstaub"), buff(3, 120) } } << Amounts();
        QTest::newRow("buff of no time") << oneGood() << QList{ target("Zauberstaub", 100) }
                                         << Choices{ { QStringLiteral("Zauberstaub"), buff(4, 0) } } << Amounts();
        // Waves of three start at 0, 60 and 120, so nine cycles make 180; two more at the normal
        // yield reach 200, eleven in all.
        QTest::newRow("buff with three buildings")
            << oneGood() << QList{ target("Zauberstaub", 200) }
            << Choices{ { QStringLiteral("Zauberstaub"), buff(2, 150, 3) } } << Amounts();
        // Four cycles of 20 cover 75: a full wave of three and one cycle of the second wave, which
        // starts at 60, before the buff ends at 90.
        QTest::newRow("buff with three buildings, last wave partly buffed")
            << oneGood() << QList{ target("Zauberstaub", 75) }
            << Choices{ { QStringLiteral("Zauberstaub"), buff(2, 90, 3) } } << Amounts();
        // The buff runs from 150 to 210, so of the waves only the one at 180 gets it: 10, 10, 10,
        // 50, 10 and 10 make 100 in six cycles.
        QTest::newRow("buff starting later")
            << oneGood() << QList{ target("Zauberstaub", 100) }
            << Choices{ { QStringLiteral("Zauberstaub"), buff(5, 60, 1, 150) } } << Amounts();
        // 8 of the 55 Kohle come from stock. The first cycle makes 30 and the next, at 60 seconds,
        // is past the buff, so 30 + 10 + 10 covers the remaining 47 in three cycles.
        QTest::newRow("buff and stock on a shared good")
            << toolsAndBeer() << QList{ target("Werkzeug", 30), target("Bier", 25) }
            << Choices{ { QStringLiteral("Kohle"), buff(3, 60) } } << Amounts{ { QStringLiteral("Kohle"), 8 } };
    }

    void againstPlainComputation()
    {
        QFETCH(QList<Recipe>, recipes);
        QFETCH(QList<ChainTarget>, targets);
        QFETCH(Choices, choices);
        QFETCH(Amounts, amounts);

        const ChainResult result = calc::computePlan(catalogueOf(recipes), targets, choices, stockOf(amounts), false);
        const Expected e = expected(recipes, targets, choices, amounts);

        QSet<QString> shown;
        for (const ChainRow &row : result.rows) {
            // One row per good: a second row for a shared good would mean its needs weren't
            // totalled.
            QVERIFY2(!shown.contains(row.good), qPrintable(row.good));
            shown.insert(row.good);
            QCOMPARE(row.demand, e.demand.at(row.good));
            QCOMPARE(row.fromStock, e.fromStock.at(row.good));
            // A pure stock row has no expected produced entry, so the loop moves on before the
            // lookups below.
            if (e.fromStockOnly.contains(row.good)) {
                QCOMPARE(row.kind, Kind::Stock);
                continue;
            }
            if (row.kind == Kind::Produced) {
                QCOMPARE(row.cycles, e.cycles.at(row.good));
                QCOMPARE(row.produced, e.produced.at(row.good));
                QVERIFY(row.produced + row.fromStock >= row.demand);
            } else {
                QCOMPARE(row.kind, Kind::Raw);
            }
        }
        // The loop sees only rows the plan has; comparing the sets also catches goods the plan
        // left out.
        QCOMPARE(shown, e.shown);
    }

    void rowsInPlanOrder()
    {
        const ChainResult result = calc::computePlan(catalogueOf(toolsAndBeer()),
            { { QStringLiteral("Bier"), 5 }, { QStringLiteral("Werkzeug"), 20 }, { QStringLiteral("Bier"), 2 } }, {},
            {}, false);
        QStringList goods;
        for (const ChainRow &row : result.rows)
            goods << row.good;
        // Targets come first, in the order first named. The rest follow depth first: Kohle of
        // Bier, then its Holz, then Gerste, and last Eisen, the one ingredient of Werkzeug not yet
        // listed.
        QCOMPARE(goods,
            QStringList({ QStringLiteral("Bier"), QStringLiteral("Werkzeug"), QStringLiteral("Kohle"),
                QStringLiteral("Holz"), QStringLiteral("Gerste"), QStringLiteral("Eisen") }));
        const ChainRow &beer = rowOf(result, QStringLiteral("Bier"));
        QVERIFY(beer.target);
        QCOMPARE(beer.forTarget, 7);
        // Each part holds the index in the target list and the amount, so the two mentions of Bier
        // stay apart here as 0 and 2 although they share one row of 7.
        QCOMPARE(beer.forTargets, (QList<ChainTargetPart>{ { 0, 5 }, { 2, 2 } }));
        const ChainRow &coal = rowOf(result, QStringLiteral("Kohle"));
        QVERIFY(!coal.target);
        QCOMPARE(coal.forTarget, 0);
        QVERIFY(coal.forTargets.isEmpty());
        // One use per consumer, in row order, with the total it takes: 7 for Bier and 20 for
        // Werkzeug, at one Kohle each.
        QCOMPARE(coal.uses.size(), 2);
        QCOMPARE(coal.uses.at(0).good, QStringLiteral("Bier"));
        QCOMPARE(coal.uses.at(0).amount, 7);
        QCOMPARE(coal.uses.at(1).good, QStringLiteral("Werkzeug"));
        QCOMPARE(coal.uses.at(1).amount, 20);
    }

    void totalledBeforeRounding()
    {
        // Three tools and three beers take six coal: one cycle, where each target alone would
        // round up to one cycle of its own.
        const ChainCatalogue catalogue = catalogueOf(toolsAndBeer());
        const ChainResult together = calc::computePlan(
            catalogue, { { QStringLiteral("Werkzeug"), 3 }, { QStringLiteral("Bier"), 3 } }, {}, {}, false);
        const qint64 apart
            = cyclesOf(calc::computeChain(catalogue, QStringLiteral("Werkzeug"), 3, {}, {}), QStringLiteral("Kohle"))
            + cyclesOf(calc::computeChain(catalogue, QStringLiteral("Bier"), 3, {}, {}), QStringLiteral("Kohle"));
        QCOMPARE(cyclesOf(together, QStringLiteral("Kohle")), 1);
        QCOMPARE(apart, 2);
        // The one Kohle cycle takes 4 Holz, and at three a cycle that needs two.
        QCOMPARE(cyclesOf(together, QStringLiteral("Holz")), 2);
    }

    void loopSolvedOnce()
    {
        const ChainCatalogue catalogue = catalogueOf(sharedLoop());
        const ChainResult together = calc::computePlan(
            catalogue, { { QStringLiteral("Werkzeug"), 7 }, { QStringLiteral("Bier"), 9 } }, {}, {}, false);
        for (const QString &good : { QStringLiteral("Wasser"), QStringLiteral("Proviant"), QStringLiteral("Brot") }) {
            const qint64 apart = cyclesOf(calc::computeChain(catalogue, QStringLiteral("Werkzeug"), 7, {}, {}), good)
                + cyclesOf(calc::computeChain(catalogue, QStringLiteral("Bier"), 9, {}, {}), good);
            // Rounding once for both targets can save cycles but must not cost any; equal counts
            // are allowed.
            QVERIFY2(cyclesOf(together, good) <= apart, qPrintable(good));
        }
    }

    void singleTargetAsBefore_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::newRow("quantity") << false;
        QTest::newRow("per hour") << true;
    }

    void singleTargetAsBefore()
    {
        // The plan of one target with the tick's stock gives what the chain of one target does,
        // and the target's own part is the whole of its quantity.
        QFETCH(bool, perHour);
        const ChainCatalogue catalogue = catalogueOf(sharedLoop());
        const Choices choices{ { QStringLiteral("Brot"), ChainChoice{ {}, 0, 2, 3 } } };
        // The chain functions take a set of goods on hand, the plan a stock entry of kind All; the
        // same Mehl is given in both forms so that the rows can be compared.
        const ChainResult old = perHour
            ? calc::computeChainPerHour(catalogue, QStringLiteral("Werkzeug"), 13, choices, { QStringLiteral("Mehl") })
            : calc::computeChain(catalogue, QStringLiteral("Werkzeug"), 13, choices, { QStringLiteral("Mehl") });
        const ChainResult plan = calc::computePlan(catalogue, { { QStringLiteral("Werkzeug"), 13 } }, choices,
            { { QStringLiteral("Mehl"), ChainStock{ ChainStock::Kind::All, 0 } } }, perHour);
        QCOMPARE(plan.rows.size(), old.rows.size());
        for (qsizetype i = 0; i < plan.rows.size(); ++i) {
            QCOMPARE(plan.rows.at(i).good, old.rows.at(i).good);
            QCOMPARE(plan.rows.at(i).kind, old.rows.at(i).kind);
            QCOMPARE(plan.rows.at(i).cycles, old.rows.at(i).cycles);
            QCOMPARE(plan.rows.at(i).demand, old.rows.at(i).demand);
            QCOMPARE(plan.rows.at(i).uses, old.rows.at(i).uses);
        }
        const ChainRow &target = plan.rows.constFirst();
        // Per hour, amounts are counted in hundredths, so 13 an hour appears as 1300.
        QCOMPARE(target.forTargets, (QList<ChainTargetPart>{ { 0, perHour ? 1300 : 13 } }));
        QCOMPARE(rowOf(plan, QStringLiteral("Mehl")).kind, Kind::Stock);
    }

    void stockCoveringAllCutsTheBranch()
    {
        // Coal on hand for all of it: no coal is made, and no wood for it is needed.
        const ChainResult result = calc::computePlan(catalogueOf(toolsAndBeer()), { { QStringLiteral("Werkzeug"), 4 } },
            {}, stockOf({ { QStringLiteral("Kohle"), 4 } }), false);
        const ChainRow &coal = rowOf(result, QStringLiteral("Kohle"));
        QCOMPARE(coal.kind, Kind::Stock);
        QCOMPARE(coal.demand, 4);
        QCOMPARE(coal.fromStock, 4);
        QCOMPARE(coal.cycles, 0);
        QStringList goods;
        for (const ChainRow &row : result.rows)
            goods << row.good;
        // Holz is absent because only Kohle takes it; Eisen stays because Werkzeug takes it
        // directly.
        QCOMPARE(goods, QStringList({ QStringLiteral("Werkzeug"), QStringLiteral("Kohle"), QStringLiteral("Eisen") }));
    }

    void buffedCyclesOfTheMix_data()
    {
        QTest::addColumn<ChainChoice>("choice");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("cycles");
        QTest::addColumn<qint64>("buffed");
        // Seconds from the start of the run until the last wave the buff reaches is done, so it
        // can be longer than the buff: 150 seconds reach the wave at 120, which ends at 180. It
        // follows from the buff alone, even when the run is shorter.
        QTest::addColumn<qint64>("holds");

        // Ten a cycle of a minute, twenty while doubled: 2:30 of buff covers the waves at 0, 1
        // and 2 minutes.
        QTest::newRow("ends mid-run") << buff(2, 150) << qint64(100) << qint64(7) << qint64(3) << qint64(180);
        QTest::newRow("lasts longer than the run")
            << buff(2, 600) << qint64(100) << qint64(5) << qint64(5) << qint64(600);
        QTest::newRow("two buildings: waves of two")
            << buff(2, 150, 2) << qint64(100) << qint64(5) << qint64(5) << qint64(180);
        // Only the first wave of two is buffed and makes 40; the other 60 take six normal cycles,
        // eight in all.
        QTest::newRow("two buildings, more than the buff")
            << buff(2, 60, 2) << qint64(100) << qint64(8) << qint64(2) << qint64(60);
        // Two cycles of 10, one of 50 and three more of 10 make 100.
        QTest::newRow("starting with the third wave")
            << buff(5, 60, 1, 120) << qint64(100) << qint64(6) << qint64(1) << qint64(180);
        // Ten normal cycles are done after 600 seconds, long before the buff starts at 3000, yet
        // its end is still reported as 3060.
        QTest::newRow("starting after the run")
            << buff(5, 60, 1, 3000) << qint64(100) << qint64(10) << qint64(0) << qint64(3060);
    }

    void buffedCyclesOfTheMix()
    {
        QFETCH(ChainChoice, choice);
        QFETCH(qint64, quantity);
        QFETCH(qint64, cycles);
        QFETCH(qint64, buffed);
        QFETCH(qint64, holds);
        const ChainResult result = calc::computePlan(catalogueOf(oneGood()),
            { { QStringLiteral("Zauberstaub"), quantity } }, { { QStringLiteral("Zauberstaub"), choice } }, {}, false);
        const ChainRow &row = result.rows.constFirst();
        QCOMPARE(row.cycles, cycles);
        QCOMPARE(row.buffedCycles, buffed);
        QCOMPARE(row.buffSeconds, std::optional<qint64>(*choice.buffSeconds));
        QCOMPARE(row.buffHolds, std::optional<qint64>(holds));
        // The normal yield for each cycle plus the extra for the buffed ones: for the first row 70
        // + 30 = 100.
        QCOMPARE(row.produced, 10 * cycles + 10 * (choice.buff - 1) * buffed);
        // A buffed cycle yields more but takes no more ingredients.
        QCOMPARE(rowOf(result, QStringLiteral("Erz")).demand, 2 * cycles);
    }

    void buffWithoutDurationLastsAsBefore()
    {
        ChainChoice lasting;
        lasting.buff = 2;
        const ChainResult result = calc::computePlan(catalogueOf(oneGood()), { { QStringLiteral("Zauberstaub"), 100 } },
            { { QStringLiteral("Zauberstaub"), lasting } }, {}, false);
        QCOMPARE(result.rows.constFirst().cycles, 5);
        QCOMPARE(result.rows.constFirst().buffSeconds, std::nullopt);
        // Each of the five cycles is doubled, but buffedCycles counts only for a buff with a
        // duration, so it stays 0.
        QCOMPARE(result.rows.constFirst().buffedCycles, 0);
    }

    void insideALoop()
    {
        // The loops are solved for one yield per cycle: a buff that runs out counts for no cycle
        // of a good in a loop, and stock covers what the targets take; the counts still cover
        // every need.
        const ChainResult result = calc::computePlan(catalogueOf(sharedLoop()),
            { { QStringLiteral("Werkzeug"), 7 }, { QStringLiteral("Brot"), 20 } },
            { { QStringLiteral("Brot"), buff(2, 600) } }, stockOf({ { QStringLiteral("Brot"), 8 } }), false);
        // The comparison plan asks for 12 Brot, the 20 less the 8 in stock, and has no buff. Equal
        // cycles below show that the buff changed nothing and that the stock came off the target's
        // part.
        const ChainResult plain = calc::computePlan(catalogueOf(sharedLoop()),
            { { QStringLiteral("Werkzeug"), 7 }, { QStringLiteral("Brot"), 12 } }, {}, {}, false);
        const ChainRow &bread = rowOf(result, QStringLiteral("Brot"));
        QCOMPARE(bread.buffedCycles, 0);
        QCOMPARE(bread.fromStock, 8);
        for (const QString &good : { QStringLiteral("Wasser"), QStringLiteral("Proviant"), QStringLiteral("Brot") }) {
            const ChainRow &row = rowOf(result, good);
            QVERIFY2(row.produced + row.fromStock >= row.demand, qPrintable(good));
            QCOMPARE(row.cycles, cyclesOf(plain, good));
        }
    }

    void perHourBuffRunsOut()
    {
        // 1,000 an hour at ten a minute-long cycle: the buildings are those of the normal yield,
        // two of them; doubled they make 2,400 an hour for the 3 minutes the buff holds, then
        // 1,200.
        const ChainResult result = calc::computePlan(catalogueOf(oneGood()),
            { { QStringLiteral("Zauberstaub"), 1000 } }, { { QStringLiteral("Zauberstaub"), buff(2, 150) } }, {}, true);
        const ChainRow &row = result.rows.constFirst();
        QCOMPARE(row.buildings, std::optional<qint64>(2));
        // 100 cycles an hour, in hundredths. One building manages 60 minute-long cycles an hour,
        // so two are needed.
        QCOMPARE(row.cycles, 10000);
        QCOMPARE(row.capacity, std::optional<qint64>(240000));
        QCOMPARE(row.capacityAfterBuff, std::optional<qint64>(120000));
        QCOMPARE(row.buffHolds, std::optional<qint64>(180));
        // Counted from the normal yield: 100 cycles take 200 Erz an hour, 20000 in hundredths.
        QCOMPARE(rowOf(result, QStringLiteral("Erz")).demand, 20000);
    }

    void perHourIgnoresStockAmounts()
    {
        const ChainCatalogue catalogue = catalogueOf(toolsAndBeer());
        const QList<ChainTarget> targets{ { QStringLiteral("Werkzeug"), 30 }, { QStringLiteral("Bier"), 20 } };
        const ChainResult without = calc::computePlan(catalogue, targets, {}, {}, true);
        // 500 Kohle would cover the 50 an hour many times over, so stock that was taken into
        // account would show in the cycles and in fromStock.
        const ChainResult with
            = calc::computePlan(catalogue, targets, {}, stockOf({ { QStringLiteral("Kohle"), 500 } }), true);
        QCOMPARE(with.rows.size(), without.rows.size());
        for (qsizetype i = 0; i < with.rows.size(); ++i) {
            QCOMPARE(with.rows.at(i).cycles, without.rows.at(i).cycles);
            QCOMPARE(with.rows.at(i).fromStock, 0);
        }
        const ChainRow &coal = rowOf(with, QStringLiteral("Kohle"));
        // 30 and 20 an hour at one Kohle each make 50, or 5000 in hundredths.
        QCOMPARE(coal.demand, 5000);
        QCOMPARE(rowOf(with, QStringLiteral("Werkzeug")).forTargets, (QList<ChainTargetPart>{ { 0, 3000 } }));
        QCOMPARE(rowOf(with, QStringLiteral("Bier")).forTargets, (QList<ChainTargetPart>{ { 1, 2000 } }));
    }
};

// The calculation needs no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
