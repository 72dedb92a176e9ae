#include "chaintexts.h"

#include "calc/calc.h"

namespace chaintexts {

QString numberText(qint64 number)
{
    QString text = QString::number(number);
    const qsizetype digitsStart = number < 0 ? 1 : 0;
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
    text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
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
    for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff) {
        if (buffText(buff) == text)
            return buff;
    }
    return 0;
}

QString lostText(const calc::ChainLostPart &part)
{
    switch (part.kind) {
    case calc::ChainLostPart::Kind::Building:
        return QStringLiteral("Gebäude ") + calc::quotedName(part.building);
    case calc::ChainLostPart::Kind::Level:
        return QStringLiteral("Stufe %1 von %2").arg(part.value).arg(calc::quotedName(part.building));
    case calc::ChainLostPart::Kind::Buff:
        return QStringLiteral("Buff %1-fach").arg(part.value);
    }
    return {};
}

} // namespace chaintexts
