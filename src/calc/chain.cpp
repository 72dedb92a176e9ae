#include "chain.h"

#include "calc.h"
#include "checked.h"
#include "failure.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace calc {

namespace {

using namespace checked;

// GMP's own conversions take and give long, which has 32 bits on Windows: 64-bit values go
// in and out as one unsigned 64-bit word and a sign.
mpz_class bigOf(qint64 value)
{
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    mpz_class result;
    mpz_import(result.get_mpz_t(), 1, -1, sizeof magnitude, 0, 0, &magnitude);
    if (value < 0)
        result = -result;
    return result;
}

// The value of a whole number that is not negative; a larger one than 64 bits hold is refused.
qint64 int64Of(const mpz_class &value)
{
    if (sgn(value) < 0 || mpz_sizeinbase(value.get_mpz_t(), 2) > 63)
        throwTooLarge();
    quint64 magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof magnitude, 0, 0, value.get_mpz_t());
    return qint64(magnitude);
}

void checkCancel(const ChainCancel &cancel)
{
    if (cancel && cancel())
        throw ChainCancelled();
}

// A name in a message, cut after 40 characters as quotedName() cuts it, without the quotes.
QString shortName(const QString &name)
{
    const QString quoted = quotedName(name);
    return quoted.mid(1, quoted.size() - 2);
}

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

struct Edge {
    qsizetype node; // the ingredient
    qint64 use; // pieces of it per cycle of the consumer
};

struct Node {
    QString good;
    ChainRow::Kind kind = ChainRow::Kind::Raw;
    ChainRow row;
    qint64 out = 0; // pieces per cycle
    std::vector<Edge> ingredients;
    qint64 outsideDemand = 0; // the target's and that of consumers outside the node's loop
    qint64 cycles = 0;
};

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

// A loop as the goods it passes, each needing the next and the last the first: "A → B →
// C → A" from its good met first. A long loop shows its first two goods and how many follow.
QString loopText(const std::vector<Node> &nodes, std::vector<qsizetype> goods)
{
    std::rotate(goods.begin(), std::min_element(goods.begin(), goods.end()), goods.end());
    constexpr size_t kShownGoods = 6;
    QStringList names;
    if (goods.size() <= kShownGoods) {
        for (const qsizetype good : goods)
            names.append(shortName(nodes[size_t(good)].good));
    } else {
        names << shortName(nodes[size_t(goods[0])].good) << shortName(nodes[size_t(goods[1])].good)
              << QStringLiteral("… (%1 weitere)").arg(goods.size() - 2);
    }
    names.append(shortName(nodes[size_t(goods.front())].good));
    return names.join(QStringLiteral(" → "));
}

// The shortest way round a loop from its good met first.
std::vector<qsizetype> shortestRound(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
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
    std::vector<qsizetype> round;
    for (qsizetype node = last; node != start && node >= 0; node = cameFrom.at(node))
        round.push_back(node);
    round.push_back(start);
    std::reverse(round.begin(), round.end());
    return round;
}

[[noreturn]] void throwLoopUsesUp(const std::vector<Node> &nodes, std::vector<qsizetype> goods, bool more)
{
    const QString text = more
        ? QStringLiteral("Die Kette %1 verbraucht mehr, als sie herstellt.").arg(loopText(nodes, goods))
        : QStringLiteral("Die Kette %1 verbraucht mindestens so viel, wie sie herstellt.").arg(loopText(nodes, goods));
    // The rows in the order the message names the goods.
    std::rotate(goods.begin(), std::min_element(goods.begin(), goods.end()), goods.end());
    QList<ChainRow> rows;
    rows.reserve(qsizetype(goods.size()));
    for (const qsizetype good : goods) {
        const Node &node = nodes[size_t(good)];
        ChainRow row = node.row;
        row.good = node.good;
        row.kind = node.kind;
        row.target = good == 0;
        rows.append(std::move(row));
    }
    throw ChainLoopRefused(text, std::move(rows));
}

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

