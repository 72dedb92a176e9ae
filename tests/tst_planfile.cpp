// Plans as files: what is written reads back as the same plan, a file edited by hand reads as
// a player would expect, and a file of a later version or with damaged content is refused with
// the line that is wrong.

#include "fileio.h"
#include "settings/inifile.h"
#include "settings/planfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using calc::ChainChoice;
using calc::ChainStock;
using settings::ChainPlan;
using settings::PlanFileReading;

// Checks the plan format in both directions with Qt Test, first on text in memory and then on real
// files in temporary folders. Rows built in a _data function reach the test of the same name
// through QFETCH, and the metatype declared here lets a ChainPlan travel as such a column. A
// reading carries an error text and an optional plan: a good one has an empty error and a plan, a
// refused one has an error and no plan. The plan from workshop() is the common reference, compared
// with its written text and with several hand-made spellings of it. The tests share only constants
// and helpers, so they don't depend on the order they run in.
Q_DECLARE_METATYPE(settings::ChainPlan)

namespace {

const QByteArray kFirstLine = "Velmar-Viridizoreriruzedi Produktionsplan, Version 1\r\n";

// Takes the choice by value and returns the changed copy, so a buff can be added inside an insert
// call. A duration of nullopt means none is given, which is not the same as 0 seconds.
ChainChoice buffed(ChainChoice choice, const QString &name, qint32 by, qint64 start, std::optional<qint64> seconds)
{
    choice.buffName = name;
    choice.buffBy = by;
    choice.buffStart = start;
    choice.buffSeconds = seconds;
    return choice;
}

ChainStock amount(qint64 pieces)
{
    return { ChainStock::Kind::Amount, pieces };
}

// Stock without a count, written as the word "alles" instead of a number.
const ChainStock kAll{ ChainStock::Kind::All };

// Two targets that share goods, with choices, a buff of the database that runs out and stock.
ChainPlan workshop()
{
    ChainPlan plan;
    // Quantities of targets are text, not numbers: "2.500" has to come back with its dot.
    plan.targets
        = { { QStringLiteral("Werkzeug"), QStringLiteral("20") }, { QStringLiteral("Bier"), QStringLiteral("2.500") } };
    // The numbers are level, buff and count, in the order of the fields in the file: this becomes
    // "Wahl=Proviant;Proviantlager;3;2;4".
    plan.choices.insert(QStringLiteral("Proviant"), ChainChoice(QStringLiteral("Proviantlager"), 3, 2, 4));
    // Only the building is chosen here; level, buff and count keep their defaults 0, 1 and 1. The
    // buff with its giver, start and duration goes to a "Buff" line of its own.
    plan.choices.insert(QStringLiteral("Kohle"),
        buffed(ChainChoice(QStringLiteral("Köhlerei")), QStringLiteral("Zweifach"), 2, 600, 3600));
    plan.stock.insert(QStringLiteral("Kohle"), amount(150));
    // A good with stock but no choice and no target, so stock has to be written for goods that
    // appear nowhere else.
    plan.stock.insert(QStringLiteral("Baumstamm"), kAll);
    return plan;
}

// Text for failure messages. A reading without a plan gets a placeholder, because an empty
// optional must not be dereferenced.
QString describe(const std::optional<ChainPlan> &plan)
{
    return plan ? QString::fromUtf8(settings::planFileText(*plan)) : QStringLiteral("<kein Plan>");
}

} // namespace

// Qt Test finds the tests as private slots and calls a slot ending in _data first to fill the rows
// of its partner. As the class with Q_OBJECT lives in a .cpp file, the generated moc file has to
// be included at the end.
class TestPlanFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void text();
    void handEdited_data();
    void handEdited();
    void refused_data();
    void refused();
    void tooManyGoods();
    void tooLarge();
    void settingsFileIsNoPlan();
    void folderWithUmlauts();
    void fileFailures();
};

