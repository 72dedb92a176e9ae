#pragma once

// The layout of the chain's picture: boxes (one per good) and arrows (one per use) placed by
// Graphviz's dot, left to right from the raw materials to the targets. Plain values in, plain
// values out; the caller measures its texts and draws everything itself. Coordinates are Qt's
// (y downwards), in points, with the picture's top left corner at (0, 0).

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>

namespace graph {

enum class BoxKind {
    Produced, // made in the chain
    Raw, // a raw material: on the first rank
    Stock, // taken from stock: on the first rank
    Target, // a good the plan asks for: on the last rank
};

struct LayoutBox {
    QString id;
    QSizeF size; // what the box's text needs, in points
    BoxKind kind = BoxKind::Produced;
};

struct LayoutArrow {
    QString from;
    QString to;
    QSizeF labelSize; // what the arrow's text needs, in points; empty for none
};

struct PlacedBox {
    QString id;
    // Centred where dot put the box, as large as the slot it was laid out with: the size
    // asked for, rounded up to the grid.
    QRectF rect;
};

struct PlacedArrow {
    QString from;
    QString to;
    // A cubic Bézier path: the start, then three points (two controls and the end) per piece.
    // It starts on the source box's edge and ends where the arrow head begins.
    QList<QPointF> spline;
    QPointF head; // the tip of the arrow head, on the target box's edge
    QRectF label; // the label's place, of the size asked for; empty where none was asked for
};

struct ChainLayout {
    QList<PlacedBox> boxes; // in the order given
    QList<PlacedArrow> arrows; // in the order given
    QRectF bounds; // the whole picture
};

struct LayoutOptions {
    // Beyond this many boxes the layout is refused: such a picture no longer helps.
    qsizetype maxBoxes = 300;
    // Beyond this many ranks crossed by the arrows (an arrow crosses every rank between its
    // two boxes, and its label takes one) the layout is refused as well: a chain that deep is
    // a picture many screens wide, and dot's time grows with the crossings faster than with
    // the boxes: tens of seconds for a chain 250 levels deep.
    qint64 maxRankCrossings = 15000;
    // Box and label sizes are rounded up to this step before the layout, so that figures that
    // grow or shrink a little move nothing.
    qreal grid = 24;
};

struct LayoutResult {
    enum class Outcome {
        Done,
        Cancelled, // the cancel flag was set: nothing laid out is kept
        TooLarge, // more boxes or a deeper chain than the options allow; reason says so
        Failed, // the input or Graphviz failed; reason says what
    };
    Outcome outcome = Outcome::Failed;
    ChainLayout layout; // only when Done
    QString reason; // the German text for the view when not Done
};

// Lays out the boxes and arrows with dot. The same boxes and arrows, in whatever order, give
// the same layout. One layout runs at a time (Graphviz keeps global state); a call from
// another thread waits for the running one. The cancel flag, where given, is asked before
// and after the layout: dot itself cannot be stopped.
LayoutResult layoutChain(const QList<LayoutBox> &boxes, const QList<LayoutArrow> &arrows,
    const std::atomic_bool *cancel = nullptr, const LayoutOptions &options = {});

} // namespace graph
