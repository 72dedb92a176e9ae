#include "finishtime.h"

#include "calc.h"
#include "checked.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace calc {

namespace {

using namespace checked;

// Cycles of one good that start at the same second: they take and yield alike and end alike.
struct Batch {
    qsizetype good = -1;
    qint64 cycles = 0;
    qint64 end = 0;
    qint64 yield = 0; // of all its cycles together
    // The batch whose end let this one start: the delivery of an ingredient that was missing,
    // or the end of this good's earlier batch that freed the buildings; -1 for none.
    qint64 cause = -1;
};

// Buildings of one good that became free at the same second and wait for a cycle.
struct FreeBuildings {
    qint64 since = 0;
    qint64 count = 0;
    qint64 freedBy = -1; // the batch that ended then, -1 for buildings free from the start
};

struct Delivery {
    qint64 second = -1;
    qint64 amount = 0; // delivered in that second
    qint64 batch = -1; // the last batch that delivered in it
};

class Simulation {
public:
    Simulation(const FinishInput &input, const ChainCancel &cancel) : m_goods(input.goods), m_cancel(cancel) { }

    FinishResult run();

private:
    void checkTargets(qsizetype good, qint64 second, qint64 batch);
    void deliver(qint64 batchIndex);
    void handOut(qint64 second);
    qint64 causeOf(qsizetype good, const FreeBuildings &free, qint64 cycles, qint64 second) const;
    bool buffed(qsizetype good, qint64 second);
    FinishResult stuck() const;
    FinishResult finished() const;
    void markDirty(qsizetype good);

    const QList<FinishGood> &m_goods;
    const ChainCancel &m_cancel;

    std::vector<std::vector<qsizetype>> m_consumers;
    std::vector<qint64> m_pool;
    std::vector<qint64> m_produced;
    std::vector<qint64> m_remaining;
    std::vector<qint64> m_needed; // what is at hand and made must reach for the target to be done
    std::vector<std::optional<qint64>> m_buffStart;
    std::vector<std::vector<FreeBuildings>> m_free;
    std::vector<Delivery> m_delivery;
    std::vector<std::optional<qint64>> m_done; // second each target is done
    std::vector<qint64> m_doneBy; // the batch that did it, -1 for stock
    std::vector<Batch> m_batches;
    std::vector<char> m_isDirty;
    std::vector<qsizetype> m_dirty;
    qsizetype m_open = 0; // targets not yet done

