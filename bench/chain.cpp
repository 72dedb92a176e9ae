// The production chain's arithmetic on a generated chain: 2,000 goods in 20 loops of 100,
// each loop feeding the next, with 50 raw materials. Target: under 50 ms a chain.

#include "calc/chain.h"

#include <benchmark/benchmark.h>

namespace {

// Good i of a loop takes one of the loop's next good per two it makes, so a loop makes a
// little more than it uses; the loop's last good also takes the next loop's first good,
// the others a raw material each.
QList<calc::ChainBuilding> generatedChain(int goods, int loopLength)
{
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        const int loopStart = i - i % loopLength;
        const int next = loopStart + (i + 1 - loopStart) % loopLength;
        const bool last = i % loopLength == loopLength - 1;
        const QString second = !last         ? QStringLiteral("Rohstoff %1").arg(i % 50)
            : loopStart + loopLength < goods ? good(loopStart + loopLength)
                                             : QStringLiteral("Erz");
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i), QStringLiteral("2"),
            good(next), QStringLiteral("1"), second, QStringLiteral("1"), QStringLiteral("10") });
    }
    return buildings;
}

void ChainOfLoops(benchmark::State &state)
{
    const int goods = int(state.range(0));
    const calc::ChainCatalogue catalogue(generatedChain(goods, int(state.range(1))));
    qsizetype rows = 0;
    for (auto _ : state) {
        const calc::ChainResult result = calc::computeChain(catalogue, QStringLiteral("Gut 0"), 1'000'000, {}, {});
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["rows"] = double(rows);
}
// 2,000 goods in loops of 100 (the target), in one loop of 2,000, and each its own loop.
BENCHMARK(ChainOfLoops)->Args({ 2000, 100 })->Args({ 2000, 2000 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

void ChainWithCatalogue(benchmark::State &state)
{
    // What a click on "Berechnen" computes after reading the rows: the index by good too.
    const QList<calc::ChainBuilding> buildings = generatedChain(2000, 100);
    for (auto _ : state) {
        const calc::ChainCatalogue catalogue(buildings);
        benchmark::DoNotOptimize(calc::computeChain(catalogue, QStringLiteral("Gut 0"), 1'000'000, {}, {}));
    }
}
BENCHMARK(ChainWithCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