void TestPlanFile::roundTrip_data()
{
    QTest::addColumn<ChainPlan>("plan");

    QTest::newRow("empty") << ChainPlan();
    QTest::newRow("workshop") << workshop();
    ChainPlan perHour = workshop();
    perHour.perHour = true;
    QTest::newRow("per hour") << perHour;

    ChainPlan names;
    // Each name holds something that could be mistaken for syntax or get lost: separators, a
    // percent sign, line ends, blanks at the edges that the reader trims when they stand plain, a
    // tab, a Unicode line separator and a character outside the basic plane. "%41" has to stay
    // these three characters and must not come back as "A".
    const QStringList awkward{ QStringLiteral("Bier; dunkel"), QStringLiteral("100% Saft"), QStringLiteral("Brot\nneu"),
        QStringLiteral(" Leer "), QStringLiteral("Met=süß"), QStringLiteral("# kein Kommentar"),
        QStringLiteral("Kräuter\tmischung"), QStringLiteral("Sternen\u2028staub"), QStringLiteral("Bier 🍺"),
        QStringLiteral("%41") };
    for (const QString &name : awkward) {
        names.targets.append({ name, QStringLiteral("1") });
        // The same name serves as good, building and buff, and also as target and stock, so each
        // kind of field has to encode and decode it.
        names.choices.insert(name, buffed(ChainChoice(name, 1, 1, 1), name, 0, 0, std::nullopt));
        names.stock.insert(name, amount(1));
    }
    QTest::newRow("names with separators and other characters") << names;

    ChainPlan asTyped;
    // Targets form a list that keeps order and repeats: Bier stands in it twice. A quantity that
    // is no number, an empty quantity and even an empty name are allowed here, while a "Wahl" line
    // without a good is refused.
    asTyped.targets = { { QStringLiteral("Bier"), QStringLiteral("viel") }, { QString(), QStringLiteral("5") },
        { QStringLiteral("Brot"), QString() }, { QStringLiteral("Bier"), QStringLiteral("1.000.000") } };
    QTest::newRow("targets as typed, incomplete and repeated ones too") << asTyped;

    ChainPlan buffs;
    // No duration here and a duration of 0 in the next line: the two must stay distinct after
    // reading.
    buffs.choices.insert(QStringLiteral("A"), buffed(ChainChoice(), QStringLiteral("Zweifach"), 0, 0, std::nullopt));
    buffs.choices.insert(QStringLiteral("B"), buffed(ChainChoice(), QStringLiteral("Dreifach"), 1, 7200, 0));
    // A buff without a name still has to keep its giver and duration, since the choice differs
    // from the defaults in these fields.
    buffs.choices.insert(QStringLiteral("C"), buffed(ChainChoice(QString(), 0, 3), QString(), 2, 0, 5400));
    // The latest start allowed; the numbers for buff and giver sit at the ends of their ranges as
    // well, 5 and 0.
    buffs.choices.insert(
        QStringLiteral("D"), buffed(ChainChoice(QString(), 0, 5), QString(), 0, 999'999'999'999'999, 1));
    QTest::newRow("buffs") << buffs;

    // Values exactly on the upper limits. The rows of refused_data go one further, with a name of
    // 1001 characters and a level of 2147483648, so together they pin down where each limit lies.
    ChainPlan limits;
    limits.choices.insert(
        QStringLiteral("Gut"), ChainChoice(QString(1000, QLatin1Char('x')), 2147483647, 5, calc::kChainMaxCount));
    limits.stock.insert(QStringLiteral("Gut"), amount(999'999'999'999'999));
    // Zero is the lower end of the range for stock and a valid entry, unlike an empty field.
    limits.stock.insert(QStringLiteral("Leer"), amount(0));
    QTest::newRow("largest numbers, longest name") << limits;
}

void TestPlanFile::roundTrip()
{
    QFETCH(ChainPlan, plan);
    const QByteArray text = settings::planFileText(plan);
    QVERIFY(text.startsWith(kFirstLine));
    const PlanFileReading reading = settings::readPlanFileText(text);
    // Compared before the plan, so that a failure shows the reader's own message first.
    QCOMPARE(reading.error, QString());
    // An empty optional is unequal to any plan, so a missing plan ends the test here and the
    // dereference below is never reached without one.
    QVERIFY2(reading.plan == plan, qPrintable(describe(reading.plan)));
    // Written again, the same text.
    QCOMPARE(settings::planFileText(*reading.plan), text);
}

