/*
 * Checks that settings survive a round trip through an INI file, and that a production chain plan
 * kept in section "Produktionskette" can be read, merged and written back. Most tests are tables
 * of exact bytes: a row gives a file text, IniFile::fromBytes parses it, the test changes or
 * queries it, and toBytes must give the stated result, so an unwanted change to a foreign line
 * shows up too. Tests of reading from and writing to disk work in a temporary folder of their own.
 * Plan tests go through settings::readPlan and settings::mergePlan and compare plans as sorted
 * text lines, in a short form or in full. No test leaves state for another, so their order is
 * free.
 */
#include "calc/failure.h"
#include "fileio.h"
#include "permissions.h"
#include "settings/inifile.h"
#include "settings/plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using settings::ChainPlan;
using settings::IniFile;

namespace {

// Fallback handed to value(). It differs from every value the rows expect of a present key, so a
// result equal to it means that nothing was found, while an empty string still means a key with an
// empty value.
const QString missing = QStringLiteral("<fehlt>");

// Replaces the content of the file at path, or creates it, and returns false when it can't be
// opened or not all bytes were taken. The file is closed when the function returns, so the code
// under test finds it complete.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The order matters: write() may run only on an open file. It returns -1 on an error, which
    // differs from any size and so gives false as well.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Names of everything in the folder, used to show that a write left nothing behind.
QStringList entries(const QString &folder)
{
    // Hidden entries and folders count too, so a left-over temporary file is noticed even if its
    // name starts with a dot. QDir sorts by name by default, which makes two such lists
    // comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The text of the Failure thrown by ini.write(path), or an empty string when nothing is thrown.
QString writeFailure(const IniFile &ini, const QString &path)
{
    try {
        ini.write(path);
    } catch (const Failure &failure) {
        return failure.text();
    }
    return QString();
}

// A plan from entries as the file has them ("Kohle;;0;2;1;0"); an entry "=1|20|Kohle" gives the
// mode, quantity and good.
ChainPlan planOf(const QStringList &entries)
{
    // The choices go through readPlan itself, so a test plan holds exactly what the program would
    // hold after reading those entries from a file.
    IniFile ini;
    // Stands for the quantity mode without a target. The two bars matter: they make the split
    // below give three parts even when no "=" entry is passed.
    QString target = QStringLiteral("0||");
    int number = 0;
    for (const QString &entry : entries) {
        // Entries with "=" take no number, so the others become Wahl1, Wahl2 and so on without a
        // gap. If there are several "=" entries, the last one counts.
        if (entry.startsWith(QLatin1Char('=')))
            target = entry.mid(1);
        else
            ini.setValue(QStringLiteral("Produktionskette"), QStringLiteral("Wahl%1").arg(++number), entry);
    }
    ChainPlan plan = settings::readPlan(ini).plan;
    // Empty parts are kept: "1||Kohle" gives "1", "" and "Kohle". An "=" entry therefore needs
    // both bars, since at() must not go beyond the end of the list.
    const QStringList parts = target.split(QLatin1Char('|'));
    plan.perHour = parts.at(0) == QLatin1String("1");
    // From here the target comes from the "=" entry alone, and an empty list means no target.
    plan.targets.clear();
    // The text has the quantity first, a PlanTarget the good. One of the two is enough for a
    // target: "=1||Kohle" gives the good Kohle with an empty quantity, which is how a row
    // expresses an emptied quantity field.
    if (!parts.at(1).isEmpty() || !parts.at(2).isEmpty())
        plan.targets.append({ parts.at(2), parts.at(1) });
    return plan;
}

// A plan as sorted lines "good;building;level;buff;count;from stock" and "=mode|quantity|good".
QStringList textOf(const ChainPlan &plan)
{
    // A good can stand in choices, in stock or in both, so the lines are made from the union of
    // the two key sets.
    QStringList goods = plan.choices.keys();
    for (auto it = plan.stock.cbegin(); it != plan.stock.cend(); ++it) {
        // Keeps a good that is in both maps from getting two lines.
        if (!plan.choices.contains(it.key()))
            goods.append(it.key());
    }
    goods.sort();
    QStringList lines;
    for (const QString &good : std::as_const(goods)) {
        // For a good with stock alone, value() gives a default choice: no building, level 0, buff
        // 1, count 1. Baumstamm, wholly from stock, thus reads "Baumstamm;;0;1;1;1".
        const calc::ChainChoice choice = plan.choices.value(good);
        // The last field is 1 just when all of the good comes from stock. An amount on hand shows
        // as 0 here, and buffs by name don't show at all; tests of those use partsOf.
        lines.append(QStringLiteral("%1;%2;%3;%4;%5;%6")
                         .arg(good, choice.building)
                         .arg(choice.level)
                         .arg(choice.buff)
                         .arg(choice.count)
                         .arg(plan.stock.value(good).kind == calc::ChainStock::Kind::All ? 1 : 0));
    }
    // Shows the first target alone. value(0) on an empty list gives an empty target, so a plan
    // without one ends in "=0||" or "=1||".
    lines.append(QStringLiteral("=%1|%2|%3")
                     .arg(plan.perHour ? 1 : 0)
                     .arg(plan.targets.value(0).quantity, plan.targets.value(0).good));
    return lines;
}

// A plan in full as sorted lines "good|building;level;buff;count|buff;who;start;duration|stock",
// a part empty where it is at its default, then "Ziele=good:quantity,..." and the mode.
QStringList partsOf(const ChainPlan &plan)
{
    QStringList goods = plan.choices.keys();
    for (auto it = plan.stock.cbegin(); it != plan.stock.cend(); ++it) {
        if (!plan.choices.contains(it.key()))
            goods.append(it.key());
    }
    goods.sort();
    // The yardstick for "at its default". Comparing with a default-made choice keeps the default
    // values out of this function.
    const calc::ChainChoice plain;
    QStringList lines;
    for (const QString &good : std::as_const(goods)) {
        const calc::ChainChoice c = plan.choices.value(good);
        const calc::ChainStock stock = plan.stock.value(good);
        QString base;
        // The base part is all or nothing: one field that differs prints all four.
        // "Wahl1=Kohle;;0;2;1;0" differs in the buff alone and reads "Kohle|;0;2;1||".
        if (c.building != plain.building || c.level != plain.level || c.buff != plain.buff || c.count != plain.count)
            base = QStringLiteral("%1;%2;%3;%4").arg(c.building).arg(c.level).arg(c.buff).arg(c.count);
        QString buff;
        // buffSeconds is tested for being set, not for its value, so a duration of 0 would still
        // be shown. An unset one leaves the last field empty, as in "Zweifach;1;0;".
        if (!c.buffName.isEmpty() || c.buffBy != 0 || c.buffStart != 0 || c.buffSeconds)
            buff = QStringLiteral("%1;%2;%3;%4")
                       .arg(c.buffName)
                       .arg(c.buffBy)
                       .arg(c.buffStart)
                       .arg(c.buffSeconds ? QString::number(*c.buffSeconds) : QString());
        // Stays empty when nothing is recorded. An amount of 0 prints "0", so the two cases stay
        // distinct in the comparison.
        QString onHand;
        if (stock.kind == calc::ChainStock::Kind::All)
            onHand = QStringLiteral("alles");
        else if (stock.kind == calc::ChainStock::Kind::Amount)
            onHand = QString::number(stock.amount);
        lines.append(good + QLatin1Char('|') + base + QLatin1Char('|') + buff + QLatin1Char('|') + onHand);
    }
    // Unlike the goods, the targets keep their order, because it carries meaning: the first one is
    // stored under other keys than those after it.
    QStringList targets;
    for (const settings::PlanTarget &target : plan.targets)
        targets.append(target.good + QLatin1Char(':') + target.quantity);
    lines.append(QStringLiteral("Ziele=") + targets.join(QLatin1Char(',')));
    lines.append(plan.perHour ? QStringLiteral("pro Stunde") : QStringLiteral("Menge"));
    return lines;
}

// Works on its own copy of choice and returns it, so it can wrap a temporary or {} for a good that
// has nothing but a buff. Passing std::nullopt as seconds leaves the duration open.
calc::ChainChoice buffed(
    calc::ChainChoice choice, const QString &name, qint32 by, qint64 start, std::optional<qint64> seconds)
{
    choice.buffName = name;
    choice.buffBy = by;
    choice.buffStart = start;
    choice.buffSeconds = seconds;
    return choice;
}

// A stock of a fixed number of pieces. Even amount(0) is of kind Amount and so differs from a good
// without a stock entry.
calc::ChainStock amount(qint64 pieces)
{
    return { calc::ChainStock::Kind::Amount, pieces };
}

const calc::ChainStock kAll{ calc::ChainStock::Kind::All };

// Two targets that share goods, with choices, buffs of the database, stock amounts and all of
// a good from stock.
ChainPlan workshop()
{
    ChainPlan plan;
    // The first target is stored as Zielmenge and Ware, the other two as Ziel2 and Ziel3. "Brot;
    // frisch" contains the separator of the entries and so has to be encoded, and "2.500" has to
    // come back as typed, with its dot.
    plan.targets = { { QStringLiteral("Werkzeug"), QStringLiteral("20") },
        { QStringLiteral("Bier"), QStringLiteral("2.500") }, { QStringLiteral("Brot; frisch"), QStringLiteral("7") } };
    // The arguments are building, level, buff and count, so this becomes the entry
    // "Proviant;Proviantlager;3;2;4;0".
    plan.choices.insert(QStringLiteral("Proviant"), calc::ChainChoice(QStringLiteral("Proviantlager"), 3, 2, 4));
    // With the building alone given, level, buff and count stay at 0, 1 and 1. This good has a
    // choice, a buff and an amount, so it needs three entries in the file.
    plan.choices.insert(QStringLiteral("Kohle"),
        buffed(calc::ChainChoice(QString::fromUtf8("Köhlerei")), QStringLiteral("Zweifach"), 2, 600, 3600));
    // Everything but the buff is at its default, so this good must get a Buff entry and no Wahl
    // entry.
    plan.choices.insert(QStringLiteral("Mehl"), buffed({}, QStringLiteral("Dreifach"), 0, 0, std::nullopt));
    plan.stock.insert(QStringLiteral("Kohle"), amount(150));
    // This good stands in stock alone. Since "all" is stored as the mark of a Wahl entry, it gets
    // one although it has no choice.
    plan.stock.insert(QStringLiteral("Baumstamm"), kAll);
    // Zero pieces must survive as "Mehl;0" and must not vanish like a default.
    plan.stock.insert(QStringLiteral("Mehl"), amount(0));
    return plan;
}

} // namespace

// Lets addColumn and QFETCH carry whole plans, since row values pass through Qt's meta type
// system. The macro specializes a Qt template, so it has to stand at global scope and before its
// first use.
Q_DECLARE_METATYPE(settings::ChainPlan)

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot with the ending _data is not a test: it
    // fills the table for the slot of the same name, which then runs once for each row, so the two
    // names must stay in step.
    void lookup_data();
    void lookup();
    void encoding_data();
    void encoding();
    void setValue_data();
    void setValue();
    void strayBytes_data();
    void strayBytes();
    void remove_data();
    void remove();
    void forEachKey();
    void fromScratch();
    void readOnOff_data();
    void readOnOff();
    void readWithoutFile_data();
    void readWithoutFile();
    void writeFails_data();
    void writeFails();
    void writeReplacesFile();