LoopSystem loopSystem(const std::vector<Node> &nodes, const std::vector<qsizetype> &loop)
{
    LoopSystem system;
    const size_t m = loop.size();
    system.goods = loop;
    system.out.resize(m);
    system.demand.resize(m);
    system.usedBy.resize(m);
    system.uses.resize(m);
    std::map<qsizetype, size_t> local;
    for (size_t i = 0; i < m; ++i)
        local.emplace(loop[i], i);
    for (size_t h = 0; h < m; ++h) {
        const Node &consumer = nodes[size_t(loop[h])];
        system.out[h] = consumer.out;
        system.demand[h] = consumer.outsideDemand;
        for (const Edge &edge : consumer.ingredients) {
            const auto found = local.find(edge.node);
            if (found == local.end())
                continue;
            system.usedBy[found->second].emplace_back(h, edge.use);
            system.uses[h].emplace_back(found->second, edge.use);
        }
    }
    return system;
}

// Cycles v with v[g] - sum over consumers h of use / out[g] * v[h] = rhs[g] in floating point,
// by Gaussian elimination without row exchanges in the order the goods were met: on sparse
// rows while they stay sparse (a ring fills in one column), on a dense matrix once the rows
// fill up. Empty when a pivot is not positive: then the loop may not make more than it uses.
std::vector<double> floatCycles(const LoopSystem &system, std::vector<double> rhs, const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    std::vector<std::map<size_t, double>> rows(m);
    std::vector<std::set<size_t>> rowsOfColumn(m);
    for (size_t g = 0; g < m; ++g) {
        rows[g][g] += 1.0;
        rowsOfColumn[g].insert(g);
        for (const auto &[h, use] : system.usedBy[g]) {
            rows[g][h] -= double(use) / double(system.out[g]);
            rowsOfColumn[h].insert(g);
        }
    }

    // Columns before done are eliminated, on sparse rows while they stay sparse.
    const double sparseBudget = 64.0 * double(m) + double(m) * double(m) / 8.0;
    double work = 0;
    size_t done = 0;
    for (; done < m && work <= sparseBudget; ++done) {
        const size_t k = done;
        if (k % 64 == 0)
            checkCancel(cancel);
        const double pivot = rows[k][k];
        if (!(pivot > 0))
            return {};
        const std::vector<size_t> below(rowsOfColumn[k].upper_bound(k), rowsOfColumn[k].end());
        for (const size_t i : below) {
            const auto entry = rows[i].find(k);
            if (entry == rows[i].end())
                continue;
            const double factor = entry->second / pivot;
            rows[i].erase(entry);
            for (auto it = rows[k].upper_bound(k); it != rows[k].end(); ++it) {
                rows[i][it->first] -= factor * it->second;
                rowsOfColumn[it->first].insert(i);
            }
            rhs[i] -= factor * rhs[k];
            work += double(rows[k].size());
        }
    }

    // The rows filled up: the rest goes faster on a dense matrix.
    std::vector<double> v(m);
    const size_t n = m - done;
    if (n > 0) {
        std::vector<double> dense(n * n, 0.0);
        for (size_t i = done; i < m; ++i) {
            for (const auto &[column, value] : rows[i])
                dense[(i - done) * n + (column - done)] = value;
        }
        for (size_t k = 0; k < n; ++k) {
            if (k % 16 == 0)
                checkCancel(cancel);
            const double pivot = dense[k * n + k];
            if (!(pivot > 0))
                return {};
            const double *pivotRow = &dense[k * n];
            for (size_t i = k + 1; i < n; ++i) {
                double *row = &dense[i * n];
                if (row[k] == 0)
                    continue;
                const double factor = row[k] / pivot;
                row[k] = 0;
                for (size_t j = k + 1; j < n; ++j)
                    row[j] -= factor * pivotRow[j];
                rhs[done + i] -= factor * rhs[done + k];
            }
        }
        for (size_t k = n; k-- > 0;) {
            double sum = rhs[done + k];
            for (size_t j = k + 1; j < n; ++j)
                sum -= dense[k * n + j] * v[done + j];
            v[done + k] = sum / dense[k * n + k];
        }
    }
    for (size_t k = done; k-- > 0;) {
        double sum = rhs[k];
        for (auto it = rows[k].upper_bound(k); it != rows[k].end(); ++it)
            sum -= it->second * v[it->first];
        v[k] = sum / rows[k].at(k);
    }
    for (const double value : v) {
        if (!std::isfinite(value) || !(value > 0))
            return {};
    }
    return v;
}

