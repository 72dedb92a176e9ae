#pragma once

// Set-up that the windows share: captions fitted to the font, hints as descriptions, and
// set-up deferred until a page is first shown.

#include <QObject>

#include <functional>

class QWidget;

// Widens the fixed-size captions of a window where the font in use needs more room.
void fitCaptions(QWidget *window);

// Gives every control with a long hint that hint as its accessible description.
void describeByHints(QWidget *window);

// Runs a piece of set-up when a widget is first shown, before it is first drawn, so that
// the pages the user has not opened yet cost nothing at start-up. Owned by the widget.
class OnFirstShow : public QObject {
public:
    OnFirstShow(QWidget *widget, std::function<void()> setUp);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_setUp;
};
