#include "guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace guard {

QString failureText(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + QLatin1Char('.');
    return text;
}

static QWidget *messageParent()
{
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    return parent;
}

namespace {

constexpr QChar kWordJoiner(0x2060);
constexpr QChar kZeroWidthSpace(0x200B);
constexpr QChar kNoBreakHyphen(0x2011);

} // namespace

QString displayPath(const QString &path)
{
    // Left to the line breaking rules, a path breaks at its spaces and hyphens ("Program" and
    // "Files" on two lines) and after "C:", but nowhere in a long folder name: a break is
    // allowed after each separator and forbidden before it, and spaces and hyphens are the
    // kinds that do not break.
    const QString native = QDir::toNativeSeparators(path);
    QString shown;
    shown.reserve(native.size() * 2);
    for (const QChar c : native) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            shown += kWordJoiner;
            shown += c;
            shown += kZeroWidthSpace;
        } else if (c == QLatin1Char(' ')) {
            shown += QChar::Nbsp;
        } else if (c == QLatin1Char('-')) {
            shown += kNoBreakHyphen;
        } else {
            shown += c;
        }
    }
    return shown;
}

QString copiedText(const QString &text)
{
    QString copied = text;
    copied.remove(kWordJoiner).remove(kZeroWidthSpace);
    copied.replace(QChar::Nbsp, QLatin1Char(' ')).replace(kNoBreakHyphen, QLatin1Char('-'));
    return copied;
}

int execWithPaths(QMessageBox &box)
{
    QClipboard *clipboard = QApplication::clipboard();
    const QMetaObject::Connection cleaning = QObject::connect(clipboard, &QClipboard::dataChanged, &box, [clipboard] {
        const QString text = clipboard->text();
        const QString copied = copiedText(text);
        if (copied != text)
            clipboard->setText(copied);
    });
    const int result = box.exec();
    QObject::disconnect(cleaning);
    return result;
}

void showFailure(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, appTitle(), failureText(text), QMessageBox::Ok, messageParent());
    box.setObjectName(QStringLiteral("failureMessage"));
    box.setInformativeText(detail);
    // Failures quote names and values from the database and what the user typed: shown as
    // they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showInformation(const QString &text, const QString &informativeText)
{
    QMessageBox box(QMessageBox::NoIcon, appTitle(), text, QMessageBox::Ok, messageParent());
    box.setInformativeText(informativeText);
    box.setObjectName(QStringLiteral("informationMessage"));
    box.setTextFormat(Qt::PlainText);
    execWithPaths(box);
}

bool ask(const QString &text)
{
    QMessageBox box(QMessageBox::Question, appTitle(), text, QMessageBox::Yes | QMessageBox::No, messageParent());
    box.setObjectName(QStringLiteral("question"));
    box.setTextFormat(Qt::PlainText);
    // German texts also where Qt's own translation is not at hand.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool inputError(QWidget *focusTarget, const QString &text)
{
    // Without a parent the box centres itself on the screen rather than on the window.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("inputError"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (focusTarget) {
        // The box has no parent, so nothing hands the activation back to the window of the
        // control; without it the focus would sit in a window that is not active.
        focusTarget->activateWindow();
        focusTarget->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

} // namespace guard
