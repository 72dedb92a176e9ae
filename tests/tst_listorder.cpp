// The three pick lists filled from the game database at the first showing: which names they
// offer and in which order, on databases full of names that are easy to sort wrongly.
#include "testsupport.h"

#include <QCollator>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace testsupport;

namespace {

// Names as SQL values: letter case, umlauts and "ß", names that differ only in case or only
// in accents, the same name composed and decomposed, leading and trailing spaces, empty and
// NULL, text that is no valid UTF-8 and names stored as blobs.
const char *const kTraps[] = {
    "'Mühle'",
    "'mühle'",
    "'MÜHLE'",
    "'Muhle'",
    "'muhle'",
    "'Mu' || char(776) || 'hle'",
    "'Muehle'",
    "' Mühle'",
    "'  mühle'",
    "'Mühle '",
    "'Straße'",
    "'Strasse'",
    "'STRASSE'",
    "'strasse'",
    "'STRAẞE'",
    "'Öl'",
    "'öl'",
    "'Ol'",
    "'ol'",
    "'Ól'",
    "'Äpfel'",
    "'Apfel'",
    "'apfel'",
    "'äpfel'",
    "''",
    "NULL",
    "'Zunft'",
    "'zunft'",
    "'Ärger'",
    "'arger'",
    "'a-b'",
    "'ab'",
    "'a b'",
    "'A10'",
    "'a9'",
    "'é'",
    "'e'",
    "'E'",
    "'É'",
    "X'4DC39C484C45'",
    "X'6DC3BC686C65'",
    "CAST(X'4DFC686C65' AS TEXT)",
    "CAST(X'6DFC686C65' AS TEXT)",
    "' '",
    "'Zürich'",
    "'zurich'",
};
constexpr int kTrapCount = int(std::size(kTraps));

// Values of sondergebäude: only buffs without a special building are offered.
const char *const kSpecial[] = { "NULL", "''", "'Mühle'", "' '", "NULL", "'x'" };

QByteArray building(int id, const QByteArray &name, const QByteArray &good)
{
    return "INSERT INTO produktionsgebaeude VALUES (" + QByteArray::number(id) + ", " + name + ", '1:00', " + good
        + ", 1, 'Holz', 1, NULL, NULL, 3);\n";
}

QByteArray buff(int id, const QByteArray &name, const char *special)
{
    return "INSERT INTO foerderungen VALUES (" + QByteArray::number(id) + ", " + name + ", " + special
        + ", 2, 60, 0, 0);\n";
}

// Every trap as a building, twice as a good and as a buff, in an order unlike any sort.
QByteArray trapDatabase()
{
    QByteArray sql = kSchema;
    for (int i = 0; i < kTrapCount; ++i) {
        const int trap = (i * 17 + 5) % kTrapCount;
        sql += building(2 * i + 1, kTraps[trap], kTraps[(trap * 7 + 3) % kTrapCount]);
        sql += building(2 * i + 2, kTraps[(trap + 11) % kTrapCount], kTraps[(trap * 7 + 3) % kTrapCount]);
        sql += buff(i + 1, kTraps[trap], kSpecial[i % std::size(kSpecial)]);
    }
    return sql;
}

// Thousands of names made of the traps and endings, in random order; many names repeat.
QByteArray generatedDatabase(int rows)
{
    static const char *const endings[] = { "", "' 1'", "'1'", "' B'", "'b'", "'-2'", "' ä'", "' A'" };
    std::mt19937 random(4711);
    const auto name = [&random]() -> QByteArray {
        const QByteArray trap = kTraps[random() % kTrapCount];
        const char *ending = endings[random() % std::size(endings)];
        if (!*ending || trap == "NULL")
            return trap;
        return trap + " || " + ending;
    };
    QByteArray sql = kSchema;
    sql += "BEGIN;\n";
    for (int id = 1; id <= rows; ++id) {
        sql += building(id, name(), name());
        sql += buff(id, name(), kSpecial[random() % std::size(kSpecial)]);
    }
    sql += "COMMIT;\n";
    return sql;
}

// The names as the lists show them, read in the order of the given statement: text as
// stored, NULL as empty.
QStringList column(const QString &databasePath, const char *sql)
{
    QStringList names;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_open(sqliteFileName(databasePath).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            names.append(QString::fromUtf8(text, sqlite3_column_bytes(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// The order the lists keep: the German collation without regard to letter case; names equal
// under it stay in the order they were read. QCollator's compare, not its sort keys: on
// Windows Qt compares the keys as 16-bit units rather than bytes, which is not Windows' order.
// Windows weighs "ß" exactly as "ss"; there the lists tell names equal under its collation
// apart by their case-folded text, so that "Strasse" comes before "Straße" as on Linux.
QStringList collated(QStringList names)
{
    QCollator collator{ QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&collator, &names](int a, int b) {
        const int order = collator.compare(names.at(a), names.at(b));
#ifdef Q_OS_WIN
        if (order == 0)
            return names.at(a).toCaseFolded() < names.at(b).toCaseFolded();
#endif
        return order < 0;
    });
    QStringList sorted;
    for (const int i : order)
        sorted.append(names.at(i));
    return sorted;
}

template <std::size_t N> QStringList strings(const char16_t *const (&texts)[N])
{
    QStringList list;
    for (const char16_t *text : texts)
        list.append(QString::fromUtf16(text));
    return list;
}

} // namespace

class TestListOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void trapsInTheirOrder();
    void generatedNamesInCollationOrder();
};

void TestListOrder::trapsInTheirOrder()
{
    Program program;
    QVERIFY(program.start(trapDatabase()));
    QVERIFY(program.startupBoxes.isEmpty());
    const auto *ui = program.ui();

#ifdef Q_OS_WIN
    // Windows' collation (LCMapStringEx) differs from ICU's in two cases of the trap names;
    // umlauts, accents, "ß" and letter case come out as on Linux:
    //  - a hyphen counts only between names that are otherwise equal: "a-b" sorts as "ab",
    //    right after it, not before the digits;
    //  - U+FFFD, which stands for the text that is no valid UTF-8, has no weight: "M�hle"
    //    sorts as "Mhle", first of the M names, not after "Mühle ".
    const char16_t *const buildings[] = { u"", u"", u"", u"", u" ", u" ", u"  m\u00fchle", u"  m\u00fchle",
        u" M\u00fchle", u" M\u00fchle", u"a b", u"a b", u"A10", u"A10", u"a9", u"a9", u"ab", u"ab", u"a-b", u"a-b",
        u"Apfel", u"Apfel", u"apfel", u"apfel", u"\u00c4pfel", u"\u00c4pfel", u"\u00e4pfel", u"\u00e4pfel", u"arger",
        u"arger", u"\u00c4rger", u"\u00c4rger", u"E", u"E", u"e", u"e", u"\u00c9", u"\u00c9", u"\u00e9", u"\u00e9",
        u"M\ufffdhle", u"M\ufffdhle", u"m\ufffdhle", u"m\ufffdhle", u"Muehle", u"Muehle", u"Muhle", u"Muhle", u"muhle",
        u"muhle", u"Mu\u0308hle", u"Mu\u0308hle", u"M\u00dcHLE", u"M\u00dcHLE", u"M\u00fchle", u"M\u00fchle",
        u"m\u00fchle", u"m\u00fchle", u"M\u00dcHLE", u"M\u00dcHLE", u"m\u00fchle", u"m\u00fchle", u"M\u00fchle ",
        u"M\u00fchle ", u"Ol", u"Ol", u"ol", u"ol", u"\u00d3l", u"\u00d3l", u"\u00d6l", u"\u00d6l", u"\u00f6l",
        u"\u00f6l", u"STRASSE", u"STRASSE", u"Strasse", u"Strasse", u"strasse", u"strasse", u"STRA\u1e9eE",
        u"STRA\u1e9eE", u"Stra\u00dfe", u"Stra\u00dfe", u"Zunft", u"Zunft", u"zunft", u"zunft", u"zurich", u"zurich",
        u"Z\u00fcrich", u"Z\u00fcrich" };
    const char16_t *const goods[] = { u"", u"", u" ", u"  m\u00fchle", u" M\u00fchle", u"a b", u"A10", u"a9", u"ab",
        u"a-b", u"Apfel", u"apfel", u"\u00c4pfel", u"\u00e4pfel", u"arger", u"\u00c4rger", u"E", u"e", u"\u00c9",
        u"\u00e9", u"M\ufffdhle", u"m\ufffdhle", u"Muehle", u"Muhle", u"muhle", u"Mu\u0308hle", u"M\u00dcHLE",
        u"M\u00fchle", u"m\u00fchle", u"M\u00dcHLE", u"m\u00fchle", u"M\u00fchle ", u"Ol", u"ol", u"\u00d3l",
        u"\u00d6l", u"\u00f6l", u"STRASSE", u"Strasse", u"strasse", u"STRA\u1e9eE", u"Stra\u00dfe", u"Zunft", u"zunft",
        u"zurich", u"Z\u00fcrich" };
    const char16_t *const buffs[] = { u"", u"a b", u"ab", u"apfel", u"Apfel", u"arger", u"E", u"e", u"\u00e9",
        u"m\ufffdhle", u"M\ufffdhle", u"Muehle", u"Mu\u0308hle", u"m\u00fchle", u"M\u00fchle", u"M\u00fchle ",
        u"\u00d3l", u"\u00d6l", u"\u00f6l", u"Strasse", u"zunft", u"Zunft", u"zurich" };
#else
    // Recorded from the lists as the program has always filled them.
    const char16_t *const buildings[] = { u"", u"", u"", u"", u" ", u" ", u"  m\u00fchle", u"  m\u00fchle",
        u" M\u00fchle", u" M\u00fchle", u"a b", u"a b", u"a-b", u"a-b", u"A10", u"A10", u"a9", u"a9", u"ab", u"ab",
        u"Apfel", u"Apfel", u"apfel", u"apfel", u"\u00c4pfel", u"\u00c4pfel", u"\u00e4pfel", u"\u00e4pfel", u"arger",
        u"arger", u"\u00c4rger", u"\u00c4rger", u"E", u"E", u"e", u"e", u"\u00c9", u"\u00c9", u"\u00e9", u"\u00e9",
        u"Muehle", u"Muehle", u"Muhle", u"Muhle", u"muhle", u"muhle", u"Mu\u0308hle", u"Mu\u0308hle", u"M\u00dcHLE",
        u"M\u00dcHLE", u"M\u00fchle", u"M\u00fchle", u"m\u00fchle", u"m\u00fchle", u"M\u00dcHLE", u"M\u00dcHLE",
        u"m\u00fchle", u"m\u00fchle", u"M\u00fchle ", u"M\u00fchle ", u"M\ufffdhle", u"M\ufffdhle", u"m\ufffdhle",
        u"m\ufffdhle", u"Ol", u"Ol", u"ol", u"ol", u"\u00d3l", u"\u00d3l", u"\u00d6l", u"\u00d6l", u"\u00f6l",
        u"\u00f6l", u"STRASSE", u"STRASSE", u"Strasse", u"Strasse", u"strasse", u"strasse", u"STRA\u1e9eE",
        u"STRA\u1e9eE", u"Stra\u00dfe", u"Stra\u00dfe", u"Zunft", u"Zunft", u"zunft", u"zunft", u"zurich", u"zurich",
        u"Z\u00fcrich", u"Z\u00fcrich" };
    const char16_t *const goods[] = { u"", u"", u" ", u"  m\u00fchle", u" M\u00fchle", u"a b", u"a-b", u"A10", u"a9",
        u"ab", u"Apfel", u"apfel", u"\u00c4pfel", u"\u00e4pfel", u"arger", u"\u00c4rger", u"E", u"e", u"\u00c9",
        u"\u00e9", u"Muehle", u"Muhle", u"muhle", u"Mu\u0308hle", u"M\u00dcHLE", u"M\u00fchle", u"m\u00fchle",
        u"M\u00dcHLE", u"m\u00fchle", u"M\u00fchle ", u"M\ufffdhle", u"m\ufffdhle", u"Ol", u"ol", u"\u00d3l",
        u"\u00d6l", u"\u00f6l", u"STRASSE", u"Strasse", u"strasse", u"STRA\u1e9eE", u"Stra\u00dfe", u"Zunft", u"zunft",
        u"zurich", u"Z\u00fcrich" };
    const char16_t *const buffs[] = { u"", u"a b", u"ab", u"apfel", u"Apfel", u"arger", u"E", u"e", u"\u00e9",
        u"Muehle", u"Mu\u0308hle", u"m\u00fchle", u"M\u00fchle", u"M\u00fchle ", u"m\ufffdhle", u"M\ufffdhle",
        u"\u00d3l", u"\u00d6l", u"\u00f6l", u"Strasse", u"zunft", u"Zunft", u"zurich" };
#endif
    QCOMPARE(itemsOf(ui->cbxStaetten), strings(buildings));
    QCOMPARE(itemsOf(ui->cbxWaren), strings(goods));
    QCOMPARE(itemsOf(ui->cbxBuff), strings(buffs));
}

void TestListOrder::generatedNamesInCollationOrder()
{
    Program program;
    QVERIFY(program.start(generatedDatabase(3000)));
    QVERIFY(program.startupBoxes.isEmpty());
    const auto *ui = program.ui();
    const QString path = program.databasePath();

    // Equal names under the collation: buildings and goods in the order of their stored
    // values (NULL first, then text by its bytes, then blobs), buffs in the table's order.
    QCOMPARE(itemsOf(ui->cbxStaetten), collated(column(path, "SELECT name FROM produktionsgebaeude ORDER BY name")));
    QCOMPARE(itemsOf(ui->cbxWaren),
        collated(column(path, "SELECT DISTINCT prodgut_name FROM produktionsgebaeude ORDER BY prodgut_name")));
    QCOMPARE(itemsOf(ui->cbxBuff),
        collated(column(path,
            "SELECT name FROM foerderungen WHERE \"sondergebäude\" IS NULL"
            " OR \"sondergebäude\" = '' ORDER BY rowid")));
    QCOMPARE(ui->cbxStaetten->count(), 3000);
}

QTEST_MAIN(TestListOrder)
#include "tst_listorder.moc"
