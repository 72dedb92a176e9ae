#include "screenfit.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

#include <algorithm>

TScreenFit::TScreenFit(QMainWindow *window, QWidget *pages) : QObject(window), m_window(window), m_pages(pages) { }

void TScreenFit::firstShown(const std::function<QPoint(int)> &shift)
{
    fit();
    if (QWindow *handle = m_window->windowHandle()) {
        // Moved to another screen, or the screen's size or task bar changed.
        connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
            fit();
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this, &TScreenFit::fit, Qt::UniqueConnection);
        });
        if (QScreen *screen = handle->screen())
            connect(screen, &QScreen::availableGeometryChanged, this, &TScreenFit::fit, Qt::UniqueConnection);
    }
    if (const QScreen *screen = m_window->screen()) {
        QRect frame = m_window->frameGeometry();
        const QRect available = screen->availableGeometry();
        frame.moveCenter(available.center());
        const int titleBar = std::max(m_window->geometry().top() - m_window->frameGeometry().top(),
            m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        QPoint moved = shift ? shift(titleBar) : QPoint();
        moved.rx() = std::max(0, std::min(moved.x(), available.right() - frame.right()));
        moved.ry() = std::max(0, std::min(moved.y(), available.bottom() - frame.bottom()));
        frame.translate(moved);
        m_window->move(frame.topLeft());
    }
}

void TScreenFit::fit()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The title bar and borders; before the window has its frame, at least a title bar.
    QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    if (frame.height() <= 0)
        frame = QSize(0, m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window));
    const QSize room = available.size() - frame;
    const int menuHeight = m_window->menuBar()->isVisible() ? m_window->menuBar()->sizeHint().height() : 0;
    const QSize pages = m_pages->size();
    const QSize whole(pages.width(), pages.height() + menuHeight);
    const bool fits = whole.width() <= room.width() && whole.height() <= room.height();

    if (fits) {
        if (!m_scroll)
            return;
        // Back to the fixed window that holds the pages directly.
        QWidget *central = m_scroll->takeWidget();
        m_window->setCentralWidget(central);
        m_scroll = nullptr;
        m_window->setMinimumSize(0, 0);
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window->layout()->setSizeConstraint(QLayout::SetFixedSize);
        m_window->layout()->activate();
    } else {
        if (!m_scroll) {
            // The pages keep their size and scroll inside a window that fits the screen, so
            // that every control can still be reached; focus moved by Tab scrolls along.
            QWidget *focused = m_window->focusWidget();
            m_scroll = new QScrollArea;
            m_scroll->setObjectName(QStringLiteral("scrlSeiten"));
            m_scroll->setAccessibleName(QStringLiteral("Seiten"));
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setFocusPolicy(Qt::NoFocus);
            m_scroll->setWidget(m_window->takeCentralWidget());
            m_window->setCentralWidget(m_scroll);
            // Whatever moves the focus (Tab, an access key, a message box that hands it back)
            // brings the whole control into view, not only its text cursor.
            connect(qApp, &QApplication::focusChanged, m_scroll, [scroll = m_scroll](QWidget *, QWidget *now) {
                QWidget *pages = scroll->widget();
                if (!now || !pages || !pages->isAncestorOf(now))
                    return;
                const QRect area(now->mapTo(pages, QPoint(0, 0)), now->size());
                scroll->ensureVisible(
                    area.center().x(), area.center().y(), area.width() / 2 + 4, area.height() / 2 + 4);
            });
            if (focused)
                focused->setFocus(Qt::OtherFocusReason);
            m_window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        }
        // Never larger than the pages themselves, so that no empty margin can appear.
        m_window->setMinimumSize(QSize(200, 150).boundedTo(room));
        m_window->setMaximumSize(whole);
        m_window->resize(whole.boundedTo(room));
    }
    // Fully on the screen, with the title bar reachable.
    QRect placed = m_window->frameGeometry();
    placed.setSize(m_window->size() + frame);
    if (!available.contains(placed)) {
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() - placed.width() + 1)));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() - placed.height() + 1)));
        m_window->move(placed.topLeft());
    }
}
