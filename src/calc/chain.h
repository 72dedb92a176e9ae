#pragma once

// The production chain of a target quantity: every good it needs, down to the goods no
// building makes, in the least whole production cycles that cover it. Loops of goods that
// need each other are solved exactly. Plain values in, rows out; every failure is thrown
// as a Failure carrying the German text the user sees.

#include "failure.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace calc {

// One row of produktionsgebaeude as stored, every value as text.
struct ChainBuilding {
    QString name;
    QString prodZeit; // prod_zeit_min, "m:ss"
    QString good; // prodgut_name
    QString goodsCount;
    QString ingredient1;
    QString ingredient1Count;
    QString ingredient2;
    QString ingredient2Count;
    QString maxLevel; // max_stufen

    bool operator==(const ChainBuilding &) const = default;
};

// One row of foerderungen as stored, every value as text.
struct ChainBuff {
    QString name;
    QString multiplier; // multiplikator
    // dauer1 to dauer3: the buff's minutes when it is given by oneself, by a friend, by a
    // friend with premium ("wer bufft", 0 to 2); "0" where there is no such buff.
    QString durations[3];

    bool operator==(const ChainBuff &) const = default;
};

// A buff of the game database as a chain counts it: its multiplier and how long it lasts.
struct ChainBuffEffect {
    qint32 multiplier = 1;
    qint64 seconds = 0;
};

// All buildings in database order, looked up by the good they produce, and the general buffs
// of the game database by name.
class ChainCatalogue {
public:
    ChainCatalogue() = default;
    explicit ChainCatalogue(QList<ChainBuilding> buildings, QList<ChainBuff> buffs = {});

    const QList<ChainBuilding> &buildings() const { return m_buildings; }
    // The buffs in the order they were given.
    const QList<ChainBuff> &buffs() const { return m_buffs; }
    void setBuffs(QList<ChainBuff> buffs);
    // The names of the buffs whose multiplier can be read, in the order given, each once.
    QStringList buffNames() const;
    // The first buff of that name, none when there is none.
    const ChainBuff *buff(const QString &name) const;
    // What a buff of that name given by whom (0 to 2) does; none when there is no such buff,
    // its multiplier cannot be read, or its duration for whom is 0 or cannot be read.
    std::optional<ChainBuffEffect> buffEffect(const QString &name, qint32 by) const;
    // Positions in buildings() of the producers of good, in database order.
    QList<qsizetype> producers(const QString &good) const { return m_byGood.value(good); }
    // The names the page shows for the producers of good, in the same order: a building's
    // own name, and for a name that an earlier producer of the good already has, the name
    // with its number among them ("Mühle (2)"), so that every producer can be told apart.
    QStringList producerNames(const QString &good) const;

private:
    QList<ChainBuilding> m_buildings;
    QHash<QString, QList<qsizetype>> m_byGood;
    QList<ChainBuff> m_buffs;
    QHash<QString, qsizetype> m_buffByName;
};

// The user's choice for one produced good. An empty building means the first producer
// with valid data, level 0 the building's highest level. The building is one of the names
// producerNames() gives.
struct ChainChoice {
    ChainChoice() = default;
    explicit ChainChoice(QString building, qint32 level = 0, qint32 buff = 1, qint32 count = 1)
        : building(std::move(building)), level(level), buff(buff), count(count)
    {
    }

    QString building;
    qint32 level = 0;
    qint32 buff = 1; // 1: no buff, 2 to 5: k-fold
    qint32 count = 1; // buildings working side by side, 1 to kChainMaxCount
    // How long the buff lasts, in seconds, and when it begins, in seconds after the good's first
    // cycle starts. Without a duration the buff lasts as long as the good is made.
    std::optional<qint64> buffSeconds;
    qint64 buffStart = 0;
    // A buff of the game database by name, given by "wer bufft" (0 oneself, 1 a friend, 2 a
    // friend with premium): its multiplier and its duration come from the database. Empty:
    // buff is a k-fold buff for the whole run.
    QString buffName;
    qint32 buffBy = 0;

    bool operator==(const ChainChoice &) const = default;
};

// What the player has of a good on hand: nothing, a number of pieces, or all that is needed
// (the good counts as a raw material taken from stock).
struct ChainStock {
    enum class Kind { None, Amount, All };
    Kind kind = Kind::None;
    qint64 amount = 0; // Amount only

