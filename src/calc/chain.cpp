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
    const qint32 buff = std::clamp(choice.buff, 1, kChainMaxBuff);
    const qint32 count = std::clamp(choice.count, 1, kChainMaxCount);

    // The buff multiplies what a cycle yields, not what it takes.
    node.out = mul(mul(chosen->goods, level), buff);
    node.row.building = chosen->name;
    node.row.firstLevel = chosen->firstLevel;
    node.row.highestLevel = chosen->highestLevel;
    node.row.prodZeit = catalogue.buildings().at(chosen->index).prodZeit;
    node.row.level = level;
    node.row.buff = buff;
    node.row.count = count;
    return *chosen;
}

// The goods of the chain in the order a breadth-first walk from the target meets them,
// over the first ingredient before the second.
std::vector<Node> discover(const ChainCatalogue &catalogue, const QString &target,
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
    nodeOf(target);

    for (size_t n = 0; n < nodes.size(); ++n) {
        if (n % 1024 == 0)
            checkCancel(cancel);
        const QString good = nodes[n].good;
        const bool isTarget = n == 0;
        if (!isTarget && stock.contains(good)) {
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

    template <typename AmountOf> Totals(const std::vector<Node> &nodes, const Amount &target, AmountOf amountOf)
    {
        demand.assign(nodes.size(), Amount(0));
        uses.resize(nodes.size());
        demand.front() = target;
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

// The rows of the chain: the target first, then the other produced goods, then raw materials
// and goods from stock, each group in the order the walk met them, with their demand and
// consumers (in the order of the consumers' rows). fill adds what a produced good's row shows
// of its cycles.
template <typename Fill>
void appendRows(std::vector<Node> &nodes, const std::vector<qint64> &demand,
    std::vector<std::vector<std::pair<qsizetype, qint64>>> uses, qint64 forTarget, ChainResult &result, Fill fill)
{
    // The consumers in the order their rows come in, and their buildings' names, which stay
    // when the rows are made.
    std::vector<qsizetype> place(nodes.size(), 0);
    std::vector<QString> buildings(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        buildings[n] = nodes[n].row.building;
    {
        qsizetype next = 0;
        for (size_t n = 0; n < nodes.size(); ++n) {
            if (n == 0 || nodes[n].kind == ChainRow::Kind::Produced)
                place[n] = next++;
        }
        for (size_t n = 1; n < nodes.size(); ++n) {
            if (nodes[n].kind != ChainRow::Kind::Produced)
                place[n] = next++;
        }
    }

    const auto appendRow = [&](size_t n) {
        Node &node = nodes[n];
        ChainRow &row = node.row;
        row.good = node.good;
        row.kind = node.kind;
        row.target = n == 0;
        row.demand = demand[n];
        row.forTarget = n == 0 ? forTarget : 0;
        std::vector<std::pair<qsizetype, qint64>> &from = uses[n];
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
        if (n == 0 || nodes[n].kind == ChainRow::Kind::Produced)
            appendRow(n);
    }
    for (size_t n = 1; n < nodes.size(); ++n) {
        if (nodes[n].kind != ChainRow::Kind::Produced)
            appendRow(n);
    }
}

} // namespace

ChainCatalogue::ChainCatalogue(QList<ChainBuilding> buildings) : m_buildings(std::move(buildings))
{
    for (qsizetype i = 0; i < m_buildings.size(); ++i)
        m_byGood[m_buildings.at(i).good].append(i);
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

ChainResult computeChain(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel)
{
    ChainResult result;
    std::vector<Node> nodes = discover(catalogue, target, choices, stock, result, cancel);
    nodes.front().outsideDemand = quantity;

    // Consumers come before their ingredients, so the demand a component sees from outside
    // is complete when it is its turn. All demand of a good is totalled before it is
    // rounded up to whole cycles.
    for (const std::vector<qsizetype> &component : loopsInOrder(nodes)) {
        const qsizetype first = component.front();
        if (nodes[size_t(first)].kind != ChainRow::Kind::Produced)
            continue;
        if (component.size() == 1) {
            // A good alone, or one whose building takes some of it back: out * c >= demand +
            // use * c holds from c = demand / (out - use), when a cycle makes more than it takes.
            Node &node = nodes[size_t(first)];
            node.cycles = ceilDiv(node.outsideDemand, node.out - ownUse(nodes, first));
        } else {
            loopCycles(nodes, component, cancel);
        }
        forEachEdgeLeaving(nodes, component, [&nodes](const Node &consumer, const Edge &edge) {
            qint64 &demand = nodes[size_t(edge.node)].outsideDemand;
            demand = add(demand, mul(edge.use, consumer.cycles));
        });
    }

    Totals<qint64> totals(
        nodes, quantity, [&nodes](size_t consumer, const Edge &edge) { return mul(edge.use, nodes[consumer].cycles); });
    appendRows(nodes, totals.demand, std::move(totals.uses), quantity, result, [](Node &node, ChainRow &row) {
        row.cycles = node.cycles;
        row.produced = mul(node.out, node.cycles);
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
ChainResult perHourRows(std::vector<Node> nodes, const std::vector<mpq_class> &cycles, qint64 perHour)
{
    ChainResult result;
    result.perHour = true;
    const Totals<mpq_class> exact(nodes, mpq_class(bigOf(perHour)),
        [&cycles](size_t consumer, const Edge &edge) { return mpq_class(bigOf(edge.use) * cycles[consumer]); });
    std::vector<qint64> demand(nodes.size());
    std::vector<std::vector<std::pair<qsizetype, qint64>>> uses(nodes.size());
    const qint64 forTarget = mul(perHour, 100);
    for (size_t n = 0; n < nodes.size(); ++n) {
        demand[n] = hundredthsUp(exact.demand[n]);
        uses[n] = partsAddingUp(exact.uses[n], n == 0 ? demand[n] - forTarget : demand[n]);
    }
    const Node *first = nodes.data();
    appendRows(nodes, demand, std::move(uses), forTarget, result, [&](Node &node, ChainRow &row) {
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
            mpz_class capacity;
            mpz_fdiv_q(capacity.get_mpz_t(), mpz_class(buildings * bigOf(node.out) * 3600 * 100).get_mpz_t(),
                bigOf(*cycleSeconds).get_mpz_t());
            row.capacity = int64Of(capacity);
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
std::optional<ChainResult> chainPerHour(const ChainCatalogue &catalogue, const QString &target, qint64 perHour,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel, bool exact)
{
    ChainResult found;
    std::vector<Node> nodes = discover(catalogue, target, choices, stock, found, cancel);

    // The same walk as for a quantity, in rational cycles per hour: at a steady rate nothing
    // is rounded to whole cycles, only the figures of the rows are rounded at the end. Once a
    // loop has been solved with bounds, each good's cycles lie between low and high.
    std::vector<mpq_class> outsideLow(nodes.size()), low(nodes.size());
    std::vector<mpq_class> outsideHigh, high;
    bool bounded = false;
    outsideLow.front() = bigOf(perHour);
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

    ChainResult result = perHourRows(nodes, low, perHour);
    if (bounded && !sameFigures(result, perHourRows(std::move(nodes), high, perHour)))
        return std::nullopt;
    result.skipped = std::move(found.skipped);
    result.skippedBuildings = std::move(found.skippedBuildings);
    return result;
}

} // namespace

ChainResult computeChainPerHour(const ChainCatalogue &catalogue, const QString &target, qint64 perHour,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel)
{
    // Every figure is a rounded value of monotone functions of the cycles, but the load,
    // which is monotone while the number of buildings stays: when the bounds give the same
    // figures, so does every value between them, the exact one among them. Where a figure
    // lies on a rounding step, the bounds part and the loops are solved exactly.
    if (std::optional<ChainResult> result = chainPerHour(catalogue, target, perHour, choices, stock, cancel, false))
        return std::move(*result);
    return *chainPerHour(catalogue, target, perHour, choices, stock, cancel, true);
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
    return check;
}

QHash<QString, ChainChoice> chainChoicesInEffect(
    const ChainCatalogue &catalogue, const QHash<QString, ChainChoice> &choices)
{
    QHash<QString, ChainChoice> inEffect;
    inEffect.reserve(choices.size());
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        inEffect.insert(it.key(), checkChainChoice(catalogue, it.key(), it.value()).inEffect);
    return inEffect;
}

} // namespace calc
