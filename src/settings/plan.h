#pragma once

// The production chain's plan in the settings file: section "Produktionskette" with an entry
// per good, "Wahl<n>=good;building;level;buff;count;from stock", the mode "ProStunde" (1 when
// the page computes rates per hour) and the target the page was left with, "Zielmenge" and
// "Ware". What later versions added stands in keys of its own, which earlier versions pass
// over: "Buff<n>=good;buff;who buffs (0 to 2);start;duration" (seconds, the duration empty
// when it lasts), "Bestand<n>=good;amount" (pieces on hand; it decides over the mark "from
// stock" of the good's "Wahl" entry) and the targets after the first, "Ziel<n>=good;quantity"
// in the order of their numbers. Names are percent-encoded, so that no separator, line break
// or blank in them breaks the line.
//
// Each entry stands on its own: the numbers only tell the keys apart, and whatever of the
// section is left in a cut file reads as it was written. Files of earlier versions carry a
// count "Anzahl" of the "Wahl" entries that are read; it still counts for them.

#include "calc/chain.h"
#include "settings/inifile.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace settings {

// A target of the plan as the player entered it.
struct PlanTarget {
    QString good;
    QString quantity; // as typed ("2.500"): pieces once, or pieces per hour

    bool operator==(const PlanTarget &) const = default;
};

struct ChainPlan {
    QHash<QString, calc::ChainChoice> choices; // per good
    QHash<QString, calc::ChainStock> stock; // per good: an amount on hand, or all of it
    bool perHour = false;
    // The first is the target page "Produktionskette" shows.
    QList<PlanTarget> targets;

    bool operator==(const ChainPlan &) const = default;
};

// More goods than a player can ever plan for: a plan beyond them is cut.
inline constexpr qsizetype kMaxPlanGoods = 10000;
// The largest amount on hand, and the latest start and longest duration of a buff in seconds,
// that a plan keeps: far beyond any game, and a hundred times it still fits in 64 bits (a
// chain per hour counts hundredths).
inline constexpr qint64 kMaxPlanNumber = 999'999'999'999'999;

struct PlanReading {
    ChainPlan plan;
    // Entries left out because the plan already held kMaxPlanGoods goods.
    qsizetype entriesLeftOut = 0;
};

// Reads the plan; an entry that is not of that form, or whose numbers are out of range, is
// left out. A building, level or buff the entry names is taken as it is, also when the game
// database no longer has it: the page tells so and keeps it until the player changes that good.
PlanReading readPlan(const IniFile &file);

// Writes into file what changed between before and now, entry by entry: for each good its
// choice, its buff and its stock each when that changed, the mode and the first target when
// they changed, and the further targets, as one list, when that changed. Everything else of
// the section stays as the file has it, also what another instance wrote there meanwhile.
void mergePlan(IniFile &file, const ChainPlan &before, const ChainPlan &now);

} // namespace settings