    void planReading_data();
    void planReading();
    void planCut();
    void planMerge_data();
    void planMerge();
    void planParts_data();
    void planParts();
    void planPartsMerge_data();
    void planPartsMerge();
    void planPartsRoundTrip_data();
    void planPartsRoundTrip();
    void planForEarlierVersion();
};

// Each row asks a small file for one key. The column present is separate from the expected value
// because a key with nothing after "=" is there and must not give the fallback.
void TestSettings::lookup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    // The bytes C3 9C are "Ü" in UTF-8. The literal is broken after them because a hex escape
    // takes in every hex digit that follows, and the "be" of "bernehmen" would become part of it.
    // The same break recurs in the tables below.
    const QByteArray basic = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                             "bernehmen=1\r\n";
    QTest::newRow("exact spelling") << basic << "Schema"
                                    << "Style" << true << "Carbon";
    QTest::newRow("section in capitals") << basic << "SCHEMA"
                                         << "Style" << true << "Carbon";
    QTest::newRow("key in small letters") << basic << "Schema"
                                          << "style" << true << "Carbon";
    // Asks for "Ü" in capitals while the section is in small letters. This row and the next pin
    // that the comparison of names ignores case beyond ASCII as well.
    QTest::newRow("umlaut key in capitals")
        << basic << "produktionszeit" << QString::fromUtf8("ÜBERNEHMEN") << true << "1";
    QTest::newRow("umlaut key in small letters")
        << basic << "Produktionszeit" << QString::fromUtf8("übernehmen") << true << "1";
    QTest::newRow("missing key gives fallback") << basic << "Schema"
                                                << "Farbe" << false << missing;
    QTest::newRow("missing section gives fallback") << basic << "Fenster"
                                                    << "Style" << false << missing;
    // Style exists in the file, but in [Schema]. A lookup must not stray from the section it was
    // given.
    QTest::newRow("key of another section") << basic << "Produktionszeit"
                                            << "Style" << false << missing;

    // Blanks go in three places: inside the brackets, around the key and around the value.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Schema ]  \r\n  Style  =  Carbon  \r\n") << "Schema"
        << "Style" << true << "Carbon";
    // The line is split at its first "=", so "Formel=a=b+c" is the key Formel with the value
    // "a=b+c".
    QTest::newRow("value is everything after the first =") << QByteArray("[Rechner]\r\nFormel=a=b+c\r\n") << "Rechner"
                                                           << "Formel" << true << "a=b+c";
    QTest::newRow("empty value is present") << QByteArray("[Schema]\r\nStyle=\r\n") << "Schema"
                                            << "Style" << true << "";
    // "style" repeats "Style" because names ignore case. The first line decides, here and for
    // sections in the next row.
    QTest::newRow("first of a repeated key wins")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\nstyle=Hell\r\n") << "Schema"
        << "Style" << true << "Carbon";
    QTest::newRow("first of a repeated section wins")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n[schema]\r\nStyle=Hell\r\n") << "Schema"
        << "Style" << true << "Carbon";
    // Blocks of the same name are not joined: Farbe stands in the second block and is not found,
    // although the first has no such key.
    QTest::newRow("repeated section adds no keys")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n[Fenster]\r\n[SCHEMA]\r\nFarbe=rot\r\n") << "Schema"
        << "Farbe" << false << missing;
    // Without a header above it, a key belongs to no section, not to the one that follows.
    QTest::newRow("key before any section is in no section")
        << QByteArray("Style=Hell\r\n[Schema]\r\nBreite=3\r\n") << "Schema"
        << "Style" << false << missing;
    QTest::newRow("semicolon comment is no key") << QByteArray("[Schema]\r\n;Style=Hell\r\n") << "Schema"
                                                 << "Style" << false << missing;
    // The comment sign counts even after leading blanks.
    QTest::newRow("hash comment is no key") << QByteArray("[Schema]\r\n  # Style=Hell\r\n") << "Schema"
                                            << "Style" << false << missing;
    // "[Schema] alt" opens no section, so the Style below it belongs to none and the fallback
    // comes back.
    QTest::newRow("text after ] is no section header") << QByteArray("[Schema] alt\r\nStyle=Hell\r\n") << "Schema"
                                                       << "Style" << false << missing;
}

void TestSettings::lookup()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    const IniFile ini = IniFile::fromBytes(text);
    // contains() and value() are checked apart, so they must agree on what counts as present.
    QCOMPARE(ini.contains(section, key), present);
    QCOMPARE(ini.value(section, key, missing), expected);
}

// All rows use section [Produktionszeit], since the test looks the key up there and expects the
// written file to begin with it.
void TestSettings::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString uebernehmen = QString::fromUtf8("Übernehmen");
    QTest::newRow("utf-8") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                         "bernehmen=1\r\n")
                           << uebernehmen << "1";
    // EF BB BF is the byte order mark in UTF-8. Left in place it would stand before the "[" and
    // spoil the first header.
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF[Produktionszeit]\r\n\xC3\x9C"
                                                              "bernehmen=1\r\n")
                                                << uebernehmen << "1";
    // DC opens a two-byte sequence in UTF-8, and the "b" after it can't continue one. The line is
    // therefore no UTF-8 and is read as Windows-1252, where DC is "Ü".
    QTest::newRow("windows-1252") << QByteArray("[Produktionszeit]\r\n\xDC"
                                                "bernehmen=1\r\n")
                                  << uebernehmen << "1";
    // In Windows-1252, 84, 80 and 93 are the low quote, the euro sign and the high quote. Latin-1
    // has control characters there, so this row tells the two encodings apart.
    QTest::newRow("windows-1252 euro and quotes") << QByteArray("[Produktionszeit]\r\nPreis=\x84"
                                                                "5 \x80\x93\r\n")
                                                  << "Preis" << QString::fromUtf8("„5 €“");
    // The mark at the start does not force UTF-8 on the lines after it.
    QTest::newRow("windows-1252 with byte order mark") << QByteArray("\xEF\xBB\xBF[Produktionszeit]\r\n\xDC"
                                                                     "bernehmen=1\r\n")
                                                       << uebernehmen << "1";
    // The lone C3 at the end makes the whole line no UTF-8. Its valid pair C3 BC is then read as
    // two characters as well, so "ü" turns into "Ã¼" instead of one line mixing two encodings.
    QTest::newRow("utf-8 cut off at the end is windows-1252")
        << QByteArray("[Produktionszeit]\r\nName=M\xC3\xBChle \xC3") << "Name" << QString::fromUtf8("MÃ¼hle Ã");
    QTest::newRow("unix line ends") << QByteArray("[Produktionszeit]\n\xC3\x9C"
                                                  "bernehmen=1\n")
                                    << uebernehmen << "1";
    QTest::newRow("no line end after the last line") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                                   "bernehmen=1")
                                                     << uebernehmen << "1";
}