// Whole cycles w for which every good of the loop makes more than the loop takes of it, and
// that surplus, out[g] * w[g] - sum over consumers h of use * w[h], above 0 for every good.
struct GainCertificate {
    std::vector<mpz_class> cycles;
    std::vector<mpz_class> surplus;
};

// Whether the loop makes more of every good than it uses, shown exactly: whole cycles w
// near a multiple of the floating-point solution for which every good makes more than the
// loop takes of it. A loop with such cycles has a solution for every demand.
std::optional<GainCertificate> gainCertificate(const LoopSystem &system, const std::vector<double> &v)
{
    const size_t m = system.out.size();
    // The scale leaves room for rounding each good's cycles up by one.
    double worst = 0;
    for (size_t g = 0; g < m; ++g) {
        double used = 0;
        for (const auto &[h, use] : system.usedBy[g])
            used += double(use);
        worst = std::max(worst, used / double(system.out[g]));
    }
    double scale = 4;
    while (scale < 4 * worst + 4)
        scale *= 2;
    GainCertificate certificate;
    certificate.cycles.resize(m);
    certificate.surplus.resize(m);
    for (size_t g = 0; g < m; ++g) {
        const double scaled = std::ceil(v[g] * scale);
        if (!std::isfinite(scaled) || scaled < 1)
            return std::nullopt;
        certificate.cycles[g] = scaled;
    }
    for (size_t g = 0; g < m; ++g) {
        mpz_class &balance = certificate.surplus[g];
        balance = bigOf(system.out[g]) * certificate.cycles[g];
        for (const auto &[h, use] : system.usedBy[g])
            balance -= bigOf(use) * certificate.cycles[h];
        if (sgn(balance) <= 0)
            return std::nullopt;
    }
    return certificate;
}

// A way round the loop that makes no more than it uses (the product of use / out along it
// at least 1), as local indices each needing the next; empty when there seems to be none.
// Bellman-Ford over the logarithms finds it; a small allowance per step makes a loop that
// uses exactly what it makes count as one, so that the exact check below decides.
std::vector<size_t> losingRound(const LoopSystem &system, const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    constexpr double kAllowance = 1e-9;
    std::vector<double> distance(m, 0.0);
    std::vector<size_t> previous(m, m);
    size_t changed = m;
    for (size_t round = 0; round < m; ++round) {
        checkCancel(cancel);
        changed = m;
        for (size_t h = 0; h < m; ++h) {
            for (const auto &[g, use] : system.uses[h]) {
                const double step = std::log(double(system.out[g])) - std::log(double(use)) - kAllowance;
                if (distance[h] + step < distance[g]) {
                    distance[g] = distance[h] + step;
                    previous[g] = h;
                    changed = g;
                }
            }
        }
        if (changed == m)
            return {};
    }
    size_t on = changed;
    for (size_t i = 0; i < m; ++i)
        on = previous[on];
    std::vector<size_t> round{ on };
    for (size_t node = previous[on]; node != on; node = previous[node])
        round.push_back(node);
    // Walked from ingredients to consumers: turned round, each good needs the next.
    std::reverse(round.begin(), round.end());
    return round;
}

// Compares what a way round the loop uses with what it makes: above 0 when it uses more.
int usedAgainstMade(const LoopSystem &system, const std::vector<size_t> &round)
{
    mpz_class used = 1;
    mpz_class made = 1;
    for (size_t i = 0; i < round.size(); ++i) {
        const size_t consumer = round[i];
        const size_t ingredient = round[(i + 1) % round.size()];
        qint64 use = 0;
        for (const auto &[g, amount] : system.uses[consumer]) {
            if (g == ingredient)
                use += amount;
        }
        used *= bigOf(use);
        made *= bigOf(system.out[ingredient]);
    }
    return cmp(used, made);
}

