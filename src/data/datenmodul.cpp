#include "datenmodul.h"

#include "calc/calc.h"
#include "calc/failure.h"
#include "data/sortednames.h"

#include <QDir>
#include <QFile>

#include <QLocale>
#include <QScopeGuard>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace {

// The file name as SQLite takes it: UTF-8 on Windows, where SQLite turns it into the system's
// wide name itself (the 8-bit code page cannot name every folder); elsewhere the bytes of the
// file system, which is what SQLite passes to open().
QByteArray engineFileName(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Read-only, so that the game database is never written, also on a medium that cannot be
// written, and never created: a missing file is a failure, not a new empty database. Each
// connection is used by one thread only (the window's, or a chain computation's beside it),
// so it needs no mutex around every call.
constexpr int kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

// What the engine's message means, said in German with the file it concerns; the engine's
// own text goes along as the detail.
Failure engineFailure(sqlite3 *db, const QString &path)
{
    const QString engine = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    const int code = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    const QString file = QDir::toNativeSeparators(path);
    QString text;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("Die Spieldatenbank %1 ist von einem anderen Programm gesperrt.").arg(file);
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("Die Datei %1 ist keine SQLite-Datenbank.").arg(file);
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("Die Spieldatenbank %1 ist beschädigt.").arg(file);
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("Die Spieldatenbank %1 kann nicht gelesen werden (Ein-/Ausgabefehler).").arg(file);
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("Die Spieldatenbank %1 ist schreibgeschützt, so kann SQLite sie nicht lesen.").arg(file);
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("Die Spieldatenbank %1 kann nicht geöffnet werden.").arg(file);
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        text = QStringLiteral("Kein Zugriff auf die Spieldatenbank %1.").arg(file);
        break;
    case SQLITE_FULL:
        text = QStringLiteral("Der Datenträger der Spieldatenbank %1 ist voll.").arg(file);
        break;
    case SQLITE_NOMEM:
        text = QStringLiteral("Zu wenig Arbeitsspeicher");
        break;
    default: {
        // A statement the database cannot run: the table or column it names is missing.
        static const QLatin1String noTable("no such table: ");
        static const QLatin1String noColumn("no such column: ");
        if (engine.startsWith(noTable))
            text = QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle '%2'.")
                       .arg(file, engine.sliced(noTable.size()));
        else if (engine.startsWith(noColumn))
            text = QStringLiteral("In der Spieldatenbank %1 fehlt die Spalte '%2'.")
                       .arg(file, engine.sliced(noColumn.size()));
        else
            text = QStringLiteral("Die Spieldatenbank %1 kann nicht gelesen werden.").arg(file);
    }
    }
    return Failure(text, engine);
}

// The tables and columns the program reads, as one statement each: preparing them reads the
// file's schema, which is where a file that is no game database shows it.
const char kBuildingColumns[] = "select id, name, prod_zeit_min, prodgut_name, prodgut_anzahl, zutat1_name, "
                                "zutat1_anzahl, zutat2_name, zutat2_anzahl, max_stufen from produktionsgebaeude;";
const char kBuffColumns[] = "select id, name, sondergebäude, multiplikator, dauer1, dauer2, dauer3 from foerderungen;";

// Where a value comes from, in a failure message: "Produktionsgebäude 'Mühle'".
const QString kBuilding = QStringLiteral("Produktionsgebäude ");
const QString kBuff = QStringLiteral("Förderung ");

} // namespace

// A prepared statement that is finalised on every path out of its scope.
class TdmMain::Statement {
public:
    Statement(sqlite3 *db, const QString &path, const QString &sql) : m_db(db), m_path(path)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw engineFailure(db, m_path);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const QStringList &values)
    {
        const int parameters = sqlite3_bind_parameter_count(m_stmt);
        for (int i = 0; i < values.size() && i < parameters; ++i) {
            const QByteArray value = values.at(i).toUtf8();
            if (sqlite3_bind_text(m_stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                throw engineFailure(m_db, m_path);
        }
    }

    // True while a row is available; throws on an engine failure.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw engineFailure(m_db, m_path);
    }

    int columns() const { return sqlite3_column_count(m_stmt); }
    QString name(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

    // Values as the calculations read them: whole numbers in decimal, reals in general
    // format with at most 15 significant digits and the locale's decimal separator,
    // text as stored, NULL as empty text.
    QString text(int column) const
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT: {
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(sqlite3_column_double(m_stmt, column), 'g', 15);
        }
        default: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
            return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
        }
        }
    }

    int type(int column) const { return sqlite3_column_type(m_stmt, column); }

    // The value's bytes as stored (text as UTF-8), empty for NULL.
    QByteArrayView bytes(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
    }

    bool isEmptyText(int column) const
    {
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL || sqlite3_column_bytes(m_stmt, column) == 0;
    }