// Reads a value out of differently encoded bytes, then checks the way back by building the
// expected output from the input.
void TestSettings::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const IniFile ini = IniFile::fromBytes(bytes);
    QCOMPARE(ini.value(QStringLiteral("Produktionszeit"), key, missing), expected);

    // Whatever came in goes out without a byte order mark, every line as it was read: UTF-8
    // as UTF-8, anything else byte for byte. Read again, it says the same.
    const QByteArray written = ini.toBytes();
    // Shows at once that no byte order mark is left and that the first line ends in CR LF,
    // whatever the input had.
    QVERIFY(written.startsWith("[Produktionszeit]\r\n"));
    QByteArray body = bytes;
    while (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Bringing all line ends to LF first keeps the replacement below from turning an existing CR
    // LF into CR CR LF.
    body.replace("\r\n", "\n");
    // A last line without an end gets one when written.
    if (!body.endsWith('\n'))
        body += '\n';
    QCOMPARE(written, body.replace("\n", "\r\n"));
    QCOMPARE(IniFile::fromBytes(written).value(QStringLiteral("Produktionszeit"), key, missing), expected);
    // Writing is stable: what was written once reads and writes to the same bytes, so a file
    // doesn't drift from one save to the next.
    QCOMPARE(IniFile::fromBytes(written).toBytes(), written);
}

// Each row sets one value and states the whole file afterwards, so any other line that moved or
// changed fails the row.
void TestSettings::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Stray key before the first section, comments, an unknown section, odd spacing and
    // blank lines: all must come back exactly as they were.
    const QByteArray file = "; Einstellungen des Rechners\r\n"
                            "Version=3\r\n"
                            "\r\n"
                            "[Schema]\r\n"
                            "  STYLE = Carbon  \r\n"
                            "# Breite in Punkten\r\n"
                            "Breite = 12\r\n"
                            "\r\n"
                            "[Unbekannt]\r\n"
                            "irgendwas ohne Gleichheitszeichen\r\n"
                            "Farbe=blau\r\n"
                            "\r\n"
                            "[Leer]\r\n"
                            "; noch nichts\r\n"
                            "\r\n"
                            "[Produktionszeit]\r\n"
                            "\xC3\x9C"
                            "bernehmen=1\r\n";

    // The key keeps the file's spelling STYLE although the caller says Style, but the indent and
    // the blanks on that line go, as the line is written anew.
    QByteArray replaced = file;
    replaced.replace("  STYLE = Carbon  \r\n", "STYLE=Hell\r\n");
    QTest::newRow("replace keeps the key's spelling") << file << "schema"
                                                      << "Style"
                                                      << "Hell" << replaced;

    QByteArray umlaut = file;
    umlaut.replace("\xC3\x9C"
                   "bernehmen=1\r\n",
        "\xC3\x9C"
        "bernehmen=0\r\n");
    QTest::newRow("replace umlaut key given in capitals")
        << file << "Produktionszeit" << QString::fromUtf8("ÜBERNEHMEN") << "0" << umlaut;

    // A new key goes directly after the last key of its section and before the blank line that
    // separates it from the next.
    QByteArray added = file;
    added.replace("Breite = 12\r\n", "Breite = 12\r\nHoehe=7\r\n");
    QTest::newRow("new key after the section's last key") << file << "Schema"
                                                          << "Hoehe"
                                                          << "7" << added;

    // Without a key to follow, the new one goes after the comment and still before the blank line.
    QByteArray intoEmpty = file;
    intoEmpty.replace("; noch nichts\r\n", "; noch nichts\r\nA=1\r\n");
    QTest::newRow("new key in a section without keys") << file << "leer"
                                                       << "A"
                                                       << "1" << intoEmpty;

    QTest::newRow("new key in the last section") << file << "Produktionszeit"
                                                 << "Stufe"
                                                 << "4" << (file + "Stufe=4\r\n");
    // The new header takes the caller's spelling and is put at the end of the file, without a
    // blank line before it.
    QTest::newRow("missing section appended at the end") << file << "Fenster"
                                                         << "Links"
                                                         << "100" << (file + "[Fenster]\r\nLinks=100\r\n");
    // "Version=3" above the first header is in no section, so it stays and a section [Version] is
    // made for the new key.
    QTest::newRow("key before any section is not reused") << file << "Version"
                                                          << "Version"
                                                          << "4" << (file + "[Version]\r\nVersion=4\r\n");

    const QByteArray trailingBlanks = "[Schema]\r\nStyle=Carbon\r\n\r\n\r\n";
    QTest::newRow("new key before trailing blank lines")
        << trailingBlanks << "Schema"
        << "Breite"
        << "3" << QByteArray("[Schema]\r\nStyle=Carbon\r\nBreite=3\r\n\r\n\r\n");

    // The two Schema blocks differ in case. Changes go into the first one, the same that lookups
    // use, since a value written into the second would not be found again.
    const QByteArray twice = "[Schema]\r\nStyle=Carbon\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n";
    QTest::newRow("only the first of a repeated section changes")
        << twice << "Schema"
        << "Style"
        << "Hell" << QByteArray("[Schema]\r\nStyle=Hell\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n");
    QTest::newRow("new key goes into the first of a repeated section")
        << twice << "SCHEMA"
        << "Breite"
        << "2"
        << QByteArray("[Schema]\r\nStyle=Carbon\r\nBreite=2\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n");

    // Every line gets a CR LF, the ones not touched too.
    QTest::newRow("unix file comes back with windows line ends")
        << QByteArray("[Schema]\nStyle=Carbon\n; Ende\n") << "Schema"
        << "Style"
        << "Hell" << QByteArray("[Schema]\r\nStyle=Hell\r\n; Ende\r\n");
}

void TestSettings::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    IniFile ini = IniFile::fromBytes(before);
    ini.setValue(section, key, value);
    QCOMPARE(ini.toBytes(), after);
    // Reads back with the row's own spelling, which may differ from the one the file keeps.
    QCOMPARE(ini.value(section, key, missing), value);
}

void TestSettings::strayBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("valueBefore"); // of "Übernehmen" in "Produktionszeit"
    QTest::addColumn<QByteArray>("after"); // once it is set to 0

    // Each line is read on its own: a line that is no UTF-8 is read as Windows-1252 and
    // written back as it was, and it never changes how the other lines are read.
    QTest::newRow("comment with a stray byte") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                             "bernehmen=1\r\n; \xFF\r\n")
                                               << "1"
                                               << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                             "bernehmen=0\r\n; \xFF\r\n");
    // The bytes FC and FF in Titel are no UTF-8, yet the umlaut key in the other section is still
    // read as UTF-8, and the Titel line goes out with the bytes it had.
    QTest::newRow("stray byte in another section") << QByteArray("[Fenster]\r\nTitel=M\xFChle \xFF\r\n"
                                                                 "[Produktionszeit]\r\n\xC3\x9C"
                                                                 "bernehmen=1\r\n")
                                                   << "1"
                                                   << QByteArray("[Fenster]\r\nTitel=M\xFChle \xFF\r\n"
                                                                 "[Produktionszeit]\r\n\xC3\x9C"
                                                                 "bernehmen=0\r\n");
    // A key read as Windows-1252 is changed in its place and stays one key, now in UTF-8.
    QTest::newRow("windows-1252 key changed") << QByteArray("[Produktionszeit]\r\n\xDC"
                                                            "bernehmen=1\r\n; \xC3\x9C\r\n")
                                              << "1"
                                              << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                            "bernehmen=0\r\n; \xC3\x9C\r\n");
    // A byte order mark is dropped at the very start of a file. Further in it is part of its line
    // and must be written back, be it once or twice in a row.
    QTest::newRow("byte order mark inside the file") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                                   "bernehmen=1\r\n\xEF\xBB\xBF; \xFF\r\n"
                                                                   "\xEF\xBB\xBF\xEF\xBB\xBF; Ende\r\n")
                                                     << "1"
                                                     << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                                   "bernehmen=0\r\n\xEF\xBB\xBF; \xFF\r\n"
                                                                   "\xEF\xBB\xBF\xEF\xBB\xBF; Ende\r\n");
    // C4 before "n" is no UTF-8, and this line stands before the first section, so it shows that
    // the way the first line is read isn't carried over to the rest.
    QTest::newRow("utf-8 key beside a windows-1252 comment") << QByteArray("; \xC4nderungen\r\n[Produktionszeit]\r\n"
                                                                           "\xC3\x9C"
                                                                           "bernehmen=1\r\n")
                                                             << "1"
                                                             << QByteArray("; \xC4nderungen\r\n[Produktionszeit]\r\n"
                                                                           "\xC3\x9C"
                                                                           "bernehmen=0\r\n");
}

