#include "chain.h"

#include "chainloops.h"

#include "calc.h"
#include "checked.h"
#include "failure.h"

#include <gmpxx.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

namespace calc {

namespace {

using namespace checked;
using namespace detail;

// A stored value in a message: NULL, or the text in quotes, cut after 40 characters.
QString shownValue(const QString &value)
{
    return value.isNull() ? QStringLiteral("NULL") : quotedName(value);
}

// A producer whose values have been read and checked.
struct Producer {
    qsizetype index = -1; // in the catalogue
    QString name; // as the page shows it
    qint32 goods = 0;
    qint32 firstLevel = 1;
    qint32 highestLevel = 1;
    std::vector<std::pair<QString, qint32>> ingredients; // good and pieces per cycle and level, above 0
};

// Reads the numbers of a building. A value that is no whole number in range is a fault of
// the data and is refused with a message that names the building, the column and the value.
Producer checkedProducer(const ChainBuilding &building, qsizetype index, const QString &shownName)
{
    const QString origin = QStringLiteral("Produktionsgebäude ") + quotedName(shownName);
    const auto invalid = [&origin](const char *column, const QString &value) {
        return Failure(QStringLiteral("Ungültiger Wert in der Datenbank: %1 = %2 (%3)")
                           .arg(QLatin1String(column), shownValue(value), origin));
    };

    Producer producer;
    producer.index = index;
    producer.name = shownName;
    const std::optional<qint32> goods = parseWholeNumber(building.goodsCount);
    if (!goods || *goods < 0)
        throw invalid("prodgut_anzahl", building.goodsCount);
    if (*goods == 0)
        throw Failure(QStringLiteral("%1 hat keine gültige Anzahl Waren pro Zyklus.").arg(quotedName(shownName)));
    producer.goods = *goods;

    const std::optional<qint32> highest = parseWholeNumber(building.maxLevel);
    if (!highest || *highest < 0)
        throw invalid("max_stufen", building.maxLevel);
    producer.firstLevel = firstLevelOf(building.name);
    producer.highestLevel = *highest;
    if (*highest < producer.firstLevel)
        throw Failure(QStringLiteral("%1 hat keine Ausbaustufe.").arg(quotedName(shownName)));
    if (tooManyLevels(producer.firstLevel, *highest))
        throw Failure(
            QStringLiteral("Die höchste Ausbaustufe %1 in der Datenbank ist zu groß (%2)").arg(*highest).arg(origin));

    const struct {
        const char *column;
        const QString &name;
        const QString &count;
    } ingredients[] = { { "zutat1_anzahl", building.ingredient1, building.ingredient1Count },
        { "zutat2_anzahl", building.ingredient2, building.ingredient2Count } };
    for (const auto &ingredient : ingredients) {
        // Without a name there is no ingredient, whatever its count says.
        if (ingredient.name.isEmpty())
            continue;
        const std::optional<qint32> count = parseWholeNumber(ingredient.count);
        if (!count || *count < 0)
            throw invalid(ingredient.column, ingredient.count);
        if (*count > 0)
            producer.ingredients.emplace_back(ingredient.name, *count);
    }
    return producer;
}

qint64 saturatedMul(qint64 a, qint64 b)
{
    qint64 result = 0;
    return __builtin_mul_overflow(a, b, &result) ? std::numeric_limits<qint64>::max() : result;
}

// A buff of seconds that begins start seconds after the good's first cycle. The cycles start
// in waves of count buildings, one wave per cycle time; the waves that start while the buff
// runs are buffed. Without a readable cycle time no wave can be told to be, and none counts.
void runOutBuff(Node &node, qint64 seconds, qint64 start, qint64 plain)
{
    seconds = std::max<qint64>(seconds, 0);
    start = std::max<qint64>(start, 0);
    node.out = plain;
    node.row.buffSeconds = seconds;
    node.row.buffStart = start;
    node.buffedFirst = node.buffedEnd = 0;
    const std::optional<qint64> cycle = storedCycleSeconds(node.row.prodZeit);
    if (!cycle)
        return;
    if (*cycle == 0) {
        // Every cycle starts at once: all of them in the buff, or none.
        if (start == 0 && seconds > 0)
            node.buffedEnd = std::numeric_limits<qint64>::max();
        return;
    }
    qint64 end = 0;
    const qint64 firstWave = ceilDiv(start, *cycle);
    const qint64 endWave = __builtin_add_overflow(start, seconds, &end) ? std::numeric_limits<qint64>::max() / *cycle
                                                                        : ceilDiv(end, *cycle);
    node.buffedFirst = saturatedMul(firstWave, node.row.count);
    node.buffedEnd = std::max(node.buffedFirst, saturatedMul(endWave, node.row.count));
    // From the first cycle until the last cycle begun in the buff is done.
    node.row.buffHolds = endWave > firstWave ? saturatedMul(endWave, *cycle) : 0;
}

// What cycles cycles of a good make, the buffed ones among them counted as such.
qint64 buffedCyclesOf(const Node &node, qint64 cycles)
{
    return std::clamp<qint64>(cycles - node.buffedFirst, 0, node.buffedEnd - node.buffedFirst);
}
qint64 made(const Node &node, qint64 cycles)
{
    return add(mul(node.out, cycles), mul(node.buffedOut - node.out, buffedCyclesOf(node, cycles)));
}

// The fewest cycles of a good that make need more than its building takes back of it (use per
// cycle, less than each yield): plain cycles up to the buffed ones, then the buffed ones, then
// plain ones again.
qint64 fewestCycles(const Node &node, qint64 use, qint64 need)
{
    if (need <= 0)
        return 0;
    const qint64 plainNet = node.out - use;
    const qint64 buffedNet = node.buffedOut - use;
    const qint64 first = node.buffedFirst;
    const qint64 span = node.buffedEnd - node.buffedFirst;
    if (first > 0) {
        const qint64 cycles = ceilDiv(need, plainNet);
        if (cycles <= first)
            return cycles;
        need -= plainNet * first;
    }
    if (span > 0) {
        const qint64 cycles = ceilDiv(need, buffedNet);
        if (cycles <= span)
            return first + cycles;
        need -= buffedNet * span;
    }
    return add(first + span, ceilDiv(need, plainNet));
}

// The producer, level, buff and count chosen for a produced good among the producers with
// valid data, with the row fields that show them. Producers with faulty data are left out
// and their messages collected; when none is left, the first message is the failure.
Producer chooseProducer(
    Node &node, const ChainCatalogue &catalogue, const QString &good, const ChainChoice &choice, ChainResult &result)
{
    const QList<qsizetype> producers = catalogue.producers(good);
    const QStringList names = catalogue.producerNames(good);
    std::vector<Producer> valid;
    QStringList faults;
    QStringList faulty;
    for (qsizetype i = 0; i < producers.size(); ++i) {
        try {
            valid.push_back(checkedProducer(catalogue.buildings().at(producers.at(i)), producers.at(i), names.at(i)));
        } catch (const Failure &failure) {
            faults.append(failure.text());
            faulty.append(names.at(i));
        }
    }
    if (valid.empty())
        throw Failure(faults.constFirst());
    result.skipped.append(faults);
    result.skippedBuildings.append(faulty);

    const Producer *chosen = &valid.front();
    for (const Producer &producer : valid) {
        node.row.producers.append(producer.name);
        if (!choice.building.isEmpty() && producer.name == choice.building)
            chosen = &producer;
    }

    qint32 level = chosen->highestLevel;
    if (choice.level >= chosen->firstLevel && choice.level <= chosen->highestLevel)
        level = choice.level;
    // A buff of the game database has the multiplier the database gives it.
    const qint32 buff
        = choice.buffName.isEmpty() ? std::clamp(choice.buff, 1, kChainMaxBuff) : std::max(choice.buff, 1);
    const qint32 count = std::clamp(choice.count, 1, kChainMaxCount);

    // The buff multiplies what a cycle yields, not what it takes.
    const qint64 plain = mul(chosen->goods, level);
    node.buffedOut = mul(plain, buff);
    node.out = node.buffedOut;
    node.row.building = chosen->name;
    node.row.firstLevel = chosen->firstLevel;
    node.row.highestLevel = chosen->highestLevel;
    node.row.prodZeit = catalogue.buildings().at(chosen->index).prodZeit;
    node.row.level = level;
    node.row.buff = buff;
    node.row.buffName = choice.buffName;
    node.row.buffBy = choice.buffName.isEmpty() ? 0 : choice.buffBy;
    node.row.count = count;
    if (choice.buffSeconds && buff > 1)
        runOutBuff(node, *choice.buffSeconds, choice.buffStart, plain);
    return *chosen;
}

// The goods of the chain in the order a breadth-first walk from the target meets them,
// over the first ingredient before the second.
std::vector<Node> discover(const ChainCatalogue &catalogue, const QStringList &targets,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, ChainResult &result,
    const ChainCancel &cancel)
{
    std::vector<Node> nodes;
    QHash<QString, qsizetype> index;
    const auto nodeOf = [&](const QString &good) {
        const auto found = index.constFind(good);
        if (found != index.constEnd())
            return *found;
        index.insert(good, qsizetype(nodes.size()));
        Node node;
        node.good = good;
        nodes.push_back(std::move(node));
        return qsizetype(nodes.size() - 1);
    };
    for (const QString &target : targets)
        nodes[size_t(nodeOf(target))].isTarget = true;

    for (size_t n = 0; n < nodes.size(); ++n) {
        if (n % 1024 == 0)
            checkCancel(cancel);
        const QString good = nodes[n].good;
        if (!nodes[n].isTarget && stock.contains(good)) {
            nodes[n].kind = ChainRow::Kind::Stock;
            continue;
        }
        if (catalogue.producers(good).isEmpty())
            continue;
        nodes[n].kind = ChainRow::Kind::Produced;
        const Producer producer = chooseProducer(nodes[n], catalogue, good, choices.value(good), result);
        const qint64 level = nodes[n].row.level;
        for (const auto &[name, count] : producer.ingredients) {
            const qsizetype ingredient = nodeOf(name);
            nodes[n].ingredients.push_back({ ingredient, mul(count, level) });
        }
    }
    return nodes;
}

// Calls visit(consumer, edge) for every ingredient a component's goods take from outside it.
template <typename Visit>
void forEachEdgeLeaving(const std::vector<Node> &nodes, const std::vector<qsizetype> &component, Visit visit)
{
    const std::set<qsizetype> members(component.begin(), component.end());
    for (const qsizetype member : component) {
        const Node &node = nodes[size_t(member)];
        for (const Edge &edge : node.ingredients) {
            if (!members.count(edge.node))
                visit(node, edge);
        }
    }
}

qint64 plus(qint64 a, qint64 b)
{
    return add(a, b);
}
mpq_class plus(const mpq_class &a, const mpq_class &b)
{
    return a + b;
}

// Each good's demand, and who has it: the target's amount on the target, and what every
// consumer takes at its cycles. A consumer that takes a good as both its ingredients is one
// entry.
template <typename Amount> struct Totals {
    std::vector<Amount> demand;
    std::vector<std::vector<std::pair<qsizetype, Amount>>> uses;

    template <typename AmountOf>
    Totals(const std::vector<Node> &nodes, const std::vector<Amount> &targets, AmountOf amountOf)
    {
        demand.assign(nodes.size(), Amount(0));
        uses.resize(nodes.size());
        std::copy(targets.begin(), targets.end(), demand.begin());
        for (size_t n = 0; n < nodes.size(); ++n) {
            for (const Edge &edge : nodes[n].ingredients) {
                const Amount amount = amountOf(n, edge);
                demand[size_t(edge.node)] = plus(demand[size_t(edge.node)], amount);
                std::vector<std::pair<qsizetype, Amount>> &to = uses[size_t(edge.node)];
                if (!to.empty() && to.back().first == qsizetype(n))
                    to.back().second = plus(to.back().second, amount);
                else
                    to.emplace_back(qsizetype(n), amount);
            }
        }
    }
};

// A rate in hundredths, a hundredth begun counting in full: the page never shows less than
// is needed.
qint64 hundredthsUp(const mpq_class &value)
{
    const mpq_class scaled = value * 100;
    mpz_class result;
    mpz_cdiv_q(result.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    return int64Of(result);
}

// The rows of the chain: the targets first, then the other produced goods, then raw materials
// and goods from stock, each group in the order the walk met them, with their demand and
// consumers (in the order of the consumers' rows); goods that are not shown and consumers
// that make nothing, as the goods stock covers, are left out. fill adds what a produced good's
// row shows of its cycles.
template <typename Fill>
void appendRows(std::vector<Node> &nodes, const std::vector<bool> &shown, const std::vector<qint64> &demand,
    std::vector<std::vector<std::pair<qsizetype, qint64>>> uses, ChainResult &result, Fill fill)
{
    const auto first = [&nodes](size_t n) { return nodes[n].isTarget || nodes[n].kind == ChainRow::Kind::Produced; };
    // The consumers in the order their rows come in, and their buildings' names, which stay
    // when the rows are made.
    std::vector<qsizetype> place(nodes.size(), 0);
    std::vector<QString> buildings(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        buildings[n] = nodes[n].row.building;
    {
        qsizetype next = 0;
        for (size_t n = 0; n < nodes.size(); ++n) {
            if (first(n))
                place[n] = next++;
        }
        for (size_t n = 0; n < nodes.size(); ++n) {
            if (!first(n))
                place[n] = next++;
        }
    }

    const auto appendRow = [&](size_t n) {
        Node &node = nodes[n];
        ChainRow &row = node.row;
        row.good = node.good;
        row.kind = node.kind;
        row.target = node.isTarget;
        row.demand = demand[n];
        std::vector<std::pair<qsizetype, qint64>> &from = uses[n];
        std::erase_if(from, [&](const auto &use) {
            return !shown[size_t(use.first)] || nodes[size_t(use.first)].kind == ChainRow::Kind::Stock;
        });
        std::stable_sort(from.begin(), from.end(),
            [&place](const auto &a, const auto &b) { return place[size_t(a.first)] < place[size_t(b.first)]; });
        row.uses.reserve(qsizetype(from.size()));
        for (const auto &[consumer, amount] : from)
            row.uses.append(ChainUse{ nodes[size_t(consumer)].good, buildings[size_t(consumer)], amount });
        if (node.kind == ChainRow::Kind::Produced)
            fill(node, row);
        result.rows.append(std::move(row));
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (shown[n] && first(n))
            appendRow(n);
    }
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (shown[n] && !first(n))
            appendRow(n);
    }
}

// A plan's targets by good: the goods in the order they are first named, the total of each,
// and each target's part of it.
struct Targets {
    QStringList goods;
    std::vector<qint64> totals;
    std::vector<QList<ChainTargetPart>> parts;

    explicit Targets(const QList<ChainTarget> &targets)
    {
        QHash<QString, qsizetype> index;
        for (qsizetype t = 0; t < targets.size(); ++t) {
            const ChainTarget &target = targets.at(t);
            auto found = index.constFind(target.good);
            if (found == index.constEnd()) {
                found = index.insert(target.good, goods.size());
                goods.append(target.good);
                totals.push_back(0);
                parts.emplace_back();
            }
            totals[size_t(*found)] = add(totals[size_t(*found)], target.amount);
            parts[size_t(*found)].append({ t, target.amount });
        }
    }
};

// The goods taken wholly from stock: those marked "all".
QSet<QString> allFromStock(const QHash<QString, ChainStock> &stock)
{
    QSet<QString> all;
    for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
        if (it->kind == ChainStock::Kind::All)
            all.insert(it.key());
    }
    return all;
}

ChainResult planQuantity(const ChainCatalogue &catalogue, const Targets &targets,
    const QHash<QString, ChainChoice> &choices, const QHash<QString, ChainStock> &stock, const ChainCancel &cancel)
{
    ChainResult result;
    std::vector<Node> nodes = discover(catalogue, targets.goods, choices, allFromStock(stock), result, cancel);
    std::vector<bool> hasAmount(nodes.size(), false);
    for (size_t n = 0; n < nodes.size(); ++n) {
        const ChainStock onHand = stock.value(nodes[n].good);
        if (onHand.kind == ChainStock::Kind::Amount && nodes[n].kind != ChainRow::Kind::Stock) {
            hasAmount[n] = true;
            nodes[n].stockAmount = std::max<qint64>(onHand.amount, 0);
        }
    }
    for (size_t t = 0; t < targets.totals.size(); ++t)
        nodes[t].outsideDemand = targets.totals[t];

    // Consumers come before their ingredients, so the demand a component sees from outside
    // is complete when it is its turn. All demand of a good is totalled, and the stock on hand
    // taken off, before it is rounded up to whole cycles.
    std::vector<bool> inLoop(nodes.size(), false);
    std::vector<qint64> takenInLoop(nodes.size(), 0);
    for (const std::vector<qsizetype> &component : loopsInOrder(nodes)) {
        const qsizetype first = component.front();
        if (nodes[size_t(first)].kind != ChainRow::Kind::Produced)
            continue;
        if (component.size() == 1) {
            // A good alone, or one whose building takes some of it back: the cycles make the
            // demand from outside and what they take back, less the stock.
            Node &node = nodes[size_t(first)];
            const qint64 use = ownUse(nodes, first);
            node.cycles = fewestCycles(node, use, node.outsideDemand - node.stockAmount);
        } else {
            // The loop's solvers know one yield per cycle: a buff that runs out counts for no
            // cycle here, and the stock covers what is taken from outside the loop.
            for (const qsizetype member : component) {
                Node &node = nodes[size_t(member)];
                inLoop[size_t(member)] = true;
                if (node.buffedOut != node.out)
                    node.buffedFirst = node.buffedEnd = 0;
                takenInLoop[size_t(member)] = std::min(node.stockAmount, node.outsideDemand);
                node.outsideDemand -= takenInLoop[size_t(member)];
            }
            loopCycles(nodes, component, cancel);
        }
        forEachEdgeLeaving(nodes, component, [&nodes](const Node &consumer, const Edge &edge) {
            qint64 &demand = nodes[size_t(edge.node)].outsideDemand;
            demand = add(demand, mul(edge.use, consumer.cycles));
        });
    }

    Totals<qint64> totals(nodes, targets.totals,
        [&nodes](size_t consumer, const Edge &edge) { return mul(edge.use, nodes[consumer].cycles); });
    // What stock covers; a good it covers entirely is a good from stock, and only the goods
    // the targets still need through goods that are made are shown.
    for (size_t n = 0; n < nodes.size(); ++n) {
        Node &node = nodes[n];
        const qint64 demand = totals.demand[n];
        const qint64 fromStock = node.kind == ChainRow::Kind::Stock ? demand
            : inLoop[n]                                             ? takenInLoop[n]
                                                                    : std::min(node.stockAmount, demand);
        if (hasAmount[n] && !node.isTarget && fromStock >= demand) {
            node.kind = ChainRow::Kind::Stock;
            node.row = ChainRow();
        }
        node.row.fromStock = fromStock;
        if (n < targets.parts.size()) {
            node.row.forTarget = targets.totals[n];
            node.row.forTargets = targets.parts[n];
        }
    }
    std::vector<bool> shown(nodes.size(), false);
    std::vector<size_t> queue;
    for (size_t t = 0; t < targets.totals.size(); ++t) {
        shown[t] = true;
        queue.push_back(t);
    }
    for (size_t k = 0; k < queue.size(); ++k) {
        if (nodes[queue[k]].kind != ChainRow::Kind::Produced)
            continue;
        for (const Edge &edge : nodes[queue[k]].ingredients) {
            if (!shown[size_t(edge.node)]) {
                shown[size_t(edge.node)] = true;
                queue.push_back(size_t(edge.node));
            }
        }
    }

    appendRows(nodes, shown, totals.demand, std::move(totals.uses), result, [](Node &node, ChainRow &row) {
        row.cycles = node.cycles;
        row.produced = made(node, node.cycles);
        if (row.buffSeconds)
            row.buffedCycles = buffedCyclesOf(node, node.cycles);
        if (const std::optional<qint64> cycleSeconds = storedCycleSeconds(row.prodZeit)) {
            qint64 seconds = 0;
            if (__builtin_mul_overflow(ceilDiv(node.cycles, row.count), *cycleSeconds, &seconds))
                throw Failure(QStringLiteral("Die Laufzeit von %1 ist zu groß: %2 Zyklen zu je %3")
                                  .arg(quotedName(row.building))
                                  .arg(ceilDiv(node.cycles, row.count))
                                  .arg(shownValue(row.prodZeit)));
            row.seconds = seconds;
        }
    });
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const std::optional<qint64> &seconds = result.rows.at(i).seconds;
        if (seconds && (result.longest < 0 || *seconds > *result.rows.at(result.longest).seconds))
            result.longest = i;
    }
    return result;
}

} // namespace