private:
    sqlite3 *m_db;
    const QString &m_path;
    sqlite3_stmt *m_stmt = nullptr;
};

TdmMain::TdmMain(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmMain"));
}

TdmMain::~TdmMain()
{
    if (SqlCon)
        sqlite3_close_v2(SqlCon);
}

void TdmMain::DataModuleCreate()
{
    // Nothing is opened here: the first statement opens the file.
    SqlCon = nullptr;
}

void TdmMain::connect()
{
    if (SqlCon)
        return;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(engineFileName(dbName).constData(), &db, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        const Failure failure = engineFailure(db, dbName);
        sqlite3_close_v2(db);
        throw failure;
    }
    // Another program that writes to the game database holds it locked for a moment; every
    // statement waits for it up to three seconds before it gives up with "database is locked".
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    SqlCon = db;
}

std::optional<Failure> TdmMain::checkDatabase(const QString &path)
{
    // Opened as the program opens it: read-only, so that looking into a file never changes it.
    sqlite3 *db = nullptr;
    std::optional<Failure> problem;
    if (sqlite3_open_v2(engineFileName(path).constData(), &db, kOpenFlags, nullptr) != SQLITE_OK) {
        problem = engineFailure(db, path);
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        try {
            Statement buildings(db, path, QString::fromUtf8(kBuildingColumns));
            Statement buffs(db, path, QString::fromUtf8(kBuffColumns));
        } catch (const Failure &failure) {
            problem = failure;
        }
    }
    sqlite3_close_v2(db);
    return problem;
}

int TdmMain::ExecuteSelect(const QString &cmd, const QStringList &values, NameValueList &res)
{
    connect();
    Statement statement(SqlCon, dbName, cmd);
    statement.bind(values);
    int row = 0;
    for (; statement.step(); ++row) {
        const QString suffix = QString::number(row);
        for (int column = 0; column < statement.columns(); ++column)
            res.add(statement.name(column) + suffix + QLatin1Char('=') + statement.text(column));
    }
    if (row == 0)
        res.add(QStringLiteral("empty"));
    return row;
}

void TdmMain::appendSorted(const char *sql, int column, QStringList &target, SortedNames &names, int filterColumn)
{
    connect();
    Statement statement(SqlCon, dbName, QString::fromUtf8(sql));
    if (column >= statement.columns() || filterColumn >= statement.columns())
        return;
    try {
        while (statement.step()) {
            if (filterColumn >= 0 && !statement.isEmptyText(filterColumn))
                continue;
            const int type = statement.type(column);
            const QByteArrayView stored = statement.bytes(column);
            names.addStored(type, stored, [&] {
                return type == SQLITE_TEXT || type == SQLITE_BLOB ? QString::fromUtf8(stored) : statement.text(column);
            });
        }
    } catch (...) {
        // A statement that fails half-way still hands over the names read until then.
        target += names.take();
        throw;
    }
    target += names.take();
}

QList<BuildingRow> TdmMain::GetGebaeude(const QString &name)
{
    connect();
    QList<BuildingRow> rows;
    readBuildings(
        SqlCon, dbName, "select * from produktionsgebaeude where name = ?;", { name }, Names::AsStored, rows, {});
    return rows;
}

QList<BuffRow> TdmMain::GetFoerderung(const QString &name)
{
    connect();
    Statement statement(SqlCon, dbName, QStringLiteral("select * from foerderungen where name = ?;"));
    statement.bind({ name });
    // The columns of a row by name; a column the table lacks reads as empty.
    static const QString columns[] = { QStringLiteral("name"), QStringLiteral("multiplikator"),
        QStringLiteral("dauer1"), QStringLiteral("dauer2"), QStringLiteral("dauer3") };
    const int selected = statement.columns();
    QList<int> field(selected, -1);
    for (int column = 0; column < selected; ++column)
        field[column] = int(std::find(std::begin(columns), std::end(columns), statement.name(column)) - columns);
    QList<BuffRow> rows;
    while (statement.step()) {
        BuffRow row;
        QString *values[]
            = { &row.name, &row.multiplier, &row.durations[0], &row.durations[1], &row.durations[2], nullptr };
        QStringList stored;
        for (int column = 0; column < selected; ++column) {
            stored.append(statement.text(column));
            if (QString *value = values[field[column]])
                *value = stored.constLast();
        }
        for (int column = 0; column < selected; ++column)
            calc::checkStoredLength(statement.name(column), stored.at(column), kBuff + calc::quotedName(row.name));
        rows.append(std::move(row));
    }
    return rows;
}