void TestSettings::strayBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, valueBefore);
    QFETCH(QByteArray, after);

    const QString section = QStringLiteral("Produktionszeit");
    const QString key = QString::fromUtf8("Übernehmen");
    IniFile ini = IniFile::fromBytes(before);
    QCOMPARE(ini.value(section, key, missing), valueBefore);
    // Before any change the output must equal the input, stray bytes included. Checked ahead of
    // setValue, it separates losses in reading and writing from those of a change.
    QCOMPARE(ini.toBytes(), before);
    ini.setValue(section, key, QStringLiteral("0"));
    QCOMPARE(ini.toBytes(), after);
    QCOMPARE(IniFile::fromBytes(after).value(section, key, missing), QStringLiteral("0"));
}

// Besides the result of the removal, each row states the file after B=9 is set. That shows the
// section is still in order after lines were taken out of it: the new key must land in the right
// place.
void TestSettings::remove_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("afterAdding"); // once key B=9 is set afterwards

    // B also stands in [Sonst], and that one must stay in each row that uses this file.
    const QByteArray file = "[Plan]\r\nA=1\r\nB=2\r\n; Ende\r\n\r\n[Sonst]\r\nB=3\r\n";
    QTest::newRow("key in the middle") << file << "b" << QByteArray("[Plan]\r\nA=1\r\n; Ende\r\n\r\n[Sonst]\r\nB=3\r\n")
                                       << QByteArray("[Plan]\r\nA=1\r\nB=9\r\n; Ende\r\n\r\n[Sonst]\r\nB=3\r\n");
    // Removing an unknown key changes nothing. B=2 is still there, so setting B replaces it in its
    // place instead of adding a line.
    QTest::newRow("missing key") << file << "C" << file
                                 << QByteArray("[Plan]\r\nA=1\r\nB=9\r\n; Ende\r\n\r\n[Sonst]\r\nB=3\r\n");
    // B=1 and b=2 are the same key. Were just the first removed, the second would take over as its
    // value.
    QTest::newRow("repeated key goes entirely")
        << QByteArray("[Plan]\r\nB=1\r\nA=1\r\nb=2\r\n") << "B" << QByteArray("[Plan]\r\nA=1\r\n")
        << QByteArray("[Plan]\r\nA=1\r\nB=9\r\n");
    // The empty section keeps its header and blank line, and a new key goes right below the
    // header.
    QTest::newRow("last key of a section") << QByteArray("[Plan]\r\nB=1\r\n\r\n") << "B" << QByteArray("[Plan]\r\n\r\n")
                                           << QByteArray("[Plan]\r\nB=9\r\n\r\n");
}

void TestSettings::remove()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, afterAdding);

    // Written in small letters although the files have [Plan], so the removal is checked for
    // ignoring case as well.
    const QString section = QStringLiteral("plan");
    IniFile ini = IniFile::fromBytes(before);
    ini.remove(section, key);
    QVERIFY(!ini.contains(section, key));
    QCOMPARE(ini.toBytes(), after);
    ini.setValue(section, QStringLiteral("B"), QStringLiteral("9"));
    QCOMPARE(ini.toBytes(), afterAdding);
    QCOMPARE(IniFile::fromBytes(afterAdding).value(section, QStringLiteral("b")), QStringLiteral("9"));
}

void TestSettings::forEachKey()
{
    // Of this text three lines count. "; A=0" is a comment, "ohne" has no "=", B is in another
    // section and C in a second block of the same one.
    const IniFile ini = IniFile::fromBytes(
        "[Plan]\r\n  Z = 1 \r\n; A=0\r\nA=2\r\nz=3\r\nohne\r\n[Sonst]\r\nB=4\r\n[PLAN]\r\nC=5\r\n");
    QStringList seen;
    // Key and value arrive as views, so the callback makes strings of its own before it keeps
    // them.
    ini.forEachKey(QStringLiteral("plan"), [&seen](QStringView key, QStringView value) {
        seen.append(key.toString() + QLatin1Char('=') + value.toString());
    });
    // Every key line of the first block of the section, repeated ones too.
    QCOMPARE(seen, (QStringList{ QStringLiteral("Z=1"), QStringLiteral("A=2"), QStringLiteral("z=3") }));
}

// Starts from an empty IniFile, as after a first start without a file: sections appear in the
// order of their first use, and the text is in UTF-8.
void TestSettings::fromScratch()
{
    IniFile ini;
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Carbon"));
    ini.setValue(QStringLiteral("Produktionszeit"), QString::fromUtf8("Übernehmen"), QStringLiteral("0"));
    QCOMPARE(ini.toBytes(),
        QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                   "bernehmen=0\r\n"));
}

// On means a whole number other than 0 that fits into 32 bits with sign, in decimal or after 0x. A
// zero and anything unreadable both give off, so a damaged entry can't switch something on.
void TestSettings::readOnOff_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");

    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("+3") << "+3" << true;
    QTest::newRow("-0") << "-0" << false;
    QTest::newRow("blanks around 7") << "  7 " << true;
    QTest::newRow("0x10") << "0x10" << true;
    QTest::newRow("0X1f") << "0X1f" << true;
    QTest::newRow("0x0") << "0x0" << false;
    QTest::newRow("0x alone") << "0x" << false;
    // Eight hex digits are taken as the 32 bits of an int: FFFFFFFF is -1, which is not 0 and
    // therefore on.
    QTest::newRow("0xFFFFFFFF is -1") << "0xFFFFFFFF" << true;
    // Needs a 33rd bit, so it is no valid number and counts as off. The next row has just as many
    // digits but the value 1: the value sets the limit, not the length.
    QTest::newRow("0x100000000 too big") << "0x100000000" << false;
    QTest::newRow("0x000000001 leading zeros") << "0x000000001" << true;
    // A sign goes with decimal numbers alone. Neither before nor after the 0x does it make a
    // number.
    QTest::newRow("sign before 0x") << "-0x10" << false;
    QTest::newRow("sign after 0x") << "0x-10" << false;
    QTest::newRow("0xg") << "0xg" << false;
    // The four rows from here stand on both edges of the 32-bit range: 2147483647 and -2147483648
    // are on, one step further is unreadable and so off.
    QTest::newRow("largest int") << "2147483647" << true;
    QTest::newRow("smallest int") << "-2147483648" << true;
    QTest::newRow("just above int") << "2147483648" << false;
    QTest::newRow("just below int") << "-2147483649" << false;
    QTest::newRow("99999999999") << "99999999999" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("1.5") << "1.5" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("blank after sign") << "- 1" << false;
    QTest::newRow("trailing letters") << "1a" << false;
    // U+0661 is a digit one by Unicode, and a check such as QChar::isDigit accepts it. Just the
    // digits 0 to 9 may count.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false;
}

void TestSettings::readOnOff()
{
    QFETCH(QString, value);
    QFETCH(bool, on);
    QCOMPARE(settings::readOnOff(value), on);
}

void TestSettings::readWithoutFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("unreadable file") << "unreadable";
}

// Whatever keeps the file from being read, IniFile::read must give empty settings and no
// exception, so that the fallbacks apply.
void TestSettings::readWithoutFile()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velmar.ini"));
    // A folder takes the place of the file: the path exists, but can't be read as one.
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("velmar.ini")));
    } else if (kind == QLatin1String("unreadable")) {
        // Where permissions don't stop the reader the file would be read after all, so the row is
        // skipped. QSKIP leaves the test function at once.
        if (!permissionsBind())
            QSKIP("root (or anyone on Windows) reads files regardless of their permissions");
        QVERIFY(writeBytes(path, "[Schema]\r\nStyle=Carbon\r\n"));
        // Write permission alone remains, so opening the file for reading fails.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    const IniFile ini = IniFile::read(path);
    QCOMPARE(ini.toBytes(), QByteArray());
    QCOMPARE(ini.value(QStringLiteral("Schema"), QStringLiteral("Style"), missing), missing);
}

void TestSettings::writeFails_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("folder is a file") << "parent is file";
    QTest::newRow("target is a folder") << "target is folder";
    QTest::newRow("read-only folder") << "read-only";
}

