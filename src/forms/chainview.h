#pragma once

// The chain's picture: one box per good and one arrow per use, laid out by Graphviz's dot
// (graph::layoutChain) off the window's thread and drawn here with Qt alone.

#include "graph/chainlayout.h"

#include <QGraphicsView>

#include <atomic>
#include <memory>

struct ChainDrawing;
class QFrame;
class QLabel;
class QPushButton;
class QThread;

// What the picture shows, without places: one box per good, one arrow per use.
struct ChainPictureBox {
    QString good; // the box's id and its first line (drawn bold)
    QStringList lines; // further lines, e.g. "Schmiede × 2", "Stufe 3", "Buff 2×"
    graph::BoxKind kind = graph::BoxKind::Produced; // raw materials and stock drawn apart
    bool marked = false; // on the critical path, or per hour the bottleneck: drawn stronger
    QString description; // the box's tooltip and what a screen reader says of it
    bool operator==(const ChainPictureBox &) const = default;
};
struct ChainPictureArrow {
    QString from; // the good used
    QString to; // the good made with it
    QString label; // the amount, as the table words it ("12", "12,5 /h")
    bool marked = false; // both ends marked: drawn stronger
    bool operator==(const ChainPictureArrow &) const = default;
};
struct ChainPicture {
    QList<ChainPictureBox> boxes;
    QList<ChainPictureArrow> arrows;
    QString description; // one sentence for the view's accessible description
    bool operator==(const ChainPicture &) const = default;
};

class TChainView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TChainView(QWidget *parent = nullptr);
    ~TChainView() override;

    // Shows picture: measures its texts with the view's font, lays it out off the window's
    // thread (graph::layoutChain) and draws it when done; a newer picture supersedes a layout
    // still running (its result is dropped). The same goods and arrows whose texts still fit
    // their old places keep the layout as it is: only the texts change. An empty picture
    // shows nothing.
    void setPicture(ChainPicture picture);
    const ChainPicture &picture() const;
    void clear();
    bool isLayingOut() const;
    void cancelLayout();
    // What the view shows instead of a picture: while laying out, refused as too large (with
    // a button "Tabelle zeigen" that emits tableRequested), failed; empty when a picture (or
    // nothing) is shown.
    QString stateText() const;

    // Selects the good's box and scrolls it into sight; an unknown good clears the selection.
    // Does not emit goodSelected.
    void selectGood(const QString &good);
    QString selectedGood() const;

    void zoomIn(); // Ctrl++ and Ctrl+wheel up
    void zoomOut(); // Ctrl+- and Ctrl+wheel down
    void fitToView(); // "Einpassen": the whole picture in sight, at most 100 %
    qreal zoom() const; // 1.0 = 100 %

    enum class Look { Current, Light }; // the current style's colours, or light for print
    // Writes the picture as PNG (".png") or PDF (".pdf"), by the path's suffix; false and a
    // German reason in *error when that fails. The whole picture, whatever is in sight.
    bool savePicture(const QString &path, Look look, QString *error = nullptr) const;
    bool hasPicture() const; // a laid-out picture is shown

    // Where a good's box is, in scene coordinates; empty when it has none (for tests).
    QRectF boxRect(const QString &good) const;

Q_SIGNALS:
    void goodSelected(const QString &good); // the player clicked a box or walked to it by keys
    void tableRequested(); // "Tabelle zeigen" of the too-large message
    void layoutDone(); // a setPicture() has ended: shown, refused, failed or cancelled (always after it returned)

protected:
    void changeEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class State { Empty, LayingOut, Shown, TooLarge, Failed };
    void layoutFinished(QThread *thread, graph::LayoutResult result, const QList<graph::LayoutBox> &boxes,
        const QList<graph::LayoutArrow> &arrows);
    bool keepsLayout(const QList<graph::LayoutBox> &boxes, const QList<graph::LayoutArrow> &arrows) const;
    void dropRunning();
    void forgetLayout();
    void showState(State state, const QString &reason = QString());
    void rebuildScene();
    void restyleBox(const QString &good);
    void select(const QString &good, bool byUser);
    void walk(int key);
    void setZoom(qreal zoom, QPointF anchor);
    QString goodAt(QPoint pos) const;
    void updateDescription();
    void finishLater();

    ChainPicture m_picture; // the newest picture asked for
    ChainPicture m_shown; // the picture the scene shows: laid out, or its texts in the old layout
    State m_state = State::Empty;
    QString m_reason;
    // The layout shown and what it was laid out with: the sizes measured then are the slots
    // newer texts must fit into to keep it.
    graph::ChainLayout m_layout;
    QList<graph::LayoutBox> m_laidBoxes;
    QList<graph::LayoutArrow> m_laidArrows;
    bool m_laidOut = false;
    std::unique_ptr<ChainDrawing> m_drawing; // the scene's items of each good
    QGraphicsScene *m_scene = nullptr;
    QString m_selected;
    qreal m_zoom = 1.0;
    // Fitted by fitToView() and not zoomed since: fitted again whenever the view changes its size.
    bool m_fitted = false;
    QThread *m_running = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    QFrame *m_message = nullptr;
    QLabel *m_messageText = nullptr;
    QPushButton *m_showTable = nullptr;
};