QList<BuildingRow> TdmMain::GetProduzenten(const QString &good)
{
    connect();
    QList<BuildingRow> rows;
    readBuildings(SqlCon, dbName, "select * from produktionsgebaeude where prodgut_name = ?;", { good },
        Names::AsStored, rows, {});
    return rows;
}

QList<BuildingRow> TdmMain::GetProduzent(const QString &good, const QString &name)
{
    connect();
    QList<BuildingRow> rows;
    readBuildings(SqlCon, dbName, "select * from produktionsgebaeude where prodgut_name = ? and name = ?;",
        { good, name }, Names::AsStored, rows, {});
    return rows;
}

void checkCounts(const BuildingRow &row)
{
    const QString origin = kBuilding + calc::quotedName(row.name);
    calc::checkStoredCount(u"prodgut_anzahl", row.goodsCount, origin);
    calc::checkStoredCount(u"zutat1_anzahl", row.ingredient1Count, origin);
    calc::checkStoredCount(u"zutat2_anzahl", row.ingredient2Count, origin);
    calc::checkStoredCount(u"max_stufen", row.maxLevel, origin);
}

void checkCounts(const BuffRow &row)
{
    const QString origin = kBuff + calc::quotedName(row.name);
    calc::checkStoredCount(u"multiplikator", row.multiplier, origin);
    calc::checkStoredCount(u"dauer1", row.durations[0], origin);
    calc::checkStoredCount(u"dauer2", row.durations[1], origin);
    calc::checkStoredCount(u"dauer3", row.durations[2], origin);
}

// The lists come back in the order they are shown. The database does not sort them: the
// collation sorts anyway, and names equal under it are ordered by their stored value as
// "order by" on the column did.

namespace {

const char kBuildingNames[] = "select name from produktionsgebaeude;";
const char kBuffNames[] = "select name, sondergebäude from foerderungen;";
const char kGoodNames[] = "select prodgut_name from produktionsgebaeude;";

} // namespace

void TdmMain::GetProdsStaetten(QStringList &names)
{
    SortedNames sorted(SortedNames::Ties::ByStoredValue);
    appendSorted(kBuildingNames, 0, names, sorted);
}

void TdmMain::GetFoerderungen(QStringList &names)
{
    // Buffs that belong to a special building are not offered. Equal names stay in the
    // order the table gives them.
    SortedNames sorted(SortedNames::Ties::AsAdded);
    appendSorted(kBuffNames, 0, names, sorted, 1);
}

void TdmMain::GetProdWaren(QStringList &waren)
{
    // Each good once, however many buildings make it.
    SortedNames sorted(SortedNames::Ties::ByStoredValue, true);
    appendSorted(kGoodNames, 0, waren, sorted);
}

QList<calc::ChainBuilding> TdmMain::readAllBuildings(const QString &path, const calc::ChainCancel &cancel)
{
    sqlite3 *db = nullptr;
    const auto close = qScopeGuard([&db] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(engineFileName(path).constData(), &db, kOpenFlags, nullptr) != SQLITE_OK)
        throw engineFailure(db, path);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    QList<calc::ChainBuilding> buildings;
    readBuildings(db, path,
        "select name, prod_zeit_min, prodgut_name, prodgut_anzahl, zutat1_name, zutat1_anzahl, zutat2_name, "
        "zutat2_anzahl, max_stufen from produktionsgebaeude;",
        {}, Names::ValidUtf8, buildings, cancel);
    return buildings;
}