    using Event = std::pair<qint64, qint64>; // end second, batch
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
};

void Simulation::markDirty(qsizetype good)
{
    if (!m_isDirty[size_t(good)] && m_remaining[size_t(good)] > 0) {
        m_isDirty[size_t(good)] = 1;
        m_dirty.push_back(good);
    }
}

void Simulation::checkTargets(qsizetype good, qint64 second, qint64 batch)
{
    const size_t g = size_t(good);
    if (m_goods.at(good).target <= 0 || m_done[g])
        return;
    if (m_goods.at(good).unlimited || add(m_goods.at(good).stock, m_produced[g]) >= m_needed[g]) {
        m_done[g] = second;
        m_doneBy[g] = batch;
        --m_open;
    }
}

bool Simulation::buffed(qsizetype good, qint64 second)
{
    const FinishGood &item = m_goods.at(good);
    if (item.buffSeconds && *item.buffSeconds <= 0)
        return false;
    std::optional<qint64> &start = m_buffStart[size_t(good)];
    if (!start)
        start = add(second, std::max<qint64>(item.buffDelay, 0));
    return second >= *start && (!item.buffSeconds || second < add(*start, *item.buffSeconds));
}

qint64 Simulation::causeOf(qsizetype good, const FreeBuildings &free, qint64 cycles, qint64 second) const
{
    // An ingredient delivered in this very second without which the batch could not start.
    for (const FinishIngredient &ingredient : m_goods.at(good).ingredients) {
        const FinishGood &item = m_goods.at(ingredient.good);
        if (item.unlimited || ingredient.perCycle <= 0)
            continue;
        const Delivery &delivery = m_delivery[size_t(ingredient.good)];
        if (delivery.second == second
            && m_pool[size_t(ingredient.good)] - delivery.amount < mul(cycles, ingredient.perCycle))
            return delivery.batch;
    }
    // Otherwise the buildings were busy until now.
    return free.freedBy;
}

void Simulation::handOut(qint64 second)
{
    struct Waiting {
        qint64 since;
        qsizetype good;
        size_t group;
    };
    std::vector<Waiting> waiting;
    for (const qsizetype good : m_dirty) {
        m_isDirty[size_t(good)] = 0;
        const std::vector<FreeBuildings> &free = m_free[size_t(good)];
        for (size_t group = 0; group < free.size(); ++group)
            waiting.push_back({ free[group].since, good, group });
    }
    m_dirty.clear();
    // Cycles waiting longest first, then in the order of the chain's rows.
    std::sort(waiting.begin(), waiting.end(),
        [](const Waiting &a, const Waiting &b) { return a.since != b.since ? a.since < b.since : a.good < b.good; });

    for (const Waiting &entry : waiting) {
        const size_t g = size_t(entry.good);
        const FinishGood &item = m_goods.at(entry.good);
        FreeBuildings &free = m_free[g][entry.group];
        qint64 cycles = std::min(free.count, m_remaining[g]);
        for (const FinishIngredient &ingredient : item.ingredients) {
            if (cycles == 0)
                break;
            if (!m_goods.at(ingredient.good).unlimited && ingredient.perCycle > 0)
                cycles = std::min(cycles, m_pool[size_t(ingredient.good)] / ingredient.perCycle);
        }
        if (cycles == 0)
            continue;

        Batch batch;
        batch.good = entry.good;
        batch.cycles = cycles;
        batch.cause = causeOf(entry.good, free, cycles, second);
        for (const FinishIngredient &ingredient : item.ingredients) {
            if (!m_goods.at(ingredient.good).unlimited && ingredient.perCycle > 0)
                m_pool[size_t(ingredient.good)] -= cycles * ingredient.perCycle;
        }
        batch.yield = mul(cycles, buffed(entry.good, second) ? item.buffedYield : item.yield);
        batch.end = add(second, *item.seconds);
        free.count -= cycles;
        m_remaining[g] -= cycles;
        m_batches.push_back(batch);
        m_events.emplace(batch.end, qint64(m_batches.size() - 1));
        if (m_batches.size() % 1024 == 0 && m_cancel && m_cancel())
            throw ChainCancelled();
    }

    for (const Waiting &entry : waiting) {
        std::vector<FreeBuildings> &free = m_free[size_t(entry.good)];
        free.erase(
            std::remove_if(free.begin(), free.end(), [](const FreeBuildings &f) { return f.count == 0; }), free.end());
    }
}

void Simulation::deliver(qint64 batchIndex)
{
    const Batch &batch = m_batches[size_t(batchIndex)];
    const size_t g = size_t(batch.good);
    m_pool[g] = add(m_pool[g], batch.yield);
    m_produced[g] = add(m_produced[g], batch.yield);
    Delivery &delivery = m_delivery[g];
    if (delivery.second != batch.end)
        delivery = { batch.end, 0, -1 };
    delivery.amount += batch.yield;
    delivery.batch = batchIndex;

    // The freed buildings join those of the same good freed in the same second.
    std::vector<FreeBuildings> &free = m_free[g];
    if (!free.empty() && free.back().since == batch.end)
        free.back() = { batch.end, free.back().count + batch.cycles, batchIndex };
    else
        free.push_back({ batch.end, batch.cycles, batchIndex });
    markDirty(batch.good);
    for (const qsizetype consumer : m_consumers[g])
        markDirty(consumer);
    checkTargets(batch.good, batch.end, batchIndex);
}

FinishResult Simulation::run()
{
    const qsizetype count = m_goods.size();
    const size_t n = size_t(count);
    m_consumers.resize(n);
    m_pool.resize(n);
    m_produced.assign(n, 0);
    m_remaining.resize(n);
    m_needed.resize(n);
    m_buffStart.resize(n);
    m_free.resize(n);
    m_delivery.resize(n);
    m_done.resize(n);
    m_doneBy.assign(n, -1);
    m_isDirty.assign(n, 0);

    FinishResult result;
    QStringList unreadable;
    for (qsizetype good = 0; good < count; ++good) {
        const FinishGood &item = m_goods.at(good);
        m_pool[size_t(good)] = item.stock;
        m_remaining[size_t(good)] = std::max<qint64>(item.cycles, 0);
        m_needed[size_t(good)] = item.target;
        m_buffStart[size_t(good)] = item.buffStart;
        if (item.target > 0)
            ++m_open;
        if (m_remaining[size_t(good)] > 0) {
            if (!item.seconds || *item.seconds < 0)
                unreadable.append(item.good);
            m_free[size_t(good)].push_back({ 0, std::max<qint32>(item.buildings, 1), -1 });
        }
    }
    if (m_open == 0) {
        result.reason = FinishResult::Reason::NoTarget;
        return result;
    }
    if (!unreadable.isEmpty()) {
        result.reason = FinishResult::Reason::CycleTime;
        result.goods = unreadable;
        return result;
    }
    // A target is done once what is at hand and made covers it and everything the chain's
    // cycles take of the good: its pieces are the ones no cycle needs.
    for (qsizetype good = 0; good < count; ++good) {
        const FinishGood &item = m_goods.at(good);
        for (const FinishIngredient &ingredient : item.ingredients) {
            if (ingredient.good < 0 || ingredient.good >= count || ingredient.perCycle <= 0)
                continue;
            const size_t i = size_t(ingredient.good);
            if (m_consumers[i].empty() || m_consumers[i].back() != good)
                m_consumers[i].push_back(good);
            m_needed[i] = add(m_needed[i], mul(ingredient.perCycle, m_remaining[size_t(good)]));
        }
    }
    for (qsizetype good = 0; good < count; ++good) {
        checkTargets(good, 0, -1);
        markDirty(good);
    }

    qint64 second = 0;
    while (m_open > 0) {
        handOut(second);
        if (m_open == 0 || m_events.empty())
            break;
        if (qint64(m_batches.size()) > kFinishMaxBatches) {
            result.reason = FinishResult::Reason::TooMuchWork;
            return result;
        }
        second = m_events.top().first;
        while (!m_events.empty() && m_events.top().first == second) {
            deliver(m_events.top().second);
            m_events.pop();
        }
    }
    return m_open > 0 ? stuck() : finished();
}

FinishResult Simulation::finished() const
{
    FinishResult result;
    qsizetype last = -1;
    for (size_t good = 0; good < m_done.size(); ++good) {
        if (m_done[good] && (last < 0 || *m_done[good] > *m_done[size_t(last)]))
            last = qsizetype(good);
    }
    result.seconds = *m_done[size_t(last)];
    // Back from the batch that finished the last target to the one that set the pace. Through
    // a loop the way passes its goods again and again; each is named once, where it first
    // set the pace.
    std::vector<qsizetype> way;
    for (qint64 batch = m_doneBy[size_t(last)]; batch >= 0; batch = m_batches[size_t(batch)].cause) {
        if (way.empty() || way.back() != m_batches[size_t(batch)].good)
            way.push_back(m_batches[size_t(batch)].good);
    }
    std::vector<char> named(m_goods.size(), 0);
    for (auto good = way.rbegin(); good != way.rend(); ++good) {
        if (!named[size_t(*good)]) {
            named[size_t(*good)] = 1;
            result.goods.append(m_goods.at(*good).good);
        }
    }
    return result;
}

FinishResult Simulation::stuck() const
{
    // Every building is free and nothing is on its way: each good with cycles left lacks an
    // ingredient. Where the lacking ingredients lead round in a circle, that loop cannot run
    // on; otherwise an ingredient has run out for good.
    const qsizetype count = m_goods.size();
    std::vector<std::vector<qsizetype>> lacks(static_cast<size_t>(count)); // among goods with cycles left
    std::vector<std::vector<qsizetype>> lackedBy(static_cast<size_t>(count));
    std::vector<std::pair<qsizetype, qsizetype>> runOut; // good, ingredient that has no cycles left
    for (qsizetype good = 0; good < count; ++good) {
        if (m_remaining[size_t(good)] == 0)
            continue;
        for (const FinishIngredient &ingredient : m_goods.at(good).ingredients) {
            if (ingredient.good < 0 || ingredient.good >= count || ingredient.perCycle <= 0
                || m_goods.at(ingredient.good).unlimited || m_pool[size_t(ingredient.good)] >= ingredient.perCycle)
                continue;
            if (m_remaining[size_t(ingredient.good)] == 0) {
                runOut.emplace_back(good, ingredient.good);
            } else {
                lacks[size_t(good)].push_back(ingredient.good);
                lackedBy[size_t(ingredient.good)].push_back(good);
            }
        }
    }

    FinishResult result;
    // Depth first along "lacks"; a good met again on the way lies on a circle.
    std::optional<qsizetype> onCircle;
    std::vector<int> state(size_t(count), 0); // 0 unseen, 1 on the way, 2 done
    for (qsizetype root = 0; root < count && !onCircle; ++root) {
        if (m_remaining[size_t(root)] == 0 || state[size_t(root)] != 0)
            continue;
        std::vector<std::pair<qsizetype, size_t>> way{ { root, 0 } };
        state[size_t(root)] = 1;
        while (!way.empty() && !onCircle) {
            auto &[good, next] = way.back();
            if (next == lacks[size_t(good)].size()) {
                state[size_t(good)] = 2;
                way.pop_back();
                continue;
            }
            const qsizetype ingredient = lacks[size_t(good)][next++];
            if (state[size_t(ingredient)] == 1) {
                onCircle = ingredient;
            } else if (state[size_t(ingredient)] == 0) {
                state[size_t(ingredient)] = 1;
                way.emplace_back(ingredient, 0);
            }
        }
    }
    if (onCircle) {
        // The whole knot the circle lies in: the goods it waits for that also wait for it.
        const auto reach = [&](const std::vector<std::vector<qsizetype>> &edges) {
            std::vector<char> seen(size_t(count), 0);
            std::vector<qsizetype> open{ *onCircle };
            seen[size_t(*onCircle)] = 1;
            while (!open.empty()) {
                const qsizetype at = open.back();
                open.pop_back();
                for (const qsizetype other : edges[size_t(at)]) {
                    if (!seen[size_t(other)]) {
                        seen[size_t(other)] = 1;
                        open.push_back(other);
                    }
                }
            }
            return seen;
        };
        const std::vector<char> waitedFor = reach(lacks);
        const std::vector<char> waiting = reach(lackedBy);
        result.reason = FinishResult::Reason::LoopStuck;
        for (qsizetype member = 0; member < count; ++member) {
            if (waitedFor[size_t(member)] && waiting[size_t(member)])
                result.goods.append(m_goods.at(member).good);
        }
        return result;
    }

    result.reason = FinishResult::Reason::NotEnough;
    if (!runOut.empty()) {
        result.goods = QStringList{ m_goods.at(runOut.front().first).good, m_goods.at(runOut.front().second).good };
        return result;
    }
    // All cycles ran, and still a target is not covered.
    for (qsizetype good = 0; good < count; ++good) {
        if (m_goods.at(good).target > 0 && !m_done[size_t(good)]) {
            result.goods = QStringList{ m_goods.at(good).good };
            break;
        }
    }
    return result;
}

} // namespace

