#include "chainview.h"

#include "styles/focusmark.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Room between a box's border and its text, and beside an arrow's label.
constexpr qreal BoxPadX = 10;
constexpr qreal BoxPadY = 6;
constexpr qreal LabelPadX = 3;
// Room around the picture, in the view and in a saved picture.
constexpr qreal Margin = 16;
constexpr qreal Corner = 6;
constexpr qreal MinZoom = 0.1;
constexpr qreal MaxZoom = 4.0;
constexpr qreal ZoomStep = 1.25;
// A saved PNG is drawn at twice the size for sharpness, within what an image viewer still
// opens comfortably.
constexpr qreal PngScale = 2.0;
constexpr qreal PngMaxSide = 16000;
constexpr qreal PngMaxPixels = 100e6;
// WCAG's least contrast for text.
constexpr double TextContrast = 4.5;
// WCAG's least contrast for lines and marks.
constexpr double LineContrast = 3.0;

// The colours the picture is drawn in. Every text colour is chosen against what it stands on.
struct Colours {
    QColor background; // what the picture stands on, also behind the arrows' labels
    QColor text; // on the background
    QColor line; // borders and arrows
    QColor mark; // marked boxes and arrows, and the keyboard's mark on the selected box
    QColor produced; // the fill of a box made in the chain (and of a target)
    QColor raw; // the fill of a raw material's box
    QColor stock; // the fill of a box taken from stock
    QColor selected; // the fill of the selected box
    QColor selectedText;
};

QColor mixed(const QColor &from, const QColor &to, qreal share)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
        from.greenF() + (to.greenF() - from.greenF()) * share, from.blueF() + (to.blueF() - from.blueF()) * share);
}

// The wished colour for text on ground where it is readable, otherwise black or white,
// whichever stands out more (one of them always reaches 4.5:1).
QColor readableOn(const QColor &ground, const QColor &wished)
{
    if (styles::contrast(wished, ground) >= TextContrast)
        return wished;
    return styles::contrast(Qt::black, ground) >= styles::contrast(Qt::white, ground) ? QColor(Qt::black)
                                                                                      : QColor(Qt::white);
}

// A tint of base where text stays readable on it, otherwise base itself.
QColor tint(const QColor &base, const QColor &towards, qreal share, const QColor &text)
{
    const QColor tinted = mixed(base, towards, share);
    return styles::contrast(text, tinted) >= TextContrast ? tinted : base;
}

Colours coloursOf(const QPalette &palette)
{
    Colours colours;
    colours.background = palette.color(QPalette::Active, QPalette::Base);
    colours.text = readableOn(colours.background, palette.color(QPalette::Active, QPalette::Text));
    colours.line = colours.text;
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    colours.produced = tint(colours.background, highlight, 0.15, colours.text);
    colours.raw = colours.background;
    colours.stock = tint(colours.background, colours.text, 0.08, colours.text);
    colours.mark = styles::contrast(highlight, colours.background) >= LineContrast
            && styles::contrast(highlight, colours.produced) >= LineContrast
        ? highlight
        : colours.text;
    colours.selected = highlight;
    colours.selectedText = readableOn(highlight, palette.color(QPalette::Active, QPalette::HighlightedText));
    return colours;
}

