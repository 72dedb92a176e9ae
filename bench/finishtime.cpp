// The finish time of a generated chain of 2,000 goods in loops, each loop started from ten
// pieces of one of its goods at hand: the chain computed once, its cycles simulated in the
// loop. Target: under 100 ms.

#include "calc/finishtime.h"
#include "calc/chain.h"
#include "generatedchain.h"

#include <benchmark/benchmark.h>

namespace {

void FinishOfLoops(benchmark::State &state)
{
    const int loopLength = int(state.range(1));
    const calc::ChainCatalogue catalogue(generatedChain(2000, loopLength));
    QHash<QString, calc::ChainChoice> choices;
    // Several buildings side by side for every good.
    for (int i = 0; i < 2000; ++i)
        choices.insert(QStringLiteral("Gut %1").arg(i), calc::ChainChoice({}, 0, 1, qint32(state.range(2))));
    const calc::ChainResult chain = calc::computeChain(catalogue, QStringLiteral("Gut 0"), state.range(0), choices, {});
    calc::FinishInput input = calc::finishInputOf(chain, catalogue);
    qint64 cycles = 0;
    for (calc::FinishGood &good : input.goods) {
        cycles += good.cycles;
        if (good.good.startsWith(QLatin1String("Gut ")) && good.good.mid(4).toInt() % loopLength == 0)
            good.stock = 10;
    }
    calc::FinishResult result;
    for (auto _ : state) {
        result = calc::computeFinish(input);
        benchmark::DoNotOptimize(result.seconds);
    }
    if (result.reason != calc::FinishResult::Reason::None)
        state.SkipWithError("no finish time");
    state.counters["cycles"] = double(cycles);
    state.counters["hours"] = double(result.seconds) / 3600;
}
BENCHMARK(FinishOfLoops)
    ->ArgsProduct({ { 1000, 1'000'000 }, { 100, 2000 }, { 1, 10 } })
    ->ArgNames({ "quantity", "loop", "buildings" })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
