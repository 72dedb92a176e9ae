#include "settings/plan.h"

#include "calc/calc.h"

#include <QStringList>

#include <algorithm>
#include <array>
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
    if (!text.contains(QLatin1Char('%')))
        return text.toString();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

// The six fields of an entry; none when it has another number of them.
std::optional<std::array<QStringView, 6>> fieldsOf(QStringView value)
{
    std::array<QStringView, 6> fields;
    qsizetype from = 0;
    for (qsizetype i = 0; i < 5; ++i) {
        const qsizetype separator = value.indexOf(QLatin1Char(';'), from);
        if (separator < 0)
            return std::nullopt;
        fields[i] = value.sliced(from, separator - from);
        from = separator + 1;
    }
    fields[5] = value.sliced(from);
    if (fields[5].contains(QLatin1Char(';')))
        return std::nullopt;
    return fields;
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
    QStringView key; // as the file spells it
    QStringView value;
};

// The section as the file has it, read in one pass: the entries in the order of their
// numbers (the first of a repeated key, as value() takes it) and the other keys.
struct Section {
    std::vector<Entry> entries;
    std::optional<qint64> count; // of an earlier version
    std::optional<QStringView> perHour;
    std::optional<QStringView> quantity;
    std::optional<QStringView> good;
};

Section sectionOf(const IniFile &file)
{
    Section section;
    const auto first = [](std::optional<QStringView> &kept, QStringView value) {
        if (!kept)
            kept = value;
    };
    std::optional<QStringView> count;
    file.forEachKey(kSection, [&](QStringView key, QStringView value) {
        if (const std::optional<qint64> number = entryNumber(key))
            section.entries.push_back({ *number, key, value });
        else if (key.compare(kCount, Qt::CaseInsensitive) == 0)
            first(count, value);
        else if (key.compare(kPerHour, Qt::CaseInsensitive) == 0)
            first(section.perHour, value);
        else if (key.compare(kQuantity, Qt::CaseInsensitive) == 0)
            first(section.quantity, value);
        else if (key.compare(kGood, Qt::CaseInsensitive) == 0)
            first(section.good, value);
    });
    // The program writes them in that order; a file edited by hand may have them in another.
    const auto byNumber = [](const Entry &a, const Entry &b) { return a.number < b.number; };
    if (!std::is_sorted(section.entries.begin(), section.entries.end(), byNumber))
        std::stable_sort(section.entries.begin(), section.entries.end(), byNumber);
    section.entries.erase(std::unique(section.entries.begin(), section.entries.end(),
                              [](const Entry &a, const Entry &b) { return a.number == b.number; }),
        section.entries.end());
    if (count) {
        section.count = std::max(calc::wholeNumberOr(*count, 0), 0);
        std::erase_if(section.entries, [&section](const Entry &entry) { return entry.number > *section.count; });
    }
    return section;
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
    const bool fromStock = plan.stock.value(good).kind == calc::ChainStock::Kind::All;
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
    const Section section = sectionOf(file);
    QSet<QString> goods;
    for (auto entry = section.entries.cbegin(); entry != section.entries.cend(); ++entry) {
        const std::optional<std::array<QStringView, 6>> fields = fieldsOf(entry->value);
        if (!fields)
            continue;
        const QString good = decoded(fields->at(0));
        calc::ChainChoice choice;
        choice.building = decoded(fields->at(1));
        const std::optional<qint32> level = calc::parseWholeNumber(fields->at(2));
        const std::optional<qint32> buff = calc::parseWholeNumber(fields->at(3));
        const std::optional<qint32> buildings = calc::parseWholeNumber(fields->at(4));
        const std::optional<qint32> fromStock = calc::parseWholeNumber(fields->at(5));
        if (good.isEmpty() || good.size() > calc::kMaxStoredLength || choice.building.size() > calc::kMaxStoredLength
            || !level || *level < 0 || !buff || *buff < 1 || !buildings || *buildings < 1
            || *buildings > calc::kChainMaxCount || !fromStock || (*fromStock != 0 && *fromStock != 1))
            continue;
        if (!goods.contains(good)) {
            // The plan is full: this entry and those after it are not read.
            if (goods.size() >= kMaxPlanGoods) {
                reading.entriesLeftOut = section.entries.cend() - entry;
                break;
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
            plan.stock.insert(good, { calc::ChainStock::Kind::All });
        else
            plan.stock.remove(good);
    }
    plan.perHour = section.perHour && readOnOff(section.perHour->toString());
    if (section.quantity || section.good)
        plan.targets.append({ section.good ? decoded(*section.good) : QString(),
            section.quantity ? decoded(*section.quantity) : QString() });
    return reading;
}

void mergePlan(IniFile &file, const ChainPlan &before, const ChainPlan &now)
{
    if (now.perHour != before.perHour)
        file.setValue(kSection, kPerHour, now.perHour ? QStringLiteral("1") : QStringLiteral("0"));
    const PlanTarget targetBefore = before.targets.value(0);
    const PlanTarget targetNow = now.targets.value(0);
    if (targetNow.quantity != targetBefore.quantity)
        setOrRemove(file, kQuantity, encoded(targetNow.quantity));
    if (targetNow.good != targetBefore.good)
        setOrRemove(file, kGood, encoded(targetNow.good));

    QSet<QString> candidates;
    for (const ChainPlan *plan : { &before, &now }) {
        for (auto it = plan->choices.cbegin(); it != plan->choices.cend(); ++it)
            candidates.insert(it.key());
        for (auto it = plan->stock.cbegin(); it != plan->stock.cend(); ++it)
            candidates.insert(it.key());
    }
    QStringList changed;
    for (const QString &good : std::as_const(candidates)) {
        if (entryOf(before, good) != entryOf(now, good))
            changed.append(good);
    }
    if (changed.isEmpty())
        return;
    changed.sort();
    QStringList leftOvers;

    // The entries as the file has them now. A count of an earlier version goes: the entries
    // beyond it are left-overs that were never read, and each entry counts on its own from
    // now on.
    const Section section = sectionOf(file);
    const std::vector<Entry> &entries = section.entries;
    if (section.count) {
        file.forEachKey(kSection, [&](QStringView key, QStringView) {
            if (const std::optional<qint64> number = entryNumber(key); number && *number > *section.count)
                leftOvers.append(key.toString());
        });
        for (const QString &key : std::as_const(leftOvers))
            file.remove(kSection, key);
        file.remove(kSection, kCount);
    }
    QHash<QString, QStringList> keysOf;
    qint64 last = 0;
    for (const Entry &entry : entries) {
        last = std::max(last, entry.number);
        const qsizetype separator = entry.value.indexOf(QLatin1Char(';'));
        keysOf[decoded(separator < 0 ? entry.value : entry.value.left(separator))].append(entry.key.toString());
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
