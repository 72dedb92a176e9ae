/*
 * Checks number box input at two points: the event filter weighs a key press or input method
 * commit before the line edit gets it, and the validator shortens the text an edit has produced.
 */
#include "inputfilters.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <utility>

bool DigitKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl with a key is a command (Ctrl+V pastes), not typing; Ctrl+Alt is AltGr.
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
            return false;
        return refuses(edit, key->text());
    }
    // Preedit text passes unchecked; one non-digit in the commit drops all of it.
    if (event->type() == QEvent::InputMethod)
        return refuses(edit, static_cast<QInputMethodEvent *>(event)->commitString());
    return false;
}

bool DigitKeys::refuses(const QLineEdit *edit, const QString &text) const
{
    // Keys without a printable character (Backspace, Enter ...) do what they do.
    QString typed;
    for (const QChar c : text) {
        if (c.isPrint())
            typed += c;
    }
    if (typed.isEmpty())
        return false;
    for (const QChar c : std::as_const(typed)) {
        if (c < u'0' || c > u'9')
            return true;
    }
    // Typing replaces the selection, so it is subtracted: at limit 3, "123" with one digit
    // selected takes another, 3 - 1 + 1 = 3. A limit of 0 or below sets no maximum.
    return m_limit > 0 && edit->text().size() - edit->selectedText().size() + typed.size() > m_limit;
}

QValidator::State FirstCharacters::validate(QString &input, int &pos) const
{
    if (input.size() > m_limit) {
        input.truncate(m_limit);
        // Keeps the cursor inside the shortened text.
        pos = std::min(pos, m_limit);
    }
    return Acceptable;
}

void setUnlimitedText(QLineEdit *edit, const QString &text)
{
    const QValidator *limit = edit->validator();
    // setText() runs the validator too, which would cut the text.
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(limit);
}
