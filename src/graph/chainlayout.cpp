#include "graph/chainlayout.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <tuple>

// Graphviz's headers define macros (MIN, MAX, ROUND, ...) that Qt's must not see.
#include <gvc.h>
#include <gvplugin.h>

// Graphviz gets exactly two plugins, the dot layout engine and the core plugin, registered by
// the program itself (gvContextPlugins) rather than found through Graphviz's plugin list, which
// would also bring the text measuring of pango: both platforms run the same code with the same
// numbers. On Windows they are linked in statically. On Linux they are Debian's shared plugin
// libraries, which lie in Graphviz's own folder outside the loader's search path: linked in,
// the program would need a library search path of its own, which Debian refuses in a package,
// so they are opened from that folder by their full names instead.
#ifdef _WIN32
extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_core_LTX_library;
}
#else
#include <dlfcn.h>
#endif

namespace graph {

namespace {

// Graphviz 2.42 takes names and attribute values as char *, which it does not change.
char *text(const char *value)
{
    return const_cast<char *>(value);
}

constexpr qreal pointsPerInch = 72;

// Graphviz keeps global state (its error handler, the layout engine's work lists): one
// layout at a time, in one context made on first use and kept for the program's life.
std::mutex layoutMutex;
GVC_t *context = nullptr;
// What Graphviz reported during the running layout; written only under layoutMutex.
QStringList messages;

int collectMessage(char *message)
{
    messages.append(QString::fromUtf8(message).trimmed());
    return 0;
}

// The context, made on first use; on failure null, and problem says why.
GVC_t *graphvizContext(QString &problem)
{
    if (context)
        return context;
#ifdef _WIN32
    static lt_symlist_t builtins[] = {
        { "gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library },
        { "gvplugin_core_LTX_library", &gvplugin_core_LTX_library },
        { nullptr, nullptr },
    };
#else
    static lt_symlist_t builtins[3] = {};
    const char *const files[] = { VELMAR_GRAPHVIZ_DOT_LAYOUT, VELMAR_GRAPHVIZ_CORE };
    const char *const symbols[] = { "gvplugin_dot_layout_LTX_library", "gvplugin_core_LTX_library" };
    for (int i = 0; i < 2; ++i) {
        // Kept open for the program's life, as the context that uses them.
        void *library = dlopen(files[i], RTLD_NOW | RTLD_LOCAL);
        void *symbol = library ? dlsym(library, symbols[i]) : nullptr;
        if (!symbol) {
            const char *error = dlerror();
            problem = error ? QString::fromLocal8Bit(error) : QString::fromLatin1(files[i]);
            return nullptr;
        }
        builtins[i] = { symbols[i], symbol };
    }
#endif
    context = gvContextPlugins(builtins, 0);
    if (!context)
        problem = QStringLiteral("gvContextPlugins");
    return context;
}

// The size in points rounded up to the grid, at least one step each way.
QSizeF slotSize(QSizeF size, qreal grid)
{
    const auto up = [grid](qreal value) { return std::max(1.0, std::ceil(value / grid - 1e-9)) * grid; };
    return { up(size.width()), up(size.height()) };
}

QByteArray inches(qreal points)
{
    return QByteArray::number(points / pointsPerInch, 'f', 4);
}

// A fixed-size box of the given slot: Graphviz measures no text.
Agnode_t *addNode(Agraph_t *graph, const QByteArray &name, QSizeF slot)
{
    Agnode_t *node = agnode(graph, text(name.constData()), 1);
    agsafeset(node, text("width"), text(inches(slot.width()).constData()), text(""));
    agsafeset(node, text("height"), text(inches(slot.height()).constData()), text(""));
    return node;
}

// Graphviz's points (y upwards) in Qt's, with the picture's top left corner at (0, 0).
struct Flip {
    boxf bounds;
    QPointF operator()(pointf point) const { return { point.x - bounds.LL.x, bounds.UR.y - point.y }; }
};

// The arrows' paths, drawn here from the places dot gave the boxes, the labels and the hidden
// nodes it puts on every rank a long edge crosses (its own spline router costs more than the
// rest of dot together, and minutes on deep chains). Every rank is a column of boxes; between
// two columns lies a gap free of boxes. An arrow runs straight through each column it
// crosses, at the height of its hidden node there (dot keeps that height clear of boxes), and
// bends from one column to the next in the gap between them, so it crosses no box.
class Router {
public:
    Router(Agraph_t *graph, const QHash<Agnode_t *, QRectF> &rects) : graph(graph), rects(rects), flip{ GD_bb(graph) }
    {
    }

    // The chain of nodes the edge runs through from its tail to its head: a long edge passes
    // through one hidden node per rank between; dot keeps an edge that runs backwards as a
    // chain from its head to its tail.
    QList<Agnode_t *> chainOf(Agedge_t *edge) const
    {
        const QList<Agnode_t *> direct{ agtail(edge), aghead(edge) };
        Agedge_t *step = ED_to_virt(edge);
        if (!step)
            return direct;
        QList<Agnode_t *> chain{ agtail(step) };
        const int ranks = GD_maxrank(graph) - GD_minrank(graph) + 1;
        while (true) {
            Agnode_t *next = aghead(step);
            chain.append(next);
            if (rects.contains(next))
                break;
            if (ND_out(next).size < 1 || chain.size() > ranks + 1)
                return direct;
            step = ND_out(next).list[0];
        }
        if (chain.first() == agtail(edge) && chain.last() == aghead(edge))
            return chain;
        if (chain.first() == aghead(edge) && chain.last() == agtail(edge)) {
            std::reverse(chain.begin(), chain.end());
            return chain;
        }
        return direct;
    }

    // Places the hidden nodes of the chains in the picture's coordinates.
    void placeHiddenNodes(const QList<QList<Agnode_t *>> &chains)
    {
        // dot lays out top to bottom and turns the picture for left to right afterwards, but
        // only the nodes of the graph: the hidden ones keep the coordinates from before, which
        // differ from the turned ones by one offset each way. Along the ranks the offset shows
        // on any rank that holds both kinds; across them, where a chain leaves or enters a box
        // straight, as many do: the most common difference there. Should it be off, a hidden
        // node is still kept between the boxes beside it.
        if (!GD_rank(graph))
            return; // nothing laid out
        QList<qreal> alongCandidates;
        for (int rank = GD_minrank(graph); rank <= GD_maxrank(graph); ++rank) {
            const rank_t &nodes = GD_rank(graph)[rank];
            Column column;
            Agnode_t *box = nullptr;
            Agnode_t *other = nullptr;
            for (int i = 0; i < nodes.n; ++i) {
                if (const auto found = rects.constFind(nodes.v[i]); found != rects.constEnd()) {
                    box = nodes.v[i];
                    column.x = found->center().x();
                    column.half = std::max(column.half, found->width() / 2);
                    column.boxes = true;
                } else {
                    other = nodes.v[i];
                }
            }
            if (box && other)
                alongCandidates.append(ND_coord(box).x + ND_coord(other).y);
            columns.insert(rank, column);
        }
        QList<qreal> acrossCandidates;
        for (const QList<Agnode_t *> &chain : chains) {
            for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
                const bool ours = rects.contains(chain[i]);
                if (ours == rects.contains(chain[i + 1]))
                    continue;
                Agnode_t *box = ours ? chain[i] : chain[i + 1];
                Agnode_t *hidden = ours ? chain[i + 1] : chain[i];
                acrossCandidates.append(ND_coord(hidden).x - ND_coord(box).y);
            }
        }
        // Columns of hidden nodes alone: from the offset, or else spread evenly between the
        // nearest columns of boxes on either side.
        const bool along = !alongCandidates.isEmpty();
        const qreal alongOffset = along ? mostCommon(alongCandidates) : 0;
        for (auto column = columns.begin(); column != columns.end(); ++column) {
            if (column->boxes)
                continue;
            const rank_t &nodes = GD_rank(graph)[column.key()];
            if (along && nodes.n > 0) {
                column->x = flip({ alongOffset - ND_coord(nodes.v[0]).y, 0 }).x();
                continue;
            }
            constexpr qreal step = 24;
            std::optional<std::pair<int, qreal>> before; // a rank and its edge towards this one
            std::optional<std::pair<int, qreal>> after;
            for (int rank = column.key() - 1; rank >= GD_minrank(graph) && !before; --rank) {
                if (const Column other = columns.value(rank); other.boxes)
                    before = { rank, other.x + other.half };
            }
            for (int rank = column.key() + 1; rank <= GD_maxrank(graph) && !after; ++rank) {
                if (const Column other = columns.value(rank); other.boxes)
                    after = { rank, other.x - other.half };
            }
            if (before && after) {
                column->x = before->second
                    + (after->second - before->second) * (column.key() - before->first)
                        / (after->first - before->first);
            } else if (before) {
                column->x = before->second + step * (column.key() - before->first);
            } else if (after) {
                column->x = after->second - step * (after->first - column.key());
            }
        }
        const qreal acrossOffset = acrossCandidates.isEmpty() ? 0 : mostCommon(acrossCandidates);
        for (int rank = GD_minrank(graph); rank <= GD_maxrank(graph); ++rank) {
            const rank_t &nodes = GD_rank(graph)[rank];
            for (int i = 0; i < nodes.n; ++i) {
                Agnode_t *node = nodes.v[i];
                if (rects.contains(node))
                    continue;
                const qreal y = flip({ 0, ND_coord(node).x - acrossOffset }).y();
                hidden.insert(node, { columns.value(rank).x, clampBetweenBoxes(nodes, i, y) });
            }
        }
    }

    // Where the arrow ends on the boxes: the arrows leaving or entering a box on one side are
    // spread over that side in the order of where they come from or go to.
    void placePorts(const QList<QList<Agnode_t *>> &routes)
    {
        struct End {
            qreal towards;
            qsizetype route;
            bool start;
        };
        QHash<QPair<Agnode_t *, int>, QList<End>> ends;
        for (qsizetype i = 0; i < routes.size(); ++i) {
            const QList<Agnode_t *> &route = routes[i];
            ends[{ route.first(), exitSide(route, 0) }].append({ centre(route[1]).y(), i, true });
            const qsizetype last = route.size() - 1;
            ends[{ route.last(), entrySide(route, last) }].append({ centre(route[last - 1]).y(), i, false });
        }
        for (auto side = ends.begin(); side != ends.end(); ++side) {
            QList<End> &list = side.value();
            // On a tie (a box that feeds itself) the start above the end.
            std::sort(list.begin(), list.end(), [](const End &a, const End &b) {
                return std::make_tuple(a.towards, a.route, !a.start) < std::make_tuple(b.towards, b.route, !b.start);
            });
            const QRectF &rect = rects[side.key().first];
            for (qsizetype k = 0; k < list.size(); ++k)
                ports.insert(
                    { list[k].route, list[k].start }, rect.top() + rect.height() * (k + 1) / (list.size() + 1));
        }
    }

    // The path of one arrow along its route (boxes, its label, hidden nodes), as cubic pieces.
    void path(qsizetype index, const QList<Agnode_t *> &route, QList<QPointF> &points, QPointF &head) const
    {
        constexpr qreal arrowHead = 10;
        constexpr qreal bulge = 14; // how far a turn back into the same column reaches out
        const qsizetype last = route.size() - 1;
        const auto line = [&points](QPointF to) {
            const QPointF from = points.last();
            if (from != to)
                points << from + (to - from) / 3 << from + (to - from) * 2 / 3 << to;
        };
        QPointF at(edgeX(route[0], exitSide(route, 0)), ports.value({ index, true }));
        points = { at };
        for (qsizetype i = 0; i < last; ++i) {
            // Out of stop i into the gap, across to stop i + 1.
            const int out = exitSide(route, i);
            const int in = entrySide(route, i + 1);
            const qreal yOut = i == 0 ? ports.value({ index, true }) : passHeight(route, i, false);
            const qreal yIn = i + 1 == last ? ports.value({ index, false }) : passHeight(route, i + 1, true);
            line(QPointF(bandX(route[i], out), yOut));
            qreal reach = edgeX(route[i + 1], in);
            if (i + 1 == last) {
                head = QPointF(reach, yIn);
                reach += in * arrowHead;
            }
            const qreal band = bandX(route[i + 1], in);
            const QPointF target(in < 0 ? std::min(band, reach) : std::max(band, reach), yIn);
            const QPointF from = points.last();
            if (ND_rank(route[i]) != ND_rank(route[i + 1])) {
                const qreal half = (target.x() - from.x()) / 2;
                points << QPointF(from.x() + half, from.y()) << QPointF(target.x() - half, target.y()) << target;
            } else {
                const qreal x = std::max(from.x(), target.x()) + bulge;
                points << QPointF(x, from.y()) << QPointF(x, target.y()) << target;
            }
            line(QPointF(reach, yIn));
            if (i + 1 == last)
                break;
            // Through stop i + 1: straight across it, or, where the route turns back, round
            // inside it.
            const int onward = exitSide(route, i + 1);
            const QPointF middle = centre(route[i + 1]);
            const qreal yOnward = passHeight(route, i + 1, false);
            const qreal leave = edgeX(route[i + 1], onward);
            if (onward != in) {
                line(QPointF(middle.x(), yIn));
                line(QPointF(leave, yOnward));
            } else {
                points << QPointF(middle.x(), yIn) << QPointF(middle.x(), yOnward) << QPointF(leave, yOnward);
            }
        }
    }

private:
    struct Column {
        qreal x = 0;
        qreal half = 0; // half the widest box's width
        bool boxes = false;
    };

    Agraph_t *graph;
    const QHash<Agnode_t *, QRectF> &rects;
    Flip flip;
    QMap<int, Column> columns;
    QHash<Agnode_t *, QPointF> hidden;
    QHash<QPair<qsizetype, bool>, qreal> ports; // (arrow, at its start) to the height on its box

    // The value most of the candidates share; of several, the least.
    static qreal mostCommon(const QList<qreal> &values)
    {
        QMap<qint64, int> counts;
        for (qreal value : values)
            ++counts[qRound64(value * 64)];
        auto best = counts.constBegin();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            if (it.value() > best.value())
                best = it;
        }
        return best.key() / 64.0;
    }

