#pragma once

// One guard around every event handler: a failure ends the handler and is shown to the
// user; nothing throws through Qt's event loop. Also the program's standard message windows.

#include "calc/failure.h"

#include <QString>

#include <exception>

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
