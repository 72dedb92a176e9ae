#pragma once

// The program's visual styles and its two icon sets.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace styles {

// Remembers the Qt style and palette the application has before anything is applied;
// that look is the style "Windows". Call right after the QApplication exists; later calls
// keep the look of the first.
void captureSystemLook();

// The nine style names in the order of the "&Farben" menu.
QStringList registeredStyleNames();

// Switches the whole application (every window and message box) to the named style.
// Names compare without regard to letter case. Throws Failure("Stil '<name>' nicht gefunden").
void activateStyle(const QString &name);

// Icon set that goes with a style: 0 the light icons, 1 the dark icons, -1 keep the icons shown.
int iconSetFor(const QString &styleName);

// A picture of the icon sets by its name ("calculator", "calculator_black",
// "emergency-exit_white", ..., "clock", "clock_black").
QIcon icon(const QString &pictureName);

// An icon drawn from the SVG file at path, read only when it is first drawn. The sizes
// the windows show at start-up come from pixels drawn from the same file at build time.
QIcon svgIcon(const QString &path);

// Registers the pictures and style files compiled into this static library. icon() and
// activateStyle() do it themselves; calling it again does nothing.
void initResources();

} // namespace styles