QList<calc::ChainBuff> TdmMain::readAllBuffs(const QString &path, const calc::ChainCancel &cancel)
{
    sqlite3 *db = nullptr;
    const auto close = qScopeGuard([&db] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(engineFileName(path).constData(), &db, kOpenFlags, nullptr) != SQLITE_OK)
        throw engineFailure(db, path);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    Statement statement(db, path, QStringLiteral("select * from foerderungen;"));
    // The columns by name; a column the table lacks reads as empty.
    static const QString columns[] = { QStringLiteral("name"), QStringLiteral("multiplikator"),
        QStringLiteral("dauer1"), QStringLiteral("dauer2"), QStringLiteral("dauer3"), QStringLiteral("sondergebäude") };
    constexpr int kSpecial = 5;
    const int selected = statement.columns();
    QList<int> field(selected, -1);
    for (int column = 0; column < selected; ++column)
        field[column] = int(std::find(std::begin(columns), std::end(columns), statement.name(column)) - columns);
    QList<calc::ChainBuff> read;
    SortedNames sorted(SortedNames::Ties::AsAdded);
    while (statement.step()) {
        if (cancel && read.size() % 4096 == 0 && cancel())
            throw calc::ChainCancelled();
        // Buffs that belong to a special building are not offered, as on page "Menge pro Buff".
        bool special = false;
        for (int column = 0; column < selected; ++column)
            special = special || (field[column] == kSpecial && !statement.isEmptyText(column));
        if (special)
            continue;
        calc::ChainBuff buff;
        QString *values[] = { &buff.name, &buff.multiplier, &buff.durations[0], &buff.durations[1], &buff.durations[2],
            nullptr, nullptr };
        QStringList stored;
        for (int column = 0; column < selected; ++column) {
            stored.append(statement.text(column));
            if (QString *value = values[field[column]])
                *value = stored.constLast();
        }
        for (int column = 0; column < selected; ++column)
            calc::checkStoredLength(statement.name(column), stored.at(column), kBuff + calc::quotedName(buff.name));
        sorted.add(buff.name);
        read.append(std::move(buff));
    }
    // In the order of the list of buffs; equal names in the order of the table.
    QHash<QString, QList<qsizetype>> byName;
    for (qsizetype i = read.size() - 1; i >= 0; --i)
        byName[read.at(i).name].append(i);
    QList<calc::ChainBuff> buffs;
    buffs.reserve(read.size());
    for (const QString &name : sorted.take())
        buffs.append(read.at(byName[name].takeLast()));
    return buffs;
}

void TdmMain::readBuildings(sqlite3 *db, const QString &path, const char *sql, const QStringList &values, Names names,
    QList<BuildingRow> &buildings, const calc::ChainCancel &cancel)
{
    // Read column by column rather than as name-value lines: a chain looks up thousands
    // of buildings, and a line list is searched from its start for every value.
    Statement statement(db, path, QString::fromUtf8(sql));
    statement.bind(values);
    // The columns of a row by name; a column the table lacks reads as empty.
    static const QString columns[]
        = { QStringLiteral("name"), QStringLiteral("prod_zeit_min"), QStringLiteral("prodgut_name"),
              QStringLiteral("prodgut_anzahl"), QStringLiteral("zutat1_name"), QStringLiteral("zutat1_anzahl"),
              QStringLiteral("zutat2_name"), QStringLiteral("zutat2_anzahl"), QStringLiteral("max_stufen") };
    constexpr int kColumns = int(std::size(columns));
    const int selected = statement.columns();
    QList<int> field(selected, -1);
    QList<QString> columnNames(selected);
    for (int column = 0; column < selected; ++column) {
        columnNames[column] = statement.name(column);
        field[column] = int(std::find(std::begin(columns), std::end(columns), columnNames[column]) - columns);
    }
    // The chain tells goods and buildings apart by their names. Names whose stored bytes are
    // no valid UTF-8 read with replacement characters, and two different names could read
    // alike, so the chain would join two goods: such a name is refused, as a value longer
    // than the picks take is.
    const auto isName = [](int f) { return f == 0 || f == 2 || f == 4 || f == 6; };
    QString text[kColumns + 1];
    while (statement.step()) {
        if (cancel && buildings.size() % 4096 == 0 && cancel())
            throw calc::ChainCancelled();
        for (QString &value : text)
            value.clear();
        // The name first, for the origin of a failure in any column.
        for (int column = 0; column < selected; ++column) {
            if (field[column] == 0)
                text[0] = statement.text(column);
        }
        for (int column = 0; column < selected; ++column) {
            const int f = field[column];
            const QString value = f == 0 ? text[0] : statement.text(column);
            const auto origin = [&] { return kBuilding + calc::quotedName(text[0]); };
            if (value.size() > calc::kMaxStoredLength)
                calc::checkStoredLength(columnNames[column], value, origin());
            const int type = statement.type(column);
            if (names == Names::ValidUtf8 && isName(f) && (type == SQLITE_TEXT || type == SQLITE_BLOB)
                && !statement.bytes(column).isValidUtf8()) {
                throw Failure(QStringLiteral("Ungültiger Text in der Datenbank: %1 ist kein gültiges UTF-8 (%2)")
                                  .arg(columnNames[column], origin()));
            }
            text[f] = value;
        }
        buildings.append({ text[0], text[1], text[2], text[3], text[4], text[5], text[6], text[7], text[8] });
    }
}
