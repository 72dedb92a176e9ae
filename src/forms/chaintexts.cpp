/*
 * Converts between the chain's plain integers and the German texts shown for them. The formatting
 * functions build on numberText for grouped digits, and the readers accept what their counterparts
 * write. For the buff factor and its giver, reading means formatting each possible value and
 * comparing, so the wording lives in one place. Buff starts and stock are parsed instead, because
 * users may type them in several forms; there an empty optional means unreadable text, which
 * differs from a valid "none".
 */
#include "chaintexts.h"

#include "calc/calc.h"

#include <QRegularExpression>

#include <algorithm>

namespace chaintexts {

QString numberText(qint64 number)
{
    QString text = QString::number(number);
    const qsizetype digitsStart = number < 0 ? 1 : 0;
    // Works from the right, so positions further left stay valid after an insertion: 1234567
    // becomes "1234.567", then "1.234.567". Stopping at digitsStart keeps a dot from following the
    // minus sign, so -123 stays "-123".
    for (qsizetype at = text.size() - 3; at > digitsStart; at -= 3)
        text.insert(at, QLatin1Char('.'));
    return text;
}

QString rateText(qint64 hundredths, bool grouped)
{
    QString text = grouped ? numberText(hundredths / 100) : QString::number(hundredths / 100);
    const qint64 rest = hundredths % 100;
    if (rest == 0)
        return text;
    // Padding to two digits keeps 1205 as "12,05" instead of "12,5".
    text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    // One zero at most can go, since a rest of 0 has already returned: "12,50" becomes "12,5".
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString loadText(qint64 permille)
{
    QString text = QString::number(permille / 10);
    if (permille % 10 != 0)
        text += QLatin1Char(',') + QString::number(permille % 10);
    return text;
}

QString buffText(qint32 buff)
{
    if (buff <= 1)
        return QStringLiteral("—");
    return QStringLiteral("%1-fach").arg(buff);
}

qint32 buffOfText(const QString &text)
{
    // The dash reads back as 1, which leaves 0 free to mean that the text matched nothing.
    for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff) {
        if (buffText(buff) == text)
            return buff;
    }
    return 0;
}

QString buffByText(qint32 by)
{
    switch (by) {
    case 0:
        return QStringLiteral("selbst");
    case 1:
        return QStringLiteral("Freund");
    case 2:
        return QStringLiteral("Freund mit Premium");
    // An unknown code gives an empty text, which lostText relies on to show the bare number
    // instead.
    default:
        return QString();
    }
}

qint32 buffByOfText(const QString &text)
{
    for (qint32 by = 0; by <= 2; ++by) {
        if (buffByText(by) == text)
            return by;
    }
    return -1;
}

QString buffStartText(qint64 seconds)
{
    // Negative starts count as 0. Hours run on past a day: 93900 seconds are 1565 minutes, shown
    // as "26:05".
    const qint64 minutes = std::max<qint64>(seconds, 0) / 60;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> buffStartOfText(const QString &text)
{
    // At most a year of hours: a buff starting later means nothing to a plan.
    constexpr qint64 kMaxHours = 24 * 366;
    // Six digits are enough for the largest minute count allowed, 527040, and keep the conversions
    // below far from overflow.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})(?::([0-5]\\d))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 first = match.captured(1).toLongLong();
    // Without a colon the number is minutes, with one it is hours: "90" and "1:30" both give 5400
    // seconds.
    if (!match.hasCaptured(2))
        return first <= kMaxHours * 60 ? std::optional<qint64>(first * 60) : std::nullopt;
    if (first > kMaxHours)
        return std::nullopt;
    return (first * 60 + match.captured(2).toLongLong()) * 60;
}

QString stockText(const calc::ChainStock &stock, bool grouped)
{
    switch (stock.kind) {
    case calc::ChainStock::Kind::None:
        return QString();
    case calc::ChainStock::Kind::Amount:
        return grouped ? numberText(stock.amount) : QString::number(stock.amount);
    case calc::ChainStock::Kind::All:
        return QStringLiteral("alles");
    }
    return QString();
}

std::optional<calc::ChainStock> stockOfText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return calc::ChainStock();
    if (trimmed.compare(QStringLiteral("alles"), Qt::CaseInsensitive) == 0)
        return calc::ChainStock{ calc::ChainStock::Kind::All, 0 };
    // Grouping dots are dropped first, then only the digits 0 to 9 pass, so a sign or a decimal
    // comma makes the text unreadable.
    const QString digits = calc::withoutThousandsSeparators(trimmed);
    // Up to 15 digits: far more than any store holds, and far from the end of 64 bits.
    if (digits.isEmpty() || digits.size() > 15
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qint64 amount = digits.toLongLong();
    // A typed zero gives the same value as an empty text, so there is no separate stock of amount
    // 0.
    if (amount == 0)
        return calc::ChainStock();
    return calc::ChainStock{ calc::ChainStock::Kind::Amount, amount };
}

QString lostText(const calc::ChainLostPart &part)
{
    switch (part.kind) {
    case calc::ChainLostPart::Kind::Building:
        return QStringLiteral("Gebäude ") + calc::quotedName(part.building);
    case calc::ChainLostPart::Kind::Level:
        // The number is filled in first and the name last, so a percent sign in a name is not
        // taken for a placeholder.
        return QStringLiteral("Stufe %1 von %2").arg(part.value).arg(calc::quotedName(part.building));
    case calc::ChainLostPart::Kind::Buff:
        return QStringLiteral("Buff %1-fach").arg(part.value);
    case calc::ChainLostPart::Kind::BuffName:
        // For the two kinds about a named buff, the building field carries the buff's name.
        return QStringLiteral("Buff ") + calc::quotedName(part.building);
    case calc::ChainLostPart::Kind::BuffBy:
        // A code without a wording appears as its number, for example '7'. Both texts go in with a
        // single arg call, so neither is searched for placeholders.
        return QStringLiteral("wer bufft '%1' für Buff %2")
            .arg(buffByText(part.value).isEmpty() ? QString::number(part.value) : buffByText(part.value),
                calc::quotedName(part.building));
    }
    return {};
}

} // namespace chaintexts
