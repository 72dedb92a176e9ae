#pragma once

// Filters of the number boxes: what may be typed and what is kept of a paste.

#include <QObject>
#include <QValidator>

class QLineEdit;

// Refuses letters (and any other character but a digit) as they are typed into a box, and
// with a limit, any digit that would make the box longer than that. Only typing is filtered:
// a paste or a drop is no key press, so pasted text reaches the input checks, which answer
// it with their input error report.
class DigitKeys : public QObject {
public:
    DigitKeys(int limit, QObject *parent) : QObject(parent), m_limit(limit) { }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuses(const QLineEdit *edit, const QString &text) const;

    int m_limit;
};

// Cuts what is pasted or dropped into a box to its first characters; refuses nothing, so the
// input check sees whatever the paste held. A production time the program takes over from the
// database goes past it (setUnlimitedText).
class FirstCharacters : public QValidator {
public:
    FirstCharacters(int limit, QObject *parent) : QValidator(parent), m_limit(limit) { }

    State validate(QString &input, int &pos) const override;

private:
    int m_limit;
};

// Puts text into a box past its validator.
void setUnlimitedText(QLineEdit *edit, const QString &text);
