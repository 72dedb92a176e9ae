// The production chain's arithmetic on generated chains: 2,000 goods in 20 loops of 100,
// each loop feeding the next, with 50 raw materials; rings that barely gain; many loops that
// overlap; long chains of buildings with many levels; a plan of ten targets over 2,000 goods.
// Target: under 50 ms a chain, under 2 s for 1,000 overlapping goods. Each chain is computed for a quantity (mode 0)
// and for a rate per hour (mode 1).

#include "calc/chain.h"
#include "generatedchain.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A quantity once, or as many pieces an hour.
calc::ChainResult compute(const calc::ChainCatalogue &catalogue, const QString &target, qint64 amount, qint64 mode)
{
    return mode == 0 ? calc::computeChain(catalogue, target, amount, {}, {})
                     : calc::computeChainPerHour(catalogue, target, amount, {}, {});
}

void ChainOfLoops(benchmark::State &state)
{
    const int goods = int(state.range(0));
    const calc::ChainCatalogue catalogue(generatedChain(goods, int(state.range(1))));
    qsizetype rows = 0;
    for (auto _ : state) {
        const calc::ChainResult result = compute(catalogue, QStringLiteral("Gut 0"), 1'000'000, state.range(2));
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["rows"] = double(rows);
}
// 2,000 goods in loops of 100 (the target), in one loop of 2,000, and each its own loop.
BENCHMARK(ChainOfLoops)
    ->ArgsProduct({ { 2000 }, { 100, 2000, 1 }, { 0, 1 } })
    ->ArgNames({ "goods", "loop", "mode" })
    ->Unit(benchmark::kMillisecond);

void ChainWithCatalogue(benchmark::State &state)
{
    // What a click on "Berechnen" computes after reading the rows: the index by good too.
    const QList<calc::ChainBuilding> buildings = generatedChain(2000, 100);
    for (auto _ : state) {
        const calc::ChainCatalogue catalogue(buildings);
        benchmark::DoNotOptimize(compute(catalogue, QStringLiteral("Gut 0"), 1'000'000, state.range(0)));
    }
}
BENCHMARK(ChainWithCatalogue)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);

// A ring of goods, each made from the next, in which one building makes 1000 from 999,999 of
// the next good and the following one 1,000,000 from 1000; the others 1 from 1. Around the
// ring it makes only a millionth more than it uses, so the whole cycles lie far above the
// exact rational quantities.
QList<calc::ChainBuilding> barelyGainingRing(int goods)
{
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        const QString out = i == 0 ? QStringLiteral("1000") : i == 1 ? QStringLiteral("1000000") : QStringLiteral("1");
        const QString use = i == 0 ? QStringLiteral("999999") : i == 1 ? QStringLiteral("1000") : QStringLiteral("1");
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i), out,
            good((i + 1) % goods), use, {}, {}, QStringLiteral("1") });
    }
    return buildings;
}

void BarelyGainingRing(benchmark::State &state)
{
    const calc::ChainCatalogue catalogue(barelyGainingRing(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(compute(catalogue, QStringLiteral("Gut 0"), 1, state.range(1)));
}
BENCHMARK(BarelyGainingRing)
    ->ArgsProduct({ { 500, 2000 }, { 0, 1 } })
    ->ArgNames({ "goods", "mode" })
    ->Unit(benchmark::kMillisecond);

// Goods that each need the next (the last the first) and one other picked at random: loops
// over loops, all in one component. Each building makes 3 from one of either.
QList<calc::ChainBuilding> overlappingLoops(int goods)
{
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> pick(0, goods - 1);
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i), QStringLiteral("3"),
            good((i + 1) % goods), QStringLiteral("1"), good(pick(random)), QStringLiteral("1"), QStringLiteral("1") });
    }
    return buildings;
}

void OverlappingLoops(benchmark::State &state)
{
    const calc::ChainCatalogue catalogue(overlappingLoops(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(compute(catalogue, QStringLiteral("Gut 0"), 1'000'000, state.range(1)));
}
BENCHMARK(OverlappingLoops)
    ->ArgsProduct({ { 400, 1000 }, { 0, 1 } })
    ->ArgNames({ "goods", "mode" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Dense overlapping loops whose buildings make a prime number of pieces a cycle: each good
// needs the next (the last the first) and one other picked at random, one piece of each.
// The primes differ from good to good, so the exact rates are fractions whose denominators
// multiply up along the loops.
QList<calc::ChainBuilding> primeLoops(int goods)
{
    static const int primes[] = { 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47 };
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    std::mt19937 random(1500);
    std::uniform_int_distribution<int> pick(0, goods - 1);
    std::uniform_int_distribution<int> prime(0, int(std::size(primes)) - 1);
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i),
            QString::number(primes[prime(random)]), good((i + 1) % goods), QStringLiteral("1"), good(pick(random)),
            QStringLiteral("1"), QStringLiteral("1") });
    }
    return buildings;
}

void PrimeLoops(benchmark::State &state)
{
    const calc::ChainCatalogue catalogue(primeLoops(int(state.range(0))));
    qsizetype rows = 0;
    for (auto _ : state) {
        const calc::ChainResult result = compute(catalogue, QStringLiteral("Gut 0"), 1'000'000, state.range(1));
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(PrimeLoops)
    ->ArgsProduct({ { 600, 1500 }, { 0, 1 } })
    ->ArgNames({ "goods", "mode" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A straight chain of 10,000 goods, every building with max_stufen levels.
void LongLevelLists(benchmark::State &state)
{
    const int goods = 10000;
    const QString maxLevel = QString::number(state.range(0));
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), QStringLiteral("Gut %1").arg(i),
            QStringLiteral("1"), QStringLiteral("Gut %1").arg(i + 1), QStringLiteral("1"), {}, {}, maxLevel });
    }
    const calc::ChainCatalogue catalogue(buildings);
    for (auto _ : state)
        benchmark::DoNotOptimize(compute(catalogue, QStringLiteral("Gut 0"), 1000, state.range(1)));
}
BENCHMARK(LongLevelLists)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->ArgNames({ "levels", "mode" })
    ->Unit(benchmark::kMillisecond);

// A plan of ten targets over the chain of 2,000 goods in loops of 100: the first good of
// every second loop, with a stock amount on every seventh good and a buff of an hour on every
// thirteenth.
void PlanOfTenTargets(benchmark::State &state)
{
    const calc::ChainCatalogue catalogue(generatedChain(2000, 100));
    QList<calc::ChainTarget> targets;
    for (int t = 0; t < 10; ++t)
        targets.append({ QStringLiteral("Gut %1").arg(t * 200), 100'000 + t });
    QHash<QString, calc::ChainStock> stock;
    QHash<QString, calc::ChainChoice> choices;
    for (int i = 0; i < 2000; ++i) {
        if (i % 7 == 3)
            stock.insert(QStringLiteral("Gut %1").arg(i), { calc::ChainStock::Kind::Amount, 5000 });
        if (i % 13 == 5) {
            calc::ChainChoice choice;
            choice.buff = 2;
            choice.buffSeconds = 3600;
            choices.insert(QStringLiteral("Gut %1").arg(i), choice);
        }
    }
    for (int i = 0; i < 50; i += 5)
        stock.insert(QStringLiteral("Rohstoff %1").arg(i), { calc::ChainStock::Kind::Amount, 1'000'000 });
    qsizetype rows = 0;
    for (auto _ : state) {
        const calc::ChainResult result = calc::computePlan(catalogue, targets, choices, stock, state.range(0) == 1);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(PlanOfTenTargets)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
