#pragma once

// When a production chain is really done: the earliest second at which the last piece its
// targets ask for is made, when every building starts a cycle as soon as it is free and the
// ingredients of that cycle are there. Worked out by simulating the cycles as events; the
// planner shows the figure and the goods that decide it.

#include "chain.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace calc {

// What one cycle of a good takes of another good of the same input.
struct FinishIngredient {
    qsizetype good = -1; // position in FinishInput::goods
    qint64 perCycle = 0;
};

// One good of the chain, as the simulation sees it.
struct FinishGood {
    QString good;
    // Made here: `cycles` cycles on `buildings` buildings side by side, each cycle taking
    // `seconds` and the ingredients below. A good with no cycles is only taken from what is
    // at hand.
    qint64 cycles = 0;
    qint32 buildings = 1;
    std::optional<qint64> seconds; // none: the stored cycle time cannot be read
    QList<FinishIngredient> ingredients;
    // Pieces a cycle yields without and with the buff. A cycle yields with the buff when it
    // starts while the buff runs: from buffStart (none: buffDelay seconds after the start of
    // the good's first cycle) for buffSeconds (none: for good).
    qint64 yield = 0;
    qint64 buffedYield = 0;
    std::optional<qint64> buffStart;
    qint64 buffDelay = 0;
    std::optional<qint64> buffSeconds = 0;
    // At hand from the start: a number of pieces, or as many as are taken (raw materials,
    // goods taken from stock as a whole).
    qint64 stock = 0;
    bool unlimited = false;
    // Pieces the targets ask for, beyond what the chain's cycles take.
    qint64 target = 0;
};

struct FinishInput {
    // In the order of the chain's rows: ingredients are handed out in the order cycles
    // become ready, and among cycles ready at the same second in this order.
    QList<FinishGood> goods;
};

struct FinishResult {
    enum class Reason {
        None, // the finish second below holds
        NoTarget, // nothing to finish
        CycleTime, // a good's cycle time cannot be read: goods names it
        LoopStuck, // goods that need each other, none of whose cycles can begin any more
        NotEnough, // goods[0] cannot run all its cycles: too little goods[1] is made or at hand
        TooMuchWork, // more cycles than the simulation runs; see kFinishMaxBatches
        TooLarge, // a figure of the simulation does not fit 64 bits
    };
    Reason reason = Reason::None;
    qint64 seconds = 0;
    // The goods whose cycles decided the finish, from the one that set the pace at the start
    // to the target; with a reason: the goods it concerns, in the order of the input.
    QStringList goods;
};

// Cycles of one good that start at the same second form one batch; a simulation that would
// run more batches than this ends with FinishResult::Reason::TooMuchWork instead of taking
// minutes.
inline constexpr qint64 kFinishMaxBatches = 5'000'000;

// The input of a chain computed for a quantity, as computePlan() or computeChain() gave it
// from catalogue: each produced good with its row's building, level, buff (for the whole run,
// or from its start after the good's first cycle for its duration), count and cycles; raw
// materials and goods taken from stock as a whole at hand as they are taken; the pieces of
// stock, the amount stock gives for the good (all of it at hand from the start, also beyond
// what the chain takes of it) or else what the row says stock covers; what the targets ask of
// a good on its row.
FinishInput finishInputOf(
    const ChainResult &chain, const ChainCatalogue &catalogue, const QHash<QString, ChainStock> &stock = {});

// The earliest second at which every good's target pieces are done, or the reason there is
// none. Asks cancel now and then and throws ChainCancelled when it answers true.
FinishResult computeFinish(const FinishInput &input, const ChainCancel &cancel = {});

// For goods that need each other and cannot start (FinishResult::Reason::LoopStuck, its goods
// as loop): a stock amount of one of them with which the whole plan runs to its end, found by
// computing the plan and its finish with amounts tried in turn; none when the tries found none.
std::optional<std::pair<QString, qint64>> loopStartStock(const ChainCatalogue &catalogue,
    const QList<ChainTarget> &targets, const QHash<QString, ChainChoice> &choices,
    const QHash<QString, ChainStock> &stock, const QStringList &loop, const ChainCancel &cancel = {});

} // namespace calc
