#include "chainloops.h"

#include "calc.h"
#include "checked.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>

namespace calc::detail {

using namespace checked;

namespace {

// A name in a message, cut after 40 characters as quotedName() cuts it, without the quotes.
QString shortName(const QString &name)
{
    const QString quoted = quotedName(name);
    return quoted.mid(1, quoted.size() - 2);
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

} // namespace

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

namespace {

// The matrix of a loop's elimination as sparse rows, with the rows that have an entry in each
// column: 1 on the diagonal, less share(g, h, use) in row g and column h for every use of good g
// by its consumer h. Both eliminations start from it, the one in floating point over cycles,
// the exact one over quantities; each entry takes its shares in the same order in both.
template <typename Value> struct LoopMatrix {
    std::vector<std::map<size_t, Value>> rows;
    std::vector<std::set<size_t>> rowsOfColumn;
};

template <typename Value, typename Share> LoopMatrix<Value> loopMatrix(const LoopSystem &system, Share share)
{
    const size_t m = system.out.size();
    LoopMatrix<Value> matrix;
    matrix.rows.resize(m);
    matrix.rowsOfColumn.resize(m);
    for (size_t g = 0; g < m; ++g) {
        matrix.rows[g][g] += 1;
        matrix.rowsOfColumn[g].insert(g);
    }
    for (size_t h = 0; h < m; ++h) {
        for (const auto &[g, use] : system.uses[h]) {
            matrix.rows[g][h] -= share(g, h, use);
            matrix.rowsOfColumn[h].insert(g);
        }
    }
    return matrix;
}

// Cycles v with v[g] - sum over consumers h of use / out[g] * v[h] = rhs[g] in floating point,
// by Gaussian elimination without row exchanges in the order the goods were met: on sparse
// rows while they stay sparse (a ring fills in one column), on a dense matrix once the rows
// fill up. Empty when a pivot is not positive: then the loop may not make more than it uses.
std::vector<double> floatCycles(const LoopSystem &system, std::vector<double> rhs, const ChainCancel &cancel)
{
    const size_t m = system.out.size();
    LoopMatrix<double> matrix = loopMatrix<double>(
        system, [&system](size_t g, size_t, qint64 use) { return double(use) / double(system.out[g]); });
    std::vector<std::map<size_t, double>> &rows = matrix.rows;
    std::vector<std::set<size_t>> &rowsOfColumn = matrix.rowsOfColumn;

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

} // namespace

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
    const ChainCancel &cancel, double budget)
{
    const size_t m = system.out.size();
    LoopMatrix<mpq_class> matrix = loopMatrix<mpq_class>(system, [&system](size_t, size_t h, qint64 use) {
        mpq_class share(bigOf(use), bigOf(system.out[h]));
        share.canonicalize();
        return share;
    });
    std::vector<std::map<size_t, mpq_class>> &rows = matrix.rows;
    std::vector<std::set<size_t>> &rowsOfColumn = matrix.rowsOfColumn;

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

namespace {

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

} // namespace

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

} // namespace calc::detail