    // The height kept between the boxes next to the hidden node in its rank, should the
    // offset found be off.
    qreal clampBetweenBoxes(const rank_t &nodes, int index, qreal y) const
    {
        constexpr qreal margin = 4;
        qreal low = -std::numeric_limits<qreal>::infinity();
        qreal high = std::numeric_limits<qreal>::infinity();
        for (int step : { -1, 1 }) {
            for (int i = index + step; i >= 0 && i < nodes.n; i += step) {
                const auto found = rects.constFind(nodes.v[i]);
                if (found == rects.constEnd())
                    continue;
                if (found->center().y() < y)
                    low = std::max(low, found->bottom() + margin);
                else
                    high = std::min(high, found->top() - margin);
                break;
            }
        }
        if (low > high)
            return (low + high) / 2;
        return std::clamp(y, low, high);
    }

    QPointF centre(Agnode_t *node) const
    {
        const auto found = rects.constFind(node);
        return found != rects.constEnd() ? found->center() : hidden.value(node);
    }

    // The side (1 right, -1 left) on which the route leaves stop i for stop i + 1: towards
    // it, and to the right where both lie on the same rank.
    static int exitSide(const QList<Agnode_t *> &route, qsizetype i)
    {
        return ND_rank(route[i + 1]) < ND_rank(route[i]) ? -1 : 1;
    }

