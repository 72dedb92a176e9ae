// The chain picture's layout by dot. Target: 200 goods under half a second.
// - LayeredChain: chains of 50, 200 and 1,000 goods shaped like a game's: twelve levels from
//   the raw materials (one per ten goods) up to the target, each good made from one of the
//   level below and one of a lower level or a raw material, one in thirty also from a good of
//   the level above, which closes a loop.
// - DeepChain: the generated chain of the chain benchmarks, loops of ten goods each feeding the
//   next, with 50 raw materials: as deep as it is large, and every raw material feeds goods on
//   every level, so its arrows run across the whole picture. The worst case for dot: up to 120
//   goods it is laid out; from 150 on its arrows cross more ranks than the layout takes on, and
//   TooDeepChain measures how soon it says so.
// Every box and every arrow has a text of a usual size.

#include "graph/chainlayout.h"
#include "generatedchain.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <random>

namespace {

struct Picture {
    QList<graph::LayoutBox> boxes;
    QList<graph::LayoutArrow> arrows;
};

// One box per good and raw material, one arrow per use; the first building's good is the target.
Picture pictureOf(const QList<calc::ChainBuilding> &buildings)
{
    const QSizeF boxText(120, 56); // the good, its building × count, level and buff
    const QSizeF labelText(46, 14); // an amount
    Picture picture;
    QSet<QString> produced;
    for (const calc::ChainBuilding &building : buildings)
        produced.insert(building.good);
    QSet<QString> placed;
    for (const calc::ChainBuilding &building : buildings) {
        const graph::BoxKind kind = picture.boxes.isEmpty() ? graph::BoxKind::Target : graph::BoxKind::Produced;
        picture.boxes.append({ building.good, boxText, kind });
        placed.insert(building.good);
        for (const QString &input : { building.ingredient1, building.ingredient2 }) {
            if (input.isEmpty())
                continue;
            picture.arrows.append({ input, building.good, labelText });
            if (!produced.contains(input) && !placed.contains(input)) {
                picture.boxes.append({ input, boxText, graph::BoxKind::Raw });
                placed.insert(input);
            }
        }
    }
    return picture;
}

QList<calc::ChainBuilding> layeredChain(int goods)
{
    constexpr int levels = 12;
    const int raws = std::max(3, goods / 10);
    // The generator's own numbers, the same on every platform (the distributions are not).
    std::mt19937 random(7);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    // Good 0 is the target on level 0; level k holds the goods i with i * levels / goods == k.
    QList<QList<int>> onLevel(levels);
    for (int i = 0; i < goods; ++i)
        onLevel[i * levels / goods].append(i);
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    const auto raw = [&] { return QStringLiteral("Rohstoff %1").arg(pick(raws)); };
    const auto from = [&](int level) {
        return level < levels && !onLevel[level].isEmpty() ? good(onLevel[level][pick(int(onLevel[level].size()))])
                                                           : raw();
    };
    QList<calc::ChainBuilding> buildings;
    for (int i = 0; i < goods; ++i) {
        const int level = i * levels / goods;
        const QString first = from(level + 1);
        QString second = pick(3) == 0 ? raw() : from(level + 1 + pick(3));
        if (level > 0 && pick(30) == 0)
            second = from(level - 1);
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i), QStringLiteral("1"),
            first, QStringLiteral("1"), second, QStringLiteral("1"), QStringLiteral("10") });
    }
    return buildings;
}

void layOut(benchmark::State &state, const Picture &picture)
{
    graph::LayoutOptions options;
    options.maxBoxes = picture.boxes.size();
    for (auto _ : state) {
        const graph::LayoutResult result = graph::layoutChain(picture.boxes, picture.arrows, nullptr, options);
        if (result.outcome != graph::LayoutResult::Outcome::Done) {
            state.SkipWithError(qPrintable(result.reason));
            break;
        }
        benchmark::DoNotOptimize(result.layout.boxes.constData());
    }
    state.counters["boxes"] = double(picture.boxes.size());
    state.counters["arrows"] = double(picture.arrows.size());
}

void LayeredChain(benchmark::State &state)
{
    layOut(state, pictureOf(layeredChain(int(state.range(0)))));
}
BENCHMARK(LayeredChain)->Arg(50)->Arg(200)->Arg(1000)->ArgName("goods")->Unit(benchmark::kMillisecond);

void DeepChain(benchmark::State &state)
{
    layOut(state, pictureOf(generatedChain(int(state.range(0)), 10)));
}
BENCHMARK(DeepChain)->Arg(50)->Arg(100)->Arg(120)->ArgName("goods")->Unit(benchmark::kMillisecond);

void TooDeepChain(benchmark::State &state)
{
    const Picture picture = pictureOf(generatedChain(int(state.range(0)), 10));
    for (auto _ : state) {
        const graph::LayoutResult result = graph::layoutChain(picture.boxes, picture.arrows);
        if (result.outcome != graph::LayoutResult::Outcome::TooLarge) {
            state.SkipWithError("laid out");
            break;
        }
        benchmark::DoNotOptimize(result.reason.constData());
    }
}
BENCHMARK(TooDeepChain)->Arg(150)->Arg(200)->ArgName("goods")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
