#pragma once

// The program's visual styles and its two icon sets.

#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>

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

// The icon sets: light pictures for the dark styles, dark pictures for the light ones.
enum class IconSet { Light, Dark };

// The icon set that goes with a style; none for a style that keeps the icons shown.
std::optional<IconSet> iconSetFor(const QString &styleName);

// A picture by its name ("calculator", "calculator_black", "emergency-exit_white", ...,
// "clock", "clock_black", "velmarrozedide" the program's icon); a null icon for an unknown name.
QIcon icon(const QString &pictureName);

// Registers the style files compiled into this static library. activateStyle()
// does it itself; calling it again does nothing.
void initResources();

// The look of a read-only text box that is to look like a disabled one: every colour of the
// disabled group of app, but the text close to normal text whatever the style's disabled
// colour, and the selection in its active colours so that it shows. Starts from current.
QPalette readOnlyLook(const QPalette &app, const QPalette &current);

} // namespace styles