// Whatever the cause of the failure, write() must report it with the path, leave the old bytes as
// they were and add nothing to the folder.
void TestSettings::writeFails()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = "[Schema]\r\nStyle=Carbon\r\n";
    QString path;
    QString untouched; // a file whose bytes must still be `old` afterwards
    if (kind == QLatin1String("parent is file")) {
        untouched = dir.filePath(QStringLiteral("einstellungen"));
        QVERIFY(writeBytes(untouched, old));
        // The path leads through a regular file, so no folder exists in which anything could be
        // created.
        path = untouched + QStringLiteral("/velmar.ini");
    } else if (kind == QLatin1String("target is folder")) {
        path = dir.filePath(QStringLiteral("velmar.ini"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("velmar.ini")));
        // The file inside gives the folder content, so a write that cleared the way by removing
        // the folder would be noticed.
        untouched = path + QStringLiteral("/inhalt.txt");
        QVERIFY(writeBytes(untouched, old));
    } else {
        if (!permissionsBind())
            QSKIP("root (or anyone on Windows) writes into read-only folders regardless");
        path = dir.filePath(QStringLiteral("velmar.ini"));
        untouched = path;
        QVERIFY(writeBytes(path, old));
        // The file itself stays writable, but nothing can be created or renamed in the folder. A
        // write that goes through a temporary file fails here and must leave the old file alone.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Taken after the set-up and before the write, so the comparison at the end shows what write()
    // alone did.
    const QStringList entriesBefore = entries(dir.path());

    IniFile ini = IniFile::fromBytes(old);
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Hell"));
    // The message is only stored for now, because the permissions have to be restored before the
    // first check.
    const QString text = writeFailure(ini, path);

    // A failing QCOMPARE leaves the function at once, and QTemporaryDir could not empty a folder
    // that is still read-only. For the other two kinds this line changes nothing that matters.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(text, QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(readBytes(untouched), old);
    QCOMPARE(entries(dir.path()), entriesBefore);
}

// The good case on disk: read a file with LF line ends, change one key, add a section and write it
// back to the same path.
void TestSettings::writeReplacesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velmar.ini"));
    QVERIFY(writeBytes(path, "; vom Benutzer\n[Schema]\nStyle=Carbon\n"));

    IniFile ini = IniFile::read(path);
    QCOMPARE(ini.value(QStringLiteral("schema"), QStringLiteral("style")), QStringLiteral("Carbon"));
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Hell"));
    ini.setValue(QStringLiteral("Produktionszeit"), QString::fromUtf8("Übernehmen"), QStringLiteral("1"));
    ini.write(path);

    // The user's comment stays on top, all line ends are now CR LF, and the new section stands at
    // the end.
    QCOMPARE(readBytes(path),
        QByteArray("; vom Benutzer\r\n[Schema]\r\nStyle=Hell\r\n[Produktionszeit]\r\n\xC3\x9C"
                   "bernehmen=1\r\n"));
    // The temporary file was renamed over the old one; nothing else is left in the folder.
    QCOMPARE(entries(dir.path()), QStringList{ QStringLiteral("velmar.ini") });
    QCOMPARE(IniFile::read(path).value(QStringLiteral("PRODUKTIONSZEIT"), QString::fromUtf8("übernehmen")),
        QStringLiteral("1"));
}

// An entry has six fields: good, building, level, buff, count and a mark for "all from stock".
// Names are percent-encoded, as in "B%C3%A4ckerei". The rows cover older layouts, files cut short
// and entries out of form.
void TestSettings::planReading_data()
{
    QTest::addColumn<QByteArray>("section"); // the lines of section "Produktionskette"
    QTest::addColumn<QStringList>("expected");

    const QString noTarget = QStringLiteral("=0||");
    // As the program has written it up to now: the entries, then their count.
    QTest::newRow("with the count after the entries")
        << QByteArray("Wahl1=Brot;B%C3%A4ckerei;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nWahl3=Proviant;;0;3;4;0\r\n"
                      "Anzahl=3\r\nProStunde=1\r\n")
        << QStringList{ QString::fromUtf8("Brot;Bäckerei;2;1;1;0"), QStringLiteral("Mehl;;0;1;1;1"),
               QStringLiteral("Proviant;;0;3;4;0"), QStringLiteral("=1||") };
    // Anzahl=1 limits the entries by their number, so Wahl2 is dropped although it stands before
    // the count.
    QTest::newRow("entries beyond the count are left-overs")
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nAnzahl=1\r\n")
        << QStringList{ QStringLiteral("Brot;;2;1;1;0"), noTarget };
    // The position of the count in the file doesn't matter: Wahl2 stands after it, but its number
    // is within the 2.
    QTest::newRow("entries added after the count")
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nAnzahl=2\r\nWahl2=Mehl;;0;1;1;1\r\n")
        << QStringList{ QStringLiteral("Brot;;2;1;1;0"), QStringLiteral("Mehl;;0;1;1;1"), noTarget };
    // Cut anywhere, the complete entries stay.
    QTest::newRow("cut before the count")
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nWahl3=Proviant;Provi")
        << QStringList{ QStringLiteral("Brot;;2;1;1;0"), QStringLiteral("Mehl;;0;1;1;1"), noTarget };
    // Five fields are no entry, even though each of them is readable. Taking it would turn a
    // cut-off number into a plan.
    QTest::newRow("cut in the last field") << QByteArray("Wahl1=Brot;;2;1;1;0\r\nWahl2=Mehl;;0;1;12")
                                           << QStringList{ QStringLiteral("Brot;;2;1;1;0"), noTarget };
    // All six fields are there, but the last is empty and thus neither 0 nor 1, so the entry is
    // left out.
    QTest::newRow("cut after the last separator") << QByteArray("Wahl1=Brot;;2;1;1;0\r\nWahl2=Mehl;;0;1;1;")
                                                  << QStringList{ QStringLiteral("Brot;;2;1;1;0"), noTarget };
    QTest::newRow("cut without a line end")
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1")
        << QStringList{ QStringLiteral("Brot;;2;1;1;0"), QStringLiteral("Mehl;;0;1;1;1"), noTarget };
    // "Later" goes by the number, not by the place in the file: Wahl7 stands above Wahl2 and still
    // wins, hence buff 3. "wahl3" shows that the key ignores case.
    QTest::newRow("the later of two entries of a good")
        << QByteArray("Wahl7=Brot;;0;3;1;0\r\nWahl2=Brot;;0;2;1;0\r\nwahl3=Mehl;;0;1;2;0\r\n")
        << QStringList{ QStringLiteral("Brot;;0;3;1;0"), QStringLiteral("Mehl;;0;1;2;0"), noTarget };
    // What the database may lack is the page's business: the entry is taken as it is.
    QTest::newRow("building, level and buff taken as they are") << QByteArray(
        "Wahl1=Brot;Gibtsnicht;70;9;3;1\r\n") << QStringList{ QStringLiteral("Brot;Gibtsnicht;70;9;3;1"), noTarget };
    // Each line breaks one rule: level below 0, buff 0, count 0, count too large, mark 2, five
    // fields, no good, then keys with a leading zero, with number 0 and without a number. One bad
    // entry is skipped by itself.
    QTest::newRow("entries out of form") << QByteArray("Wahl1=Brot;;-1;1;1;0\r\nWahl2=Brot;;0;0;1;0\r\n"
                                                       "Wahl3=Brot;;0;1;0;0\r\nWahl4=Brot;;0;1;1000000;0\r\n"
                                                       "Wahl5=Brot;;0;1;1;2\r\nWahl6=Brot;;0;1;1\r\n"
                                                       "Wahl7=;;0;2;1;0\r\nWahl08=Brot;;0;2;1;0\r\n"
                                                       "Wahl0=Brot;;0;2;1;0\r\nWahl=Brot;;0;2;1;0\r\n")
                                         << QStringList{ noTarget };
    // "%20" and "%3B" become a blank and a semicolon. The quantity stays text, so it comes back as
    // "20".
    QTest::newRow("the target") << QByteArray("Zielmenge=20\r\nWare=Proviant%20%3Balt\r\nProStunde=0\r\n")
                                << QStringList{ QStringLiteral("=0|20|Proviant ;alt") };
}

void TestSettings::planReading()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    const IniFile ini = IniFile::fromBytes("[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\n" + section);
    const settings::PlanReading reading = settings::readPlan(ini);
    QCOMPARE(textOf(reading.plan), expected);
    // Counts what was dropped because of the limit on goods. Entries out of form don't add to it,
    // as their row expects 0 too.
    QCOMPARE(reading.entriesLeftOut, 0);
}