// For print: a light picture whatever the style.
Colours lightColours()
{
    Colours colours;
    colours.background = Qt::white;
    colours.text = Qt::black;
    colours.line = QColor(0x40, 0x40, 0x40);
    colours.mark = QColor(0x0b, 0x3d, 0x91);
    colours.produced = QColor(0xe6, 0xe6, 0xe6);
    colours.raw = Qt::white;
    colours.stock = QColor(0xf3, 0xf3, 0xf3);
    colours.selected = colours.produced;
    colours.selectedText = colours.text;
    return colours;
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

QSizeF boxTextSize(const ChainPictureBox &box, const QFont &font)
{
    const QFontMetricsF plain(font);
    const QFontMetricsF bold(boldOf(font));
    qreal width = bold.horizontalAdvance(box.good);
    qreal height = bold.height();
    for (const QString &line : box.lines) {
        width = std::max(width, plain.horizontalAdvance(line));
        height += plain.height();
    }
    return { width + 2 * BoxPadX, height + 2 * BoxPadY };
}

QSizeF labelTextSize(const ChainPictureArrow &arrow, const QFont &font)
{
    if (arrow.label.isEmpty())
        return {};
    const QFontMetricsF metrics(arrow.marked ? boldOf(font) : font);
    return { metrics.horizontalAdvance(arrow.label) + 2 * LabelPadX, metrics.height() };
}

// The slot a label was laid out with: its size rounded up to the layout's grid, at least one
// step each way.
QSizeF labelSlot(QSizeF size)
{
    const qreal grid = graph::LayoutOptions{}.grid;
    const auto up = [grid](qreal value) { return std::max(1.0, std::ceil(value / grid - 1e-9)) * grid; };
    return { up(size.width()), up(size.height()) };
}

bool fits(QSizeF size, QSizeF slot)
{
    return size.width() <= slot.width() + 1e-6 && size.height() <= slot.height() + 1e-6;
}

using ArrowKey = QPair<QString, QString>;

} // namespace

// The scene's items of each good's box, to draw a box again when it is selected.
struct ChainDrawing {
    struct Box {
        QGraphicsPathItem *frame = nullptr;
        QGraphicsPathItem *inner = nullptr; // the second border of a target
        QList<QGraphicsSimpleTextItem *> texts;
        graph::BoxKind kind = graph::BoxKind::Produced;
        bool marked = false;
    };
    Colours colours;
    QHash<QString, Box> boxes;
};

namespace {

// The item's data key under which a box's frame keeps its good.
constexpr int GoodKey = 0;

void styleBox(ChainDrawing::Box &box, const Colours &colours, bool selected)
{
    QColor fill = colours.produced;
    QPen pen(box.marked ? colours.mark : colours.line, box.marked ? 3.0 : 1.2);
    switch (box.kind) {
    case graph::BoxKind::Raw:
        fill = colours.raw;
        pen.setStyle(Qt::DashLine);
        break;
    case graph::BoxKind::Stock:
        fill = colours.stock;
        pen.setStyle(Qt::DotLine);
        pen.setWidthF(pen.widthF() + 0.6);
        break;
    case graph::BoxKind::Produced:
    case graph::BoxKind::Target:
        break;
    }
    if (selected)
        fill = colours.selected;
    box.frame->setPen(pen);
    box.frame->setBrush(fill);
    if (box.inner)
        box.inner->setPen(pen);
    const QColor text = selected ? colours.selectedText : readableOn(fill, colours.text);
    for (QGraphicsSimpleTextItem *item : std::as_const(box.texts))
        item->setBrush(text);
}

// A line of text that, drawn scaled (zoomed, or into a saved picture), is filled as its
// outline: it then scales exactly as the boxes do in every font engine, where a glyph cache
// asked for small glyphs at a scale can lose their thin strokes (as under Wine). At 100 % it
// is drawn as any text, with the font engine's hinting.
class OutlinedText : public QGraphicsSimpleTextItem {
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (!painter->worldTransform().isScaling()) {
            QGraphicsSimpleTextItem::paint(painter, option, widget);
            return;
        }
        if (m_outlineText != text() || m_outlineFont != font()) {
            m_outline = QPainterPath();
            m_outline.addText(QPointF(0, QFontMetricsF(font()).ascent()), font(), text());
            m_outlineText = text();
            m_outlineFont = font();
        }
        painter->fillPath(m_outline, brush());
    }

private:
    QPainterPath m_outline;
    QString m_outlineText;
    QFont m_outlineFont;
};

QGraphicsSimpleTextItem *addText(QGraphicsItem *parent, const QString &text, const QFont &font, QPointF centreTop)
{
    auto *item = new OutlinedText(text, parent);
    item->setFont(font);
    item->setPos(centreTop.x() - item->boundingRect().width() / 2, centreTop.y());
    return item;
}