ChainCatalogue::ChainCatalogue(QList<ChainBuilding> buildings, QList<ChainBuff> buffs)
    : m_buildings(std::move(buildings))
{
    for (qsizetype i = 0; i < m_buildings.size(); ++i)
        m_byGood[m_buildings.at(i).good].append(i);
    setBuffs(std::move(buffs));
}

void ChainCatalogue::setBuffs(QList<ChainBuff> buffs)
{
    m_buffs = std::move(buffs);
    m_buffByName.clear();
    for (qsizetype i = 0; i < m_buffs.size(); ++i) {
        if (!m_buffByName.contains(m_buffs.at(i).name))
            m_buffByName.insert(m_buffs.at(i).name, i);
    }
}

const ChainBuff *ChainCatalogue::buff(const QString &name) const
{
    const auto found = m_buffByName.constFind(name);
    return found == m_buffByName.cend() ? nullptr : &m_buffs.at(*found);
}

QStringList ChainCatalogue::buffNames() const
{
    QStringList names;
    for (qsizetype i = 0; i < m_buffs.size(); ++i) {
        const ChainBuff &buff = m_buffs.at(i);
        const std::optional<qint32> multiplier = parseWholeNumber(buff.multiplier);
        if (m_buffByName.value(buff.name) == i && multiplier && *multiplier >= 1)
            names.append(buff.name);
    }
    return names;
}