void TestSettings::planCut()
{
    // More goods than anyone plans: the first ones in the order of the entries are taken.
    const qsizetype goods = settings::kMaxPlanGoods + 5;
    QByteArray text = "[Produktionskette]\r\n";
    // Written from the highest number down, so file order and number order are opposites. A reader
    // that went by file order would take "Gut 6" and up and lose "Gut 1".
    for (qsizetype i = goods; i >= 1; --i)
        text += "Wahl" + QByteArray::number(i) + "=Gut%20" + QByteArray::number(i) + ";;0;2;1;0\r\n";
    const settings::PlanReading reading = settings::readPlan(IniFile::fromBytes(text));
    QCOMPARE(reading.plan.choices.size(), settings::kMaxPlanGoods);
    QCOMPARE(reading.entriesLeftOut, 5);
    QVERIFY(reading.plan.choices.contains(QStringLiteral("Gut 1")));
    // The last good within the limit and the first one beyond it are checked, which catches a
    // limit that is off by one.
    QVERIFY(reading.plan.choices.contains(QStringLiteral("Gut %1").arg(settings::kMaxPlanGoods)));
    QVERIFY(!reading.plan.choices.contains(QStringLiteral("Gut %1").arg(settings::kMaxPlanGoods + 1)));
}

// A merge compares this instance's plan at its start with the one at its close and writes just the
// difference into the file as it is then. What another instance wrote in between stays unless this
// one changed the same thing.
void TestSettings::planMerge_data()
{
    QTest::addColumn<QByteArray>("file"); // as it is at the close, maybe written by another instance
    QTest::addColumn<QStringList>("before"); // this instance's plan at its start
    QTest::addColumn<QStringList>("now"); // and at its close
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\n";
    // The other instance gave coal a buff and closed; this one set the count of iron ore.
    QTest::newRow("another instance's entry stays")
        << head + "Wahl1=Kohle;;0;2;1;0\r\n"
        << QStringList() << QStringList{ QStringLiteral("Eisenerz;;0;1;7;0") }
        << head + "Wahl1=Kohle;;0;2;1;0\r\nWahl2=Eisenerz;;0;1;7;0\r\n";
    // Kohle is the same in before and now, so the file's buff 3 stays although this instance still
    // knows 2. Eisenerz is unknown here and stays. Holz is new and gets the next free number, 3.
    QTest::newRow("goods not changed here stay as the file has them")
        << head + "Wahl1=Kohle;;0;3;1;0\r\nWahl2=Eisenerz;;0;1;7;0\r\n"
        << QStringList{ QStringLiteral("Kohle;;0;2;1;0") }
        << QStringList{ QStringLiteral("Kohle;;0;2;1;0"), QStringLiteral("Holz;;0;1;1;1") }
        << head + "Wahl1=Kohle;;0;3;1;0\r\nWahl2=Eisenerz;;0;1;7;0\r\nWahl3=Holz;;0;1;1;1\r\n";
    QTest::newRow("a good changed in both: the last close wins")
        << head + "Wahl1=Kohle;;0;2;1;0\r\n"
        << QStringList() << QStringList{ QStringLiteral("Kohle;;0;1;3;0") } << head + "Wahl1=Kohle;;0;1;3;0\r\n";
    // Kohle is in before but no longer in now, so its entry goes. Eisenerz keeps the number 2: the
    // gap is not closed.
    QTest::newRow("a good back at its defaults goes")
        << head + "Wahl1=Kohle;;0;2;1;0\r\nWahl2=Eisenerz;;0;1;7;0\r\n"
        << QStringList{ QStringLiteral("Kohle;;0;2;1;0"), QStringLiteral("Eisenerz;;0;1;7;0") }
        << QStringList{ QStringLiteral("Eisenerz;;0;1;7;0") } << head + "Wahl2=Eisenerz;;0;1;7;0\r\n";
    // The new entry takes the place of the first, Wahl1, and Wahl4 has to go: with its higher
    // number it would win at the next reading and undo the change.
    QTest::newRow("two entries of a changed good become one")
        << head + "Wahl1=Kohle;;0;2;1;0\r\nWahl4=Kohle;;0;3;1;0\r\n"
        << QStringList{ QStringLiteral("Kohle;;0;3;1;0") } << QStringList{ QStringLiteral("Kohle;;0;4;1;0") }
        << head + "Wahl1=Kohle;;0;4;1;0\r\n";
    // A file of an earlier version: its count and the left-overs beyond it go once this
    // instance writes an entry; until then it stays as it is.
    const QByteArray counted = head
        + "Wahl1=Brot;Backstube;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nAnzahl=2\r\n"
          "Wahl3=Alt;;0;2;1;0\r\n\r\n[Neu]\r\nA=1\r\n";
    const QStringList plan{ QStringLiteral("Brot;Backstube;2;1;1;0"), QStringLiteral("Mehl;;0;1;1;1") };
    QTest::newRow("count of an earlier version, nothing changed") << counted << plan << plan << counted;
    // Wahl3=Alt lies beyond the count of 2, so the number 3 is free and Proviant takes it. Anzahl
    // has to go with the old Wahl3, otherwise the count of 2 would hide the new entry.
    QTest::newRow("count of an earlier version, a good added")
        << counted << plan << (QStringList(plan) << QStringLiteral("Proviant;;0;3;1;0"))
        << head
            + "Wahl1=Brot;Backstube;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nWahl3=Proviant;;0;3;1;0\r\n\r\n[Neu]\r\nA=1\r\n";
    QTest::newRow("the target and the mode")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n") << QStringList()
        << QStringList{ QStringLiteral("=1|20|Proviant alt") }
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\nProStunde=1\r\nZielmenge=20\r\n"
                      "Ware=Proviant%20alt\r\n");
    // An empty quantity removes its key instead of leaving "Zielmenge=" behind. Mode and good
    // didn't change and stay.
    QTest::newRow("the target emptied") << head + "ProStunde=1\r\nZielmenge=20\r\nWare=Kohle\r\n"
                                        << QStringList{ QStringLiteral("=1|20|Kohle") }
                                        << QStringList{ QStringLiteral("=1||Kohle") }
                                        << head + "ProStunde=1\r\nWare=Kohle\r\n";
}

void TestSettings::planMerge()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, before);
    QFETCH(QStringList, now);
    QFETCH(QByteArray, expected);
    IniFile ini = IniFile::fromBytes(file);
    // mergePlan changes ini in place and leaves the writing to disk to its caller.
    settings::mergePlan(ini, planOf(before), planOf(now));
    QCOMPARE(ini.toBytes(), expected);
}

