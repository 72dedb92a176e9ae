#pragma once

#include "calc/chain.h"
#include "calc/failure.h"
#include "data/namevaluelist.h"

#include <QList>

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;
class SortedNames;

// One row of produktionsgebaeude as stored: the type the production chain reads too.
using BuildingRow = calc::ChainBuilding;

// One row of foerderungen as stored: the type the production chain reads too. The numbers
// stay the stored text: the calculations read them and decide what a value that is no number
// means.
using BuffRow = calc::ChainBuff;

// Checks the whole numbers of a row that the pages read as counts, durations or levels: a
// negative one is refused with the column's name.
void checkCounts(const BuildingRow &row);
void checkCounts(const BuffRow &row);

// The connection to the game database and every statement the program runs against it.
// The database is only read; it is never created. Engine failures are thrown as Failure,
// said in German with the database's path, the engine's own message as its detail, and end
// the calling handler.
class TdmMain : public QObject {
    Q_OBJECT

public:
    explicit TdmMain(QObject *parent = nullptr);
    ~TdmMain() override;

    QString dbName;

    // How long a statement waits for a database that another program holds locked.
    static constexpr int kBusyTimeoutMs = 3000;

    void DataModuleCreate();

    // A quick look at a game database before it is taken: opens the file and prepares a
    // statement on each table the program reads, which reads its schema (not its rows). The
    // failure that taking it would bring; none when the file looks like a game database.
    static std::optional<Failure> checkDatabase(const QString &path);

    // Runs cmd with values bound to its parameters in order and appends one line per
    // column and row ("<column><row>=<value>") to res, or the single line "empty" when the
    // statement succeeded without rows. Returns the number of rows.
    int ExecuteSelect(const QString &cmd, const QStringList &values, NameValueList &res);

    // The buildings and buffs of a name, every producer of a good, and the producers of a
    // good with a name, in database order. Every value is checked for its length first
    // (calc::checkStoredLength), so that nothing too long ever reaches a page.
    QList<BuildingRow> GetGebaeude(const QString &name);
    QList<BuffRow> GetFoerderung(const QString &name);
    QList<BuildingRow> GetProduzenten(const QString &good);
    QList<BuildingRow> GetProduzent(const QString &good, const QString &name);

    // The pick lists' names, appended in the order the lists show them.
    void GetProdsStaetten(QStringList &names);
    void GetFoerderungen(QStringList &names);
    void GetProdWaren(QStringList &waren);
    // Every building in database order, as the production chain reads them, through a
    // connection of its own to the file at path, for a thread beside the window while the
    // window's connection stays with the window. Asks cancel now and then and ends with
    // calc::ChainCancelled when it answers true.
    static QList<calc::ChainBuilding> readAllBuildings(const QString &path, const calc::ChainCancel &cancel);
    // The general buffs (those of no special building) as the production chain offers them,
    // in the order of page "Menge pro Buff"'s list, the same way.
    static QList<calc::ChainBuff> readAllBuffs(const QString &path, const calc::ChainCancel &cancel);

private:
    class Statement;

    // Opens the connection with the first statement; a failed open is tried again by the
    // next statement.
    void connect();
    // Appends one column of every row (only rows whose filterColumn is empty or NULL, when
    // given) to target, in the order of names.
    void appendSorted(const char *sql, int column, QStringList &target, SortedNames &names, int filterColumn = -1);
    // The buildings a statement selects, each value checked; the columns are found by name. Names that are no valid
    // UTF-8 are refused where names must tell goods apart (the chain).
    enum class Names { AsStored, ValidUtf8 };
    static void readBuildings(sqlite3 *db, const QString &path, const char *sql, const QStringList &values, Names names,
        QList<BuildingRow> &buildings, const calc::ChainCancel &cancel);

    sqlite3 *SqlCon = nullptr;
};
