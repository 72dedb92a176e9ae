#pragma once

// The user's preferences in the settings file: the visual style (section "Schema", key
// "Style"), whether production times are taken over (section "Produktionszeit", key
// "Übernehmen", 1 or 0), the production chain's plan (see plan.h) and the planner window's
// place and size with the plan files opened last (section "Planer": "Geometrie", the window's
// geometry as Qt saves it, in base64; "Zuletzt1" to "Zuletzt8", the files, latest first;
// "Ansicht", "Bild" when the chain was left as a picture, "Tabelle" otherwise).
//
// Several copies of the program may run at once and each writes the file when it ends. So a
// write reads the file anew and changes only what this copy changed since it read or wrote
// the file, and what the file lacks: another copy's changes made meanwhile stay.

#include "settings/plan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace settings {

// What the planner window keeps from one run to the next.
struct PlannerState {
    QByteArray geometry; // as QWidget::saveGeometry() gives it; empty: the window's default
    QStringList recentFiles; // latest first, at most kMaxRecentPlans
    bool picture = false; // the chain shown as a picture rather than as a table

    bool operator==(const PlannerState &) const = default;
};

inline constexpr qsizetype kMaxRecentPlans = 8;

class Preferences {
public:
    // The values as read, or as written last.
    QString style;
    bool takeOverProdZeit = false;
    ChainPlan plan;
    PlannerState planner;
    // Entries of the plan left out because it already held kMaxPlanGoods goods.
    qsizetype planEntriesLeftOut = 0;

    // Reads the file at path; a value the file lacks reads as its default (style "Carbon").
    void read(const QString &path);
    // The state without a settings file: nothing read, the style the program started with.
    void startWithout(const QString &styleInUse);

    // Writes what differs from the values read or written last (and what the file lacks),
    // making the file's folder when it is missing; then these are the values written.
    // Throws Failure when the file cannot be written.
    void write(const QString &path, const QString &styleNow, bool takeOverNow, const ChainPlan &planNow,
        const PlannerState &plannerNow);
};

} // namespace settings