// Covers the entries beside Wahl: Buff with good, name, who, start and duration, Bestand with good
// and amount, and Ziel with good and quantity. Each kind is numbered on its own, and the good ties
// them together.
void TestSettings::planParts_data()
{
    QTest::addColumn<QByteArray>("section"); // the lines of section "Produktionskette"
    QTest::addColumn<QStringList>("expected");

    const QString noTarget = QStringLiteral("Ziele=");
    const QString quantity = QStringLiteral("Menge");
    QTest::newRow("buff of the database")
        << QByteArray("Buff1=Kohle;Zweifach;2;600;3600\r\n")
        << QStringList{ QStringLiteral("Kohle||Zweifach;2;600;3600|"), noTarget, quantity };
    // The duration may be missing altogether. That reads like an empty fifth field: a buff without
    // an end.
    QTest::newRow("buff lasting, four fields") << QByteArray(
        "Buff4=Kohle;Zweifach;1;0\r\n") << QStringList{ QStringLiteral("Kohle||Zweifach;1;0;|"), noTarget, quantity };
    // The buff stands before the choice of the same good, and both end up in one plan entry, so
    // neither may overwrite the other.
    QTest::newRow("buff beside the choice")
        << QByteArray("Buff1=Kohle;Zweifach;0;0;\r\nWahl1=Kohle;K%C3%B6hlerei;2;1;1;0\r\n")
        << QStringList{ QString::fromUtf8("Kohle|Köhlerei;2;1;1|Zweifach;0;0;|"), noTarget, quantity };
    QTest::newRow("stock amount") << QByteArray("Bestand1=Kohle;150\r\nBestand2=Holz;0\r\n")
                                  << QStringList{ QStringLiteral("Holz|||0"), QStringLiteral("Kohle|||150"), noTarget,
                                         quantity };
    // Kohle has the mark for all and an amount of 150, and the amount wins. Holz has the mark
    // alone and reads "alles". The choice parts stay empty, as they are at their defaults.
    QTest::newRow("the amount decides over the mark")
        << QByteArray("Wahl1=Kohle;;0;1;1;1\r\nBestand1=Kohle;150\r\nWahl2=Holz;;0;1;1;1\r\n")
        << QStringList{ QStringLiteral("Holz|||alles"), QStringLiteral("Kohle|||150"), noTarget, quantity };
    QTest::newRow("all as an amount entry")
        << QByteArray("Bestand1=Kohle;alles\r\nBestand2=Holz;ALLES\r\n")
        << QStringList{ QStringLiteral("Holz|||alles"), QStringLiteral("Kohle|||alles"), noTarget, quantity };
    // As with the choices, the number decides: Bestand7 and Buff9 win although they stand first.
    QTest::newRow("the later of two entries of a good")
        << QByteArray("Bestand7=Kohle;7\r\nBestand2=Kohle;2\r\nBuff9=Kohle;B;0;9;\r\nBuff1=Kohle;A;0;1;\r\n")
        << QStringList{ QStringLiteral("Kohle||B;0;9;|7"), noTarget, quantity };
    // Zielmenge and Ware form the first target. The others follow by number, so Ziel2 comes before
    // Ziel3 despite the order in the file.
    QTest::newRow("targets after the first")
        << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel3=Brot%3B%20frisch;7\r\nZiel2=Bier;2.500\r\n"
                      "ProStunde=1\r\n")
        << QStringList{ QStringLiteral("Ziele=Werkzeug:20,Bier:2.500,Brot; frisch:7"), QStringLiteral("pro Stunde") };
    // An empty first target is put in front, so that Bier stays a further target. "Ziel5=;" is an
    // empty but complete one and is kept, while the missing numbers 3 and 4 add nothing.
    QTest::newRow("further targets without the first")
        << QByteArray("Ziel2=Bier;5\r\nZiel5=;\r\n") << QStringList{ QStringLiteral("Ziele=:,Bier:5,:"), quantity };
    // Each line breaks one rule, for instance who above 2, a negative start or duration, a wrong
    // number of fields, no good, an amount with a thousands dot, a number too large or a key such
    // as Bestand07. None of them may leave a trace in the plan.
    QTest::newRow("entries out of form") << QByteArray(
        "Buff1=Kohle;Zweifach;3;0;\r\nBuff2=Kohle;Zweifach;0;-1;\r\nBuff3=Kohle;Zweifach;0;0;-5\r\n"
        "Buff4=;Zweifach;0;0;\r\nBuff5=Kohle;Zweifach;0;0;1;1\r\nBuff6=Kohle;Zweifach;0\r\n"
        "Buff7=Kohle;Zweifach;0;1000000000000000;\r\nBestand1=Kohle;-1\r\nBestand2=Kohle;1.500\r\n"
        "Bestand3=Kohle;1000000000000000\r\nBestand4=Kohle;1;2\r\nBestand5=Kohle\r\n"
        "Bestand6=;5\r\nBestand7=Kohle;\r\nBestand07=Kohle;5\r\nZiel2=Bier\r\n"
        "Ziel3=Bier;5;6\r\nZiel0=Bier;5\r\nZielx=Bier;5\r\n")
                                         << QStringList{ noTarget, quantity };
    // Cut anywhere, the complete entries stay.
    QTest::newRow("cut in a buff") << QByteArray("Wahl1=Kohle;;0;2;1;0\r\nBestand1=Kohle;5\r\nBuff1=Kohle;Zwei")
                                   << QStringList{ QStringLiteral("Kohle|;0;2;1||5"), noTarget, quantity };
    QTest::newRow("cut in a stock amount entry")
        << QByteArray("Buff1=Kohle;Zweifach;0;0;\r\nBestand1=Kohle")
        << QStringList{ QStringLiteral("Kohle||Zweifach;0;0;|"), noTarget, quantity };
    // "Br" has no separator, so it is no target, and the two complete ones before it stay.
    QTest::newRow("cut in a target") << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel2=Bier;5\r\nZiel3=Br")
                                     << QStringList{ QStringLiteral("Ziele=Werkzeug:20,Bier:5"), quantity };
}

void TestSettings::planParts()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    const IniFile ini = IniFile::fromBytes("[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\n" + section);
    const settings::PlanReading reading = settings::readPlan(ini);
    QCOMPARE(partsOf(reading.plan), expected);
    QCOMPARE(reading.entriesLeftOut, 0);
}

// Merges as above, but for plans with buffs, amounts and several targets. Each row also states
// what the next start reads, because the same bytes can mean something else once a mark and an
// amount meet.
void TestSettings::planPartsMerge_data()
{
    QTest::addColumn<QByteArray>("file"); // the section as it is at the close, maybe written by another copy
    QTest::addColumn<ChainPlan>("before"); // this copy's plan at its start
    QTest::addColumn<ChainPlan>("now"); // and at its close
    QTest::addColumn<QByteArray>("expected"); // the section written
    QTest::addColumn<QStringList>("read"); // and what the next start reads from it

    const QString noTarget = QStringLiteral("Ziele=");
    const QString quantity = QStringLiteral("Menge");
    ChainPlan kohleBuff;
    kohleBuff.choices.insert(QStringLiteral("Kohle"), buffed({}, QStringLiteral("Zweifach"), 2, 600, 3600));
    ChainPlan kohle150;
    kohle150.stock.insert(QStringLiteral("Kohle"), amount(150));
    ChainPlan kohleAll;
    kohleAll.stock.insert(QStringLiteral("Kohle"), kAll);

    // The choice is otherwise at its defaults, so the buff gets its own entry and no Wahl entry
    // appears.
    QTest::newRow("a buff") << QByteArray() << ChainPlan() << kohleBuff
                            << QByteArray("Buff1=Kohle;Zweifach;2;600;3600\r\n")
                            << QStringList{ QStringLiteral("Kohle||Zweifach;2;600;3600|"), noTarget, quantity };
    QTest::newRow("a buff gone") << QByteArray("Buff1=Kohle;Zweifach;2;600;3600\r\nBuff2=Holz;A;0;0;\r\n") << kohleBuff
                                 << ChainPlan() << QByteArray("Buff2=Holz;A;0;0;\r\n")
                                 << QStringList{ QStringLiteral("Holz||A;0;0;|"), noTarget, quantity };
    QTest::newRow("an amount") << QByteArray() << ChainPlan() << kohle150 << QByteArray("Bestand1=Kohle;150\r\n")
                               << QStringList{ QStringLiteral("Kohle|||150"), noTarget, quantity };
    // The section header stays in the file even though nothing is left below it; the test puts it
    // in front of the expected text.
    QTest::newRow("an amount gone") << QByteArray("Bestand1=Kohle;150\r\n") << kohle150 << ChainPlan() << QByteArray()
                                    << QStringList{ noTarget, quantity };
    QTest::newRow("all, as ever the mark of the choice")
        << QByteArray() << ChainPlan() << kohleAll << QByteArray("Wahl1=Kohle;;0;1;1;1\r\n")
        << QStringList{ QStringLiteral("Kohle|||alles"), noTarget, quantity };
    // Both entries concern the stock. Without the mark the choice is all default, so its Wahl
    // entry goes as a whole.
    QTest::newRow("an amount instead of all")
        << QByteArray("Wahl1=Kohle;;0;1;1;1\r\n") << kohleAll << kohle150 << QByteArray("Bestand1=Kohle;150\r\n")
        << QStringList{ QStringLiteral("Kohle|||150"), noTarget, quantity };
    // The amount has to go here: left in place it would win over the new mark at the next reading.
    QTest::newRow("all instead of an amount")
        << QByteArray("Bestand1=Kohle;150\r\n") << kohle150 << kohleAll << QByteArray("Wahl1=Kohle;;0;1;1;1\r\n")
        << QStringList{ QStringLiteral("Kohle|||alles"), noTarget, quantity };
    // Two copies, each changing another part of the same good: both changes stay.
    QTest::newRow("two copies: one the buff, this one the amount")
        << QByteArray("Buff1=Kohle;Zweifach;2;600;3600\r\n") << ChainPlan() << kohle150
        << QByteArray("Buff1=Kohle;Zweifach;2;600;3600\r\nBestand1=Kohle;150\r\n")
        << QStringList{ QStringLiteral("Kohle||Zweifach;2;600;3600|150"), noTarget, quantity };
    ChainPlan kohleLevel;
    kohleLevel.choices.insert(QStringLiteral("Kohle"), calc::ChainChoice(QStringLiteral("Meiler"), 4));
    // This copy knows of no stock, so its entry carries the mark 0, and the other copy's amount of
    // 150 stays beside it.
    QTest::newRow("two copies: one the amount, this one the building")
        << QByteArray("Bestand1=Kohle;150\r\n") << ChainPlan() << kohleLevel
        << QByteArray("Bestand1=Kohle;150\r\nWahl1=Kohle;Meiler;4;1;1;0\r\n")
        << QStringList{ QStringLiteral("Kohle|Meiler;4;1;1||150"), noTarget, quantity };
    // The same part changed in both: the last close wins.
    QTest::newRow("two copies: one an amount, this one all")
        << QByteArray("Bestand1=Kohle;150\r\n") << ChainPlan() << kohleAll << QByteArray("Wahl1=Kohle;;0;1;1;1\r\n")
        << QStringList{ QStringLiteral("Kohle|||alles"), noTarget, quantity };
    // The mark of the other copy stays in the file, since this copy's choice did not change. The
    // amount wins when read, so this copy's 150 still holds.
    QTest::newRow("two copies: one all, this one an amount")
        << QByteArray("Wahl1=Kohle;;0;1;1;1\r\n") << ChainPlan() << kohle150
        << QByteArray("Wahl1=Kohle;;0;1;1;1\r\nBestand1=Kohle;150\r\n")
        << QStringList{ QStringLiteral("Kohle|||150"), noTarget, quantity };

    ChainPlan oneTarget;
    oneTarget.targets = { { QStringLiteral("Werkzeug"), QStringLiteral("20") } };
    ChainPlan twoTargets = oneTarget;
    twoTargets.targets.append({ QStringLiteral("Bier"), QStringLiteral("5") });
    ChainPlan threeTargets = twoTargets;
    threeTargets.targets.append({ QStringLiteral("Brot; frisch"), QStringLiteral("2.500") });
    // The first target didn't change, so its two keys stay and the new ones get the numbers 2 and
    // 3.
    QTest::newRow("targets added") << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\n") << oneTarget << threeTargets
                                   << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel2=Bier;5\r\n"
                                                 "Ziel3=Brot%3B%20frisch;2.500\r\n")
                                   << QStringList{ QStringLiteral("Ziele=Werkzeug:20,Bier:5,Brot; frisch:2.500"),
                                          quantity };
    ChainPlan firstGone;
    firstGone.targets = { { QStringLiteral("Bier"), QStringLiteral("5") } };
    // Bier moves up from second to first place, so it changes keys from Ziel2 to Zielmenge and
    // Ware. Ziel2 and Ziel3 must both go, or Bier would be there twice and Brot would come back.
    QTest::newRow("the first target taken out")
        << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel2=Bier;5\r\nZiel3=Brot;7\r\n") << threeTargets << firstGone
        << QByteArray("Zielmenge=5\r\nWare=Bier\r\n") << QStringList{ QStringLiteral("Ziele=Bier:5"), quantity };
    QTest::newRow("targets of another copy stay")
        << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel2=Bier;5\r\n") << oneTarget << ([&] {
               // Same targets as before and one new amount: as the targets didn't change here, the
               // file's Ziel2 stays although this copy doesn't know it.
               ChainPlan plan = oneTarget;
               plan.stock.insert(QStringLiteral("Kohle"), amount(3));
               return plan;
           }())
        << QByteArray("Zielmenge=20\r\nWare=Werkzeug\r\nZiel2=Bier;5\r\nBestand1=Kohle;3\r\n")
        << QStringList{ QStringLiteral("Kohle|||3"), QStringLiteral("Ziele=Werkzeug:20,Bier:5"), quantity };
    // A count of an earlier version is for the choices only; it stays until one of them is
    // written, as before.
    QTest::newRow("count of an earlier version, an amount added")
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nAnzahl=1\r\nWahl2=Alt;;0;2;1;0\r\n") << ChainPlan() << kohle150
        << QByteArray("Wahl1=Brot;;2;1;1;0\r\nAnzahl=1\r\nWahl2=Alt;;0;2;1;0\r\nBestand1=Kohle;150\r\n")
        << QStringList{ QStringLiteral("Brot|;2;1;1||"), QStringLiteral("Kohle|||150"), noTarget, quantity };
}

