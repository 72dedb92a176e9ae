#pragma once

// Inside the production chain: the graph of its goods and the solvers of the loops in it.
// Used by chain.cpp only; neither installed nor seen outside calc/.

#include "chain.h"

#include "checked.h"

#include <gmpxx.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace calc::detail {

// GMP's own conversions take and give long, which has 32 bits on Windows: 64-bit values go
// in and out as one unsigned 64-bit word and a sign.
inline mpz_class bigOf(qint64 value)
{
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    mpz_class result;
    mpz_import(result.get_mpz_t(), 1, -1, sizeof magnitude, 0, 0, &magnitude);
    if (value < 0)
        result = -result;
    return result;
}

// The value of a whole number that is not negative; a larger one than 64 bits hold is refused.
inline qint64 int64Of(const mpz_class &value)
{
    if (sgn(value) < 0 || mpz_sizeinbase(value.get_mpz_t(), 2) > 63)
        checked::throwTooLarge();
    quint64 magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof magnitude, 0, 0, value.get_mpz_t());
    return qint64(magnitude);
}

inline void checkCancel(const ChainCancel &cancel)
{
    if (cancel && cancel())
        throw ChainCancelled();
}

// One ingredient of a good in the chain.
struct Edge {
    qsizetype node; // the ingredient
    qint64 use; // pieces of it per cycle of the consumer
};

// A good of the chain: its row, what a cycle of its building makes and takes, and the
// cycles worked out for it.
struct Node {
    QString good;
    ChainRow::Kind kind = ChainRow::Kind::Raw;
    ChainRow row;
    qint64 out = 0; // pieces per cycle (without a buff that runs out)
    qint64 buffedOut = 0; // pieces per cycle under the buff
    // Cycles numbered from 0 that yield buffedOut: those from buffedFirst up to buffedEnd.
    qint64 buffedFirst = 0;
    qint64 buffedEnd = std::numeric_limits<qint64>::max();
    qint64 stockAmount = 0; // pieces on hand, none per hour
    bool isTarget = false;
    std::vector<Edge> ingredients;
    qint64 outsideDemand = 0; // the target's and that of consumers outside the node's loop
    qint64 cycles = 0;
};

// The goods of the chain in strongly connected components (loops, or goods alone), consumers
// before their ingredients.
std::vector<std::vector<qsizetype>> loopsInOrder(const std::vector<Node> &nodes);

// The goods of one loop (a strongly connected component) with what ties them: in cycles,
// good g needs out[g] * cycles[g] >= demand[g] + the sum of use * cycles[h] over its
// consumers h in the loop.
struct LoopSystem {
    std::vector<qsizetype> goods; // node of each local index, in the order they were met
    std::vector<qint64> out;
    std::vector<qint64> demand;
    std::vector<std::vector<std::pair<size_t, qint64>>> usedBy; // consumers in the loop and their use
    std::vector<std::vector<std::pair<size_t, qint64>>> uses; // ingredients in the loop and the use
};

LoopSystem loopSystem(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop);

// Whole cycles w for which every good of the loop makes more than the loop takes of it, and
// that surplus, out[g] * w[g] - sum over consumers h of use * w[h], above 0 for every good.
struct GainCertificate {
    std::vector<mpz_class> cycles;
    std::vector<mpz_class> surplus;
};

// Whether the loop makes more than it uses, as far as the cheap ways can show it: the
// certificate when shown exactly, none when they could not tell. A way round the loop that
// uses at least as much as it makes is refused with ChainLoopRefused.
std::optional<GainCertificate> loopGains(
    const std::vector<Node> &nodes, const LoopSystem &system, const ChainCancel &cancel);

// The exact quantities of a loop's goods for the outside demand rhs, in fractions; nothing
// once the elimination has used up budget. A loop that uses up at least as much as it makes
// is refused with ChainLoopRefused.
std::vector<mpq_class> solveLoop(const std::vector<Node> &nodes, const LoopSystem &system, std::vector<mpq_class> rhs,
    const ChainCancel &cancel, double budget = std::numeric_limits<double>::infinity());

// Bounds of the exact cycles of a loop that makes more than it uses, for every outside demand
// between low and high, from floating point; none when floating point cannot tell.
std::optional<std::pair<std::vector<mpq_class>, std::vector<mpq_class>>> enclosedCycles(const LoopSystem &system,
    const GainCertificate &certificate, const std::vector<mpq_class> &low, const std::vector<mpq_class> &high,
    const ChainCancel &cancel);

// Narrows such bounds lo and hi.
void narrowBounds(const LoopSystem &system, const std::vector<mpq_class> &low, const std::vector<mpq_class> &high,
    std::vector<mpq_class> &lo, std::vector<mpq_class> &hi, const ChainCancel &cancel);

// The least whole cycles of the goods of a loop for their outside demand, put into the nodes.
void loopCycles(std::vector<Node> &nodes, const std::vector<qsizetype> &loop, const ChainCancel &cancel);

// What a building takes of its own product per cycle; refused with ChainLoopRefused when it
// takes as much as a cycle makes or more.
qint64 ownUse(const std::vector<Node> &nodes, qsizetype good);

} // namespace calc::detail
