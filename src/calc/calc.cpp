#include "calc.h"

#include "checked.h"
#include "failure.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace calc {

namespace {

using namespace checked;

// Production time of one cycle in seconds.
qint64 cycleSeconds(qint32 minutes, qint32 seconds)
{
    return add(mul(minutes, 60), seconds);
}

QString amountLine(qint64 amount, const QString &name)
{
    return QString::number(amount) + QLatin1Char(' ') + name;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString clockText(const QDateTime &moment, const QString &separator)
{
    const QTime time = moment.time();
    return twoDigits(time.hour()) + separator + twoDigits(time.minute());
}

// The local moment at which the clock shows time on date. A time inside the hour skipped
// when daylight saving starts does not exist; it is read with the offset in force before the
// change, which lands as far after the change as the time lies after its start (02:30 becomes
// 03:30), so a buff still ends when the clock has passed the chosen time.
QDateTime localMoment(const QDate &date, const QTime &time)
{
    const QDateTime moment(date, time);
    if (moment.isValid())
        return moment;
    const int offsetBefore = QDateTime(date.addDays(-1), time).offsetFromUtc();
    return QDateTime(date, time, QTimeZone(offsetBefore)).toLocalTime();
}

// Counts of a building row: the goods default to 1, the ingredients to 0, because the
// stored data is not always complete and a missing count must not stop the calculation.
struct RowCounts {
    qint64 goods = 1;
    qint64 ingredient1 = 0;
    qint64 ingredient2 = 0;
};

RowCounts rowCounts(const ProductionRow &row)
{
    return { wholeNumberOr(row.goodsCount, 1), wholeNumberOr(row.ingredient1Count, 0),
        wholeNumberOr(row.ingredient2Count, 0) };
}

} // namespace

std::optional<qint32> parseWholeNumber(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        pos = 1;
    }
    if (pos == text.size())
        return std::nullopt;

    // Accumulate the magnitude; stop as soon as it leaves the 32-bit range so long digit
    // runs cannot overflow the accumulator.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t ch = text[pos].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (ch - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(value);
}

qint32 wholeNumberOr(QStringView text, qint32 fallback)
{
    return parseWholeNumber(text).value_or(fallback);
}

qint32 wholeNumber(QStringView text)
{
    if (const auto value = parseWholeNumber(text))
        return *value;
    throw Failure(QLatin1Char('\'') + text.toString() + QStringLiteral("' ist keine gültige ganze Zahl"));
}

QString withoutThousandsSeparators(QStringView text)
{
    const auto digits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const QList<QStringView> groups = text.split(u'.');
    if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3 || !digits(groups.front()))
        return text.toString();
    QString plain = groups.front().toString();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3 || !digits(groups.at(i)))
            return text.toString();
        plain += groups.at(i);
    }
    return plain;
}

QString GetLaufzeit(qint64 sekunden)
{
    return durationTextOfMinutes(sekunden / 60);
}

QString durationTextOfMinutes(qint64 minutes)
{
    const qint64 minuten = minutes % 60;
    const qint64 stunden = (minutes / 60) % 24;
    const qint64 tage = minutes / 1440;

    const auto piece = [](qint64 count, const QString &one, const QString &many) {
        if (count == 0)
            return QString();
        return QString::number(count) + (count == 1 ? one : many);
    };
    return piece(tage, QStringLiteral(" Tag "), QStringLiteral(" Tage "))
        + piece(stunden, QStringLiteral(" Stunde "), QStringLiteral(" Stunden "))
        + piece(minuten, QStringLiteral(" Minute "), QStringLiteral(" Minuten "));
}

LevelList levelList(const QString &buildingName, const QString &maxLevelText)
{
    const qint32 highest = wholeNumberOr(maxLevelText, 1);
    const qint32 first = firstLevelOf(buildingName);
    if (tooManyLevels(first, highest))
        throw Failure(QStringLiteral("Die höchste Ausbaustufe %1 in der Datenbank ist zu groß").arg(highest));

    LevelList list;
    list.items = levelTexts(first, highest);
    if (!list.items.isEmpty())
        list.selected = 0;
    return list;
}

