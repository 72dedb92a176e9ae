#pragma once

// A window of fixed size kept on its screen: centred when first shown, and its pages put into
// a scroll area while the screen is too small for them (moved to another screen, a smaller
// resolution, a larger task bar), so that every control can still be reached.

#include <QObject>
#include <QPoint>

#include <functional>

class QMainWindow;
class QScrollArea;
class QWidget;

class TScreenFit : public QObject {
public:
    // pages: the window's central widget, whose size stays as it is.
    TScreenFit(QMainWindow *window, QWidget *pages);

    // At the window's first showing: fits it and centres it on its screen, moved by what shift
    // gives for the height of a title bar (none without one), yet kept on the screen; from now
    // on it is fitted again whenever its screen changes.
    void firstShown(const std::function<QPoint(int titleBarHeight)> &shift);
    // Lets the pages scroll inside the window where the window does not fit its screen, and
    // back where it fits again.
    void fit();

private:
    QMainWindow *m_window;
    QWidget *m_pages;
    // Holds the pages while the window is too large for its screen; null while it fits.
    QScrollArea *m_scroll = nullptr;
};
