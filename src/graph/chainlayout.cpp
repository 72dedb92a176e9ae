#include "graph/chainlayout.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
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

// The edge's path from its tail to its head, and the tip of its arrow head.
bool readSpline(Agedge_t *edge, const Flip &flip, QList<QPointF> &points, QPointF &head)
{
    const splines *spline = ED_spl(edge);
    if (!spline || spline->size < 1)
        return false;
    for (int i = 0; i < spline->size; ++i) {
        const bezier &piece = spline->list[i];
        if (piece.size < 4)
            return false;
        const QPointF start = flip(piece.list[0]);
        // A second piece joins the first by a straight one.
        if (!points.isEmpty()) {
            const QPointF end = points.last();
            points << end + (start - end) / 3 << end + (start - end) * 2 / 3 << start;
        } else {
            points << start;
        }
        for (int k = 1; k < piece.size; ++k)
            points << flip(piece.list[k]);
        head = piece.eflag ? flip(piece.ep) : points.last();
    }
    return true;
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
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("fixedsize"), text("true"));
    agattr(g, AGNODE, text("label"), text(""));
    agattr(g, AGEDGE, text("arrowhead"), text("normal"));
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
            agsafeset(route.toLabel, text("arrowhead"), text("none"), text("normal"));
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
    layout.bounds = QRectF(0, 0, GD_bb(g).UR.x - GD_bb(g).LL.x, GD_bb(g).UR.y - GD_bb(g).LL.y);

    layout.boxes.resize(boxes.size());
    for (qsizetype i = 0; i < boxOrder.size(); ++i) {
        PlacedBox &placed = layout.boxes[boxOrder[i]];
        placed.id = boxes[boxOrder[i]].id;
        placed.rect = QRectF(QPointF(), boxSlots[i]);
        placed.rect.moveCenter(flip(ND_coord(nodes[i])));
    }

    layout.arrows.resize(arrows.size());
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        const LayoutArrow &arrow = arrows[i];
        const Route &route = routes[i];
        PlacedArrow &placed = layout.arrows[i];
        placed.from = arrow.from;
        placed.to = arrow.to;
        bool routed = readSpline(route.toLabel, flip, placed.spline, placed.head);
        if (route.label) {
            routed = routed && readSpline(route.fromLabel, flip, placed.spline, placed.head);
            placed.label = QRectF(QPointF(), arrow.labelSize);
            placed.label.moveCenter(flip(ND_coord(route.label)));
        }
        if (!routed)
            return failed(
                QStringLiteral("Graphviz hat den Pfeil von „%1“ zu „%2“ nicht gezogen.").arg(arrow.from, arrow.to));
    }

    if (isCancelled(cancel))
        return cancelled();
    return result;
}

} // namespace graph
