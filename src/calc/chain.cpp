#include "chain.h"

#include "calc.h"
#include "checked.h"
#include "failure.h"

#include <gmpxx.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace calc {

namespace {

static_assert(sizeof(long) == sizeof(qint64), "GMP's long conversions carry 64-bit values here");

using namespace checked;

qint64 toInt64(const mpz_class &value)
{
    if (!value.fits_slong_p())
        throwTooLarge();
    return value.get_si();
}

struct Edge {
    qsizetype node; // the ingredient
    qint64 use; // pieces of it per cycle of the consumer
};

struct Node {
    QString good;
    ChainRow::Kind kind = ChainRow::Kind::Raw;
    const ChainBuilding *building = nullptr;
    ChainRow row;
    qint64 out = 0; // pieces per cycle
    std::vector<Edge> ingredients;
    qint64 outsideDemand = 0; // the target's and that of consumers outside the node's loop
    qint64 cycles = 0;
};

// The building, level, buff and count chosen for a produced good, with the row fields
// that show them.
void chooseBuilding(
    Node &node, const ChainCatalogue &catalogue, const QList<qsizetype> &producers, const ChainChoice &choice)
{
    const QList<ChainBuilding> &buildings = catalogue.buildings();
    const ChainBuilding *building = &buildings.at(producers.first());
    for (const qsizetype i : producers) {
        node.row.producers.append(buildings.at(i).name);
        if (!choice.building.isEmpty() && buildings.at(i).name == choice.building && building->name != choice.building)
            building = &buildings.at(i);
    }
    node.building = building;

    const std::optional<qint32> goods = parseWholeNumber(building->goodsCount);
    if (!goods || *goods <= 0)
        throw Failure(QStringLiteral("'%1' hat keine gültige Anzahl Waren pro Zyklus.").arg(building->name));
    const LevelList levels = levelList(building->name, building->maxLevel);
    if (levels.items.isEmpty())
        throw Failure(QStringLiteral("'%1' hat keine Ausbaustufe.").arg(building->name));

    qint32 level = levels.items.last().toInt();
    if (choice.level != 0 && levels.items.contains(QString::number(choice.level)))
        level = choice.level;
    const qint32 buff = std::clamp(choice.buff, 1, kChainMaxBuff);
    const qint32 count = std::clamp(choice.count, 1, kChainMaxCount);

    // The buff multiplies what a cycle yields, not what it takes.
    node.out = mul(mul(*goods, level), buff);
    node.row.building = building->name;
    node.row.levels = levels.items;
    node.row.prodZeit = building->prodZeit;
    node.row.level = level;
    node.row.buff = buff;
    node.row.count = count;
}

// The goods of the chain in the order a breadth-first walk from the target meets them,
// over the first ingredient before the second.
std::vector<Node> discover(const ChainCatalogue &catalogue, const QString &target,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock)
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
        const QString good = nodes[n].good;
        const QList<qsizetype> producers = catalogue.producers(good);
        const bool isTarget = n == 0;
        if (!isTarget && stock.contains(good)) {
            nodes[n].kind = ChainRow::Kind::Stock;
            continue;
        }
        if (producers.isEmpty())
            continue;
        nodes[n].kind = ChainRow::Kind::Produced;
        chooseBuilding(nodes[n], catalogue, producers, choices.value(good));

        const ChainBuilding &building = *nodes[n].building;
        const qint64 level = nodes[n].row.level;
        const std::pair<const QString *, const QString *> ingredients[]
            = { { &building.ingredient1, &building.ingredient1Count },
                  { &building.ingredient2, &building.ingredient2Count } };
        for (const auto &[name, countText] : ingredients) {
            const qint32 count = wholeNumberOr(*countText, 0);
            if (count < 0)
                throw Failure(
                    QStringLiteral("'%1' hat keine gültige Anzahl '%2' pro Zyklus.").arg(building.name, *name));
            if (count == 0 || name->isEmpty())
                continue;
            const qsizetype ingredient = nodeOf(*name);
            nodes[n].ingredients.push_back({ ingredient, mul(count, level) });
        }
    }
    return nodes;
}