void TestPlanFile::text()
{
    // What a player sees who opens the file: one line per item, names readable, goods in the
    // order of their names.
    ChainPlan plan = workshop();
    plan.choices.insert(QStringLiteral("Saft; frisch"), ChainChoice(QStringLiteral("Presse 100%")));
    // Targets come first and keep their order in the plan, Werkzeug before Bier. After them the
    // goods follow, each with its choice, buff and stock together. Only characters that would
    // disturb the reader are encoded: ";" becomes %3B and "%" becomes %25, while blanks and
    // umlauts stay readable.
    QCOMPARE(QString::fromUtf8(settings::planFileText(plan)),
        QStringLiteral("Velmar-Viridizoreriruzedi Produktionsplan, Version 1\r\n"
                       "Modus=Menge\r\n"
                       "Ziel=Werkzeug;20\r\n"
                       "Ziel=Bier;2.500\r\n"
                       "Bestand=Baumstamm;alles\r\n"
                       "Wahl=Kohle;Köhlerei;0;1;1\r\n"
                       "Buff=Kohle;Zweifach;Freund mit Premium;600;3600\r\n"
                       "Bestand=Kohle;150\r\n"
                       "Wahl=Proviant;Proviantlager;3;2;4\r\n"
                       "Wahl=Saft%3B frisch;Presse 100%25;0;1;1\r\n"));
}

void TestPlanFile::handEdited_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ChainPlan>("plan");

    // The buff of Kohle stands before its choice, and the stock of Kohle before that of Baumstamm.
    // The writer would order both the other way round, so the reader must not rely on the order of
    // entries.
    const QByteArray lines = "Modus=Menge\nZiel=Werkzeug;20\nZiel=Bier;2.500\nWahl=Proviant;Proviantlager;3;2;4\n"
                             "Buff=Kohle;Zweifach;Freund mit Premium;600;3600\nWahl=Kohle;Köhlerei;0;1;1\n"
                             "Bestand=Kohle;150\nBestand=Baumstamm;alles\n";
    // The replacement works on a copy, as kFirstLine is shared and const.
    QTest::newRow("line feeds only") << QByteArray(kFirstLine).replace("\r\n", "\n") + lines << workshop();
    QTest::newRow("CR LF and a byte order mark")
        << "\xEF\xBB\xBF" + kFirstLine + QByteArray(lines).replace("\n", "\r\n") << workshop();
    // chopped(1) drops the last line feed, so the final entry ends with the file.
    QTest::newRow("no line end at the end") << kFirstLine + lines.chopped(1) << workshop();
    // Keys and fixed words are read in any case, "WAHL" and "ALLES" included, and blanks around
    // keys and fields are dropped. One line ends in CR LF among plain line feeds. The duration
    // "3.600" is read as 3600.
    QTest::newRow("comments, blank lines, blanks around fields") << kFirstLine
            + "# Werkstatt für Werkzeug und Bier\n\n  Modus = menge \nZiel= Werkzeug ; 20\n  # zweites Ziel\n"
              "ziel=Bier;2.500\nWAHL = Proviant ; Proviantlager;3; 2 ;4\n"
              "Buff=Kohle;Zweifach;freund mit premium;600;3.600\r\nWahl=Kohle;Köhlerei;0;1;1\n"
              "Bestand=Kohle ;150\nBestand=Baumstamm;ALLES\n\n" << workshop();
    // Encoding is accepted even where the writer wouldn't use it: %C3%B6 are the two UTF-8 bytes
    // of "ö", and %4B%6F%68%6C%65 spells plain "Kohle".
    QTest::newRow("names encoded throughout, as in the settings file") << kFirstLine
            + "Ziel=Werkzeug;20\nZiel=Bier;2.500\nWahl=Proviant;Proviantlager;3;2;4\n"
              "Buff=Kohle;Zweifach;Freund mit Premium;600;3600\nWahl=Kohle;K%C3%B6hlerei;0;1;1\n"
              "Bestand=%4B%6F%68%6C%65;150\nBestand=Baumstamm;alles\n" << workshop();
    ChainPlan perHour;
    perHour.perHour = true;
    QTest::newRow("per hour") << kFirstLine + "Modus=pro Stunde\n" << perHour;
    QTest::newRow("only the first line") << kFirstLine << ChainPlan();
    // Both lines spell out the defaults: no building, level 0, buff 1, count 1, and a buff without
    // name, given by "selbst" at 0 with no duration. Brot must therefore not appear among the
    // choices, or the plan would differ from an empty one.
    QTest::newRow("a choice of the defaults is none") << kFirstLine + "Wahl=Brot;;0;1;1\nBuff=Brot;;selbst;0;\n"
                                                      << ChainPlan();
    ChainPlan stockDots;
    stockDots.stock.insert(QStringLiteral("Kohle"), amount(1500));
    // Stock is a number, so "1.500" becomes 1500, whereas the quantity of a target would keep its
    // dot.
    QTest::newRow("stock with a thousands dot") << kFirstLine + "Bestand=Kohle;1.500\n" << stockDots;
}