// The exact quantities x of a loop's goods with x = outside demand + what the loop itself
// uses of them: (I - A) x = d with A(h, g) = use(h, g) / out(g). Gaussian elimination in
// rational numbers, in the order the goods were met, on sparse rows. I - A has no entries
// above 0 off the diagonal; such a matrix has a solution that is positive everywhere for
// every demand exactly when every pivot of the elimination without row exchanges is
// positive. A pivot of 0 or below means the loop uses up at least as much as it makes.
// Asked for whole cycles only when the cheaper ways above could not tell; rates per hour
// always take it, as they are these quantities themselves.
// Gives up and returns nothing once the elimination has done budget steps, each counted by
// the machine words of its factor: loops of many goods that fill the rows up take long in
// fractions, and the longer the more the fractions grow.
std::vector<mpq_class> solveLoop(const std::vector<Node> &nodes, const LoopSystem &system, std::vector<mpq_class> rhs,
    const ChainCancel &cancel, double budget = std::numeric_limits<double>::infinity())
{
    const size_t m = system.out.size();
    std::vector<std::map<size_t, mpq_class>> rows(m);
    std::vector<std::set<size_t>> rowsOfColumn(m);
    for (size_t g = 0; g < m; ++g) {
        rows[g][g] += 1;
        rowsOfColumn[g].insert(g);
    }
    for (size_t h = 0; h < m; ++h) {
        for (const auto &[g, use] : system.uses[h]) {
            mpq_class share(bigOf(use), bigOf(system.out[h]));
            share.canonicalize();
            rows[g][h] -= share;
            rowsOfColumn[h].insert(g);
        }
    }

    const auto fails = [&] { throwLoopUsesUp(nodes, shortestRound(nodes, system.goods), false); };
    double work = 0;
    for (size_t k = 0; k < m; ++k) {
        checkCancel(cancel);
        const mpq_class pivot = rows[k][k];
        if (sgn(pivot) <= 0)
            fails();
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
            // Each step costs more as the fractions grow: counted in their machine words.
            work
                += double(rows[k].size()) * double(mpz_size(factor.get_num_mpz_t()) + mpz_size(factor.get_den_mpz_t()));
            if (work > budget)
                return {};
        }
    }

    std::vector<mpq_class> x(m);
    for (size_t k = m; k-- > 0;) {
        mpq_class sum = rhs[k];
        for (auto it = rows[k].upper_bound(k); it != rows[k].end(); ++it)
            sum -= it->second * x[it->first];
        x[k] = sum / rows[k].at(k);
        if (sgn(x[k]) < 0)
            fails();
    }
    return x;
}

// Whether the loop makes more than it uses, as far as the cheap ways can show it: the
// certificate when shown exactly, none when they could not tell. A way round the loop that
// uses at least as much as it makes is refused with a message that names it.
std::optional<GainCertificate> loopGains(
    const std::vector<Node> &nodes, const LoopSystem &system, const ChainCancel &cancel)
{
    const std::vector<double> v = floatCycles(system, std::vector<double>(system.out.size(), 1.0), cancel);
    if (!v.empty()) {
        if (std::optional<GainCertificate> certificate = gainCertificate(system, v))
            return certificate;
    }

    const std::vector<size_t> round = losingRound(system, cancel);
    if (!round.empty()) {
        const int comparison = usedAgainstMade(system, round);
        if (comparison >= 0) {
            std::vector<qsizetype> goods;
            for (const size_t g : round)
                goods.push_back(system.goods[g]);
            throwLoopUsesUp(nodes, goods, comparison > 0);
        }
    }
    return std::nullopt;
}

