#pragma once

#include <QCheckBox>

class QColor;
class QPainter;
class QRect;

// A check box whose box has a frame in the window's text colour. Some styles draw the box's
// edge in a colour close to the window's or the box's own, so that an empty box hardly shows;
// the frame makes it plain in every one of them, as in the chain table's column "Lager".
class TFramedCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The frame around a check box's box, a line one pixel wide just inside it, drawn over what
// the style drew; nothing for a box too small to hold one.
void paintCheckBoxFrame(QPainter &painter, const QRect &box, const QColor &colour);