    bool operator==(const ChainStock &) const = default;
};

// One target of a plan: a good and a quantity once, or pieces per hour.
struct ChainTarget {
    QString good;
    qint64 amount = 0;

    bool operator==(const ChainTarget &) const = default;
};

// What one target of a plan takes of its own good.
struct ChainTargetPart {
    qsizetype target = 0; // its place in the plan's list of targets
    qint64 amount = 0;

    bool operator==(const ChainTargetPart &) const = default;
};

inline constexpr qint32 kChainMaxBuff = 5;
// As many buildings side by side as a chain per hour may work out for one good; the page
// shows such a count whole.
inline constexpr qint32 kChainMaxCount = 999999;

// What one consumer in the chain takes of a good.
struct ChainUse {
    QString good; // the consumer's product
    QString building; // the building that makes it, as producerNames() names it
    qint64 amount = 0;

    bool operator==(const ChainUse &) const = default;
};

struct ChainRow {
    enum class Kind { Produced, Raw, Stock };

    QString good;
    Kind kind = Kind::Raw;
    bool target = false;

    // Produced goods only: the building used, the choices that were open and taken.
    QString building; // as producerNames() names it
    QStringList producers; // names of the producers with valid data, database order
    qint32 firstLevel = 1; // the chosen building's levels run from here ...
    qint32 highestLevel = 1; // ... to here
    QString prodZeit; // its stored cycle time as text
    qint32 level = 0;
    qint32 buff = 1; // the multiplier, also of a named buff
    // A buff of the game database: its name and who gives it (empty: a k-fold buff or none).
    QString buffName;
    qint32 buffBy = 0;
    qint32 count = 1;
    qint64 cycles = 0;
    qint64 produced = 0;
    // Time until the good is done; none when the stored cycle time cannot be read.
    std::optional<qint64> seconds;
    // Per hour only, when the stored cycle time can be read: the buildings of the chosen kind
    // that keep up working side by side, at least one; how busy they are in thousandths,
    // rounded down; and what they make per hour at full load in hundredths, rounded down
    // (none for a cycle time of 0).
    std::optional<qint64> buildings;
    qint64 loadPermille = 0;
    std::optional<qint64> capacity;

    // Every row: what the chain and the target take of the good (per hour: in hundredths of a
    // piece per hour, rounded up, as are the cycles per hour above) ...
    qint64 demand = 0;
    // ... that is: the target quantity (on the target's own row, 0 elsewhere), and what each
    // consumer takes, in the order of the rows of the consumers' goods. Per hour the parts are
    // rounded so that they add up to the demand shown. forTargets splits forTarget among the
    // targets of a plan that name this good, in their order.
    qint64 forTarget = 0;
    QList<ChainTargetPart> forTargets;
    QList<ChainUse> uses;
    // What the stock on hand covers of the demand (a quantity once only); the rest is produced.
    qint64 fromStock = 0;

    // A buff that runs out (buffSeconds given): how long the buffed yield holds, from the first
    // cycle to the end of the last cycle begun in the buff (none without a readable cycle time,
    // or of 0); for a quantity, how many of the cycles start while it runs and yield the buffed
    // amount; per hour, what the buildings make per hour after it, in hundredths rounded down
    // (capacity is the buffed one).
    std::optional<qint64> buffSeconds;
    qint64 buffStart = 0; // seconds after the good's first cycle begins
    qint64 buffedCycles = 0;
    std::optional<qint64> buffHolds;
    std::optional<qint64> capacityAfterBuff;
};

struct ChainResult {
    // Computed for a rate per hour rather than for a quantity once; then the buildings of all
    // rows whose cycle time can be read, added up.
    bool perHour = false;
    qint64 buildings = 0;
    // Targets first (in the order of the plan), then the other produced goods, then raw
    // materials and goods taken from stock, each group in the order a breadth-first walk from
    // the targets meets them.
    QList<ChainRow> rows;
    // Row with the longest time (the first of equals), -1 when no row has one.
    qsizetype longest = -1;
    // Producers left out of the choice because their data is not valid, while other
    // producers of the same good could be used: their names and one message each.
    QStringList skippedBuildings;
    QStringList skipped;
};

// A chain refused because a loop of goods uses up at least as much as it makes: the message
// names the loop, and the rows of its goods (with their choices, without figures) show where
// a buff or a good taken from stock can change that.
class ChainLoopRefused : public Failure {
public:
    ChainLoopRefused(QString text, QList<ChainRow> rows) : Failure(std::move(text)), m_rows(std::move(rows)) { }