// Bounds lo <= x <= hi of the exact cycles x of a loop that makes more than it uses, for
// every outside demand between low and high: a floating-point solution v, and how far the
// exact one can lie from it. With A the loop's matrix (A c)[g] = out[g] * c[g] - sum over
// consumers h of use * c[h], x - v = A^-1 (d - A v); A^-1 has no entry below 0, as the
// certificate's cycles w make A w > 0, so |x - v| <= t * w for the least t with
// |d - A v| <= t * A w, all of it computed exactly. None when floating point cannot tell.
std::optional<std::pair<std::vector<mpq_class>, std::vector<mpq_class>>> enclosedCycles(const LoopSystem &system,
    const GainCertificate &certificate, const std::vector<mpq_class> &low, const std::vector<mpq_class> &high,
    const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    std::vector<double> rhs(m);
    for (size_t g = 0; g < m; ++g)
        rhs[g] = mpq_class((low[g] + high[g]) / 2).get_d() / double(system.out[g]);
    const std::vector<double> v = floatCycles(system, std::move(rhs), cancel);
    if (v.empty())
        return std::nullopt;

    std::vector<mpq_class> exact(m);
    for (size_t g = 0; g < m; ++g)
        exact[g] = v[g];
    mpq_class t = 0;
    for (size_t g = 0; g < m; ++g) {
        if (g % 256 == 0)
            checkCancel(cancel);
        mpq_class made = bigOf(system.out[g]) * exact[g];
        for (const auto &[h, use] : system.usedBy[g])
            made -= bigOf(use) * exact[h];
        const mpq_class below = abs(low[g] - made);
        const mpq_class above = abs(high[g] - made);
        const mpq_class ratio = (below > above ? below : above) / certificate.surplus[g];
        if (ratio > t)
            t = ratio;
    }
    std::pair<std::vector<mpq_class>, std::vector<mpq_class>> bounds;
    bounds.first.resize(m);
    bounds.second.resize(m);
    for (size_t g = 0; g < m; ++g) {
        const mpq_class margin = t * certificate.cycles[g];
        bounds.first[g] = exact[g] - margin;
        if (sgn(bounds.first[g]) < 0)
            bounds.first[g] = 0;
        bounds.second[g] = exact[g] + margin;
    }
    return bounds;
}

// Narrows bounds lo <= x <= hi of the exact cycles x of a loop, for every outside demand
// between low and high. The cycles satisfy out[g] * x[g] = demand[g] + the sum of use *
// x[h] over the consumers h in the loop, whose right side grows with x: bounds put into it
// give bounds again, and closer ones in a loop that makes more than it uses. Bounds near 0
// become positive this way, as a good needed by the loop always is. Sweeps over the goods
// in the order they were met, each good taking the bounds of the goods before it in the same
// sweep, in fixed point rounded outwards, until a sweep changes nothing or the bounds close
// in too slowly to be worth another.
void narrowBounds(const LoopSystem &system, const std::vector<mpq_class> &low, const std::vector<mpq_class> &high,
    std::vector<mpq_class> &lo, std::vector<mpq_class> &hi, const ChainCancel &cancel)
{
    // Far below the hundredths and thousandths the figures are rounded to.
    constexpr mp_bitcnt_t kFractionBits = 256;
    const size_t m = system.out.size();
    const auto fixed = [](const mpq_class &value, bool up) {
        mpz_class scaled = value.get_num() << kFractionBits;
        if (up)
            mpz_cdiv_q(scaled.get_mpz_t(), scaled.get_mpz_t(), value.get_den_mpz_t());
        else
            mpz_fdiv_q(scaled.get_mpz_t(), scaled.get_mpz_t(), value.get_den_mpz_t());
        return scaled;
    };
    std::vector<mpz_class> demandLow(m), demandHigh(m), below(m), above(m), out(m);
    std::vector<std::vector<std::pair<size_t, mpz_class>>> usedBy(m);
    for (size_t g = 0; g < m; ++g) {
        demandLow[g] = fixed(low[g], false);
        demandHigh[g] = fixed(high[g], true);
        below[g] = fixed(lo[g], false);
        above[g] = fixed(hi[g], true);
        out[g] = bigOf(system.out[g]);
        for (const auto &[h, use] : system.usedBy[g])
            usedBy[g].emplace_back(h, bigOf(use));
    }

    constexpr int kMostSweeps = 1000;
    constexpr size_t kWindow = 16;
    std::deque<mpz_class> widths;
    mpz_class sum;
    for (int sweep = 0; sweep < kMostSweeps; ++sweep) {
        checkCancel(cancel);
        bool changed = false;
        mpz_class width = 0;
        for (size_t g = 0; g < m; ++g) {
            sum = demandLow[g];
            for (const auto &[h, use] : usedBy[g])
                mpz_addmul(sum.get_mpz_t(), use.get_mpz_t(), below[h].get_mpz_t());
            mpz_fdiv_q(sum.get_mpz_t(), sum.get_mpz_t(), out[g].get_mpz_t());
            if (sum > below[g]) {
                swap(below[g], sum);
                changed = true;
            }
            sum = demandHigh[g];
            for (const auto &[h, use] : usedBy[g])
                mpz_addmul(sum.get_mpz_t(), use.get_mpz_t(), above[h].get_mpz_t());
            mpz_cdiv_q(sum.get_mpz_t(), sum.get_mpz_t(), out[g].get_mpz_t());
            if (sum < above[g]) {
                swap(above[g], sum);
                changed = true;
            }
            width += above[g] - below[g];
        }
        if (!changed)
            break;
        // Less than halved over the last sweeps: the loop barely gains, and sweeps crawl.
        if (widths.size() == kWindow) {
            if (width * 2 > widths.front())
                break;
            widths.pop_front();
        }
        widths.push_back(std::move(width));
    }

    const mpz_class one = mpz_class(1) << kFractionBits;
    for (size_t g = 0; g < m; ++g) {
        lo[g] = mpq_class(below[g], one);
        lo[g].canonicalize();
        hi[g] = mpq_class(above[g], one);
        hi[g].canonicalize();
    }
}