// Compares plans only. Several spellings lead to the same plan, so the text can't be expected to
// come back unchanged as in roundTrip.
void TestPlanFile::handEdited()
{
    QFETCH(QByteArray, text);
    QFETCH(ChainPlan, plan);
    const PlanFileReading reading = settings::readPlanFileText(text);
    QCOMPARE(reading.error, QString());
    QVERIFY2(reading.plan == plan, qPrintable(describe(reading.plan)));
}

// The messages are compared word for word, line number included, so a change to the wording in the
// reader needs the same change here.
void TestPlanFile::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << QByteArray() << "Zeile 1: Die Datei ist leer.";
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << "Zeile 1: Die Datei ist leer.";
    QTest::newRow("other text") << QByteArray("Einkaufsliste\nBier\n")
                                << "Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi.";
    // Comments are allowed only after the first line, which has to identify the file by itself.
    QTest::newRow("comment before the first line")
        << "# mein Plan\n" + kFirstLine << "Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi.";
    QTest::newRow("version 0") << QByteArray("Velmar-Viridizoreriruzedi Produktionsplan, Version 0\n")
                               << "Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi.";
    QTest::newRow("version no number") << QByteArray("Velmar-Viridizoreriruzedi Produktionsplan, Version zwei\n")
                                       << "Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi.";
    // A higher version gets its own message instead of "kein Plan". The unknown key "Neu" on the
    // next line must not be reported, as the version decides before any entry is looked at.
    QTest::newRow("newer version")
        << QByteArray("Velmar-Viridizoreriruzedi Produktionsplan, Version 2\nNeu=1\n")
        << "Zeile 1: Der Plan hat die Version 2, die eine neuere Version des Programms geschrieben hat. Dieses "
           "Programm liest Pläne bis Version 1.";
    QTest::newRow("no UTF-8") << kFirstLine + "Ziel=Bier;5\nZiel=K\xF6hle;5\n"
                              << "Zeile 3: Die Zeile ist kein gültiger UTF-8-Text.";
    // The line itself is plain ASCII and passes the check for UTF-8; the fault appears only once
    // %F6 is decoded, hence the different message.
    QTest::newRow("encoded name no UTF-8") << kFirstLine + "Ziel=K%F6hle;5\n"
                                           << "Zeile 2: Der Name der Ware ist kein gültiger UTF-8-Text.";
    QTest::newRow("no key") << kFirstLine + "\n# gut\nBier;5\n"
                            << "Zeile 4: Die Zeile hat nicht die Form \"Eintrag=Werte\".";
    QTest::newRow("unknown key") << kFirstLine + "Ziel=Bier;5\nZiele=Brot;5\n"
                                 << "Zeile 3: Einen Eintrag \"Ziele\" kennt dieses Programm nicht.";
    QTest::newRow("mode unknown") << kFirstLine + "Modus=schnell\n"
                                  << "Zeile 2: Der Modus ist \"Menge\" oder \"pro Stunde\".";
    QTest::newRow("mode twice") << kFirstLine + "Modus=Menge\nModus=pro Stunde\n"
                                << "Zeile 3: Der Modus steht schon in Zeile 2.";
    QTest::newRow("target without quantity field") << kFirstLine + "Ziel=Bier\n"
                                                   << "Zeile 2: Ein Eintrag \"Ziel\" hat die Form \"Ziel=Ware;Menge\".";
    // The settings file puts a sixth field for stock at the end of a choice. A plan file takes
    // exactly five, so a line copied from there is refused and not cut short.
    QTest::newRow("choice with the stock field of the settings file")
        << kFirstLine + "Wahl=Brot;Backstube;2;1;1;0\n"
        << "Zeile 2: Ein Eintrag \"Wahl\" hat die Form \"Wahl=Ware;Gebäude;Stufe;Buff;Anzahl\".";
    QTest::newRow("choice without good") << kFirstLine + "Wahl=;Backstube;2;1;1\n"
                                         << "Zeile 2: Der Eintrag nennt keine Ware.";
    QTest::newRow("level negative") << kFirstLine + "Wahl=Brot;Backstube;-1;1;1\n"
                                    << "Zeile 2: Die Stufe \"-1\" ist keine ganze Zahl von 0 bis 2.147.483.647.";
    // One more than the largest 32-bit signed number, so it must be caught and not wrap round to a
    // negative level.
    QTest::newRow("level too large") << kFirstLine + "Wahl=Brot;Backstube;2147483648;1;1\n"
                                     << "Zeile 2: Die Stufe \"2147483648\" ist keine ganze Zahl von 0 bis "
                                        "2.147.483.647.";
    QTest::newRow("buff 6") << kFirstLine + "Wahl=Brot;Backstube;2;6;1\n"
                            << "Zeile 2: Der Buff \"6\" ist keine ganze Zahl von 1 bis 5.";
    QTest::newRow("no buildings") << kFirstLine + "Wahl=Brot;Backstube;2;1;0\n"
                                  << "Zeile 2: Die Anzahl \"0\" ist keine ganze Zahl von 1 bis 999.999.";
    // Dots may group thousands, but a comma is no part of a whole number.
    QTest::newRow("fraction") << kFirstLine + "Wahl=Brot;Backstube;2,5;1;1\n"
                              << "Zeile 2: Die Stufe \"2,5\" ist keine ganze Zahl von 0 bis 2.147.483.647.";
    QTest::newRow("choice twice") << kFirstLine + "Wahl=Brot;Backstube;2;1;1\n\nWahl=Brot;Bäckerei;1;1;1\n"
                                  << "Zeile 4: Die Ware 'Brot' hat schon eine Wahl (Zeile 2).";
    QTest::newRow("who buffs unknown") << kFirstLine + "Buff=Brot;Zweifach;Nachbar;0;\n"
                                       << "Zeile 2: Wer bufft, ist \"selbst\", \"Freund\" oder \"Freund mit "
                                          "Premium\".";
    QTest::newRow("buff start negative") << kFirstLine + "Buff=Brot;Zweifach;selbst;-5;\n"
                                         << "Zeile 2: Der Beginn \"-5\" ist keine ganze Zahl von 0 bis "
                                            "999.999.999.999.999.";
    // 10 to the power of 15, one above the largest value allowed.
    QTest::newRow("buff duration too large")
        << kFirstLine + "Buff=Brot;Zweifach;selbst;0;1000000000000000\n"
        << "Zeile 2: Die Dauer \"1000000000000000\" ist keine ganze Zahl von 0 bis 999.999.999.999.999.";
    QTest::newRow("buff twice") << kFirstLine + "Buff=Brot;Zweifach;selbst;0;\nBuff=Brot;Dreifach;selbst;0;\n"
                                << "Zeile 3: Die Ware 'Brot' hat schon einen Buff (Zeile 2).";
    QTest::newRow("stock word unknown") << kFirstLine + "Bestand=Kohle;genug\n"
                                        << "Zeile 2: Der Bestand \"genug\" ist keine ganze Zahl von 0 bis "
                                           "999.999.999.999.999.";
    // An empty stock is a fault and not 0, whereas the duration of a buff may be left empty.
    QTest::newRow("stock empty") << kFirstLine + "Bestand=Kohle;\n"
                                 << "Zeile 2: Der Bestand \"\" ist keine ganze Zahl von 0 bis 999.999.999.999.999.";
    // The second entry is refused although it is of another kind, "alles" after a number: neither
    // one wins.
    QTest::newRow("stock twice") << kFirstLine + "Bestand=Kohle;5\nBestand=Kohle;alles\n"
                                 << "Zeile 3: Die Ware 'Kohle' hat schon einen Bestand (Zeile 2).";
    QTest::newRow("name too long") << kFirstLine + "Ziel=" + QByteArray(1001, 'x') + ";5\n"
                                   << "Zeile 2: Der Name der Ware ist länger als 1000 Zeichen.";
    QTest::newRow("building name too long") << kFirstLine + "Wahl=Brot;" + QByteArray(1001, 'x') + ";1;1;1\n"
                                            << "Zeile 2: Der Name des Gebäudes ist länger als 1000 Zeichen.";
    // The line of a fault counts the lines as an editor does, blank ones and CR LF ends alike.
    QTest::newRow("line count with CR LF") << kFirstLine + "\r\n# x\r\nZiel=Bier;5\r\n\r\nBestand=Bier\r\n"
                                           << "Zeile 6: Ein Eintrag \"Bestand\" hat die Form "
                                              "\"Bestand=Ware;Menge oder alles\".";
}

