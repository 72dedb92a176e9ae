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

} // namespace

void Preferences::read(const QString &path)
{
    const IniFile file = IniFile::read(path);
    style = file.value(kSchema, kStyle, QStringLiteral("Carbon"));
    takeOverProdZeit = readOnOff(file.value(kProductionTime, kTakeOver));
    PlanReading reading = readPlan(file);
    plan = std::move(reading.plan);
    planEntriesLeftOut = reading.entriesLeftOut;
}

void Preferences::startWithout(const QString &styleInUse)
{
    style = styleInUse;
    takeOverProdZeit = false;
    plan = ChainPlan();
    planEntriesLeftOut = 0;
}

void Preferences::write(const QString &path, const QString &styleNow, bool takeOverNow, const ChainPlan &planNow)
{
    // The file is read anew: another instance may have written it since this one started.
    IniFile file = IniFile::read(path);
    if (styleNow != style || !file.contains(kSchema, kStyle))
        file.setValue(kSchema, kStyle, styleNow);
    if (takeOverNow != takeOverProdZeit || !file.contains(kProductionTime, kTakeOver))
        file.setValue(kProductionTime, kTakeOver, takeOverNow ? QStringLiteral("1") : QStringLiteral("0"));
    // The chain's plan good by good, only where it changed: a file without one stays without.
    mergePlan(file, plan, planNow);
    // The user's config folder is made at the first write; should that fail, so does the write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.write(path);
    // What the file holds now is what a later write compares with (a log-off writes first,
    // the close after it).
    style = styleNow;
    takeOverProdZeit = takeOverNow;
    plan = planNow;
}

} // namespace settings
