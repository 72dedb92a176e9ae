#include "settings/plan.h"

#include "calc/calc.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace settings {

namespace {

const QString kSection = QStringLiteral("Produktionskette");
const QString kCount = QStringLiteral("Anzahl");
const QString kPerHour = QStringLiteral("ProStunde");
const QString kQuantity = QStringLiteral("Zielmenge");
const QString kGood = QStringLiteral("Ware");
const QLatin1String kEntryPrefix("Wahl");

QString encoded(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString decoded(QStringView text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

// The number of an entry's key "Wahl<n>", written as the program writes it; none for any
// other key.
std::optional<qint64> entryNumber(QStringView key)
{
    if (!key.startsWith(kEntryPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = key.sliced(kEntryPrefix.size());
    if (digits.isEmpty() || digits.size() > 18 || digits.front() == QLatin1Char('0'))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

QString entryKey(qint64 number)
{
    return kEntryPrefix + QString::number(number);
}

struct Entry {
    qint64 number = 0;
    QString key; // as the file spells it
    QStringView value;
};

// The entries of the section in the order of their numbers; with a count, as files of
// earlier versions have it, only those it counts.
std::vector<Entry> entriesOf(const IniFile &file, std::optional<qint64> *count = nullptr)
{
    std::vector<Entry> entries;
    std::optional<qint64> counted;
    file.forEachKey(kSection, [&](QStringView key, QStringView value) {
        if (const std::optional<qint64> number = entryNumber(key))
            entries.push_back({ *number, key.toString(), value });
        else if (key.compare(kCount, Qt::CaseInsensitive) == 0)
            counted = std::max(calc::wholeNumberOr(value, 0), 0);
    });
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.number < b.number; });
    if (count)
        *count = counted;
    return entries;
}

QString entryText(const QString &good, const calc::ChainChoice &choice, bool fromStock)
{
    return QStringList{ encoded(good), encoded(choice.building), QString::number(choice.level),
        QString::number(choice.buff), QString::number(choice.count),
        fromStock ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QLatin1Char(';'));
}

// The entry a plan has for good: none when everything is at its default.
std::optional<QString> entryOf(const ChainPlan &plan, const QString &good)
{
    const calc::ChainChoice choice = plan.choices.value(good);
    const bool fromStock = plan.stock.contains(good);
    if (choice == calc::ChainChoice() && !fromStock)
        return std::nullopt;
    return entryText(good, choice, fromStock);
}

void setOrRemove(IniFile &file, const QString &key, const QString &value)
{
    if (value.isEmpty())
        file.remove(kSection, key);
    else
        file.setValue(kSection, key, value);
}

} // namespace

PlanReading readPlan(const IniFile &file)
{
    PlanReading reading;
    ChainPlan &plan = reading.plan;
    std::optional<qint64> count;
    const std::vector<Entry> entries = entriesOf(file, &count);
    QSet<QString> goods;
    for (const Entry &entry : entries) {
        if (count && entry.number > *count)
            break;
        const QList<QStringView> fields = entry.value.split(QLatin1Char(';'));
        if (fields.size() != 6)
            continue;
        const QString good = decoded(fields.at(0));
        calc::ChainChoice choice;
        choice.building = decoded(fields.at(1));
        const std::optional<qint32> level = calc::parseWholeNumber(fields.at(2));
        const std::optional<qint32> buff = calc::parseWholeNumber(fields.at(3));
        const std::optional<qint32> buildings = calc::parseWholeNumber(fields.at(4));
        const std::optional<qint32> fromStock = calc::parseWholeNumber(fields.at(5));
        if (good.isEmpty() || good.size() > calc::kMaxStoredLength || choice.building.size() > calc::kMaxStoredLength
            || !level || *level < 0 || !buff || *buff < 1 || !buildings || *buildings < 1
            || *buildings > calc::kChainMaxCount || !fromStock || (*fromStock != 0 && *fromStock != 1))
            continue;
        if (!goods.contains(good)) {
            if (goods.size() >= kMaxPlanGoods) {
                ++reading.entriesLeftOut;
                continue;
            }
            goods.insert(good);
        }
        choice.level = *level;
        choice.buff = *buff;
        choice.count = *buildings;
        if (choice != calc::ChainChoice())
            plan.choices.insert(good, choice);
        else
            plan.choices.remove(good);
        if (*fromStock == 1)
            plan.stock.insert(good);
        else
            plan.stock.remove(good);
    }
    plan.perHour = readOnOff(file.value(kSection, kPerHour));
    plan.quantity = decoded(file.value(kSection, kQuantity));
    plan.good = decoded(file.value(kSection, kGood));
    return reading;
}

void mergePlan(IniFile &file, const ChainPlan &before, const ChainPlan &now)
{
    if (now.perHour != before.perHour)
        file.setValue(kSection, kPerHour, now.perHour ? QStringLiteral("1") : QStringLiteral("0"));
    if (now.quantity != before.quantity)
        setOrRemove(file, kQuantity, encoded(now.quantity));
    if (now.good != before.good)
        setOrRemove(file, kGood, encoded(now.good));

    QSet<QString> candidates;
    for (const ChainPlan *plan : { &before, &now }) {
        for (auto it = plan->choices.cbegin(); it != plan->choices.cend(); ++it)
            candidates.insert(it.key());
        for (const QString &good : plan->stock)
            candidates.insert(good);
    }
    QStringList changed;
    for (const QString &good : std::as_const(candidates)) {
        if (entryOf(before, good) != entryOf(now, good))
            changed.append(good);
    }
    if (changed.isEmpty())
        return;
    changed.sort();

    // The entries as the file has them now. A count of an earlier version goes: the entries
    // beyond it are left-overs that were never read, and each entry counts on its own from
    // now on.
    std::optional<qint64> count;
    std::vector<Entry> entries = entriesOf(file, &count);
    if (count) {
        for (const Entry &entry : entries) {
            if (entry.number > *count)
                file.remove(kSection, entry.key);
        }
        file.remove(kSection, kCount);
        std::erase_if(entries, [&count](const Entry &entry) { return entry.number > *count; });
    }
    QHash<QString, QStringList> keysOf;
    qint64 last = 0;
    for (const Entry &entry : entries) {
        last = std::max(last, entry.number);
        const qsizetype separator = entry.value.indexOf(QLatin1Char(';'));
        keysOf[decoded(separator < 0 ? entry.value : entry.value.left(separator))].append(entry.key);
    }
    for (const QString &good : std::as_const(changed)) {
        const std::optional<QString> text = entryOf(now, good);
        QStringList keys = keysOf.value(good);
        if (text && keys.isEmpty())
            file.setValue(kSection, entryKey(++last), *text);
        else if (text)
            file.setValue(kSection, keys.takeFirst(), *text);
        for (const QString &key : std::as_const(keys))
            file.remove(kSection, key);
    }
}

} // namespace settings