// Strongly connected components over consumer -> ingredient, consumers before their
// ingredients (Tarjan's algorithm, without recursion so long chains cannot overflow the stack).
std::vector<std::vector<qsizetype>> loopsInOrder(const std::vector<Node> &nodes)
{
    const qsizetype n = qsizetype(nodes.size());
    std::vector<qsizetype> order(size_t(n), -1), low(size_t(n), 0);
    std::vector<bool> onStack(size_t(n), false);
    std::vector<qsizetype> stack;
    std::vector<std::vector<qsizetype>> components;
    qsizetype counter = 0;

    struct Frame {
        qsizetype node;
        size_t next;
    };
    std::vector<Frame> frames;
    for (qsizetype root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        frames.push_back({ root, 0 });
        order[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        onStack[size_t(root)] = true;
        while (!frames.empty()) {
            Frame &frame = frames.back();
            const std::vector<Edge> &edges = nodes[size_t(frame.node)].ingredients;
            if (frame.next < edges.size()) {
                const qsizetype next = edges[frame.next++].node;
                if (order[size_t(next)] < 0) {
                    order[size_t(next)] = low[size_t(next)] = counter++;
                    stack.push_back(next);
                    onStack[size_t(next)] = true;
                    frames.push_back({ next, 0 });
                } else if (onStack[size_t(next)]) {
                    low[size_t(frame.node)] = std::min(low[size_t(frame.node)], order[size_t(next)]);
                }
                continue;
            }
            const qsizetype done = frame.node;
            frames.pop_back();
            if (!frames.empty())
                low[size_t(frames.back().node)] = std::min(low[size_t(frames.back().node)], low[size_t(done)]);
            if (low[size_t(done)] == order[size_t(done)]) {
                std::vector<qsizetype> component;
                qsizetype member = -1;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[size_t(member)] = false;
                    component.push_back(member);
                } while (member != done);
                std::sort(component.begin(), component.end());
                components.push_back(std::move(component));
            }
        }
    }
    // Tarjan completes a component after everything it reaches: ingredients come first.
    std::reverse(components.begin(), components.end());
    return components;
}

