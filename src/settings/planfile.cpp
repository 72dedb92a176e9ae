/*
 * Turns a production plan into a text file a player can read, edit and pass on, and reads such a
 * file back. Writing goes from planFileText() through a QSaveFile. Reading goes from
 * readPlanFile(), which checks what the path leads to, into readPlanFileText(), which cuts the
 * bytes into lines, checks the version in the first and hands the others to a Reader that fills a
 * ChainPlan. Reading is strict: the first line that does not fit throws a Refusal, which
 * readPlanFileText() turns into a message with the line's number, and nothing of the plan is
 * returned. Callers see no exception from a refusal, only an error text.
 */
#include "settings/planfile.h"

#include "calc/calc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace settings {

namespace {

// With kVersionPrefix this is the start of the first line, and versionOf() compares it exactly,
// letter case included. A changed text here would make every plan file already written unreadable.
const QString kProgram = QStringLiteral("Velmar-Viridizoreriruzedi Produktionsplan");
const QString kVersionPrefix = QStringLiteral(", Version ");

// These keys and the words below are the format itself, shared by planFileText() and
// Reader::line(). The reader compares them without regard to letter case, so "ziel=" typed by hand
// works too.
const QString kMode = QStringLiteral("Modus");
const QString kTarget = QStringLiteral("Ziel");
const QString kChoice = QStringLiteral("Wahl");
const QString kBuff = QStringLiteral("Buff");
const QString kStock = QStringLiteral("Bestand");

const QString kQuantityMode = QStringLiteral("Menge");
const QString kPerHourMode = QStringLiteral("pro Stunde");
const QString kAll = QStringLiteral("alles");

// The "wer bufft" choices, by their number.
const std::array<QString, 3> kBuffBy
    = { QStringLiteral("selbst"), QStringLiteral("Freund"), QStringLiteral("Freund mit Premium") };

// Pieces on hand and seconds: far beyond any game, and a hundred times them still fits in
// 64 bits (a chain per hour counts hundredths).
constexpr qint64 kMaxLarge = 999'999'999'999'999;

// Numbers in messages are grouped as a German player writes them, whatever the system's language.
QLocale german()
{
    // With this locale 10000 reads "10.000" in a message.
    return QLocale(QLocale::German, QLocale::Germany);
}

bool breaksLine(QChar c)
{
    // Besides the control characters below U+0020, tab, CR and LF among them, this takes DEL, the
    // controls U+0080 to U+009F and the Unicode line and paragraph separators. readPlanFileText()
    // itself splits at LF only.
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029;
}

// A name as a field: only what would break the line or the field is encoded, so that the
// name stays readable.
QString encoded(const QString &name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Reader::fields() trims each field, so a blank at either end of a name would be lost if
        // it stood there as it is. Blanks inside a name stay readable.
        const bool atEdge = i == 0 || i == name.size() - 1;
        if (c == QLatin1Char('%') || c == QLatin1Char(';') || breaksLine(c) || (atEdge && c.isSpace())) {
            QString utf16(c);
            if (c.isHighSurrogate() && i + 1 < name.size())
                utf16 += name.at(++i);
            // Each UTF-8 byte becomes "%" and two hexadecimal digits: " A;B" is written
            // "%20A%3BB", and U+0085 gives "%C2%85". "%" itself becomes "%25", so that a name such
            // as "50%3B" comes back unchanged from Reader::name().
            for (const char byte : utf16.toUtf8())
                text += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            text += c;
        }
    }
    return text;
}

QString number(qint64 value)
{
    // Plain digits without grouping, unlike the numbers in messages.
    return QString::number(value);
}

// Refuses the text at a line.
class Refusal {
public:
    // Thrown to leave the reading of a text at once, from however deep. The text is put in last,
    // so that a "%1" quoted in it from the file is not taken for a place marker.
    Refusal(qsizetype line, QString text) : m_text(QStringLiteral("Zeile %1: %2").arg(line).arg(text)) { }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Reads the lines of a plan file after its first.
class Reader {
public:
    // The plan is filled in place and must outlive the Reader. After a Refusal it is half filled
    // and of no use, so the caller drops it.
    explicit Reader(ChainPlan &plan) : m_plan(plan) { }