FinishInput finishInputOf(
    const ChainResult &chain, const ChainCatalogue &catalogue, const QHash<QString, ChainStock> &stock)
{
    FinishInput input;
    if (chain.perHour)
        return input;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < chain.rows.size(); ++i)
        index.insert(chain.rows.at(i).good, i);

    input.goods.reserve(chain.rows.size());
    for (const ChainRow &row : chain.rows) {
        FinishGood good;
        good.good = row.good;
        good.target = row.target ? row.forTarget : 0;
        const ChainStock onHand = stock.value(row.good);
        const bool amount = onHand.kind == ChainStock::Kind::Amount && row.kind != ChainRow::Kind::Raw;
        good.stock = amount ? std::max<qint64>(onHand.amount, 0) : row.fromStock;
        if (row.kind != ChainRow::Kind::Produced) {
            good.unlimited = !amount;
            input.goods.append(good);
            continue;
        }
        good.cycles = row.cycles;
        good.buildings = row.count;
        good.seconds = storedCycleSeconds(row.prodZeit);

        // The building as the chain read it: a cycle yields its pieces times the level, times
        // the buff for the whole run, and takes its ingredients times the level.
        const qsizetype producer = catalogue.producerNames(row.good).indexOf(row.building);
        if (producer >= 0) {
            const ChainBuilding &building = catalogue.buildings().at(catalogue.producers(row.good).at(producer));
            good.yield = mul(parseWholeNumber(building.goodsCount).value_or(0), row.level);
            good.buffedYield = mul(good.yield, row.buff);
            if (row.buff > 1) {
                good.buffSeconds = row.buffSeconds;
                good.buffDelay = row.buffStart;
            }
            const std::pair<const QString &, const QString &> ingredients[]
                = { { building.ingredient1, building.ingredient1Count },
                      { building.ingredient2, building.ingredient2Count } };
            for (const auto &[name, countText] : ingredients) {
                const qint32 perLevel = parseWholeNumber(countText).value_or(0);
                if (name.isEmpty() || perLevel <= 0 || !index.contains(name))
                    continue;
                good.ingredients.append({ index.value(name), mul(perLevel, row.level) });
            }
        }
        input.goods.append(good);
    }
    return input;
}

