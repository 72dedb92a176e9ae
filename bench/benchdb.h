/*
 * Fills a fresh SQLite file with rows computed from a running number, so a given count yields the
 * same set of contents. The name functions turn that number into text, and write() shuffles the
 * numbers, then stores one building and one buff for each in a single transaction. Ids follow the
 * insertion order, while names, times and amounts follow the shuffled number.
 */
#pragma once

// Game databases of any size for the benchmarks: the schema of fennrath.db3 with generated
// buildings and buffs. Names carry umlauts and mixed letter case and are inserted in shuffled
// order, so the program's sorting does real work.

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include "gameschema.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace benchdb {

inline const char *const kSchema = kGameSchema;

inline QString buildingName(int i)
{
    static const char *const words[] = { "Sägewerk", "Bäckerei", "Mühle", "Ölmühle", "alte Schmiede", "Brauerei",
        "Köhlerei", "Eisenhütte", "Fischerhütte", "zunfthaus", "Großer Hof", "Weberei" };
    // The factor shares no divisor with 1000003, so numbers below that modulus stay distinct; 13
    // gives "Bäckerei 102947".
    return QString::fromUtf8(words[i % 12]) + QLatin1Char(' ') + QString::number(i * 7919 % 1000003);
}

// Two buildings make each good, so that page 2 offers a choice of building.
inline QString goodName(int i)
{
    static const char *const words[] = { "Bretter", "Brot", "Öl", "Äpfel", "werkzeug", "Bier", "Kohle", "Stoff" };
    // Integer division pairs neighbours: 4 and 5 both give "Öl 2".
    const int good = i / 2;
    return QString::fromUtf8(words[good % 8]) + QLatin1Char(' ') + QString::number(good);
}

inline QString buffName(int i)
{
    static const char *const words[]
        = { "Zunftsegen", "Erntefest", "Königlicher Erlass", "fleißige Hände", "Marktschreier", "Sonnenwende" };
    return QString::fromUtf8(words[i % 6]) + QLatin1Char(' ') + QString::number(i);
}

// Every tenth buff belongs to a special building and is not offered.
inline bool isSpecialBuff(int i)
{
    return i % 10 == 9;
}

// Writes the database file with count buildings and count buffs; false when SQLite fails.
inline bool write(const QString &path, int count)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    // SQLite usually hands back a handle even when opening fails, so it is closed on that path
    // too.
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed repeats the same order on each run with the same standard library.
    std::shuffle(order.begin(), order.end(), std::mt19937(4711));

    sqlite3_stmt *building = nullptr;
    sqlite3_stmt *buff = nullptr;
    ok = ok
        && sqlite3_prepare_v2(
               db, "INSERT INTO produktionsgebaeude VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &building, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO foerderungen VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &buff, nullptr)
            == SQLITE_OK;
    const auto text = [](sqlite3_stmt *statement, int column, const QString &value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when
        // the lambda returns.
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int id = 1; ok && id <= count; ++id) {
        const int i = order[size_t(id - 1)];
        // A statement must be reset before it can be bound again, but its old bindings survive the
        // reset.
        sqlite3_reset(building);
        sqlite3_bind_int(building, 1, id);
        text(building, 2, buildingName(i));
        // Seconds are padded to two digits: 61 gives "17:01".
        text(building, 3, QStringLiteral("%1:%2").arg(1 + i % 45).arg(i % 60, 2, 10, QLatin1Char('0')));
        text(building, 4, goodName(i));
        sqlite3_bind_int(building, 5, 1 + i % 5);
        // The wrap at count keeps the ingredient among the goods that some building here makes.
        text(building, 6, goodName((i + 7) % count));
        sqlite3_bind_int(building, 7, 1 + i % 3);
        if (i % 3 == 0) {
            // Without the explicit nulls the previous row's second ingredient would be stored
            // again.
            sqlite3_bind_null(building, 8);
            sqlite3_bind_null(building, 9);
        } else {
            text(building, 8, goodName((i + 13) % count));
            sqlite3_bind_int(building, 9, 1 + i % 4);
        }
        sqlite3_bind_int(building, 10, 1 + i % 20);
        ok = sqlite3_step(building) == SQLITE_DONE;

        sqlite3_reset(buff);
        sqlite3_bind_int(buff, 1, id);
        text(buff, 2, buffName(i));
        // The same i names a building that is in the table as well.
        if (isSpecialBuff(i))
            text(buff, 3, buildingName(i));
        else
            sqlite3_bind_null(buff, 3);
        sqlite3_bind_int(buff, 4, 2 + i % 4);
        sqlite3_bind_int(buff, 5, 60 * (1 + i % 24));
        sqlite3_bind_int(buff, 6, i % 2 ? 0 : 120 * (1 + i % 12));
        sqlite3_bind_int(buff, 7, i % 3 ? 0 : 360);
        ok = ok && sqlite3_step(buff) == SQLITE_DONE;
    }
    // Open statements would keep sqlite3_close from closing the database; finalizing a null one
    // does nothing.
    sqlite3_finalize(building);
    sqlite3_finalize(buff);
    // After a failed insert the commit is skipped, and closing rolls the rows back.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace benchdb