qint32 firstLevelOf(const QString &buildingName)
{
    // The fairy-tale castle starts at level 5; every other building at level 1.
    return buildingName == QStringLiteral("Märchenschloss") ? 5 : 1;
}

QStringList levelTexts(qint32 first, qint32 highest)
{
    QStringList texts;
    if (highest >= first)
        texts.reserve(qsizetype(highest) - first + 1);
    for (qint64 level = first; level <= highest; ++level)
        texts.append(QString::number(level));
    return texts;
}

QString quotedName(const QString &name)
{
    // The name is only there to find the row; a long one is cut, without splitting a
    // character that takes two UTF-16 units.
    constexpr qsizetype shown = 40;
    QString text = name;
    if (text.size() > shown) {
        text.truncate(text.at(shown - 1).isHighSurrogate() ? shown - 1 : shown);
        text += QChar(0x2026);
    }
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void checkStoredLength(QStringView column, QStringView value, const QString &origin)
{
    if (value.size() <= kMaxStoredLength)
        return;
    throw Failure(
        QStringLiteral("Zu langer Wert in der Datenbank: %1 hat %2 Zeichen, erlaubt sind höchstens %3 (%4)")
            .arg(column.toString(), QString::number(value.size()), QString::number(kMaxStoredLength), origin));
}

void checkStoredCount(QStringView column, QStringView value, const QString &origin)
{
    // Any whole number with a minus sign counts, also one beyond the 32-bit range that the
    // calculations would only read as no number; "-0" is no negative number.
    if (value.size() < 2 || value.front() != u'-')
        return;
    bool nonZero = false;
    for (const QChar c : value.sliced(1)) {
        if (c < u'0' || c > u'9')
            return;
        nonZero = nonZero || c != u'0';
    }
    if (nonZero)
        throw Failure(QStringLiteral("Ungültiger Wert in der Datenbank: %1 = %2 (%3)")
                          .arg(column.toString(), value.toString(), origin));
}

ProdZeit splitProdZeit(const QString &value)
{
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return { QString(), value.left(2) };
    return { value.left(colon), value.mid(colon + 1, 2) };
}

QStringList yieldLines(const YieldInput &input)
{
    const RowCounts counts = rowCounts(input.row);
    const qint64 multiplier = wholeNumber(input.multiplier);
    const qint64 level = wholeNumber(input.level);
    const qint32 minutes = wholeNumber(input.minutes);
    const qint32 seconds = wholeNumber(input.seconds);

    const qint64 divisor = cycleSeconds(minutes, seconds);
    if (divisor <= 0)
        throw Failure(QStringLiteral("Die Produktionszeit muss größer als 0 sein"));
    const qint64 cycles = input.buffSeconds / divisor;

    // The buff multiplies the goods only; the ingredients follow the number of cycles.
    const qint64 goods = mul(mul(mul(counts.goods, level), multiplier), cycles);
    QStringList lines;
    lines << QStringLiteral("Es werden ") + QString::number(goods) + QLatin1Char(' ') + input.row.good
            + QStringLiteral(" produziert.")
          << QStringLiteral(" ");

    if (counts.ingredient1 > 0) {
        lines << QStringLiteral("Dafür werden benötigt:") << QString()
              << amountLine(mul(mul(counts.ingredient1, level), cycles), input.row.ingredient1);
        if (counts.ingredient2 > 0) {
            lines << QStringLiteral("und")
                  << amountLine(mul(mul(counts.ingredient2, level), cycles), input.row.ingredient2);
        }
    } else {
        lines << QStringLiteral("Fehler in Datenbank, fehlender Grundstoff");
    }
    return lines;
}

QStringList runtimeLines(const RuntimeInput &input)
{
    const RowCounts counts = rowCounts(input.row);
    const qint64 target = wholeNumber(input.target);
    const qint64 level = wholeNumber(input.level);
    const qint32 minutes = wholeNumber(input.minutes);
    const qint32 seconds = wholeNumber(input.seconds);

    const qint64 perCycle = mul(counts.goods, level);
    const qint64 cycleTime = cycleSeconds(minutes, seconds);
    if (perCycle == 0)
        throw Failure(QStringLiteral("Division durch Null: das Gebäude produziert laut Datenbank 0 Güter pro Zyklus"));

    const qint64 plainCycles = ceilDiv(target, perCycle);

    const auto appendResources = [&](QStringList &lines, qint64 cycles) {
        lines << QStringLiteral("An Ressourcen werden benötigt:")
              << amountLine(mul(mul(counts.ingredient1, level), cycles), input.row.ingredient1);
        if (counts.ingredient2 > 0) {
            lines << QStringLiteral("und")
                  << amountLine(mul(mul(counts.ingredient2, level), cycles), input.row.ingredient2);
        }
    };

    QStringList lines;
    lines << QStringLiteral("Ohne Buff dauert es ") + GetLaufzeit(mul(cycleTime, plainCycles)) + QStringLiteral(" um ")
            + QString::number(target) + QLatin1Char(' ') + input.row.good + QStringLiteral(" zu produzieren.")
          << QStringLiteral(" ");
    appendResources(lines, plainCycles);
    lines << QStringLiteral(" ") << QStringLiteral(" ");

    for (qint64 factor = 2; factor <= 5; ++factor) {
        // ceil(ceil(x / p) / k) equals ceil(x / (p * k)) for positive k, and it needs no
        // product p * k that could leave 64 bits while the answer is a small number.
        const qint64 cycles = ceilDiv(plainCycles, factor);
        lines << QStringLiteral("Mit ") + QString::number(factor) + QStringLiteral("-fach Buff dauert es ")
                + GetLaufzeit(mul(cycleTime, cycles)) + QLatin1Char('.')
              << QStringLiteral(" ");
        appendResources(lines, cycles);
        if (factor < 5)
            lines << QStringLiteral(" ") << QStringLiteral(" ");
    }
    return lines;
}

QString buffEndText(const QDateTime &end, const QString &timeSeparator)
{
    return QStringLiteral("Der Buff läuft aus am ") + end.date().toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(" um ") + clockText(end, timeSeparator) + QStringLiteral(" Uhr");
}

QString timeSeparator(const QLocale &locale)
{
    // Walk the short time format, skipping quoted literal text correctly, and collect what
    // stands between the hour field and the minute field. Quotes only mark literal text in
    // the format and are not shown, so they are left out of the separator ('' is one quote).
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const QString fallback = QStringLiteral(":");

    QString separator;
    bool afterHour = false;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\'')) {
            if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
                if (afterHour)
                    separator += ch;
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (quoted) {
            if (afterHour)
                separator += ch;
            continue;
        }
        if (ch == QLatin1Char('h') || ch == QLatin1Char('H')) {
            afterHour = true;
            separator.clear();
            continue;
        }
        if (ch == QLatin1Char('m'))
            return afterHour && !separator.isEmpty() ? separator : fallback;
        if (afterHour)
            separator += ch;
    }
    return fallback;
}