    // The side on which the route enters stop i from stop i - 1.
    static int entrySide(const QList<Agnode_t *> &route, qsizetype i)
    {
        return ND_rank(route[i - 1]) > ND_rank(route[i]) ? 1 : ND_rank(route[i - 1]) < ND_rank(route[i]) ? -1 : 1;
    }

    // Where a stop's side lies: a box's or label's edge; a hidden node is a point.
    qreal edgeX(Agnode_t *node, int side) const
    {
        const auto found = rects.constFind(node);
        if (found == rects.constEnd())
            return centre(node).x();
        return side < 0 ? found->left() : found->right();
    }

    // The edge of the node's column on that side: from there to the next column, no box.
    qreal bandX(Agnode_t *node, int side) const
    {
        const Column column = columns.value(ND_rank(node));
        const qreal x = column.boxes ? column.x + side * column.half : centre(node).x();
        return side < 0 ? std::min(x, edgeX(node, side)) : std::max(x, edgeX(node, side));
    }

    // The height at which the route enters (or leaves) an inner stop: a hidden node's own, a
    // label's middle; where the route turns back at a label, it enters on one half and leaves
    // on the other, on the side of where it comes from and goes to.
    qreal passHeight(const QList<Agnode_t *> &route, qsizetype i, bool entering) const
    {
        const QPointF middle = centre(route[i]);
        const auto found = rects.constFind(route[i]);
        if (found == rects.constEnd() || entrySide(route, i) != exitSide(route, i))
            return middle.y();
        const bool fromAbove = centre(route[i - 1]).y() <= centre(route[i + 1]).y();
        const qreal shift = found->height() / 4;
        return middle.y() + ((entering == fromAbove) ? -shift : shift);
    }
};

// How deep the chain is and how many ranks its arrows cross between their two boxes, as dot
// will rank them, near enough: every box as early as its inputs allow (a loop broken where a
// depth-first search comes back to a box on its way), raw materials and stock on the first
// level, targets on the last, and each arrow's label on a rank of its own between two levels.
// dot's work grows with the crossings: each is a hidden node it orders and places.
struct Depth {
    int levels = 0;
    qint64 crossings = 0;
};

Depth depthOf(const QList<BoxKind> &kinds, const QList<std::pair<qsizetype, qsizetype>> &links)
{
    const qsizetype count = kinds.size();
    QList<QList<qsizetype>> out(count);
    for (qsizetype i = 0; i < links.size(); ++i)
        out[links[i].first].append(i);
    enum : char { New, Open, Done };
    QList<char> state(count, New);
    QList<bool> back(links.size(), false);
    for (qsizetype root = 0; root < count; ++root) {
        if (state[root] != New)
            continue;
        QList<std::pair<qsizetype, qsizetype>> stack{ { root, 0 } }; // a box and its next link
        state[root] = Open;
        while (!stack.isEmpty()) {
            const qsizetype box = stack.last().first;
            if (stack.last().second == out[box].size()) {
                state[box] = Done;
                stack.removeLast();
                continue;
            }
            const qsizetype link = out[box][stack.last().second++];
            const qsizetype to = links[link].second;
            if (state[to] == Open) {
                back[link] = true;
            } else if (state[to] == New) {
                state[to] = Open;
                stack.append({ to, 0 });
            }
        }
    }
    QList<int> level(count, 0);
    QList<int> inputs(count, 0);
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (!back[i])
            ++inputs[links[i].second];
    }
    QList<qsizetype> ready;
    for (qsizetype box = 0; box < count; ++box) {
        if (inputs[box] == 0)
            ready.append(box);
    }
    int last = 0;
    while (!ready.isEmpty()) {
        const qsizetype box = ready.takeLast();
        if (kinds[box] == BoxKind::Raw || kinds[box] == BoxKind::Stock)
            level[box] = 0;
        last = std::max(last, level[box]);
        for (qsizetype link : std::as_const(out[box])) {
            if (back[link])
                continue;
            const qsizetype to = links[link].second;
            level[to] = std::max(level[to], level[box] + 1);
            if (--inputs[to] == 0)
                ready.append(to);
        }
    }
    for (qsizetype box = 0; box < count; ++box) {
        if (kinds[box] == BoxKind::Target)
            level[box] = last;
    }
    Depth depth;
    depth.levels = count > 0 ? last + 1 : 0;
    for (const auto &[from, to] : links)
        depth.crossings += 2 * std::abs(level[to] - level[from]);
    return depth;
}

