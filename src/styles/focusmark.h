#pragma once

#include <QColor>

class QPalette;

namespace styles {

// Marks the control that holds the keyboard focus with a frame of its own, in every window of
// the application and in every style: a two-pixel frame just outside the control, and for a
// tab bar a frame inside its current tab. The frame is painted onto the control's container,
// so the control looks as its style draws it and no extra widget shows up for assistive
// technology. Call once after the QApplication exists; calling it again does nothing.
void installFocusMark();

// Colour of the frame on a container with the given palette: the highlight colour where it
// stands out clearly from the window and button colours, otherwise the text colour.
QColor focusMarkColor(const QPalette &palette);

// Contrast ratio of two colours by the WCAG formula: 1 for equal colours, 21 for black on white.
double contrast(const QColor &a, const QColor &b);

} // namespace styles
