#include "settings/plan.h"

#include "calc/calc.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace settings {

namespace {

const QString kSection = QStringLiteral("Produktionskette");
const QString kCount = QStringLiteral("Anzahl");
const QString kPerHour = QStringLiteral("ProStunde");
const QString kQuantity = QStringLiteral("Zielmenge");
const QString kGood = QStringLiteral("Ware");
// The entries that stand each for one good (or one further target), by their key's prefix.
// "Wahl" is what every version wrote: a good's building, level, buff, count and whether it is
// taken from stock as a whole. The others came later, as keys of their own, so that an earlier
// version still reads the section as far as it knew it: a buff of the database with who buffs
// and when it starts ("Buff"), an amount on hand ("Bestand", which decides over the mark of
// "Wahl" where both are there; "alles" there means all of it, as the mark does), and the
// targets after the first ("Ziel", in the order of their numbers).
enum Kind { Choice, Buff, Stock, Target, KindCount };
const std::array<QLatin1String, KindCount> kPrefixes
    = { QLatin1String("Wahl"), QLatin1String("Buff"), QLatin1String("Bestand"), QLatin1String("Ziel") };
const QString kAll = QStringLiteral("alles");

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

// The fields of an entry, separated by ";".
struct Fields {
    std::array<QStringView, 6> part;
    qsizetype size = 0;
};

// The fields of an entry; none when it has fewer or more than that.
std::optional<Fields> fieldsOf(QStringView value, qsizetype fewest, qsizetype most)
{
    Fields fields;
    qsizetype from = 0;
    while (true) {
        if (fields.size == most)
            return std::nullopt;
        const qsizetype separator = value.indexOf(QLatin1Char(';'), from);
        fields.part[size_t(fields.size++)] = value.sliced(from, (separator < 0 ? value.size() : separator) - from);
        if (separator < 0)
            break;
        from = separator + 1;
    }
    if (fields.size < fewest)
        return std::nullopt;
    return fields;
}

// Digits only, from 0 to kMaxPlanNumber.
std::optional<qint64> largeNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    if (number > kMaxPlanNumber)
        return std::nullopt;
    return number;
}