LayoutResult failed(QString reason)
{
    LayoutResult result;
    result.outcome = LayoutResult::Outcome::Failed;
    result.reason = std::move(reason);
    return result;
}

LayoutResult cancelled()
{
    LayoutResult result;
    result.outcome = LayoutResult::Outcome::Cancelled;
    return result;
}

bool isCancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load();
}

// An open graph, closed with its layout however the function ends.
struct Graph {
    GVC_t *gvc;
    Agraph_t *graph;
    bool laidOut = false;
    ~Graph()
    {
        if (laidOut)
            gvFreeLayout(gvc, graph);
        agclose(graph);
    }
};

} // namespace

LayoutResult layoutChain(const QList<LayoutBox> &boxes, const QList<LayoutArrow> &arrows,
    const std::atomic_bool *cancel, const LayoutOptions &options)
{
    if (boxes.size() > options.maxBoxes) {
        LayoutResult result;
        result.outcome = LayoutResult::Outcome::TooLarge;
        result.reason = QStringLiteral("Die Kette hat %1 Güter. Ab %2 Gütern hilft ein Bild nicht mehr weiter; "
                                       "die Tabelle zeigt alles.")
                            .arg(boxes.size())
                            .arg(options.maxBoxes + 1);
        return result;
    }

    // Boxes and arrows go to dot in an order of their own, so that the order they come in
    // changes nothing.
    QList<qsizetype> boxOrder(boxes.size());
    std::iota(boxOrder.begin(), boxOrder.end(), 0);
    std::sort(boxOrder.begin(), boxOrder.end(), [&](qsizetype a, qsizetype b) { return boxes[a].id < boxes[b].id; });
    QHash<QString, qsizetype> boxIndex; // id to place in boxOrder
    for (qsizetype i = 0; i < boxOrder.size(); ++i) {
        const QString &id = boxes[boxOrder[i]].id;
        if (boxIndex.contains(id))
            return failed(QStringLiteral("Das Gut „%1“ steht zweimal im Bild.").arg(id));
        boxIndex.insert(id, i);
    }
    for (const LayoutArrow &arrow : arrows) {
        for (const QString &end : { arrow.from, arrow.to }) {
            if (!boxIndex.contains(end))
                return failed(QStringLiteral("Ein Pfeil führt zum Gut „%1“, das nicht im Bild steht.").arg(end));
        }
    }
    QList<qsizetype> arrowOrder(arrows.size());
    std::iota(arrowOrder.begin(), arrowOrder.end(), 0);
    const auto arrowKey = [&](qsizetype i) {
        const LayoutArrow &arrow = arrows[i];
        return std::make_tuple(boxIndex.value(arrow.from), boxIndex.value(arrow.to),
            slotSize(arrow.labelSize, options.grid).width(), slotSize(arrow.labelSize, options.grid).height(),
            arrow.labelSize.isEmpty());
    };
    std::stable_sort(
        arrowOrder.begin(), arrowOrder.end(), [&](qsizetype a, qsizetype b) { return arrowKey(a) < arrowKey(b); });

    QList<BoxKind> kinds;
    for (qsizetype i : std::as_const(boxOrder))
        kinds.append(boxes[i].kind);
    QList<std::pair<qsizetype, qsizetype>> links;
    for (qsizetype i : std::as_const(arrowOrder))
        links.append({ boxIndex.value(arrows[i].from), boxIndex.value(arrows[i].to) });
    const Depth depth = depthOf(kinds, links);
    if (depth.crossings > options.maxRankCrossings) {
        LayoutResult result;
        result.outcome = LayoutResult::Outcome::TooLarge;
        result.reason = QStringLiteral("Die Kette hat %1 Güter auf %2 Stufen. So tief gestaffelt hilft ein Bild nicht "
                                       "mehr weiter; die Tabelle zeigt alles.")
                            .arg(boxes.size())
                            .arg(depth.levels);
        return result;
    }

    if (isCancelled(cancel))
        return cancelled();

    const std::lock_guard lock(layoutMutex);
    if (isCancelled(cancel))
        return cancelled();

    messages.clear();
    agseterrf(collectMessage);
    agseterr(AGWARN); // every message to collectMessage, none to stderr
    agreseterrors();

    QString problem;
    GVC_t *gvc = graphvizContext(problem);
    if (!gvc)
        return failed(QStringLiteral("Graphviz lässt sich nicht starten: %1").arg(problem));
    Graph graph{ gvc, agopen(text("Kette"), Agdirected, nullptr) };
    Agraph_t *g = graph.graph;
    agattr(g, AGRAPH, text("rankdir"), text("LR"));
    agattr(g, AGRAPH, text("nodesep"), text("0.3"));
    agattr(g, AGRAPH, text("ranksep"), text("0.3"));
    // The network simplex that ranks the boxes and then places them within their ranks runs
    // as many rounds as there are nodes rather than until the very best: most of dot's time on
    // chains of a hundred goods and more, for pictures that look much the same.
    agattr(g, AGRAPH, text("nslimit"), text("1"));
    agattr(g, AGRAPH, text("nslimit1"), text("1"));
    // dot's newer ranking, which takes the first and last rank as constraints of one network
    // simplex: a twentieth of the older one's time on chains of a few hundred goods.
    agattr(g, AGRAPH, text("newrank"), text("true"));
    // The arrows' paths are drawn here, not by dot.
    agattr(g, AGRAPH, text("splines"), text(""));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("fixedsize"), text("true"));
    agattr(g, AGNODE, text("label"), text(""));
    agattr(g, AGEDGE, text("minlen"), text("1"));

    // Raw materials and stock on the first rank, targets on the last.
    Agraph_t *first = agsubg(g, text("first"), 1);
    agsafeset(first, text("rank"), text("min"), text(""));
    Agraph_t *last = agsubg(g, text("last"), 1);
    agsafeset(last, text("rank"), text("max"), text(""));

    QList<Agnode_t *> nodes(boxes.size());
    QList<QSizeF> boxSlots(boxes.size());
    for (qsizetype i = 0; i < boxOrder.size(); ++i) {
        const LayoutBox &box = boxes[boxOrder[i]];
        boxSlots[i] = slotSize(box.size, options.grid);
        nodes[i] = addNode(g, "b" + QByteArray::number(i), boxSlots[i]);
        if (box.kind == BoxKind::Raw || box.kind == BoxKind::Stock)
            agsubnode(first, nodes[i], 1);
        else if (box.kind == BoxKind::Target)
            agsubnode(last, nodes[i], 1);
    }

    // An arrow with a label runs through a node of the label's slot, which dot places like
    // any other box, so labels never cover boxes or each other; it is drawn as one path
    // through the label. An arrow without one spans two ranks as well, so that a label
    // coming or going moves nothing.
    struct Route {
        Agedge_t *toLabel = nullptr; // or the whole arrow where it has no label
        Agedge_t *fromLabel = nullptr;
        Agnode_t *label = nullptr;
    };
    QList<Route> routes(arrows.size());
    for (qsizetype i = 0; i < arrowOrder.size(); ++i) {
        const LayoutArrow &arrow = arrows[arrowOrder[i]];
        Agnode_t *tail = nodes[boxIndex.value(arrow.from)];
        Agnode_t *head = nodes[boxIndex.value(arrow.to)];
        const QByteArray name = QByteArray::number(i);
        Route &route = routes[arrowOrder[i]];
        if (arrow.labelSize.isEmpty()) {
            route.toLabel = agedge(g, tail, head, text(("a" + name).constData()), 1);
            agsafeset(route.toLabel, text("minlen"), text("2"), text("1"));
        } else {
            route.label = addNode(g, "l" + name, slotSize(arrow.labelSize, options.grid));
            route.toLabel = agedge(g, tail, route.label, text(("a" + name).constData()), 1);
            route.fromLabel = agedge(g, route.label, head, text(("b" + name).constData()), 1);
        }
    }

    const int status = gvLayout(gvc, g, "dot");
    graph.laidOut = true;
    if (status != 0 || agreseterrors() >= AGERR) {
        messages.removeAll(QString());
        return failed(QStringLiteral("Graphviz kann die Kette nicht anordnen: %1")
                          .arg(messages.isEmpty() ? QStringLiteral("unbekannter Fehler") : messages.join(u' ')));
    }

    LayoutResult result;
    result.outcome = LayoutResult::Outcome::Done;
    ChainLayout &layout = result.layout;
    const Flip flip{ GD_bb(g) };
    QRectF bounds(0, 0, GD_bb(g).UR.x - GD_bb(g).LL.x, GD_bb(g).UR.y - GD_bb(g).LL.y);

    // Every box and label at its slot.
    QHash<Agnode_t *, QRectF> rects;
    layout.boxes.resize(boxes.size());
    for (qsizetype i = 0; i < boxOrder.size(); ++i) {
        PlacedBox &placed = layout.boxes[boxOrder[i]];
        placed.id = boxes[boxOrder[i]].id;
        placed.rect = QRectF(QPointF(), boxSlots[i]);
        placed.rect.moveCenter(flip(ND_coord(nodes[i])));
        rects.insert(nodes[i], placed.rect);
    }
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        if (Agnode_t *label = routes[i].label) {
            QRectF slot(QPointF(), slotSize(arrows[i].labelSize, options.grid));
            slot.moveCenter(flip(ND_coord(label)));
            rects.insert(label, slot);
        }
    }

    // Each arrow's route from its box through its label to its consumer's, in the order of
    // the arrows given to dot.
    Router router(g, rects);
    QList<QList<Agnode_t *>> chains;
    QList<QList<Agnode_t *>> arrowRoutes;
    for (qsizetype i : arrowOrder) {
        const Route &route = routes[i];
        QList<Agnode_t *> stops = router.chainOf(route.toLabel);
        chains.append(stops);
        if (route.fromLabel) {
            const QList<Agnode_t *> onward = router.chainOf(route.fromLabel);
            chains.append(onward);
            stops.append(onward.mid(1));
        }
        arrowRoutes.append(stops);
    }
    router.placeHiddenNodes(chains);
    router.placePorts(arrowRoutes);

    layout.arrows.resize(arrows.size());
    for (qsizetype k = 0; k < arrowOrder.size(); ++k) {
        const qsizetype i = arrowOrder[k];
        const LayoutArrow &arrow = arrows[i];
        PlacedArrow &placed = layout.arrows[i];
        placed.from = arrow.from;
        placed.to = arrow.to;
        router.path(k, arrowRoutes[k], placed.spline, placed.head);
        for (const QPointF &point : std::as_const(placed.spline))
            bounds |= QRectF(point, QSizeF());
        if (Agnode_t *label = routes[i].label) {
            placed.label = QRectF(QPointF(), arrow.labelSize);
            placed.label.moveCenter(rects.value(label).center());
        }
    }
    // A path that turns back into the last column reaches beyond the boxes.
    layout.bounds = QRectF(QPointF(), bounds.size());
    if (bounds.topLeft() != QPointF()) {
        const QPointF shift = -bounds.topLeft();
        for (PlacedBox &placed : layout.boxes)
            placed.rect.translate(shift);
        for (PlacedArrow &placed : layout.arrows) {
            for (QPointF &point : placed.spline)
                point += shift;
            placed.head += shift;
            if (!placed.label.isNull())
                placed.label.translate(shift);
        }
    }

    if (isCancelled(cancel))
        return cancelled();
    return result;
}

} // namespace graph
