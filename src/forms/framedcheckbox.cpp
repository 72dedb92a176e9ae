/*
 * Paints the style's check box first and then outlines its indicator, whose place the style itself
 * reports, so the frame lands on top.
 */
#include "framedcheckbox.h"

#include <QPainter>
#include <QStyleOptionButton>

void TFramedCheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    paintCheckBoxFrame(painter, style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this),
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
}

void paintCheckBoxFrame(QPainter &painter, const QRect &box, const QColor &colour)
{
    if (box.width() < 3 || box.height() < 3)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more each way: 16 by 16 shrinks to 15 by 15
    // to fill exactly 16.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.restore();
}