void TestPlanFile::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const PlanFileReading reading = settings::readPlanFileText(text);
    QCOMPARE(reading.error, error);
    QVERIFY(!reading.plan);
}

// The limit counts different goods, not lines, and holds across all kinds of entries.
void TestPlanFile::tooManyGoods()
{
    QByteArray text = kFirstLine;
    for (qsizetype i = 1; i <= settings::kMaxPlanGoods; ++i)
        text += "Bestand=Gut " + QByteArray::number(i) + ";1\n";
    text += "Ziel=Gut 1;5\n"; // a good already named counts once
    PlanFileReading reading = settings::readPlanFileText(text);
    QCOMPARE(reading.error, QString());
    // The extra target adds no stock, so the size is exactly the limit.
    QCOMPARE(reading.plan->stock.size(), settings::kMaxPlanGoods);

    text += "Ziel=Noch ein Gut;5\n";
    reading = settings::readPlanFileText(text);
    QCOMPARE(reading.error,
        QStringLiteral("Zeile %1: Der Plan nennt mehr als 10.000 Waren.").arg(settings::kMaxPlanGoods + 3));
    QVERIFY(!reading.plan);
}

void TestPlanFile::tooLarge()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A comment that makes the file one byte too large: refused unread.
    QByteArray text = kFirstLine + "# ";
    // The + 1 is the byte too many and the - 1 leaves room for the line feed added at the end,
    // which together gives kMaxPlanFileSize + 1 bytes.
    text += QByteArray(settings::kMaxPlanFileSize - text.size() + 1 - 1, 'x') + "\n";
    QCOMPARE(text.size(), settings::kMaxPlanFileSize + 1);
    // Text in memory has no name, so this message differs from the one for a file below, which
    // carries the path.
    QCOMPARE(
        settings::readPlanFileText(text).error, QStringLiteral("Die Datei ist größer als 4 MB und damit kein Plan."));
    const QString path = folder.filePath(QStringLiteral("groß.plan"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    // Closing flushes what is still buffered; readPlanFile opens the path anew and must see the
    // full size.
    file.close();
    QCOMPARE(settings::readPlanFile(path).error,
        QStringLiteral("Die Datei %1 ist größer als 4 MB und damit kein Plan.").arg(QDir::toNativeSeparators(path)));
    // One byte less reads.
    QVERIFY(file.resize(settings::kMaxPlanFileSize));
    QCOMPARE(settings::readPlanFile(path).error, QString());
}

void TestPlanFile::settingsFileIsNoPlan()
{
    // What earlier versions of the program wrote into their settings file, also saved under
    // the name of a plan, is no plan; and a plan file read as settings carries no plan.
    const QByteArray settingsText = "[Einstellungen]\r\nStil=Carbon\r\n[Produktionskette]\r\nAnzahl=2\r\n"
                                    "Wahl1=Brot;Backstube;2;1;1;0\r\nWahl2=Mehl;;0;1;1;1\r\nProStunde=0\r\n"
                                    "Zielmenge=20\r\nWare=Brot\r\n";
    PlanFileReading reading = settings::readPlanFileText(settingsText);
    QCOMPARE(reading.error, QStringLiteral("Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi."));
    // The section of the plan alone, without the general settings before it, is refused in the
    // same way.
    reading = settings::readPlanFileText("[Produktionskette]\r\nWahl1=Brot;Backstube;2;1;1;0\r\n");
    QCOMPARE(reading.error, QStringLiteral("Zeile 1: Die Datei ist kein Plan von Velmar-Viridizoreriruzedi."));

    // The other direction: the text of a full plan goes through the parser for settings, and none
    // of its entries may be taken for a stored plan.
    const settings::PlanReading asSettings
        = settings::readPlan(settings::IniFile::fromBytes(settings::planFileText(workshop())));
    QVERIFY(asSettings.plan == ChainPlan());
}

void TestPlanFile::folderWithUmlauts()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString folder = temporary.filePath(QStringLiteral("Pläne für Öfen"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Werkstatt Größe ß.plan"));
    const ChainPlan plan = workshop();
    QCOMPARE(settings::writePlanFile(path, plan), QString());
    // The listing must show this one file under its exact name, so writing may leave no helper
    // file beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{ QStringLiteral("Werkstatt Größe ß.plan") });
    const PlanFileReading reading = settings::readPlanFile(path);
    QCOMPARE(reading.error, QString());
    QVERIFY2(reading.plan == plan, qPrintable(describe(reading.plan)));
    // Compares the raw bytes on disk, so line ends and encoding must reach the file exactly as
    // planFileText made them.
    QCOMPARE(readBytes(path), settings::planFileText(plan));

    // Written again over it: the new plan, and nothing else left in the folder.
    ChainPlan other;
    other.targets = { { QStringLiteral("Brot"), QStringLiteral("5") } };
    QCOMPARE(settings::writePlanFile(path, other), QString());
    // The old plan is replaced and not merged: nothing of the workshop may remain.
    QVERIFY(settings::readPlanFile(path).plan == other);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{ QStringLiteral("Werkstatt Größe ß.plan") });
}

void TestPlanFile::fileFailures()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // The folder "fehlt" is never created. The same path serves for writing, which must report the
    // failure and not create the folder, and for reading, which must report a missing file.
    const QString missingFolder = temporary.filePath(QStringLiteral("fehlt/plan.plan"));
    QCOMPARE(settings::writePlanFile(missingFolder, workshop()),
        QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(missingFolder)));
    QCOMPARE(settings::readPlanFile(missingFolder).error,
        QStringLiteral("Die Datei %1 gibt es nicht.").arg(QDir::toNativeSeparators(missingFolder)));
    // This path exists but is a folder, which gets a message of its own instead of "gibt es
    // nicht".
    QCOMPARE(settings::readPlanFile(temporary.path()).error,
        QStringLiteral("%1 ist keine Datei.").arg(QDir::toNativeSeparators(temporary.path())));

    // A file refused for its content names the line, and the file stays as it is.
    const QString damaged = temporary.filePath(QStringLiteral("kaputt.plan"));
    const QByteArray text = kFirstLine + "Ziel=Bier;5\nWahl=Bier;Brauerei;1;9;1\n";
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const PlanFileReading reading = settings::readPlanFile(damaged);
    QCOMPARE(reading.error, QStringLiteral("Zeile 3: Der Buff \"9\" ist keine ganze Zahl von 1 bis 5."));
    QVERIFY(!reading.plan);
    QCOMPARE(readBytes(damaged), text);
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPlanFile)
#include "tst_planfile.moc"
