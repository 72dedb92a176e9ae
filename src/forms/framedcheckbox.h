#pragma once

#include <QCheckBox>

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