FinishResult computeFinish(const FinishInput &input, const ChainCancel &cancel)
{
    try {
        return Simulation(input, cancel).run();
    } catch (const Failure &) {
        FinishResult result;
        result.reason = FinishResult::Reason::TooLarge;
        return result;
    }
}

// A loop of goods that cannot start for want of a first piece: the stock of one of its goods
// that lets the whole chain run, each amount tried by computing the chain and its finish anew
// (a stock amount changes the cycles too). Pieces are found by doubling, then halving the
// step between the last amount too small and the first enough; the first few goods of the
// loop that are not all taken from stock are tried, in the order of the rows. A large chain
// takes a while for each try: after a few dozen tries the search ends with what it has.
std::optional<std::pair<QString, qint64>> loopStartStock(const ChainCatalogue &catalogue,
    const QList<ChainTarget> &targets, const QHash<QString, ChainChoice> &choices,
    const QHash<QString, ChainStock> &stock, const QStringList &loop, const ChainCancel &cancel)
{
    constexpr int kGoodsTried = 3;
    constexpr int kDoublings = 40;
    constexpr int kTries = 64;
    int tries = 0;
    const auto runs = [&](const QString &good, qint64 amount) {
        ++tries;
        QHash<QString, ChainStock> with = stock;
        with.insert(good, ChainStock{ ChainStock::Kind::Amount, amount });
        try {
            const ChainResult chain = computePlan(catalogue, targets, choices, with, false, cancel);
            return computeFinish(finishInputOf(chain, catalogue, with), cancel).reason == FinishResult::Reason::None;
        } catch (const Failure &) {
            return false;
        }
    };
    int tried = 0;
    for (const QString &good : loop) {
        const ChainStock onHand = stock.value(good);
        if (onHand.kind == ChainStock::Kind::All)
            continue;
        if (tried++ == kGoodsTried || tries >= kTries)
            break;
        qint64 low = onHand.kind == ChainStock::Kind::Amount ? std::max<qint64>(onHand.amount, 0) : 0;
        qint64 high = std::max<qint64>(1, low * 2);
        bool found = false;
        for (int step = 0; step < kDoublings && !found && tries < kTries; ++step) {
            if (runs(good, high)) {
                found = true;
            } else {
                low = high;
                high *= 2;
            }
        }
        if (!found)
            continue;
        // Out of tries, the amount found last still lets the chain run.
        while (high - low > 1 && tries < kTries) {
            const qint64 middle = low + (high - low) / 2;
            (runs(good, middle) ? high : low) = middle;
        }
        return std::make_pair(good, high);
    }
    return std::nullopt;
}

} // namespace calc