// "A → B → C → A": the shortest way round the loop from its good met first.
QString loopText(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
{
    const std::set<qsizetype> members(loop.begin(), loop.end());
    const qsizetype start = loop.front();
    std::map<qsizetype, qsizetype> cameFrom;
    std::deque<qsizetype> queue{ start };
    qsizetype last = -1;
    while (!queue.empty() && last < 0) {
        const qsizetype node = queue.front();
        queue.pop_front();
        for (const Edge &edge : nodes[size_t(node)].ingredients) {
            if (!members.count(edge.node))
                continue;
            if (edge.node == start) {
                last = node;
                break;
            }
            if (cameFrom.emplace(edge.node, node).second)
                queue.push_back(edge.node);
        }
    }
    QStringList names{ nodes[size_t(start)].good };
    for (qsizetype node = last; node != start && node >= 0; node = cameFrom.at(node))
        names.insert(1, nodes[size_t(node)].good);
    names.append(nodes[size_t(start)].good);
    return names.join(QStringLiteral(" → "));
}

[[noreturn]] void throwLoopConsumesMore(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
{
    throw Failure(QStringLiteral("Die Kette %1 verbraucht mehr, als sie herstellt.").arg(loopText(nodes, loop)));
}

// The exact quantities x of a loop's goods with x = outside demand + what the loop itself
// uses of them: (I - A) x = d with A(h, g) = use(h, g) / out(g). Gaussian elimination in the
// order the goods were met, on sparse rows. I - A has no entries above 0 off the diagonal;
// such a matrix has a solution that is positive everywhere for every demand exactly when
// every pivot of the elimination without row exchanges is positive. A pivot of 0 or below
// means the loop uses up at least as much as it makes.
std::vector<mpq_class> solveLoop(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
{
    const size_t m = loop.size();
    std::map<qsizetype, size_t> local;
    for (size_t i = 0; i < m; ++i)
        local.emplace(loop[i], i);

    std::vector<std::map<size_t, mpq_class>> rows(m);
    std::vector<std::set<size_t>> rowsOfColumn(m);
    std::vector<mpq_class> rhs(m);
    for (size_t g = 0; g < m; ++g) {
        const Node &consumer = nodes[size_t(loop[g])];
        rows[g][g] += 1;
        rowsOfColumn[g].insert(g);
        rhs[g] = mpq_class(long(consumer.outsideDemand));
        for (const Edge &edge : consumer.ingredients) {
            const auto found = local.find(edge.node);
            if (found == local.end())
                continue;
            const size_t h = found->second;
            mpq_class share(long(edge.use), long(consumer.out));
            share.canonicalize();
            rows[h][g] -= share;
            rowsOfColumn[g].insert(h);
        }
    }

    for (size_t k = 0; k < m; ++k) {
        const mpq_class pivot = rows[k][k];
        if (sgn(pivot) <= 0)
            throwLoopConsumesMore(nodes, loop);
        const std::vector<size_t> below(rowsOfColumn[k].upper_bound(k), rowsOfColumn[k].end());
        for (const size_t i : below) {
            const auto entry = rows[i].find(k);
            if (entry == rows[i].end())
                continue;
            const mpq_class factor = entry->second / pivot;
            for (auto it = rows[k].lower_bound(k); it != rows[k].end(); ++it) {
                mpq_class &target = rows[i][it->first];
                target -= factor * it->second;
                if (sgn(target) == 0) {
                    rows[i].erase(it->first);
                    rowsOfColumn[it->first].erase(i);
                } else {
                    rowsOfColumn[it->first].insert(i);
                }
            }
            rhs[i] -= factor * rhs[k];
        }
    }

    std::vector<mpq_class> x(m);
    for (size_t k = m; k-- > 0;) {
        mpq_class sum = rhs[k];
        for (auto it = rows[k].upper_bound(k); it != rows[k].end(); ++it)
            sum -= it->second * x[it->first];
        x[k] = sum / rows[k].at(k);
        if (sgn(x[k]) < 0)
            throwLoopConsumesMore(nodes, loop);
    }
    return x;
}

// Rounds the exact quantities up to whole cycles and raises them until every good of the
// loop covers its demand: the least whole-cycle solution, since the exact one lies below it.
void loopCycles(std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
{
    const std::vector<mpq_class> x = solveLoop(nodes, loop);
    std::map<qsizetype, size_t> local;
    for (size_t i = 0; i < loop.size(); ++i)
        local.emplace(loop[i], i);
    // Uses of the loop's goods by the loop's own buildings, listed by the good used.
    std::vector<std::vector<std::pair<size_t, qint64>>> usedBy(loop.size());
    for (size_t g = 0; g < loop.size(); ++g) {
        Node &node = nodes[size_t(loop[g])];
        mpz_class cycles;
        mpz_cdiv_q(cycles.get_mpz_t(), x[g].get_num_mpz_t(), mpz_class(x[g].get_den() * long(node.out)).get_mpz_t());
        node.cycles = toInt64(cycles);
        for (const Edge &edge : node.ingredients) {
            if (const auto found = local.find(edge.node); found != local.end())
                usedBy[found->second].emplace_back(g, edge.use);
        }
    }

    // Each round raises at least one good by a cycle; a loop that makes only a hair more
    // than it uses could take very many, so the rounds are counted.
    constexpr int kMaxRounds = 1000000;
    for (int round = 0;; ++round) {
        if (round == kMaxRounds)
            throw Failure(
                QStringLiteral("Die Kette %1 lässt sich nicht in ganzen Zyklen berechnen.").arg(loopText(nodes, loop)));
        bool changed = false;
        for (size_t g = 0; g < loop.size(); ++g) {
            Node &node = nodes[size_t(loop[g])];
            qint64 demand = node.outsideDemand;
            for (const auto &[consumer, use] : usedBy[g])
                demand = add(demand, mul(use, nodes[size_t(loop[consumer])].cycles));
            const qint64 cycles = ceilDiv(demand, node.out);
            if (cycles > node.cycles) {
                node.cycles = cycles;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

bool hasSelfUse(const Node &node, qsizetype self)
{
    return std::any_of(
        node.ingredients.begin(), node.ingredients.end(), [self](const Edge &edge) { return edge.node == self; });
}

} // namespace

ChainCatalogue::ChainCatalogue(QList<ChainBuilding> buildings) : m_buildings(std::move(buildings))
{
    for (qsizetype i = 0; i < m_buildings.size(); ++i)
        m_byGood[m_buildings.at(i).good].append(i);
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

QString chainBuffText(qint32 buff)
{
    if (buff <= 1)
        return QStringLiteral("—");
    return QStringLiteral("%1-fach").arg(buff);
}

qint32 chainBuffFromText(const QString &text)
{
    for (qint32 buff = 1; buff <= kChainMaxBuff; ++buff) {
        if (chainBuffText(buff) == text)
            return buff;
    }
    return 0;
}

ChainResult computeChain(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock)
{
    std::vector<Node> nodes = discover(catalogue, target, choices, stock);
    nodes.front().outsideDemand = quantity;

    // Consumers come before their ingredients, so the demand a component sees from outside
    // is complete when it is its turn. All demand of a good is totalled before it is
    // rounded up to whole cycles.
    for (const std::vector<qsizetype> &component : loopsInOrder(nodes)) {
        const qsizetype first = component.front();
        if (nodes[size_t(first)].kind != ChainRow::Kind::Produced)
            continue;
        if (component.size() == 1 && !hasSelfUse(nodes[size_t(first)], first)) {
            Node &node = nodes[size_t(first)];
            node.cycles = ceilDiv(node.outsideDemand, node.out);
        } else {
            loopCycles(nodes, component);
        }
        const std::set<qsizetype> members(component.begin(), component.end());
        for (const qsizetype member : component) {
            const Node &node = nodes[size_t(member)];
            for (const Edge &edge : node.ingredients) {
                if (!members.count(edge.node)) {
                    qint64 &demand = nodes[size_t(edge.node)].outsideDemand;
                    demand = add(demand, mul(edge.use, node.cycles));
                }
            }
        }
    }

    std::vector<qint64> demand(nodes.size(), 0);
    demand.front() = quantity;
    for (const Node &node : nodes) {
        for (const Edge &edge : node.ingredients)
            demand[size_t(edge.node)] = add(demand[size_t(edge.node)], mul(edge.use, node.cycles));
    }

    ChainResult result;
    const auto appendRow = [&](size_t n) {
        Node &node = nodes[n];
        ChainRow &row = node.row;
        row.good = node.good;
        row.kind = node.kind;
        row.target = n == 0;
        row.demand = demand[n];
        if (node.kind == ChainRow::Kind::Produced) {
            row.cycles = node.cycles;
            row.produced = mul(node.out, node.cycles);
            if (const std::optional<qint64> cycleSeconds = storedCycleSeconds(row.prodZeit))
                row.seconds = mul(ceilDiv(node.cycles, row.count), *cycleSeconds);
        }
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
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const std::optional<qint64> &seconds = result.rows.at(i).seconds;
        if (seconds && (result.longest < 0 || *seconds > *result.rows.at(result.longest).seconds))
            result.longest = i;
    }
    return result;
}

} // namespace calc