// An arrow's filled head from the end of its path to its tip.
QPolygonF arrowHead(const QList<QPointF> &spline, QPointF tip, qreal width)
{
    QPointF from = spline.isEmpty() ? tip : spline.last();
    QPointF direction = tip - from;
    qreal length = std::hypot(direction.x(), direction.y());
    if (length < 1 && spline.size() >= 2) {
        direction = spline.last() - spline.at(spline.size() - 2);
        const qreal controlLength = std::hypot(direction.x(), direction.y());
        direction = controlLength > 0 ? direction / controlLength : QPointF(1, 0);
        length = 0;
    } else {
        direction = length > 0 ? direction / length : QPointF(1, 0);
    }
    const qreal headLength = std::max(length, 8.0 + width);
    const QPointF base = tip - direction * headLength;
    const QPointF across(-direction.y(), direction.x());
    const qreal half = headLength * 0.4;
    return QPolygonF({ tip, base + across * half, base - across * half });
}

// Draws a laid-out picture into scene: the boxes, the arrows over them (so that no head hides
// under a box, also where a loop's arrow runs back), the labels on top. selected is drawn in
// the selection colour.
void drawPicture(QGraphicsScene &scene, ChainDrawing &drawing, const graph::ChainLayout &layout,
    const ChainPicture &picture, const QFont &font, const QString &selected)
{
    const Colours &colours = drawing.colours;
    const QFont bold = boldOf(font);
    const QFontMetricsF plainMetrics(font);
    const QFontMetricsF boldMetrics(bold);
    scene.setBackgroundBrush(colours.background);
    scene.setSceneRect(layout.bounds.adjusted(-Margin, -Margin, Margin, Margin));

    QHash<QString, QRectF> places;
    for (const graph::PlacedBox &placed : layout.boxes)
        places.insert(placed.id, placed.rect);
    for (const ChainPictureBox &box : picture.boxes) {
        const QRectF rect = places.value(box.good);
        if (rect.isEmpty())
            continue;
        ChainDrawing::Box items;
        items.kind = box.kind;
        items.marked = box.marked;
        QPainterPath outline;
        outline.addRoundedRect(rect, Corner, Corner);
        items.frame = scene.addPath(outline);
        items.frame->setData(GoodKey, box.good);
        items.frame->setToolTip(box.description);
        if (box.kind == graph::BoxKind::Target) {
            QPainterPath inner;
            inner.addRoundedRect(rect.adjusted(3.5, 3.5, -3.5, -3.5), Corner - 2, Corner - 2);
            items.inner = new QGraphicsPathItem(inner, items.frame);
        }
        const qreal textHeight = boldMetrics.height() + plainMetrics.height() * box.lines.size();
        qreal top = rect.center().y() - textHeight / 2;
        items.texts.append(addText(items.frame, box.good, bold, { rect.center().x(), top }));
        top += boldMetrics.height();
        for (const QString &line : box.lines) {
            items.texts.append(addText(items.frame, line, font, { rect.center().x(), top }));
            top += plainMetrics.height();
        }
        styleBox(items, colours, box.good == selected);
        drawing.boxes.insert(box.good, items);
    }

    QHash<ArrowKey, const ChainPictureArrow *> arrowsOf;
    for (const ChainPictureArrow &arrow : picture.arrows)
        arrowsOf.insert({ arrow.from, arrow.to }, &arrow);
    for (const graph::PlacedArrow &placed : layout.arrows) {
        const ChainPictureArrow *arrow = arrowsOf.value({ placed.from, placed.to });
        if (!arrow || placed.spline.isEmpty())
            continue;
        const QColor colour = arrow->marked ? colours.mark : colours.line;
        const qreal width = arrow->marked ? 2.6 : 1.2;
        QPainterPath path(placed.spline.first());
        for (qsizetype i = 1; i + 2 < placed.spline.size(); i += 3)
            path.cubicTo(placed.spline.at(i), placed.spline.at(i + 1), placed.spline.at(i + 2));
        QGraphicsPathItem *line = scene.addPath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        line->setZValue(1);
        QGraphicsPolygonItem *head
            = scene.addPolygon(arrowHead(placed.spline, placed.head, width), QPen(colour, 1), QBrush(colour));
        head->setZValue(1);
        if (arrow->label.isEmpty() || placed.label.isEmpty())
            continue;
        // The label stands on a patch of the background, where the arrow's line may run.
        const QSizeF size = labelTextSize(*arrow, font);
        QGraphicsRectItem *patch
            = scene.addRect(QRectF(placed.label.center() - QPointF(size.width(), size.height()) / 2, size), Qt::NoPen,
                colours.background);
        patch->setZValue(2);
        QGraphicsSimpleTextItem *text = addText(
            patch, arrow->label, arrow->marked ? bold : font, { placed.label.center().x(), patch->rect().top() });
        text->setBrush(colours.text);
    }
}

} // namespace

