#pragma once

// The calculations of both pages and of the start-time dialog, free of widgets and SQL:
// plain values in, result lines out. Every failure is thrown as a Failure carrying the
// German text the user sees.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace calc {

// Whole number as typed or stored: optional "+" or "-", then decimal digits, within the
// signed 32-bit range. Anything else (blanks, fractions, empty text) is not a number.
std::optional<qint32> parseWholeNumber(QStringView text);
qint32 wholeNumberOr(QStringView text, qint32 fallback);
// Throws Failure("'<text>' ist keine gültige ganze Zahl") when text is not a whole number.
qint32 wholeNumber(QStringView text);

// A whole number as a German player may write it, with dots between groups of three digits
// ("1.000", "1.234.567"), without the dots; any other text as it is, also dots in other
// places ("1.00", "1..000", ".500").
QString withoutThousandsSeparators(QStringView text);

// German duration text of a number of seconds, e.g. 5400 -> "1 Stunde 30 Minuten ".
QString GetLaufzeit(qint64 sekunden);
// The same text of a number of whole minutes.
QString durationTextOfMinutes(qint64 minutes);

// Level list of a building: the items and the index the program selects (-1: none).
struct LevelList {
    QStringList items;
    int selected = -1;
};
// Refuses absurd highest levels (more than this many items) with a Failure instead of
// building a list nobody could use.
inline constexpr qint32 kMaxLevelItems = 10000;
LevelList levelList(const QString &buildingName, const QString &maxLevelText);
// The level a building starts at: 5 for the fairy-tale castle, 1 for every other building.
qint32 firstLevelOf(const QString &buildingName);
// Whether the levels from first to highest are more than a level list holds.
constexpr bool tooManyLevels(qint32 first, qint32 highest)
{
    return qint64(highest) - first + 1 > kMaxLevelItems;
}
// The texts of the levels from first to highest, none when highest lies below first.
QStringList levelTexts(qint32 first, qint32 highest);

// Values from the game database are checked where a pick takes them. A text longer than
// kMaxStoredLength characters would keep the window busy laying it out for seconds, and a
// negative count, duration, multiplier or highest level would give negative results: both
// are faults of the data and end the pick with a Failure that names the column and the row
// the value comes from (origin, such as "Förderung 'Zweifach'").
inline constexpr qsizetype kMaxStoredLength = 1000;
// A name in quotes for a message, cut after 40 characters.
QString quotedName(const QString &name);
void checkStoredLength(QStringView column, QStringView value, const QString &origin);
void checkStoredCount(QStringView column, QStringView value, const QString &origin);

// A stored production time "m:ss" split into the minute and second box texts.
struct ProdZeit {
    QString minutes;
    QString seconds;
};
ProdZeit splitProdZeit(const QString &value);

// One building row as stored, every value as text.
struct ProductionRow {
    QString good; // prodgut_name
    QString goodsCount; // prodgut_anzahl
    QString ingredient1; // zutat1_name
    QString ingredient1Count; // zutat1_anzahl
    QString ingredient2; // zutat2_name
    QString ingredient2Count; // zutat2_anzahl
};

// Yield of one buff (page "Menge pro Buff").
struct YieldInput {
    ProductionRow row;
    QString multiplier; // multiplikator of the buff
    QString level; // text of the level box
    QString minutes; // production time, minute box
    QString seconds; // production time, second box
    qint64 buffSeconds = 0;
};
QStringList yieldLines(const YieldInput &input);

// Runtime for a target quantity without buff and with 2- to 5-fold buffs
// (page "Laufzeit für Menge").
struct RuntimeInput {
    ProductionRow row;
    QString target; // Zielmenge
    QString level;
    QString minutes;
    QString seconds;
};
QStringList runtimeLines(const RuntimeInput &input);

// Text under the buff choice: "Der Buff läuft aus am dd.MM.yyyy um hh<sep>mm Uhr".
QString buffEndText(const QDateTime &end, const QString &timeSeparator);
// The locale's separator between hours and minutes (":" for German).
QString timeSeparator(const QLocale &locale);

// When to start a buff of durationMinutes so that it ends at the time of day target.
struct StartTime {
    QDateTime start;
    QDateTime end;
    QString sentence; // "Wenn Du den Buff heute um 14:00 Uhr startest, endet er heute um 20:00 Uhr."
};
using WeekdayName = std::function<QString(const QDate &)>;
StartTime startTime(const QDateTime &now, qint64 durationMinutes, const QTime &target, const WeekdayName &weekdayName,
    const QString &timeSeparator = QStringLiteral(":"));

} // namespace calc
