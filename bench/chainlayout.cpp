// The chain picture's layout by dot on generated chains of 50, 200 and 1,000 goods: the goods in
// loops of ten, each loop feeding the next, with up to 50 raw materials besides; every box and
// every arrow with a text of a usual size. Target: 200 goods under half a second.

#include "generatedchain.h"
#include "graph/chainlayout.h"

#include <benchmark/benchmark.h>

#include <QSet>

namespace {

struct Picture {
    QList<graph::LayoutBox> boxes;
    QList<graph::LayoutArrow> arrows;
};

// One box per good and raw material, one arrow per use; the first good is the target.
Picture pictureOf(int goods)
{
    const QSizeF boxText(120, 56); // the good, its building × count, level and buff
    const QSizeF labelText(46, 14); // an amount
    Picture picture;
    QSet<QString> produced;
    const QList<calc::ChainBuilding> buildings = generatedChain(goods, 10);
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

void ChainLayout(benchmark::State &state)
{
    const Picture picture = pictureOf(int(state.range(0)));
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
BENCHMARK(ChainLayout)->Arg(50)->Arg(200)->Arg(1000)->ArgName("goods")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
