#include "pagesetup.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <utility>

void fitCaptions(QWidget *page)
{
    // Captions are sized for Tahoma; widen them where the fallback font needs more room.
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && !label->wordWrap())
            label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

void describeByHints(QWidget *window)
{
    // The long part of a hint is what the status bar shows under the mouse; a screen reader
    // user gets the same text as the control's description. A control without a hint of its
    // own shows the hint of its container (the "wer bufft" items), and so describes itself.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        for (const QWidget *holder = widget; holder && holder != window; holder = holder->parentWidget()) {
            if (!holder->statusTip().isEmpty()) {
                widget->setAccessibleDescription(holder->statusTip());
                break;
            }
        }
    }
}

OnFirstShow::OnFirstShow(QWidget *widget, std::function<void()> setUp) : QObject(widget), m_setUp(std::move(setUp))
{
    widget->installEventFilter(this);
}

bool OnFirstShow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent() && m_setUp) {
        watched->removeEventFilter(this);
        std::exchange(m_setUp, nullptr)();
    }
    return false;
}