void TestSettings::planPartsMerge()
{
    QFETCH(QByteArray, file);
    QFETCH(ChainPlan, before);
    QFETCH(ChainPlan, now);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, read);
    const QByteArray head = "[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\n";
    IniFile ini = IniFile::fromBytes(head + file);
    settings::mergePlan(ini, before, now);
    // The rows state the lines of the section alone, so the common head is put before them. It
    // also shows that [Schema] was left as it was.
    QCOMPARE(ini.toBytes(), head + expected);
    QCOMPARE(partsOf(settings::readPlan(ini).plan), read);
}

void TestSettings::planPartsRoundTrip_data()
{
    QTest::addColumn<ChainPlan>("plan");
    QTest::newRow("workshop") << workshop();
    ChainPlan perHour = workshop();
    perHour.perHour = true;
    QTest::newRow("per hour") << perHour;
    // The largest count, start, duration and amount must still be accepted when read. The buff
    // name contains the separator and a percent sign, the very characters the encoding itself
    // uses.
    ChainPlan limits;
    limits.choices.insert(QStringLiteral("Gut"),
        buffed(calc::ChainChoice(QStringLiteral("Werk"), 1, 5, calc::kChainMaxCount), QStringLiteral("Buff; 100%"), 2,
            settings::kMaxPlanNumber, settings::kMaxPlanNumber));
    limits.stock.insert(QStringLiteral("Gut"), amount(settings::kMaxPlanNumber));
    QTest::newRow("largest numbers") << limits;
    // Half-filled targets come back as typed: a wholly empty one, a quantity without a good and a
    // quantity that is no number.
    ChainPlan incomplete;
    incomplete.targets = { {}, { QString(), QStringLiteral("5") }, { QStringLiteral("Bier"), QStringLiteral("viel") } };
    QTest::newRow("targets as typed") << incomplete;
}

void TestSettings::planPartsRoundTrip()
{
    QFETCH(ChainPlan, plan);
    IniFile ini = IniFile::fromBytes("[Schema]\r\nStyle=Carbon\r\n");
    // Merging from an empty plan writes everything that isn't at its default.
    settings::mergePlan(ini, ChainPlan(), plan);
    // Goes through the bytes and a fresh IniFile, so nothing can survive merely in memory.
    const ChainPlan read = settings::readPlan(IniFile::fromBytes(ini.toBytes())).plan;
    // Comes before the full comparison because its lines show in the test output what differs,
    // while the check below just says that something does.
    QCOMPARE(partsOf(read), partsOf(plan));
    QVERIFY(read == plan);
    // Nothing changed since: nothing written.
    const QByteArray written = ini.toBytes();
    // The plan read is the start and the original the close. As they are equal, the merge must
    // find no difference and leave every byte alone.
    settings::mergePlan(ini, read, plan);
    QCOMPARE(ini.toBytes(), written);
}

void TestSettings::planForEarlierVersion()
{
    // A file written now reads in a version that knew only "Wahl" entries, the mode and the
    // first target, as far as that version knew the plan: its entries keep their six fields,
    // and everything else stands in keys it passes over.
    IniFile ini = IniFile::fromBytes("[Schema]\r\nStyle=Carbon\r\n");
    settings::mergePlan(ini, ChainPlan(), workshop());
    // Goods are numbered in order of their names. Mehl gets no Wahl entry, having just a buff and
    // an amount, and Kohle's mark is 0 although 150 pieces are on hand. The mode is at its
    // default, so ProStunde is not written.
    QCOMPARE(ini.toBytes(),
        QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionskette]\r\nZielmenge=20\r\nWare=Werkzeug\r\n"
                   "Wahl1=Baumstamm;;0;1;1;1\r\nWahl2=Kohle;K%C3%B6hlerei;0;1;1;0\r\n"
                   "Wahl3=Proviant;Proviantlager;3;2;4;0\r\nBuff1=Kohle;Zweifach;2;600;3600\r\n"
                   "Buff2=Mehl;Dreifach;0;0;\r\nBestand1=Kohle;150\r\nBestand2=Mehl;0\r\nZiel2=Bier;2.500\r\n"
                   "Ziel3=Brot%3B%20frisch;7\r\n"));
    // The names are collected first and removed afterwards, so the settings don't change while
    // forEachKey walks through them.
    QStringList keys;
    ini.forEachKey(QStringLiteral("Produktionskette"), [&keys](QStringView key, QStringView) {
        // Keeps the entries, the quantity and the good; all other keys of the section are listed
        // for removal.
        if (key.startsWith(QLatin1String("Wahl")) || key == QLatin1String("Zielmenge") || key == QLatin1String("Ware"))
            return;
        keys.append(key.toString());
    });
    for (const QString &key : std::as_const(keys))
        ini.remove(QStringLiteral("Produktionskette"), key);
    // What is left is what the earlier version read: its entries as it wrote them itself.
    QCOMPARE(textOf(settings::readPlan(ini).plan),
        (QStringList{ QStringLiteral("Baumstamm;;0;1;1;1"), QString::fromUtf8("Kohle;Köhlerei;0;1;1;0"),
            QStringLiteral("Proviant;Proviantlager;3;2;4;0"), QStringLiteral("=0|20|Werkzeug") }));
}

// Runs without a window system, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