// Decides whether the loop makes more than it uses, and names a way round it that does not.
// Returns whole cycles below the least solution to start from.
std::vector<qint64> checkLoop(const std::vector<Node> &nodes, const LoopSystem &system, const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    if (loopGains(nodes, system, cancel))
        return std::vector<qint64>(m, 0);

    // The exact quantities lie below the least whole cycles: rounded up, a start.
    std::vector<mpq_class> demand(m);
    for (size_t g = 0; g < m; ++g)
        demand[g] = mpq_class(bigOf(system.demand[g]));
    const std::vector<mpq_class> x = solveLoop(nodes, system, std::move(demand), cancel);
    std::vector<qint64> start(m);
    for (size_t g = 0; g < m; ++g) {
        mpz_class cycles;
        mpz_cdiv_q(
            cycles.get_mpz_t(), x[g].get_num_mpz_t(), mpz_class(x[g].get_den() * bigOf(system.out[g])).get_mpz_t());
        start[g] = int64Of(cycles);
    }
    return start;
}

// One pass over the loop's goods in the order they were met: what the good's consumers take
// at their cycles so far (the numerator), and the cycles raised to cover it.
struct Sweep {
    std::vector<qint64> before; // cycles before the pass
    std::vector<qint64> numerator;
};

// How many further times a run of sweeps repeats itself exactly, shifted by delta: the
// cycles after a pass are the rounded-up quotient of a numerator, and every numerator grows
// by the same amount with each repetition, so where each rounding turns out differently is
// one division per good and pass.
qint64 repetitions(const LoopSystem &system, const std::deque<Sweep> &history, size_t period,
    const std::vector<qint64> &now, const std::vector<qint64> &delta)
{
    const size_t m = system.out.size();
    std::vector<qint64> growth(m, 0);
    for (size_t g = 0; g < m; ++g) {
        for (const auto &[h, use] : system.usedBy[g])
            growth[g] = add(growth[g], mul(use, delta[h]));
    }
    qint64 most = std::numeric_limits<qint64>::max();
    for (size_t j = history.size() - period; j < history.size(); ++j) {
        const Sweep &sweep = history[j];
        const std::vector<qint64> &after = j + 1 < history.size() ? history[j + 1].before : now;
        for (size_t g = 0; g < m; ++g) {
            const qint64 out = system.out[g];
            const qint64 numerator = sweep.numerator[g];
            // The margin of the rounding changes by beta with each repetition.
            const qint64 beta = add(mul(out, delta[g]), -growth[g]);
            if (ceilDiv(numerator, out) > sweep.before[g]) {
                // Raised to the rounded-up quotient: it must stay that, shifted.
                const qint64 alpha = add(mul(out, after[g]), -numerator);
                if (beta > 0)
                    most = std::min(most, (out - alpha - 1) / beta);
                else if (beta < 0)
                    most = std::min(most, alpha / -beta);
            } else {
                // Kept: the quotient must stay at or below the shifted cycles.
                const qint64 alpha = add(mul(out, sweep.before[g]), -numerator);
                if (beta < 0)
                    most = std::min(most, alpha / -beta);
            }
            if (most <= 0)
                return 0;
        }
    }
    return most;
}