// The number of an entry's key "<prefix><n>", written as the program writes it; none for any
// other key.
std::optional<qint64> entryNumber(QStringView key, QLatin1String prefix)
{
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = key.sliced(prefix.size());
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

QString entryKey(Kind kind, qint64 number)
{
    return kPrefixes[kind] + QString::number(number);
}

struct Entry {
    qint64 number = 0;
    QStringView key; // as the file spells it
    QStringView value;
};

// The section as the file has it, read in one pass: the entries of each kind in the order of
// their numbers (the first of a repeated key, as value() takes it) and the other keys.
struct Section {
    std::array<std::vector<Entry>, KindCount> entries;
    std::optional<qint64> count; // of an earlier version, for the entries "Wahl"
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
        for (int kind = 0; kind < KindCount; ++kind) {
            if (const std::optional<qint64> number = entryNumber(key, kPrefixes[kind])) {
                section.entries[kind].push_back({ *number, key, value });
                return;
            }
        }
        if (key.compare(kCount, Qt::CaseInsensitive) == 0)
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
    for (std::vector<Entry> &entries : section.entries) {
        if (!std::is_sorted(entries.begin(), entries.end(), byNumber))
            std::stable_sort(entries.begin(), entries.end(), byNumber);
        entries.erase(std::unique(entries.begin(), entries.end(),
                          [](const Entry &a, const Entry &b) { return a.number == b.number; }),
            entries.end());
    }
    if (count) {
        section.count = std::max(calc::wholeNumberOr(*count, 0), 0);
        std::erase_if(
            section.entries[Choice], [&section](const Entry &entry) { return entry.number > *section.count; });
    }
    return section;
}

bool hasBuffOfDatabase(const calc::ChainChoice &choice)
{
    const calc::ChainChoice plain;
    return !choice.buffName.isEmpty() || choice.buffBy != plain.buffBy || choice.buffStart != plain.buffStart
        || choice.buffSeconds != plain.buffSeconds;
}

// The entry of a kind a plan has for good: none when everything of it is at its default.
std::optional<QString> entryOf(Kind kind, const ChainPlan &plan, const QString &good)
{
    const calc::ChainChoice choice = plan.choices.value(good);
    const calc::ChainStock stock = plan.stock.value(good);
    switch (kind) {
    case Choice: {
        const calc::ChainChoice plain;
        const bool fromStock = stock.kind == calc::ChainStock::Kind::All;
        if (choice.building == plain.building && choice.level == plain.level && choice.buff == plain.buff
            && choice.count == plain.count && !fromStock)
            return std::nullopt;
        return QStringList{ encoded(good), encoded(choice.building), QString::number(choice.level),
            QString::number(choice.buff), QString::number(choice.count),
            fromStock ? QStringLiteral("1") : QStringLiteral("0") }
            .join(QLatin1Char(';'));
    }
    case Buff:
        if (!hasBuffOfDatabase(choice))
            return std::nullopt;
        return QStringList{ encoded(good), encoded(choice.buffName), QString::number(choice.buffBy),
            QString::number(choice.buffStart), choice.buffSeconds ? QString::number(*choice.buffSeconds) : QString() }
            .join(QLatin1Char(';'));
    case Stock:
        if (stock.kind != calc::ChainStock::Kind::Amount)
            return std::nullopt;
        return encoded(good) + QLatin1Char(';') + QString::number(stock.amount);
    default:
        return std::nullopt;
    }
}

void setOrRemove(IniFile &file, const QString &key, const QString &value)
{
    if (value.isEmpty())
        file.remove(kSection, key);
    else
        file.setValue(kSection, key, value);
}

// What the entries of a good say, read one kind after the other.
struct GoodReading {
    std::optional<calc::ChainChoice> choice; // building, level, buff, count
    bool fromStock = false; // the mark of "Wahl"
    std::optional<calc::ChainChoice> buff; // the buff of the database
    std::optional<calc::ChainStock> stock; // "Bestand"
};

// The good an entry of a kind names with the rest of it read, or none when it is not of
// that kind's form.
std::optional<QString> readEntry(Kind kind, QStringView value, GoodReading &into)
{
    const auto isOnOff = [](const std::optional<qint32> &n) { return n && (*n == 0 || *n == 1); };
    switch (kind) {
    case Choice: {
        const std::optional<Fields> fields = fieldsOf(value, 6, 6);
        if (!fields)
            return std::nullopt;
        const QString good = decoded(fields->part[0]);
        calc::ChainChoice choice;
        choice.building = decoded(fields->part[1]);
        const std::optional<qint32> level = calc::parseWholeNumber(fields->part[2]);
        const std::optional<qint32> buff = calc::parseWholeNumber(fields->part[3]);
        const std::optional<qint32> buildings = calc::parseWholeNumber(fields->part[4]);
        const std::optional<qint32> fromStock = calc::parseWholeNumber(fields->part[5]);
        if (good.isEmpty() || good.size() > calc::kMaxStoredLength || choice.building.size() > calc::kMaxStoredLength
            || !level || *level < 0 || !buff || *buff < 1 || !buildings || *buildings < 1
            || *buildings > calc::kChainMaxCount || !isOnOff(fromStock))
            return std::nullopt;
        choice.level = *level;
        choice.buff = *buff;
        choice.count = *buildings;
        into.choice = choice;
        into.fromStock = *fromStock == 1;
        return good;
    }
    case Buff: {
        const std::optional<Fields> fields = fieldsOf(value, 4, 5);
        if (!fields)
            return std::nullopt;
        const QString good = decoded(fields->part[0]);
        calc::ChainChoice choice;
        choice.buffName = decoded(fields->part[1]);
        const std::optional<qint32> by = calc::parseWholeNumber(fields->part[2]);
        const std::optional<qint64> start = largeNumber(fields->part[3]);
        std::optional<qint64> seconds;
        if (fields->size == 5 && !fields->part[4].isEmpty()) {
            seconds = largeNumber(fields->part[4]);
            if (!seconds)
                return std::nullopt;
        }
        if (good.isEmpty() || good.size() > calc::kMaxStoredLength || choice.buffName.size() > calc::kMaxStoredLength
            || !by || *by < 0 || *by > 2 || !start)
            return std::nullopt;
        choice.buffBy = *by;
        choice.buffStart = *start;
        choice.buffSeconds = seconds;
        into.buff = choice;
        return good;
    }
    case Stock: {
        const std::optional<Fields> fields = fieldsOf(value, 2, 2);
        if (!fields)
            return std::nullopt;
        const QString good = decoded(fields->part[0]);
        if (good.isEmpty() || good.size() > calc::kMaxStoredLength)
            return std::nullopt;
        if (fields->part[1].compare(kAll, Qt::CaseInsensitive) == 0) {
            into.stock = calc::ChainStock{ calc::ChainStock::Kind::All };
            return good;
        }
        const std::optional<qint64> amount = largeNumber(fields->part[1]);
        if (!amount)
            return std::nullopt;
        into.stock = calc::ChainStock{ calc::ChainStock::Kind::Amount, *amount };
        return good;
    }
    default:
        return std::nullopt;
    }
}

// Whether the part of a good's plan that an entry of a kind holds differs between two plans.
bool partDiffers(Kind kind, const ChainPlan &before, const ChainPlan &now, const QString &good)
{
    static const calc::ChainChoice plain;
    const auto choiceOf = [&good](const ChainPlan &plan) -> const calc::ChainChoice & {
        const auto found = plan.choices.constFind(good);
        return found == plan.choices.cend() ? plain : *found;
    };
    const calc::ChainChoice &a = choiceOf(before);
    const calc::ChainChoice &b = choiceOf(now);
    switch (kind) {
    case Choice: {
        const auto all
            = [&good](const ChainPlan &plan) { return plan.stock.value(good).kind == calc::ChainStock::Kind::All; };
        return a.building != b.building || a.level != b.level || a.buff != b.buff || a.count != b.count
            || all(before) != all(now);
    }
    case Buff:
        return a.buffName != b.buffName || a.buffBy != b.buffBy || a.buffStart != b.buffStart
            || a.buffSeconds != b.buffSeconds;
    case Stock:
        // Stock taken as a whole is the mark of "Wahl", as ever; a change to it also takes out
        // an amount another copy may have written meanwhile, which would decide over the mark.
        return before.stock.value(good) != now.stock.value(good);
    default:
        return false;
    }
}

// The goods whose part of each kind differs between before and now, in the order of their
// names.
std::array<QStringList, KindCount> changedGoods(const ChainPlan &before, const ChainPlan &now)
{
    QSet<QString> candidates;
    for (const ChainPlan *plan : { &before, &now }) {
        for (auto it = plan->choices.cbegin(); it != plan->choices.cend(); ++it)
            candidates.insert(it.key());
        for (auto it = plan->stock.cbegin(); it != plan->stock.cend(); ++it)
            candidates.insert(it.key());
    }
    std::array<QStringList, KindCount> changed;
    for (const QString &good : std::as_const(candidates)) {
        for (const Kind kind : { Choice, Buff, Stock }) {
            if (partDiffers(kind, before, now, good))
                changed[kind].append(good);
        }
    }
    for (QStringList &goods : changed)
        goods.sort();
    return changed;
}

// Writes the entries of a kind of the changed goods as now has them.
void mergeGoods(
    IniFile &file, const std::vector<Entry> &entries, Kind kind, const QStringList &changed, const ChainPlan &now)
{
    if (changed.isEmpty())
        return;
    QHash<QString, QStringList> keysOf;
    qint64 last = 0;
    for (const Entry &entry : entries) {
        last = std::max(last, entry.number);
        const qsizetype separator = entry.value.indexOf(QLatin1Char(';'));
        keysOf[decoded(separator < 0 ? entry.value : entry.value.left(separator))].append(entry.key.toString());
    }
    for (const QString &good : std::as_const(changed)) {
        const std::optional<QString> text = entryOf(kind, now, good);
        QStringList keys = keysOf.value(good);
        if (text && keys.isEmpty())
            file.setValue(kSection, entryKey(kind, ++last), *text);
        else if (text)
            file.setValue(kSection, keys.takeFirst(), *text);
        for (const QString &key : std::as_const(keys))
            file.remove(kSection, key);
    }
}

} // namespace

