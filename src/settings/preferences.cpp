#include "preferences.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace settings {

namespace {

const QString kSchema = QStringLiteral("Schema");
const QString kStyle = QStringLiteral("Style");
const QString kProductionTime = QStringLiteral("Produktionszeit");
const QString kTakeOver = QStringLiteral("Übernehmen");
const QString kPlanner = QStringLiteral("Planer");
const QString kGeometry = QStringLiteral("Geometrie");
const QString kView = QStringLiteral("Ansicht");
const QString kPicture = QStringLiteral("Bild");

QString recentKey(qsizetype number)
{
    return QStringLiteral("Zuletzt%1").arg(number);
}

PlannerState readPlanner(const IniFile &file)
{
    PlannerState state;
    // Geometry that is no base64 reads as none: the window then opens at its default size.
    const auto decoded = QByteArray::fromBase64Encoding(
        file.value(kPlanner, kGeometry).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded)
        state.geometry = *decoded;
    for (qsizetype number = 1; number <= kMaxRecentPlans; ++number) {
        const QString path = file.value(kPlanner, recentKey(number));
        if (!path.isEmpty() && !state.recentFiles.contains(path))
            state.recentFiles.append(path);
    }
    // Anything but the picture is the table.
    state.picture = file.value(kPlanner, kView) == kPicture;
    return state;
}

void mergePlanner(IniFile &file, const PlannerState &before, const PlannerState &now)
{
    if (now.geometry != before.geometry)
        file.setValue(kPlanner, kGeometry, QString::fromLatin1(now.geometry.toBase64()));
    if (now.picture != before.picture)
        file.setValue(kPlanner, kView, now.picture ? kPicture : QStringLiteral("Tabelle"));
    if (now.recentFiles == before.recentFiles)
        return;
    // The list as a whole: its order is what it says.
    for (qsizetype number = 1; number <= kMaxRecentPlans; ++number) {
        if (number <= now.recentFiles.size())
            file.setValue(kPlanner, recentKey(number), now.recentFiles.at(number - 1));
        else
            file.remove(kPlanner, recentKey(number));
    }
}

} // namespace

void Preferences::read(const QString &path)
{
    const IniFile file = IniFile::read(path);
    style = file.value(kSchema, kStyle, QStringLiteral("Carbon"));
    takeOverProdZeit = readOnOff(file.value(kProductionTime, kTakeOver));
    PlanReading reading = readPlan(file);
    plan = std::move(reading.plan);
    planEntriesLeftOut = reading.entriesLeftOut;
    planner = readPlanner(file);
}

void Preferences::startWithout(const QString &styleInUse)
{
    style = styleInUse;
    takeOverProdZeit = false;
    plan = ChainPlan();
    planner = PlannerState();
    planEntriesLeftOut = 0;
}

void Preferences::write(const QString &path, const QString &styleNow, bool takeOverNow, const ChainPlan &planNow,
    const PlannerState &plannerNow)
{
    // The file is read anew: another instance may have written it since this one started.
    IniFile file = IniFile::read(path);
    if (styleNow != style || !file.contains(kSchema, kStyle))
        file.setValue(kSchema, kStyle, styleNow);
    if (takeOverNow != takeOverProdZeit || !file.contains(kProductionTime, kTakeOver))
        file.setValue(kProductionTime, kTakeOver, takeOverNow ? QStringLiteral("1") : QStringLiteral("0"));
    // The chain's plan good by good, only where it changed: a file without one stays without.
    mergePlan(file, plan, planNow);
    // The planner's place and its files likewise: a copy that never opened it leaves them.
    mergePlanner(file, planner, plannerNow);
    // The user's config folder is made at the first write; should that fail, so does the write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.write(path);
    // What the file holds now is what a later write compares with (a log-off writes first,
    // the close after it).
    style = styleNow;
    takeOverProdZeit = takeOverNow;
    plan = planNow;
    planner = plannerNow;
}

} // namespace settings
