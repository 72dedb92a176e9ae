#pragma once

#include "calc/chain.h"
#include "calc/failure.h"
#include "data/namevaluelist.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;
class SortedNames;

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

    // One building or buff by its name, every producer of a good, and one producer of a
    // good by its name, as ExecuteSelect gives them ("select *").
    int GetGebaeude(const QString &name, NameValueList &res);
    int GetFoerderung(const QString &name, NameValueList &res);
    int GetProduzenten(const QString &good, NameValueList &res);
    int GetProduzent(const QString &good, const QString &name, NameValueList &res);

    // The pick lists' names, appended in the order the lists show them.
    void GetProdsStaetten(QStringList &names);
    void GetFoerderungen(QStringList &names);
    void GetProdWaren(QStringList &waren);
    // Every building in database order, as the production chain reads them, through a
    // connection of its own to the file at path, for a thread beside the window while the
    // window's connection stays with the window. Asks cancel now and then and ends with
    // calc::ChainCancelled when it answers true.
    static QList<calc::ChainBuilding> readAllBuildings(const QString &path, const calc::ChainCancel &cancel);

private:
    class Statement;

    // Opens the connection with the first statement; a failed open is tried again by the
    // next statement.
    void connect();
    // Appends one column of every row (only rows whose filterColumn is empty or NULL, when
    // given) to target, in the order of names.
    void appendSorted(const char *sql, int column, QStringList &target, SortedNames &names, int filterColumn = -1);
    static void readBuildings(
        sqlite3 *db, const QString &path, QList<calc::ChainBuilding> &buildings, const calc::ChainCancel &cancel);

    sqlite3 *SqlCon = nullptr;
};
