#pragma once

// One guard around every event handler: a failure ends the handler and is shown to the
// user; nothing throws through Qt's event loop. Also the program's standard message windows.

#include "calc/failure.h"

#include <QString>

#include <exception>

class QMessageBox;
class QWidget;

namespace guard {

// Caption of every information and failure message.
inline QString appTitle()
{
    return QStringLiteral("Velmar-Viridizoreriruzedi");
}

// The failure text as shown: a "." is appended when the last character sorts above "."
// (a letter, a digit, "?" ...), but not after ".", ")", "!" or a quote mark.
QString failureText(const QString &text);

// detail, when given, stands below the text (Failure::detail).
void showFailure(const QString &text, const QString &detail = QString());
// informativeText, when given, stands below the text.
void showInformation(const QString &text, const QString &informativeText = QString());

// A question with the buttons "Ja" and "Nein", "Nein" the default; true for "Ja".
bool ask(const QString &text);

// A file or folder path as a message shows it: native separators, a line break allowed only
// right after a separator, never inside a folder name (at a space or hyphen) nor between a
// drive's colon and its backslash. The marks that do this are invisible; copiedText() takes
// them out again.
QString displayPath(const QString &path);

// Text copied from a message that shows paths by displayPath(): the paths as they were.
QString copiedText(const QString &text);

// Shows box modally; while it is open, text copied from it reaches the clipboard without the
// marks of displayPath().
int execWithPaths(QMessageBox &box);

// The input error report: caption "Fehler", error icon, OK as default button, centred on
// the screen. Afterwards focusTarget gets the focus. Always returns false, so an input
// check can end with `return inputError(...)`.
bool inputError(QWidget *focusTarget, const QString &text);

template <typename Handler> bool run(Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const Failure &failure) {
        showFailure(failure.text(), failure.detail());
    } catch (const std::bad_alloc &) {
        showFailure(QStringLiteral("Zu wenig Arbeitsspeicher"));
    } catch (const std::exception &error) {
        showFailure(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showFailure(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

} // namespace guard
