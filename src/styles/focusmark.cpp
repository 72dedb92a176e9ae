#include "focusmark.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace styles {

namespace {

// WCAG relative luminance.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Thickness of the frame, and the gap between it and the control.
constexpr int Thickness = 2;
constexpr int Gap = 1;

class FocusMark : public QObject {
public:
    explicit FocusMark(QObject *parent) : QObject(parent)
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
        follow(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_canvas && event->type() == QEvent::Paint) {
            // The container paints itself first, then the frame goes on top; the control,
            // painted after its container, lies inside the frame and is not covered.
            watched->event(event);
            paintMark();
            return true;
        }
        if (watched == m_target) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                m_canvas->update();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // The viewport of a scroll area, or null when widget is none.
    static QAbstractScrollArea *areaOfViewport(QWidget *widget)
    {
        auto *area = widget ? qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
        return area && area->viewport() == widget ? area : nullptr;
    }

    // The control a user sees as focused: the box around an inner line edit or viewport, and
    // the table around a cell editor. A viewport is never a canvas: its scroll area paints it
    // through an event filter of its own, which a paint event taken here would never reach,
    // and the rows of a table would vanish while one of its cells is being edited.
    static QWidget *controlOf(QWidget *widget)
    {
        while (widget && widget->parentWidget()) {
            QWidget *parent = widget->parentWidget();
            if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
                widget = parent;
            else if (QAbstractScrollArea *area = areaOfViewport(widget))
                widget = area;
            else if (QAbstractScrollArea *area = areaOfViewport(parent))
                widget = area;
            else
                break;
        }
        return widget;
    }

    void follow(QWidget *focused)
    {
        QWidget *target = controlOf(focused);
        // Drop-down lists and menus are windows of their own with their own highlight.
        if (target && (target->isWindow() || target->window()->windowType() == Qt::Popup))
            target = nullptr;
        if (target == m_target)
            return;
        if (m_target)
            m_target->removeEventFilter(this);
        if (m_canvas) {
            m_canvas->removeEventFilter(this);
            m_canvas->update();
        }
        m_target = target;
        m_canvas = nullptr;
        if (!target)
            return;
        // A tab bar carries its mark inside the current tab: above and beside the tabs there is
        // no room for a frame.
        m_canvas = qobject_cast<QTabBar *>(target) ? target : target->parentWidget();
        m_target->installEventFilter(this);
        m_canvas->installEventFilter(this);
        m_canvas->update();
    }

    void paintMark()
    {
        if (!m_target || !m_target->isVisible())
            return;
        QRect outer;
        QRect inner;
        if (auto *tabs = qobject_cast<QTabBar *>(m_target.data())) {
            if (tabs->currentIndex() < 0)
                return;
            // Inside the tab, three pixels thick: the tab is small, the frame must still
            // cover as much as a frame around it would.
            outer = tabs->tabRect(tabs->currentIndex()).adjusted(Gap + 1, Gap + 1, -Gap - 1, -Gap);
            inner = outer.adjusted(Thickness + 1, Thickness + 1, -Thickness - 1, -Thickness - 1);
        } else {
            inner = m_target->geometry().adjusted(-Gap, -Gap, Gap, Gap);
            outer = inner.adjusted(-Thickness, -Thickness, Thickness, Thickness);
        }
        QPainter painter(m_canvas);
        const QColor color = focusMarkColor(m_canvas->palette());
        painter.fillRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)), color);
        painter.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), color);
        painter.fillRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())), color);
        painter.fillRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())), color);
    }

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_canvas;
};

} // namespace

QColor focusMarkColor(const QPalette &palette)
{
    // 3:1 is the least a focus mark needs against what it covers; the margin keeps the
    // shading of tabs and panels, which are not quite the plain window colour, above it too.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const double least = std::min(contrast(highlight, palette.color(QPalette::Active, QPalette::Window)),
        contrast(highlight, palette.color(QPalette::Active, QPalette::Button)));
    return least >= 4.0 ? highlight : palette.color(QPalette::Active, QPalette::WindowText);
}

void installFocusMark()
{
    static QPointer<FocusMark> mark;
    if (!mark)
        mark = new FocusMark(qApp);
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace styles