// The least whole cycles of a loop that makes more than it uses, from cycles at or below
// them: raised pass by pass until every good covers what it is needed for. A loop that makes
// only a hair more than it uses raises its cycles by the same steps over and over; such a run
// is recognised and taken in one step to where a rounding changes, so the number of passes
// does not grow with the size of the cycles.
std::vector<qint64> leastCycles(const LoopSystem &system, std::vector<qint64> cycles, const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    constexpr size_t kLongestRun = 4;
    std::deque<Sweep> history;
    for (;;) {
        checkCancel(cancel);
        Sweep sweep;
        sweep.before = cycles;
        sweep.numerator.resize(m);
        bool changed = false;
        for (size_t g = 0; g < m; ++g) {
            qint64 need = system.demand[g];
            for (const auto &[h, use] : system.usedBy[g])
                need = add(need, mul(use, cycles[h]));
            sweep.numerator[g] = need;
            const qint64 raised = ceilDiv(need, system.out[g]);
            if (raised > cycles[g]) {
                cycles[g] = raised;
                changed = true;
            }
        }
        if (!changed)
            return cycles;
        history.push_back(std::move(sweep));
        if (history.size() > kLongestRun)
            history.pop_front();

        for (size_t period = 1; period <= history.size(); ++period) {
            const std::vector<qint64> &start = history[history.size() - period].before;
            std::vector<qint64> delta(m);
            for (size_t g = 0; g < m; ++g)
                delta[g] = cycles[g] - start[g];
            const qint64 times = repetitions(system, history, period, cycles, delta);
            if (times > 0) {
                for (size_t g = 0; g < m; ++g)
                    cycles[g] = add(cycles[g], mul(times, delta[g]));
                history.clear();
                break;
            }
        }
    }
}

void loopCycles(std::vector<Node> &nodes, const std::vector<qsizetype> &loop, const ChainCancel &cancel)
{
    const LoopSystem system = loopSystem(nodes, loop);
    const std::vector<qint64> cycles = leastCycles(system, checkLoop(nodes, system, cancel), cancel);
    for (size_t g = 0; g < loop.size(); ++g)
        nodes[size_t(loop[g])].cycles = cycles[g];
}

// What a building takes of its own product per cycle. A good made alone needs a cycle that
// makes more than that; otherwise the chain is refused with the loop's message.
qint64 ownUse(const std::vector<Node> &nodes, qsizetype good)
{
    const Node &node = nodes[size_t(good)];
    qint64 use = 0;
    for (const Edge &edge : node.ingredients) {
        if (edge.node == good)
            use = add(use, edge.use);
    }
    if (use >= node.out)
        throwLoopUsesUp(nodes, { good }, use > node.out);
    return use;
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

QString chainNumberText(qint64 number)
{
    QString text = QString::number(number);
    const qsizetype digitsStart = number < 0 ? 1 : 0;
    for (qsizetype at = text.size() - 3; at > digitsStart; at -= 3)
        text.insert(at, QLatin1Char('.'));
    return text;
}

QString chainRateText(qint64 hundredths, bool grouped)
{
    QString text = grouped ? chainNumberText(hundredths / 100) : QString::number(hundredths / 100);
    const qint64 rest = hundredths % 100;
    if (rest == 0)
        return text;
    text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString chainLoadText(qint64 permille)
{
    QString text = QString::number(permille / 10);
    if (permille % 10 != 0)
        text += QLatin1Char(',') + QString::number(permille % 10);
    return text;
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
            check.lost.append(QStringLiteral("Gebäude ") + quotedName(choice.building));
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
            check.lost.append(QStringLiteral("Stufe %1 von %2").arg(choice.level).arg(quotedName(producer->name)));
            check.inEffect.level = 0;
        }
    }
    if (choice.buff < 1 || choice.buff > kChainMaxBuff) {
        check.lost.append(QStringLiteral("Buff %1-fach").arg(choice.buff));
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