std::optional<ChainBuffEffect> ChainCatalogue::buffEffect(const QString &name, qint32 by) const
{
    const ChainBuff *found = buff(name);
    if (!found || by < 0 || by > 2)
        return std::nullopt;
    const std::optional<qint32> multiplier = parseWholeNumber(found->multiplier);
    const std::optional<qint32> minutes = parseWholeNumber(found->durations[by]);
    if (!multiplier || *multiplier < 1 || !minutes || *minutes <= 0)
        return std::nullopt;
    return ChainBuffEffect{ *multiplier, qint64(*minutes) * 60 };
}

QStringList ChainCatalogue::producerNames(const QString &good) const
{
    const QList<qsizetype> producers = m_byGood.value(good);
    QSet<QString> taken;
    for (const qsizetype i : producers)
        taken.insert(m_buildings.at(i).name);
    QHash<QString, int> seen;
    QStringList names;
    for (const qsizetype i : producers) {
        const QString &name = m_buildings.at(i).name;
        int number = ++seen[name];
        if (number == 1) {
            names.append(name);
            continue;
        }
        // A building that really has such a name keeps it; the number moves on.
        QString shown;
        do {
            shown = QStringLiteral("%1 (%2)").arg(name).arg(number++);
        } while (taken.contains(shown));
        seen[name] = number - 1;
        taken.insert(shown);
        names.append(shown);
    }
    return names;
}