PlanReading readPlan(const IniFile &file)
{
    PlanReading reading;
    ChainPlan &plan = reading.plan;
    const Section section = sectionOf(file);
    QSet<QString> goods;
    // The later parts, few as a rule, are put to the choices once all are read.
    QHash<QString, calc::ChainChoice> buffs;
    QHash<QString, calc::ChainStock> amounts;
    for (const Kind kind : { Choice, Buff, Stock }) {
        const std::vector<Entry> &entries = section.entries[kind];
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            GoodReading read;
            const std::optional<QString> good = readEntry(kind, entry->value, read);
            if (!good)
                continue;
            if (!goods.contains(*good)) {
                // The plan is full: this entry and those of its kind after it are not read.
                if (goods.size() >= kMaxPlanGoods) {
                    reading.entriesLeftOut += entries.cend() - entry;
                    break;
                }
                goods.insert(*good);
            }
            // The later of two entries of a good counts.
            switch (kind) {
            case Choice:
                if (*read.choice != calc::ChainChoice())
                    plan.choices.insert(*good, *read.choice);
                else
                    plan.choices.remove(*good);
                if (read.fromStock)
                    plan.stock.insert(*good, { calc::ChainStock::Kind::All });
                else
                    plan.stock.remove(*good);
                break;
            case Buff:
                buffs.insert(*good, *read.buff);
                break;
            default:
                amounts.insert(*good, *read.stock);
                break;
            }
        }
    }
    for (auto it = buffs.cbegin(); it != buffs.cend(); ++it) {
        calc::ChainChoice choice = plan.choices.value(it.key());
        choice.buffName = it->buffName;
        choice.buffBy = it->buffBy;
        choice.buffStart = it->buffStart;
        choice.buffSeconds = it->buffSeconds;
        if (choice != calc::ChainChoice())
            plan.choices.insert(it.key(), choice);
    }
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        plan.stock.insert(it.key(), *it);

    plan.perHour = section.perHour && readOnOff(section.perHour->toString());
    QList<PlanTarget> further;
    for (const Entry &entry : section.entries[Target]) {
        const std::optional<Fields> fields = fieldsOf(entry.value, 2, 2);
        if (!fields || further.size() >= kMaxPlanGoods)
            continue;
        const PlanTarget target{ decoded(fields->part[0]), decoded(fields->part[1]) };
        if (target.good.size() > calc::kMaxStoredLength || target.quantity.size() > calc::kMaxStoredLength)
            continue;
        further.append(target);
    }
    if (section.quantity || section.good || !further.isEmpty())
        plan.targets.append({ section.good ? decoded(*section.good) : QString(),
            section.quantity ? decoded(*section.quantity) : QString() });
    plan.targets.append(further);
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

    // The entries as the file has them now. A count of an earlier version goes once an entry
    // "Wahl" is written: the entries beyond it are left-overs that were never read, and each
    // entry counts on its own from now on.
    const Section section = sectionOf(file);
    const std::array<QStringList, KindCount> changed = changedGoods(before, now);
    if (section.count && !changed[Choice].isEmpty()) {
        QStringList leftOvers;
        file.forEachKey(kSection, [&](QStringView key, QStringView) {
            if (const std::optional<qint64> number = entryNumber(key, kPrefixes[Choice]);
                number && *number > *section.count)
                leftOvers.append(key.toString());
        });
        for (const QString &key : std::as_const(leftOvers))
            file.remove(kSection, key);
        file.remove(kSection, kCount);
    }
    for (const Kind kind : { Choice, Buff, Stock })
        mergeGoods(file, section.entries[kind], kind, changed[kind], now);

    // The targets after the first are one list: when it changed here, it is written anew.
    const QList<PlanTarget> furtherBefore = before.targets.mid(1);
    const QList<PlanTarget> furtherNow = now.targets.mid(1);
    if (furtherBefore != furtherNow) {
        for (const Entry &entry : section.entries[Target])
            file.remove(kSection, entry.key.toString());
        qint64 number = 1;
        for (const PlanTarget &target : furtherNow)
            file.setValue(kSection, entryKey(Target, ++number),
                encoded(target.good) + QLatin1Char(';') + encoded(target.quantity));
    }
}

} // namespace settings