    const QList<ChainRow> &rows() const { return m_rows; }

private:
    QList<ChainRow> m_rows;
};

// Asked now and then during a computation; when it answers true, the computation ends by
// throwing ChainCancelled.
using ChainCancel = std::function<bool()>;
class ChainCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "chain computation cancelled"; }
};

// Plans several targets as one chain, for quantities once or, with perHour, for rates per
// hour. A good needed by several targets or consumers is totalled before it is rounded to
// whole cycles, and each loop of goods is solved once; a good named by several targets has
// one row. Targets are always produced.
//
// Stock: "all" makes a good a raw material taken from stock, as computeChain's stock does.
// An amount is taken off the whole demand of the good before it is rounded to cycles; a good
// it covers entirely becomes a row from stock, and its ingredients are not needed for it.
// Inside a loop of goods an amount covers what the goods outside the loop and the targets
// take. Per hour an amount is ignored: pieces on hand once are no rate, and a steady
// production has to keep up without them.
//
// A buff with a duration: cycles start in waves of count buildings side by side, one wave
// per cycle time from the good's first cycle; those of the waves that start while the buff
// runs yield the buffed amount, the others the normal amount, and the cycles are the fewest
// that cover the need with that mix. Where the cycle time cannot be read no cycle counts as
// buffed, and neither does any of a good inside a loop of goods with others (the loops are
// solved for one yield per cycle): the count still covers the need. Per hour the chain is
// planned at the normal yield, so that the buildings keep up once the buff has run out; the
// row gives the buffed capacity, how long it holds and the capacity after it.
ChainResult computePlan(const ChainCatalogue &catalogue, const QList<ChainTarget> &targets,
    const QHash<QString, ChainChoice> &choices, const QHash<QString, ChainStock> &stock, bool perHour,
    const ChainCancel &cancel = {});

// Computes the chain of quantity pieces of target. Goods in stock count as raw materials
// and their ingredients are not needed; the target itself is always produced.
ChainResult computeChain(const ChainCatalogue &catalogue, const QString &target, qint64 quantity,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel = {});

// The chain of a steady rate of perHour pieces of target per hour: the rates each good is
// needed at and the buildings that keep up with them. Loops are solved exactly in rational
// numbers; the figures are rounded only when they are put into the rows.
ChainResult computeChainPerHour(const ChainCatalogue &catalogue, const QString &target, qint64 perHour,
    const QHash<QString, ChainChoice> &choices, const QSet<QString> &stock, const ChainCancel &cancel = {});

// Seconds of a stored cycle time "m:ss"; none when it is not of that form.
std::optional<qint64> storedCycleSeconds(const QString &prodZeit);

// Whole minutes of a duration, a minute begun counting in full: the chain promises no less
// time than the work takes.
qint64 chainMinutes(qint64 seconds);
// The duration text of such minutes, "1 Stunde 18 Minuten", without blanks around it.
QString chainDurationText(qint64 seconds);

// A part of a stored choice that the buildings of the database no longer offer.
struct ChainLostPart {
    enum class Kind {
        Building, // the chosen building does not make the good; its level goes with it
        Level, // the level lies outside the building's levels
        Buff, // a buff the page does not offer
        BuffName, // a buff of the game database that it no longer has
        BuffBy, // a buff of the game database whose duration given by whom is 0
    };
    Kind kind = Kind::Building;
    // Building: the building chosen; Level: the building whose levels it left; BuffName and
    // BuffBy: the buff's name.
    QString building;
    qint32 value = 0; // Level: the level; Buff: the buff; BuffBy: who gives it (0 to 2)
};

// A stored choice checked against the buildings of the database. The parts they no longer
// offer go back to their defaults in inEffect and are listed in lost.
struct ChainChoiceCheck {
    ChainChoice inEffect;
    QList<ChainLostPart> lost;
};
ChainChoiceCheck checkChainChoice(const ChainCatalogue &catalogue, const QString &good, const ChainChoice &choice);
// The choices in effect of a whole plan, a buff of the game database given as its multiplier
// and its duration.
QHash<QString, ChainChoice> chainChoicesInEffect(
    const ChainCatalogue &catalogue, const QHash<QString, ChainChoice> &choices);

} // namespace calc