    void line(qsizetype number, QStringView text);

private:
    [[noreturn]] void refuse(const QString &text) const { throw Refusal(m_line, text); }
    // The fields of the line's value: exactly count of them.
    QList<QStringView> fields(QStringView key, QStringView value, qsizetype count, const QString &form) const;
    QString name(QStringView field, const QString &what) const;
    // Not const like its neighbours: it also counts the good towards the limit.
    QString good(QStringView field);
    qint64 whole(QStringView field, const QString &what, qint64 lowest, qint64 highest) const;
    calc::ChainChoice &choiceOf(const QString &good);

    ChainPlan &m_plan;
    qsizetype m_line = 0;
    std::optional<qsizetype> m_modeLine;
    // For each kind of entry, the line on which a good had it, so that a repetition can be refused
    // with the number of the earlier line.
    QHash<QString, qsizetype> m_choiceLines, m_buffLines, m_stockLines;
    // The different goods named so far by entries of any kind, targets included.
    QSet<QString> m_goods;
};

QList<QStringView> Reader::fields(QStringView key, QStringView value, qsizetype count, const QString &form) const
{
    // Empty parts are kept: "Mehl;" gives two, the second empty, which is how a missing quantity
    // or duration is told. The parts are views into the line's text and hold only while that line
    // is being read.
    QList<QStringView> parts;
    for (const QStringView part : value.tokenize(QLatin1Char(';')))
        parts.append(part.trimmed());
    if (parts.size() != count)
        refuse(QStringLiteral("Ein Eintrag \"%1\" hat die Form \"%1=%2\".").arg(key, form));
    return parts;
}

QString Reader::name(QStringView field, const QString &what) const
{
    // Decoding comes before the check, because percent signs can bring in bytes the line itself
    // did not have: "%FF" is plain ASCII in the file but no valid UTF-8 once decoded.
    const QByteArray bytes = QByteArray::fromPercentEncoding(field.toUtf8());
    if (!QByteArrayView(bytes).isValidUtf8())
        refuse(QStringLiteral("%1 ist kein gültiger UTF-8-Text.").arg(what));
    QString text = QString::fromUtf8(bytes);
    // The length is that of the decoded name in UTF-16 units, so encoding a character does not use
    // up more of it.
    if (text.size() > calc::kMaxStoredLength)
        refuse(QStringLiteral("%1 ist länger als %2 Zeichen.").arg(what).arg(calc::kMaxStoredLength));
    return text;
}

QString Reader::good(QStringView field)
{
    QString text = name(field, QStringLiteral("Der Name der Ware"));
    if (text.isEmpty())
        refuse(QStringLiteral("Der Eintrag nennt keine Ware."));
    // A good already known passes even when the plan is full; only one more new good is refused.
    if (!m_goods.contains(text)) {
        if (m_goods.size() >= kMaxPlanGoods)
            refuse(QStringLiteral("Der Plan nennt mehr als %1 Waren.").arg(german().toString(qint64(kMaxPlanGoods))));
        m_goods.insert(text);
    }
    return text;
}

qint64 Reader::whole(QStringView field, const QString &what, qint64 lowest, qint64 highest) const
{
    // Digits, with the dots a German player puts between groups of three.
    const QString digits = calc::withoutThousandsSeparators(field);
    qint64 value = 0;
    bool valid = !digits.isEmpty() && digits.size() <= 18;
    // Only "0" to "9" count. QChar::isDigit() would also accept digits of other scripts, for which
    // the subtraction below gives no digit value.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            valid = false;
            break;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    // Both ends of the range are allowed. The message quotes the field as it was typed, and all
    // four texts go in with one call, so that a "%1" in the field stays as it is.
    if (!valid || value < lowest || value > highest) {
        const QLocale locale = german();
        refuse(QStringLiteral("%1 \"%2\" ist keine ganze Zahl von %3 bis %4.")
                   .arg(what, field.toString(), locale.toString(lowest), locale.toString(highest)));
    }
    return value;
}

calc::ChainChoice &Reader::choiceOf(const QString &good)
{
    // Creates the choice with its defaults when the good has none yet. "Wahl" and "Buff" lines
    // thus fill different members of one choice, whichever comes first. The reference holds only
    // until another good is inserted into the hash.
    return m_plan.choices[good];
}

void Reader::line(qsizetype number, QStringView text)
{
    // Set before anything can fail, since refuse() and once() take the line number from here.
    m_line = number;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;
    // The first "=" ends the key. encoded() leaves "=" in names alone, so later ones belong to the
    // value.
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        refuse(QStringLiteral("Die Zeile hat nicht die Form \"Eintrag=Werte\"."));
    const QStringView key = trimmed.left(equals).trimmed();
    const QStringView value = trimmed.sliced(equals + 1).trimmed();
    // A second entry of the same kind for a good is refused, where the settings file lets the
    // later one count: in a file edited by hand it is more likely a slip. The good is noted with
    // its line for the next check.
    const auto once = [this](QHash<QString, qsizetype> &lines, const QString &good, const QString &what) {
        if (const auto found = lines.constFind(good); found != lines.constEnd())
            refuse(
                QStringLiteral("Die Ware %1 hat schon %2 (Zeile %3).").arg(calc::quotedName(good), what).arg(*found));
        lines.insert(good, m_line);
    };

    if (key.compare(kMode, Qt::CaseInsensitive) == 0) {
        if (m_modeLine)
            refuse(QStringLiteral("Der Modus steht schon in Zeile %1.").arg(*m_modeLine));
        // Without a mode line the plan keeps the default of ChainPlan, a plan by quantity.
        m_modeLine = m_line;
        if (value.compare(kQuantityMode, Qt::CaseInsensitive) == 0)
            m_plan.perHour = false;
        else if (value.compare(kPerHourMode, Qt::CaseInsensitive) == 0)
            m_plan.perHour = true;
        else
            refuse(QStringLiteral("Der Modus ist \"%1\" oder \"%2\".").arg(kQuantityMode, kPerHourMode));
    } else if (key.compare(kTarget, Qt::CaseInsensitive) == 0) {
        // Targets keep the order of their lines, and the first of them is the one the page shows.
        // The same good may stand in several, so their number has a limit of its own beside that
        // of the goods.
        const QList<QStringView> parts = fields(key, value, 2, QStringLiteral("Ware;Menge"));
        if (m_plan.targets.size() >= kMaxPlanGoods)
            refuse(QStringLiteral("Der Plan hat mehr als %1 Ziele.").arg(german().toString(qint64(kMaxPlanGoods))));
        // A target is kept as the player left it, also without good or quantity.
        PlanTarget target{ name(parts.at(0), QStringLiteral("Der Name der Ware")),
            name(parts.at(1), QStringLiteral("Die Menge")) };
        // Called only to count the good towards the limit; its name is already in target. An empty
        // name must not get there, as good() refuses it.
        if (!target.good.isEmpty())
            good(parts.at(0));
        m_plan.targets.append(std::move(target));
    } else if (key.compare(kChoice, Qt::CaseInsensitive) == 0) {
        const QList<QStringView> parts = fields(key, value, 5, QStringLiteral("Ware;Gebäude;Stufe;Buff;Anzahl"));
        const QString good = this->good(parts.at(0));
        once(m_choiceLines, good, QStringLiteral("eine Wahl"));
        calc::ChainChoice &choice = choiceOf(good);
        choice.building = name(parts.at(1), QStringLiteral("Der Name des Gebäudes"));
        // The upper bound is the largest qint32, so the cast loses nothing.
        choice.level = qint32(whole(parts.at(2), QStringLiteral("Die Stufe"), 0, std::numeric_limits<qint32>::max()));
        choice.buff = qint32(whole(parts.at(3), QStringLiteral("Der Buff"), 1, calc::kChainMaxBuff));
        choice.count = qint32(whole(parts.at(4), QStringLiteral("Die Anzahl"), 1, calc::kChainMaxCount));
    } else if (key.compare(kBuff, Qt::CaseInsensitive) == 0) {
        const QList<QStringView> parts = fields(key, value, 5, QStringLiteral("Ware;Buff;wer bufft;Beginn;Dauer"));
        const QString good = this->good(parts.at(0));
        once(m_buffLines, good, QStringLiteral("einen Buff"));
        calc::ChainChoice &choice = choiceOf(good);
        choice.buffName = name(parts.at(1), QStringLiteral("Der Name des Buffs"));
        const auto by = std::find_if(kBuffBy.cbegin(), kBuffBy.cend(),
            [&parts](const QString &text) { return parts.at(2).compare(text, Qt::CaseInsensitive) == 0; });
        if (by == kBuffBy.cend())
            refuse(
                QStringLiteral("Wer bufft, ist \"%1\", \"%2\" oder \"%3\".").arg(kBuffBy[0], kBuffBy[1], kBuffBy[2]));
        // The position in kBuffBy is the stored number: "Freund" gives 1.
        choice.buffBy = qint32(by - kBuffBy.cbegin());
        // An empty duration below means a buff that lasts, which is not the same as a duration of
        // 0.
        choice.buffStart = whole(parts.at(3), QStringLiteral("Der Beginn"), 0, kMaxLarge);
        if (parts.at(4).isEmpty())
            choice.buffSeconds.reset();
        else
            choice.buffSeconds = whole(parts.at(4), QStringLiteral("Die Dauer"), 0, kMaxLarge);
    } else if (key.compare(kStock, Qt::CaseInsensitive) == 0) {
        const QList<QStringView> parts = fields(key, value, 2, QStringLiteral("Ware;Menge oder alles"));
        const QString good = this->good(parts.at(0));
        once(m_stockLines, good, QStringLiteral("einen Bestand"));
        if (parts.at(1).compare(kAll, Qt::CaseInsensitive) == 0)
            m_plan.stock.insert(good, { calc::ChainStock::Kind::All });
        else
            m_plan.stock.insert(good,
                { calc::ChainStock::Kind::Amount, whole(parts.at(1), QStringLiteral("Der Bestand"), 0, kMaxLarge) });
    } else {
        // Unknown keys are refused here, while the settings file passes over them. An entry added
        // to the format therefore needs a higher kPlanFileVersion, so that an older program names
        // the version as the reason.
        refuse(QStringLiteral("Einen Eintrag \"%1\" kennt dieses Programm nicht.").arg(key.toString()));
    }
}

// The version a first line names; none when the line is no plan file's first line.
std::optional<qint64> versionOf(QStringView line)
{
    if (!line.startsWith(kProgram) || !line.sliced(kProgram.size()).startsWith(kVersionPrefix))
        return std::nullopt;
    // Blanks around the number are allowed, a sign is not. With at most nine digits the conversion
    // cannot overflow; a longer number makes the line no plan's first line.
    const QStringView digits = line.sliced(kProgram.size() + kVersionPrefix.size()).trimmed();
    if (digits.isEmpty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return digits.toLongLong();
}

} // namespace

QByteArray planFileText(const ChainPlan &plan)
{
    QStringList lines{ kProgram + kVersionPrefix + QString::number(kPlanFileVersion) };
    lines.append(kMode + QLatin1Char('=') + (plan.perHour ? kPerHourMode : kQuantityMode));
    for (const PlanTarget &target : plan.targets)
        lines.append(kTarget + QLatin1Char('=') + encoded(target.good) + QLatin1Char(';') + encoded(target.quantity));

    // Good by good, in the order of their names, so that a plan reads the same each time.
    QStringList goods = plan.choices.keys();
    // Goods with stock but no choice are added. One that has both must come only once, or its
    // lines would be written twice and the Reader would refuse the file.
    for (auto it = plan.stock.cbegin(); it != plan.stock.cend(); ++it) {
        if (!plan.choices.contains(it.key()))
            goods.append(it.key());
    }
    // The order of a QHash is not fixed, so the keys come in any order before this.
    std::sort(goods.begin(), goods.end());
    const calc::ChainChoice plain;
    for (const QString &good : std::as_const(goods)) {
        // value() gives the defaults for a good that has only stock, so neither of the two lines
        // below is written for it. A "Wahl" line looks like "Wahl=Mehl;Mühle;3;2;5" for level 3,
        // buff 2 and 5 buildings.
        const calc::ChainChoice choice = plan.choices.value(good);
        if (choice.building != plain.building || choice.level != plain.level || choice.buff != plain.buff
            || choice.count != plain.count)
            lines.append(kChoice + QLatin1Char('=')
                + QStringList{ encoded(good), encoded(choice.building), number(choice.level), number(choice.buff),
                    number(choice.count) }
                      .join(QLatin1Char(';')));
        if (!choice.buffName.isEmpty() || choice.buffBy != plain.buffBy || choice.buffStart != plain.buffStart
            || choice.buffSeconds) {
            // Keeps the index within kBuffBy: -1 becomes 0 and 5 becomes 2. A buff without a
            // duration ends in an empty field, as in "Buff=Mehl;Fest;Freund;60;", which the Reader
            // needs to count five.
            const qint32 by = std::clamp<qint32>(choice.buffBy, 0, qint32(kBuffBy.size()) - 1);
            lines.append(kBuff + QLatin1Char('=')
                + QStringList{ encoded(good), encoded(choice.buffName), kBuffBy[size_t(by)], number(choice.buffStart),
                    choice.buffSeconds ? number(*choice.buffSeconds) : QString() }
                      .join(QLatin1Char(';')));
        }
        // An amount of 0 is written too, since it is a stock the player entered.
        const calc::ChainStock stock = plan.stock.value(good);
        if (stock.kind == calc::ChainStock::Kind::All)
            lines.append(kStock + QLatin1Char('=') + encoded(good) + QLatin1Char(';') + kAll);
        else if (stock.kind == calc::ChainStock::Kind::Amount)
            lines.append(kStock + QLatin1Char('=') + encoded(good) + QLatin1Char(';') + number(stock.amount));
    }
    // CR LF: every editor on every system shows the lines as lines.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

PlanFileReading readPlanFileText(const QByteArray &text)
{
    PlanFileReading reading;
    if (text.size() > kMaxPlanFileSize) {
        reading.error = QStringLiteral("Die Datei ist größer als %1 MB und damit kein Plan.")
                            .arg(kMaxPlanFileSize / (1024 * 1024));
        return reading;
    }
    // A view into text, so nothing is copied until a line is decoded. Some editors put a UTF-8
    // byte order mark in front, which would keep the first line from matching; the length 3 leaves
    // out the array's closing zero.
    QByteArrayView body(text);
    static constexpr char bom[] = "\xEF\xBB\xBF";
    if (body.startsWith(QByteArrayView(bom, 3)))
        body = body.sliced(3);

    ChainPlan plan;
    Reader reader(plan);
    qsizetype number = 0;
    qsizetype start = 0;
    try {
        while (start < body.size()) {
            // Every line counts, blank lines and comments too, so that the number in a message is
            // the one an editor shows.
            ++number;
            // Splitting bytes is sound in UTF-8, where the value of LF never occurs inside a
            // longer character. For "a\r\nb" the first round takes bytes 0 to 1, cuts the CR and
            // goes on at 3; the second finds no LF and takes the rest.
            qsizetype end = body.indexOf('\n', start);
            const qsizetype next = end < 0 ? body.size() : end + 1;
            if (end < 0)
                end = body.size();
            QByteArrayView bytes = body.sliced(start, end - start);
            // Moved on before the line is looked at, because the first line leaves the round by
            // continue.
            start = next;
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            if (!bytes.isValidUtf8())
                throw Refusal(number, QStringLiteral("Die Zeile ist kein gültiger UTF-8-Text."));
            const QString line = QString::fromUtf8(bytes);
            if (number == 1) {
                const std::optional<qint64> version = versionOf(line);
                // A blank line or comment before this line is refused as well: the first line
                // alone tells whether the file is a plan.
                if (!version || *version < 1)
                    throw Refusal(number, QStringLiteral("Die Datei ist kein Plan von Velmar-Viridizoreriruzedi."));
                if (*version > kPlanFileVersion)
                    throw Refusal(number,
                        QStringLiteral("Der Plan hat die Version %1, die eine neuere Version des Programms "
                                       "geschrieben hat. Dieses Programm liest Pläne bis Version %2.")
                            .arg(*version)
                            .arg(kPlanFileVersion));
                continue;
            }
            reader.line(number, line);
        }
        // The loop did not run once: the text was empty or held nothing but the byte order mark.
        if (number == 0)
            throw Refusal(1, QStringLiteral("Die Datei ist leer."));
    } catch (const Refusal &refusal) {
        // reading.plan is still empty here, so a refused file never gives part of a plan.
        reading.error = refusal.text();
        return reading;
    }
    // A good with nothing but its defaults is no choice.
    erase_if(plan.choices, [](const auto &entry) { return entry.value() == calc::ChainChoice(); });
    // Handed over only now that all lines have passed.
    reading.plan = std::move(plan);
    return reading;
}

PlanFileReading readPlanFile(const QString &path)
{
    // For messages only; the file is opened by the path as given.
    const QString shown = QDir::toNativeSeparators(path);
    PlanFileReading reading;
    const QFileInfo info(path);
    if (!info.exists()) {
        reading.error = QStringLiteral("Die Datei %1 gibt es nicht.").arg(shown);
        return reading;
    }
    // Only regular files: opening a pipe would wait for a writer for ever.
    if (!info.isFile()) {
        reading.error = QStringLiteral("%1 ist keine Datei.").arg(shown);
        return reading;
    }
    const auto tooLarge = [&] {
        reading.error = QStringLiteral("Die Datei %1 ist größer als %2 MB und damit kein Plan.")
                            .arg(shown)
                            .arg(kMaxPlanFileSize / (1024 * 1024));
        return reading;
    };
    if (info.size() > kMaxPlanFileSize)
        return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(shown);
        return reading;
    }
    // One byte more than allowed is asked for, so that a file that grew since its size was
    // checked, or reported a smaller one, is noticed without reading all of it.
    const QByteArray bytes = file.read(kMaxPlanFileSize + 1);
    // A failed read gives an empty or short array as well; without this check it would be reported
    // as an empty file or a faulty line.
    if (file.error() != QFileDevice::NoError) {
        reading.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(shown);
        return reading;
    }
    if (bytes.size() > kMaxPlanFileSize)
        return tooLarge();
    return readPlanFileText(bytes);
}

QString writePlanFile(const QString &path, const ChainPlan &plan)
{
    // Returned on every failure below; an empty string means the plan was written.
    const QString failure = QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path));
    // QSaveFile writes a file beside the target and renames it over the old one only once it
    // is complete.
    QSaveFile file(path);
    // Where no file can be created beside the target, open() then fails instead of writing into
    // the old file directly, which an interruption could leave half written.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return failure;
    const QByteArray bytes = planFileText(plan);
    // A short write, as on a full disk, counts as a failure. flush() brings out errors that the
    // buffer would otherwise hide until commit().
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return failure;
    }
    // Only this puts the new file in place; until it succeeds the old one stays as it was.
    if (!file.commit())
        return failure;
    return {};
}

} // namespace settings