std::optional<qint64> storedCycleSeconds(const QString &prodZeit)
{
    const qsizetype colon = prodZeit.indexOf(QLatin1Char(':'));
    if (colon < 1 || prodZeit.size() - colon - 1 != 2)
        return std::nullopt;
    const std::optional<qint32> minutes = parseWholeNumber(QStringView(prodZeit).left(colon));
    const QStringView secondsText = QStringView(prodZeit).mid(colon + 1);
    const std::optional<qint32> seconds = parseWholeNumber(secondsText);
    if (!minutes || !seconds || *minutes < 0 || *seconds < 0 || *seconds > 59 || !secondsText.front().isDigit()
        || !prodZeit.front().isDigit())
        return std::nullopt;
    return qint64(*minutes) * 60 + *seconds;
}

namespace {

// Each consumer's part of a good's rate in hundredths, so that the parts add up to total, the
// rate shown (rounded up): every part rounded down, and the hundredths still missing go one
// each to the parts with the largest remainders, the first of equal ones first.
std::vector<std::pair<qsizetype, qint64>> partsAddingUp(
    const std::vector<std::pair<qsizetype, mpq_class>> &exact, qint64 total)
{
    std::vector<std::pair<qsizetype, qint64>> parts;
    std::vector<mpq_class> remainders;
    parts.reserve(exact.size());
    remainders.reserve(exact.size());
    qint64 sum = 0;
    for (const auto &[consumer, amount] : exact) {
        const mpq_class scaled = amount * 100;
        mpz_class down;
        mpz_fdiv_q(down.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
        parts.emplace_back(consumer, int64Of(down));
        remainders.push_back(scaled - down);
        sum = add(sum, parts.back().second);
    }
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(
        order.begin(), order.end(), [&remainders](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    // The missing hundredths are fewer than the parts with a remainder: the total is the sum
    // of the parts rounded up.
    for (size_t k = 0; k < order.size() && sum < total && sgn(remainders[order[k]]) > 0; ++k) {
        ++parts[order[k]].second;
        ++sum;
    }
    return parts;
}

// The rows of a chain per hour for cycles per hour of every good, rounded only here.
ChainResult perHourRows(std::vector<Node> nodes, const std::vector<mpq_class> &cycles, const Targets &targets)
{
    ChainResult result;
    result.perHour = true;
    std::vector<mpq_class> perHour;
    for (const qint64 total : targets.totals)
        perHour.emplace_back(bigOf(total));
    const Totals<mpq_class> exact(nodes, perHour,
        [&cycles](size_t consumer, const Edge &edge) { return mpq_class(bigOf(edge.use) * cycles[consumer]); });
    std::vector<qint64> demand(nodes.size());
    std::vector<std::vector<std::pair<qsizetype, qint64>>> uses(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) {
        demand[n] = hundredthsUp(exact.demand[n]);
        qint64 forTarget = 0;
        if (n < targets.totals.size()) {
            forTarget = mul(targets.totals[n], 100);
            nodes[n].row.forTarget = forTarget;
            for (const ChainTargetPart &part : targets.parts[n])
                nodes[n].row.forTargets.append({ part.target, mul(part.amount, 100) });
        }
        uses[n] = partsAddingUp(exact.uses[n], demand[n] - forTarget);
    }
    const Node *first = nodes.data();
    appendRows(
        nodes, std::vector<bool>(nodes.size(), true), demand, std::move(uses), result, [&](Node &node, ChainRow &row) {
            const mpq_class &perBuilding = cycles[size_t(&node - first)];
            row.cycles = hundredthsUp(perBuilding);
            const std::optional<qint64> cycleSeconds = storedCycleSeconds(row.prodZeit);
            if (!cycleSeconds)
                return;
            // The hours of work per hour: how many buildings are busy all the time.
            const mpq_class work = perBuilding * bigOf(*cycleSeconds) / 3600;
            mpz_class buildings;
            mpz_cdiv_q(buildings.get_mpz_t(), work.get_num_mpz_t(), work.get_den_mpz_t());
            if (sgn(buildings) == 0)
                buildings = 1;
            row.buildings = int64Of(buildings);
            result.buildings = add(result.buildings, *row.buildings);
            row.loadPermille = int64Of(mpz_class(mpq_class(work * 1000 / buildings)));
            if (*cycleSeconds > 0) {
                const auto capacity = [&](qint64 out) {
                    mpz_class capacity;
                    mpz_fdiv_q(capacity.get_mpz_t(), mpz_class(buildings * bigOf(out) * 3600 * 100).get_mpz_t(),
                        bigOf(*cycleSeconds).get_mpz_t());
                    return int64Of(capacity);
                };
                row.capacity = capacity(node.buffedOut);
                if (row.buffSeconds)
                    row.capacityAfterBuff = capacity(node.out);
            }
        });
    return result;
}

// Whether two results per hour show the same figures.
bool sameFigures(const ChainResult &a, const ChainResult &b)
{
    if (a.buildings != b.buildings || a.rows.size() != b.rows.size())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        const ChainRow &x = a.rows.at(i);
        const ChainRow &y = b.rows.at(i);
        if (x.cycles != y.cycles || x.demand != y.demand || x.uses != y.uses || x.buildings != y.buildings
            || x.loadPermille != y.loadPermille || x.capacity != y.capacity)
            return false;
    }
    return true;
}

// The chain per hour; with exact false, large loops may be solved in floating point with
// exact bounds, and none comes back when the figures of the bounds differ.
std::optional<ChainResult> chainPerHour(const ChainCatalogue &catalogue, const Targets &targets,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel, bool exact)
{
    ChainResult found;
    std::vector<Node> nodes = discover(catalogue, targets.goods, choices, stock, found, cancel);

    // The same walk as for a quantity, in rational cycles per hour: at a steady rate nothing
    // is rounded to whole cycles, only the figures of the rows are rounded at the end. Once a
    // loop has been solved with bounds, each good's cycles lie between low and high.
    std::vector<mpq_class> outsideLow(nodes.size()), low(nodes.size());
    std::vector<mpq_class> outsideHigh, high;
    bool bounded = false;
    for (size_t t = 0; t < targets.totals.size(); ++t)
        outsideLow[t] = bigOf(targets.totals[t]);
    for (const std::vector<qsizetype> &component : loopsInOrder(nodes)) {
        const qsizetype first = component.front();
        if (nodes[size_t(first)].kind != ChainRow::Kind::Produced)
            continue;
        if (component.size() == 1) {
            const mpz_class net = bigOf(nodes[size_t(first)].out - ownUse(nodes, first));
            low[size_t(first)] = outsideLow[size_t(first)] / net;
            if (bounded)
                high[size_t(first)] = outsideHigh[size_t(first)] / net;
        } else {
            checkCancel(cancel);
            const LoopSystem system = loopSystem(nodes, component);
            const size_t m = component.size();
            const std::optional<GainCertificate> certificate = loopGains(nodes, system, cancel);
            std::vector<mpq_class> demandLow(m), demandHigh(m);
            for (size_t g = 0; g < m; ++g) {
                demandLow[g] = outsideLow[size_t(component[g])];
                demandHigh[g] = bounded ? outsideHigh[size_t(component[g])] : demandLow[g];
            }
            // The cycles for the lowest and the highest demand from outside, in fractions; false
            // when the elimination runs over budget.
            std::vector<mpq_class> xLow, xHigh;
            const auto solved = [&](double budget) {
                xLow = solveLoop(nodes, system, demandLow, cancel, budget);
                if (xLow.empty())
                    return false;
                xHigh = demandHigh == demandLow ? xLow : solveLoop(nodes, system, demandHigh, cancel, budget);
                if (xHigh.empty())
                    return false;
                for (size_t g = 0; g < m; ++g) {
                    xLow[g] /= bigOf(system.out[g]);
                    xHigh[g] /= bigOf(system.out[g]);
                }
                return true;
            };
            // In fractions while the rows stay sparse and the fractions small; a loop whose rows
            // fill up is solved in floating point with exact bounds, where its gain is shown.
            constexpr double kNoLimit = std::numeric_limits<double>::infinity();
            const double budget = exact || !certificate ? kNoLimit : 64.0 * double(m);
            if (!solved(budget)) {
                auto bounds = enclosedCycles(system, *certificate, demandLow, demandHigh, cancel);
                if (bounds) {
                    xLow = std::move(bounds->first);
                    xHigh = std::move(bounds->second);
                    narrowBounds(system, demandLow, demandHigh, xLow, xHigh, cancel);
                } else {
                    solved(kNoLimit);
                }
            }
            if (!bounded && xLow != xHigh) {
                outsideHigh = outsideLow;
                high = low;
                bounded = true;
            }
            for (size_t g = 0; g < m; ++g) {
                low[size_t(component[g])] = std::move(xLow[g]);
                if (bounded)
                    high[size_t(component[g])] = std::move(xHigh[g]);
            }
        }
        forEachEdgeLeaving(nodes, component, [&](const Node &consumer, const Edge &edge) {
            const size_t from = size_t(&consumer - nodes.data());
            outsideLow[size_t(edge.node)] += bigOf(edge.use) * low[from];
            if (bounded)
                outsideHigh[size_t(edge.node)] += bigOf(edge.use) * high[from];
        });
    }

    ChainResult result = perHourRows(nodes, low, targets);
    if (bounded && !sameFigures(result, perHourRows(std::move(nodes), high, targets)))
        return std::nullopt;
    result.skipped = std::move(found.skipped);
    result.skippedBuildings = std::move(found.skippedBuildings);
    return result;
}

} // namespace

ChainResult computePlan(const ChainCatalogue &catalogue, const QList<ChainTarget> &targets,
    const QHash<QString, ChainChoice> &choices, const QHash<QString, ChainStock> &stock, bool perHour,
    const ChainCancel &cancel)
{
    const Targets byGood(targets);
    if (!perHour)
        return planQuantity(catalogue, byGood, choices, stock, cancel);
    // Stock on hand once is no rate: per hour only the goods taken wholly from stock count.
    const QSet<QString> all = allFromStock(stock);
    // Every figure is a rounded value of monotone functions of the cycles, but the load,
    // which is monotone while the number of buildings stays: when the bounds give the same
    // figures, so does every value between them, the exact one among them. Where a figure
    // lies on a rounding step, the bounds part and the loops are solved exactly.
    if (std::optional<ChainResult> result = chainPerHour(catalogue, byGood, choices, all, cancel, false))
        return std::move(*result);
    return *chainPerHour(catalogue, byGood, choices, all, cancel, true);
}

namespace {

QHash<QString, ChainStock> allOf(const QSet<QString> &stock)
{
    QHash<QString, ChainStock> all;
    all.reserve(stock.size());
    for (const QString &good : stock)
        all.insert(good, ChainStock{ ChainStock::Kind::All, 0 });
    return all;
}

} // namespace

ChainResult computeChain(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel)
{
    return computePlan(catalogue, { ChainTarget{ target, quantity } }, choices, allOf(stock), false, cancel);
}

ChainResult computeChainPerHour(const ChainCatalogue &catalogue, const QString &target, qint64 perHour,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel)
{
    return computePlan(catalogue, { ChainTarget{ target, perHour } }, choices, allOf(stock), true, cancel);
}

qint64 chainMinutes(qint64 seconds)
{
    return seconds / 60 + (seconds % 60 > 0 ? 1 : 0);
}

QString chainDurationText(qint64 seconds)
{
    return durationTextOfMinutes(chainMinutes(seconds)).trimmed();
}

ChainChoiceCheck checkChainChoice(const ChainCatalogue &catalogue, const QString &good, const ChainChoice &choice)
{
    ChainChoiceCheck check{ choice, {} };
    const QList<qsizetype> producers = catalogue.producers(good);
    const QStringList names = catalogue.producerNames(good);
    qsizetype chosen = -1;
    if (!choice.building.isEmpty()) {
        chosen = names.indexOf(choice.building);
        if (chosen < 0) {
            check.lost.append({ ChainLostPart::Kind::Building, choice.building, 0 });
            check.inEffect.building.clear();
            check.inEffect.level = 0;
        }
    }
    if (check.inEffect.level != 0) {
        // The building chosen, or else the first with valid data, as the chain takes it. A
        // chosen building whose data is faulty is told by the chain itself.
        std::optional<Producer> producer;
        for (qsizetype i = std::max<qsizetype>(chosen, 0); i < producers.size() && !producer; ++i) {
            try {
                producer = checkedProducer(catalogue.buildings().at(producers.at(i)), producers.at(i), names.at(i));
            } catch (const Failure &) {
                if (chosen >= 0)
                    break;
            }
        }
        if (producer && (choice.level < producer->firstLevel || choice.level > producer->highestLevel)) {
            check.lost.append({ ChainLostPart::Kind::Level, producer->name, choice.level });
            check.inEffect.level = 0;
        }
    }
    if (choice.buff < 1 || choice.buff > kChainMaxBuff) {
        check.lost.append({ ChainLostPart::Kind::Buff, QString(), choice.buff });
        check.inEffect.buff = 1;
    }
    if (!choice.buffName.isEmpty() && !catalogue.buffEffect(choice.buffName, choice.buffBy)) {
        // A buff the database no longer has, or that whom it names cannot give: no buff.
        if (const ChainBuff *buff = catalogue.buff(choice.buffName);
            buff && parseWholeNumber(buff->multiplier).value_or(0) >= 1)
            check.lost.append({ ChainLostPart::Kind::BuffBy, choice.buffName, choice.buffBy });
        else
            check.lost.append({ ChainLostPart::Kind::BuffName, choice.buffName, 0 });
        check.inEffect.buffName.clear();
        check.inEffect.buffBy = 0;
        check.inEffect.buffSeconds.reset();
        check.inEffect.buffStart = 0;
    }
    return check;
}

QHash<QString, ChainChoice> chainChoicesInEffect(
    const ChainCatalogue &catalogue, const QHash<QString, ChainChoice> &choices)
{
    QHash<QString, ChainChoice> inEffect;
    inEffect.reserve(choices.size());
    for (auto it = choices.cbegin(); it != choices.cend(); ++it) {
        ChainChoice choice = checkChainChoice(catalogue, it.key(), it.value()).inEffect;
        if (!choice.buffName.isEmpty()) {
            const ChainBuffEffect effect = *catalogue.buffEffect(choice.buffName, choice.buffBy);
            choice.buff = effect.multiplier;
            choice.buffSeconds = effect.seconds;
        }
        inEffect.insert(it.key(), choice);
    }
    return inEffect;
}

} // namespace calc