StartTime startTime(const QDateTime &now, qint64 durationMinutes, const QTime &target, const WeekdayName &weekdayName,
    const QString &timeSeparator)
{
    // addSecs counts real seconds, so a buff running across a daylight-saving change ends
    // at the right wall-clock time.
    const qint64 duration = mul(durationMinutes, 60);
    const QDateTime plainEnd = now.addSecs(duration);

    StartTime result;
    if (plainEnd.time().hour() == target.hour()) {
        result.start = now;
    } else {
        // The target hour still comes on the day the buff would end, or else on the next day.
        const QDate endDate = plainEnd.time().hour() < target.hour() ? plainEnd.date() : plainEnd.date().addDays(1);
        result.start = localMoment(endDate, target).addSecs(-duration);
    }
    result.end = result.start.addSecs(duration);

    const QDate today = now.date();
    const auto dayWord = [&](const QDateTime &moment) {
        const QDate date = moment.date();
        if (date == today)
            return QStringLiteral("heute");
        if (date == today.addDays(1))
            return QStringLiteral("morgen");
        return QStringLiteral("am ") + weekdayName(date);
    };
    result.sentence = QStringLiteral("Wenn Du den Buff ") + dayWord(result.start) + QStringLiteral(" um ")
        + clockText(result.start, timeSeparator) + QStringLiteral(" Uhr startest, endet er ") + dayWord(result.end)
        + QStringLiteral(" um ") + clockText(result.end, timeSeparator) + QStringLiteral(" Uhr.");
    return result;
}

} // namespace calc