TChainView::TChainView(QWidget *parent)
    : QGraphicsView(parent), m_drawing(std::make_unique<ChainDrawing>()), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setAccessibleName(QStringLiteral("Bild der Produktionskette"));
    setFocusPolicy(Qt::StrongFocus);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Zooming keeps its own anchor: under the mouse for the wheel, the middle for the keys.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);

    m_message = new QFrame(viewport());
    m_message->setFrameShape(QFrame::StyledPanel);
    m_message->setAutoFillBackground(true);
    m_message->setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(m_message);
    m_messageText = new QLabel(m_message);
    m_messageText->setObjectName(QStringLiteral("lblBildZustand"));
    m_messageText->setWordWrap(true);
    m_messageText->setAlignment(Qt::AlignCenter);
    m_messageText->setForegroundRole(QPalette::WindowText);
    layout->addWidget(m_messageText);
    m_showTable = new QPushButton(QStringLiteral("Tabelle zeigen"), m_message);
    m_showTable->setObjectName(QStringLiteral("btnTabelleZeigen"));
    layout->addWidget(m_showTable, 0, Qt::AlignHCenter);
    QObject::connect(m_showTable, &QPushButton::clicked, this, &TChainView::tableRequested);
    m_message->hide();
    updateDescription();
}

TChainView::~TChainView()
{
    // dot itself cannot be stopped: a layout still running is told its result goes nowhere,
    // and the view waits for it (and for superseded ones) before it goes.
    if (m_cancel)
        *m_cancel = true;
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void TChainView::setPicture(ChainPicture picture)
{
    m_picture = std::move(picture);
    dropRunning();
    if (m_picture.boxes.isEmpty()) {
        forgetLayout();
        rebuildScene();
        showState(State::Empty);
        finishLater();
        return;
    }

    const QFont font = this->font();
    QList<graph::LayoutBox> boxes;
    boxes.reserve(m_picture.boxes.size());
    for (const ChainPictureBox &box : std::as_const(m_picture.boxes))
        boxes.append({ box.good, boxTextSize(box, font), box.kind });
    QList<graph::LayoutArrow> arrows;
    arrows.reserve(m_picture.arrows.size());
    for (const ChainPictureArrow &arrow : std::as_const(m_picture.arrows))
        arrows.append({ arrow.from, arrow.to, labelTextSize(arrow, font) });

    if (keepsLayout(boxes, arrows)) {
        m_shown = m_picture;
        rebuildScene();
        showState(State::Shown);
        finishLater();
        return;
    }

    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto result = std::make_shared<graph::LayoutResult>();
    QThread *thread = QThread::create([boxes, arrows, cancel = m_cancel, result] {
        try {
            *result = graph::layoutChain(boxes, arrows, cancel.get());
        } catch (const std::bad_alloc &) {
            result->outcome = graph::LayoutResult::Outcome::Failed;
            result->reason = QStringLiteral("Zu wenig Arbeitsspeicher");
        } catch (const std::exception &error) {
            result->outcome = graph::LayoutResult::Outcome::Failed;
            result->reason = QString::fromLocal8Bit(error.what());
        }
    });
    thread->setParent(this);
    m_running = thread;
    QObject::connect(thread, &QThread::finished, this,
        [this, thread, result, boxes, arrows] { layoutFinished(thread, std::move(*result), boxes, arrows); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    showState(State::LayingOut);
}

void TChainView::layoutFinished(QThread *thread, graph::LayoutResult result, const QList<graph::LayoutBox> &boxes,
    const QList<graph::LayoutArrow> &arrows)
{
    if (thread != m_running)
        return;
    m_running = nullptr;
    using Outcome = graph::LayoutResult::Outcome;
    if (result.outcome == Outcome::Cancelled) {
        showState(m_laidOut ? State::Shown : State::Empty);
        return;
    }
    if (result.outcome != Outcome::Done) {
        forgetLayout();
        rebuildScene();
        showState(result.outcome == Outcome::TooLarge ? State::TooLarge : State::Failed, result.reason);
        Q_EMIT layoutDone();
        return;
    }
    // A new set of goods is fitted into sight; the same goods laid out again keep the zoom.
    QSet<QString> before;
    for (const graph::LayoutBox &box : std::as_const(m_laidBoxes))
        before.insert(box.id);
    QSet<QString> now;
    for (const graph::LayoutBox &box : boxes)
        now.insert(box.id);
    const bool newGoods = !m_laidOut || before != now;

    m_layout = std::move(result.layout);
    m_laidBoxes = boxes;
    m_laidArrows = arrows;
    m_laidOut = true;
    m_shown = m_picture;
    rebuildScene();
    showState(State::Shown);
    if (newGoods)
        fitToView();
    Q_EMIT layoutDone();
}

bool TChainView::keepsLayout(const QList<graph::LayoutBox> &boxes, const QList<graph::LayoutArrow> &arrows) const
{
    if (!m_laidOut || boxes.size() != m_laidBoxes.size() || arrows.size() != m_laidArrows.size())
        return false;
    QHash<QString, graph::BoxKind> kinds;
    for (const graph::LayoutBox &box : m_laidBoxes)
        kinds.insert(box.id, box.kind);
    QHash<QString, QSizeF> slots;
    for (const graph::PlacedBox &placed : m_layout.boxes)
        slots.insert(placed.id, placed.rect.size());
    QSet<QString> seenBoxes;
    for (const graph::LayoutBox &box : boxes) {
        if (!kinds.contains(box.id) || kinds.value(box.id) != box.kind || !fits(box.size, slots.value(box.id)))
            return false;
        seenBoxes.insert(box.id);
    }
    QHash<ArrowKey, QSizeF> labels;
    for (const graph::LayoutArrow &arrow : m_laidArrows)
        labels.insert({ arrow.from, arrow.to }, arrow.labelSize);
    QSet<ArrowKey> seenArrows;
    for (const graph::LayoutArrow &arrow : arrows) {
        const ArrowKey key{ arrow.from, arrow.to };
        const auto old = labels.constFind(key);
        if (old == labels.constEnd())
            return false;
        // An arrow laid out without a label has no place for one.
        if (old->isEmpty() ? !arrow.labelSize.isEmpty() : !fits(arrow.labelSize, labelSlot(*old)))
            return false;
        seenArrows.insert(key);
    }
    return seenBoxes.size() == kinds.size() && seenArrows.size() == labels.size();
}

void TChainView::forgetLayout()
{
    m_shown = {};
    m_layout = {};
    m_laidBoxes.clear();
    m_laidArrows.clear();
    m_laidOut = false;
}

void TChainView::dropRunning()
{
    if (!m_running)
        return;
    *m_cancel = true;
    m_running->disconnect(this);
    m_running = nullptr;
}

void TChainView::finishLater()
{
    // Also a picture that needs no layout ends after setPicture() has returned, as one that
    // is laid out does.
    QTimer::singleShot(0, this, &TChainView::layoutDone);
}

const ChainPicture &TChainView::picture() const
{
    return m_picture;
}

void TChainView::clear()
{
    dropRunning();
    m_picture = {};
    forgetLayout();
    m_selected.clear();
    rebuildScene();
    showState(State::Empty);
}

bool TChainView::isLayingOut() const
{
    return m_running != nullptr;
}

void TChainView::cancelLayout()
{
    if (!m_running)
        return;
    dropRunning();
    showState(m_laidOut ? State::Shown : State::Empty);
    // Whoever waits for the layout learns that it has ended.
    finishLater();
}

QString TChainView::stateText() const
{
    switch (m_state) {
    case State::LayingOut:
        return QStringLiteral("Bild wird angeordnet…");
    case State::TooLarge:
    case State::Failed:
        return m_reason;
    case State::Empty:
    case State::Shown:
        break;
    }
    return {};
}

void TChainView::showState(State state, const QString &reason)
{
    m_state = state;
    m_reason = reason;
    const QString text = stateText();
    m_messageText->setText(text);
    m_showTable->setVisible(state == State::TooLarge);
    m_message->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        const int width = std::max(120, std::min(viewport()->width() - 20, 420));
        const int height
            = m_message->hasHeightForWidth() ? m_message->heightForWidth(width) : m_message->sizeHint().height();
        m_message->setGeometry((viewport()->width() - width) / 2, (viewport()->height() - height) / 2, width, height);
        m_message->raise();
    }
}

void TChainView::rebuildScene()
{
    m_scene->clear();
    m_drawing->boxes.clear();
    m_drawing->colours = coloursOf(palette());
    if (!m_laidOut) {
        m_scene->setSceneRect(QRectF());
        m_scene->setBackgroundBrush(m_drawing->colours.background);
        m_selected.clear();
        updateDescription();
        return;
    }
    if (!m_selected.isEmpty()
        && !std::any_of(m_shown.boxes.cbegin(), m_shown.boxes.cend(),
            [this](const ChainPictureBox &box) { return box.good == m_selected; }))
        m_selected.clear();
    drawPicture(*m_scene, *m_drawing, m_layout, m_shown, font(), m_selected);
    updateDescription();
}

void TChainView::restyleBox(const QString &good)
{
    const auto box = m_drawing->boxes.find(good);
    if (box != m_drawing->boxes.end())
        styleBox(*box, m_drawing->colours, good == m_selected);
}

void TChainView::selectGood(const QString &good)
{
    select(good, false);
}

void TChainView::select(const QString &good, bool byUser)
{
    const QString before = m_selected;
    m_selected = m_drawing->boxes.contains(good) ? good : QString();
    restyleBox(before);
    restyleBox(m_selected);
    if (!m_selected.isEmpty())
        ensureVisible(boxRect(m_selected), 24, 24);
    viewport()->update();
    updateDescription();
    if (byUser && !m_selected.isEmpty())
        Q_EMIT goodSelected(m_selected);
}

QString TChainView::selectedGood() const
{
    return m_selected;
}

void TChainView::updateDescription()
{
    const QString keys = QStringLiteral(
        "Pfeiltaste rechts geht zu dem, was daraus hergestellt wird, links zu dem, woraus es hergestellt wird, "
        "hoch und runter zum Kasten darüber oder darunter, Pos1 und Ende zum ersten und letzten Kasten. "
        "Strg und Plus oder Minus vergrößert oder verkleinert das Bild.");
    QStringList parts;
    if (!m_selected.isEmpty()) {
        for (const ChainPictureBox &box : std::as_const(m_shown.boxes)) {
            if (box.good == m_selected)
                parts.append(box.description.isEmpty() ? box.good : box.description);
        }
    }
    if (!m_shown.description.isEmpty())
        parts.append(m_shown.description);
    parts.append(keys);
    const QString description = parts.join(QLatin1Char('\n'));
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    // A screen reader hears what the keyboard moved to.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString TChainView::goodAt(QPoint pos) const
{
    // Every item under the mouse, the topmost first: an arrow drawn above a box, whose curve
    // encloses part of it, must not hide the box from a click.
    const QList<QGraphicsItem *> found = items(pos);
    for (QGraphicsItem *under : found) {
        for (QGraphicsItem *item = under; item; item = item->parentItem()) {
            const QString good = item->data(GoodKey).toString();
            if (!good.isEmpty())
                return good;
        }
    }
    return {};
}

void TChainView::walk(int key)
{
    const QList<graph::PlacedBox> &boxes = m_layout.boxes;
    if (boxes.isEmpty())
        return;
    // First and last in reading order: the columns from left to right, each from the top.
    QList<graph::PlacedBox> order = boxes;
    std::sort(order.begin(), order.end(), [](const graph::PlacedBox &a, const graph::PlacedBox &b) {
        const QPointF ca = a.rect.center();
        const QPointF cb = b.rect.center();
        return ca.x() < cb.x() - 0.5 || (std::abs(ca.x() - cb.x()) <= 0.5 && ca.y() < cb.y());
    });
    QString target;
    const auto current = std::find_if(
        order.cbegin(), order.cend(), [this](const graph::PlacedBox &box) { return box.id == m_selected; });
    if (key == Qt::Key_Home || (current == order.cend() && key != Qt::Key_End)) {
        target = order.first().id;
    } else if (key == Qt::Key_End) {
        target = order.last().id;
    } else {
        const QPointF from = current->rect.center();
        // The nearest of the candidates, the distance across the way counting double.
        const auto nearest = [&](const QList<const graph::PlacedBox *> &candidates, bool horizontal) {
            const graph::PlacedBox *best = nullptr;
            qreal bestDistance = std::numeric_limits<qreal>::max();
            for (const graph::PlacedBox *box : candidates) {
                const QPointF d = box->rect.center() - from;
                const qreal distance
                    = horizontal ? std::abs(d.x()) + 2 * std::abs(d.y()) : std::abs(d.y()) + 2 * std::abs(d.x());
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = box;
                }
            }
            return best ? best->id : QString();
        };
        QList<const graph::PlacedBox *> candidates;
        const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
        if (horizontal) {
            // Along the arrows: to what is made from it, or to what it is made from.
            QSet<QString> linked;
            for (const graph::PlacedArrow &arrow : std::as_const(m_layout.arrows)) {
                if (key == Qt::Key_Right && arrow.from == m_selected && arrow.to != m_selected)
                    linked.insert(arrow.to);
                if (key == Qt::Key_Left && arrow.to == m_selected && arrow.from != m_selected)
                    linked.insert(arrow.from);
            }
            for (const graph::PlacedBox &box : order) {
                if (linked.contains(box.id))
                    candidates.append(&box);
            }
        }
        if (candidates.isEmpty()) {
            for (const graph::PlacedBox &box : order) {
                const QPointF d = box.rect.center() - from;
                const bool ahead = key == Qt::Key_Right ? d.x() > 0.5
                    : key == Qt::Key_Left               ? d.x() < -0.5
                    : key == Qt::Key_Up                 ? d.y() < -0.5
                                                        : d.y() > 0.5;
                if (ahead)
                    candidates.append(&box);
            }
        }
        target = nearest(candidates, horizontal);
    }
    if (!target.isEmpty())
        select(target, true);
}

void TChainView::zoomIn()
{
    setZoom(m_zoom * ZoomStep, viewport()->rect().center());
}

void TChainView::zoomOut()
{
    setZoom(m_zoom / ZoomStep, viewport()->rect().center());
}

void TChainView::setZoom(qreal zoom, QPointF anchor)
{
    // The point of the picture under anchor stays there.
    const QPointF fixed = mapToScene(anchor.toPoint());
    // A picture fitted below the least zoom stays as small as that, but zooms in from there.
    m_zoom = std::clamp(zoom, std::min(MinZoom, m_zoom), MaxZoom);
    m_fitted = false;
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
    const QPointF moved = mapFromScene(fixed) - anchor;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(moved.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(moved.y()));
}

void TChainView::fitToView()
{
    if (!m_laidOut)
        return;
    const QRectF whole = m_scene->sceneRect();
    // A pixel spare each way: the scroll bars' whole pixels must not cut off the border.
    const QSizeF room = QSizeF(viewport()->size()) - QSizeF(2, 2);
    if (whole.isEmpty() || room.isEmpty())
        return;
    // As small as it takes for a picture of 300 goods; the keys' least zoom does not hold here.
    m_zoom = std::min({ room.width() / whole.width(), room.height() / whole.height(), 1.0 });
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
    centerOn(whole.center());
    m_fitted = true;
}

qreal TChainView::zoom() const
{
    return m_zoom;
}

bool TChainView::hasPicture() const
{
    return m_laidOut;
}

QRectF TChainView::boxRect(const QString &good) const
{
    if (!m_drawing->boxes.contains(good))
        return {};
    for (const graph::PlacedBox &box : m_layout.boxes) {
        if (box.id == good)
            return box.rect;
    }
    return {};
}

bool TChainView::savePicture(const QString &path, Look look, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("Das Bild konnte nicht gespeichert werden: %1").arg(why);
        return false;
    };
    if (!m_laidOut)
        return fail(QStringLiteral("Es wird kein Bild gezeigt."));
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool png = suffix == QLatin1String("png");
    if (!png && suffix != QLatin1String("pdf"))
        return fail(QStringLiteral("Nur PNG und PDF können geschrieben werden."));

    // The whole picture, drawn anew in the look asked for, without the selection.
    QGraphicsScene scene;
    ChainDrawing drawing;
    drawing.colours = look == Look::Light ? lightColours() : coloursOf(palette());
    drawPicture(scene, drawing, m_layout, m_shown, font(), QString());
    const QRectF source = scene.sceneRect();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (png) {
        const qreal scale = std::min({ PngScale, PngMaxSide / source.width(), PngMaxSide / source.height(),
            std::sqrt(PngMaxPixels / (source.width() * source.height())) });
        QImage image((source.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return fail(QStringLiteral("Zu wenig Arbeitsspeicher"));
        image.fill(drawing.colours.background);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(image.rect()), source);
        painter.end();
        if (!image.save(&file, "PNG"))
            return fail(file.errorString());
    } else {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Produktionskette"));
        writer.setPageSize(QPageSize(source.size(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        const QRectF page(0, 0, writer.width(), writer.height());
        painter.fillRect(page, drawing.colours.background);
        scene.render(&painter, page, source);
        painter.end();
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void TChainView::changeEvent(QEvent *event)
{
    QGraphicsView::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        rebuildScene();
        break;
    case QEvent::FontChange:
        // Texts measured anew: they keep the layout where they still fit.
        if (!m_picture.boxes.isEmpty())
            setPicture(m_picture);
        break;
    default:
        break;
    }
}

void TChainView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawForeground(painter, rect);
    if (!hasFocus() || m_selected.isEmpty())
        return;
    // The keyboard's mark: a frame just outside the selected box, two pixels at every zoom.
    const qreal gap = 3 / m_zoom;
    QPen pen(m_drawing->colours.mark, 2);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(boxRect(m_selected).adjusted(-gap, -gap, gap, gap), Corner + gap, Corner + gap);
}

void TChainView::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    // Tabbed into with no box chosen: the first box is, so that the mark shows where the keys
    // begin and a screen reader says what it is.
    if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && m_laidOut
        && m_selected.isEmpty())
        walk(Qt::Key_Home);
    viewport()->update();
}

void TChainView::focusOutEvent(QFocusEvent *event)
{
    QGraphicsView::focusOutEvent(event);
    viewport()->update();
}

void TChainView::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (control && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
        zoomIn();
    } else if (control && key == Qt::Key_Minus) {
        zoomOut();
    } else if (!control && m_laidOut
        && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
            || key == Qt::Key_Home || key == Qt::Key_End)) {
        walk(key);
    } else {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TChainView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QString good = goodAt(event->position().toPoint());
        if (!good.isEmpty()) {
            setFocus(Qt::MouseFocusReason);
            select(good, true);
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void TChainView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    showState(m_state, m_reason);
    if (m_fitted)
        fitToView();
}

void TChainView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        setZoom(m_zoom * std::pow(ZoomStep, steps), event->position());
    event->accept();
}
