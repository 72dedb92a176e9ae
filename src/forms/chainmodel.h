#pragma once

#include "calc/chain.h"
#include "calc/finishtime.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The rows of a production chain of one or more targets for the view of page
// "Produktionskette" and the planner, with the user's choices per good (building, level,
// buff, who gives a buff of the game database and when it begins, number of buildings) and
// the stock on hand ("aus Lager", or a number of pieces). The choices stay for the whole run,
// also while other targets are calculated. Every change of a choice computes the chain again
// at once; for a quantity, the finish time follows on the same thread.
//
// A chain is computed on a thread of its own, so that the window keeps answering while a
// large one takes its time; the rows come with resultChanged once it is done. A computation
// started while another runs supersedes it, and cancel() ends one.
class QThread;

class TChainModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Ware,
        Lager,
        Bestand,
        Gebaeude,
        Stufe,
        Buff,
        WerBufft,
        BuffAb,
        Anzahl,
        Zyklen,
        Bedarf,
        Produziert,
        Laufzeit,
        Fuer,
        ColumnCount
    };
    // The texts an editor offers for a cell (producers, levels, buffs).
    static constexpr int OptionsRole = Qt::UserRole;
    // What a column sorts by: numbers as numbers, texts as shown (a QSortFilterProxyModel with
    // this sort role sorts every column right).
    static constexpr int SortRole = Qt::UserRole + 1;
    // Whether the row is marked: a good on the critical path of the finish time, or per hour
    // the bottleneck.
    static constexpr int MarkRole = Qt::UserRole + 2;

    explicit TChainModel(QObject *parent = nullptr);

    // Where a computation takes the buildings from. It is called on the computation's thread,
    // so that reading a large database does not hold up the window, and asks cancel now and
    // then.
    using BuildingSource = std::function<QList<calc::ChainBuilding>(const calc::ChainCancel &cancel)>;
    // Where a computation takes the buffs of the game database from, read with the buildings.
    // Without one, the buffs read before stay.
    using BuffSource = std::function<QList<calc::ChainBuff>(const calc::ChainCancel &cancel)>;
    // Computes the chain of quantity pieces of target from the buildings source gives, or with
    // perHour of a steady rate of quantity pieces an hour. The table is emptied at once; a
    // failure, also in reading the buildings or of a target no building makes, leaves it empty
    // and is shown as the failure message.
    void calculate(
        BuildingSource source, const QString &target, qint64 quantity, bool perHour = false, BuffSource buffs = {});
    // Computes the chain of all targets together, as one chain: the amounts are pieces, or
    // with perHour pieces per hour. As calculate() otherwise. For a quantity, the finish time
    // follows on the same thread.
    void calculatePlan(BuildingSource source, QList<calc::ChainTarget> targets, bool perHour, BuffSource buffs = {});
    // The targets of the last calculatePlan() or calculate().
    const QList<calc::ChainTarget> &targets() const { return m_targets; }
    // Whether the table shows rates per hour (from the last calculate()).
    bool perHour() const { return m_perHour; }
    // The plan: the user's choices per good and the goods taken from stock, kept across runs.
    const QHash<QString, calc::ChainChoice> &choices() const { return m_choices; }
    const QHash<QString, calc::ChainStock> &stock() const { return m_stock; }
    // Takes a plan read back, before any chain is computed.
    void setPlan(QHash<QString, calc::ChainChoice> choices, QHash<QString, calc::ChainStock> stock);
    // Back to the defaults; a chain shown, or a loop refused, is computed again with them.
    void resetPlan();
    // No result any more: no rows, no summary, nothing to copy.
    void clear();
    bool hasResult() const { return m_hasResult; }
    // The rows shown, in the table's order: the chain computed, or the goods of a refused loop
    // without figures (see refusal()).
    const calc::ChainResult &result() const { return m_result; }
    // Whether good's row is marked (MarkRole).
    bool isMarked(const QString &good) const { return m_marked.contains(good); }
    // The message of a chain refused for a loop that uses up what it makes, whose goods the
    // table shows then, without figures, so that a buff or a good from stock can be chosen
    // there; empty otherwise. A choice in such rows is kept also when the loop is still
    // refused.
    const QString &refusal() const { return m_refusal; }
    bool isBusy() const { return m_running != nullptr; }
    // Ends the running computation: a new chain leaves the table empty, a new choice is undone.
    void cancel();

    // When everything is done: "Alles ist nach <duration> fertig (kritischer Pfad: <goods>)",
    // the earliest moment the last target piece is made, rounded up to the minute, and the
    // goods that decide it; or why no such moment can be given. Per hour, how many buildings
    // work for the target rates, and the bottleneck. Either names the buildings whose cycle
    // time cannot be read. Empty without result.
    QString summary() const;
    // What the page's status line shows: the summary, and the producers left out because of
    // faulty data; or that the last computation was cancelled.
    QString statusLine() const;
    // The messages of the producers left out, one a line.
    QString skippedDetails() const;
    // The table as tab-separated lines with the header and the summary, for a spreadsheet,
    // the durations also as whole minutes in a column of their own, loads without the per
    // cent sign, numbers without group dots, no buff as an empty cell. A tab or line break
    // inside a name becomes a space, so that every row keeps its columns.
    QString tabSeparated() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes a choice as the text shown (EditRole) or the "aus Lager" mark of column Lager
    // (CheckStateRole).
    // A choice that makes the chain fail is shown as the failure message and undone, but for
    // one in the rows of a refused loop that leaves the loop refused (see refusal()).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    ~TChainModel() override;

Q_SIGNALS:
    void resultChanged();
    // A computation started or ended (done, failed, cancelled or superseded by none).
    void busyChanged(bool busy);
    // The player changed a choice or a stock amount in the table.
    void planChanged();

private:
    // What a computation on its thread comes back with.
    struct Outcome {
        std::optional<calc::ChainResult> result;
        QString failure;
        QString failureDetail;
        // The goods of a loop that was refused.
        std::optional<QList<calc::ChainRow>> loop;
        bool cancelled = false;
        // The buildings read for this computation.
        std::optional<calc::ChainCatalogue> catalogue;
        // For a quantity: when it is all done, and, for a loop that cannot start, the stock
        // that lets the chain run (good and pieces), where one was found.
        std::optional<calc::FinishResult> finish;
        std::optional<std::pair<QString, qint64>> loopStart;
    };

    bool applyChoice(const QModelIndex &index, const QVariant &value, int role);
    // Whether good is taken from stock as a whole ("aus Lager").
    bool fromStockAll(const QString &good) const;
    // Starts computing with the current inputs and choices; undoChoice tells whether the
    // choices go back to what they were before when the computation fails or is cancelled.
    void recompute(bool undoChoice);
    // Lets go of a running computation, whose result then goes nowhere; false when none runs.
    bool dropRunning();
    void finished(QThread *thread, Outcome outcome);
    void show(calc::ChainResult result);
    void showRefusal(const QString &message, QList<calc::ChainRow> rows);
    // Says once which choices of the plan the buildings no longer allow. They stay in the
    // plan as they are until the good is changed; the chain takes the defaults for their
    // lost parts.
    void tellLostChoices();
    // Puts the goods of result that are shown already in the order they are shown in.
    void keepOrder(calc::ChainResult &result) const;
    // The text of a cell; numbers with group dots where grouped, as the view shows them.
    QString cellText(const calc::ChainRow &row, int column, bool grouped = true) const;
    // What a cell sorts by (SortRole): its number, or its text; nothing for an empty cell.
    QVariant sortValue(const calc::ChainRow &row, int column) const;
    // Who takes how much of a good, the target first: "Ziel 20", "Schmiede 12,5".
    QStringList consumersOf(const calc::ChainRow &row, bool grouped = true) const;
    // An amount of the table: pieces, or per hour hundredths of them.
    QString amountText(qint64 amount, bool grouped = true) const;
    // "aus Bestand 150" where a stock amount covers some of the row's demand; empty otherwise.
    QString fromStockText(const calc::ChainRow &row, bool grouped = true) const;
    // The line of the finish time, or why there is none.
    QString finishLine() const;
    // Per hour: what the buffed capacity of a row is and how long it holds; empty otherwise.
    QString buffHoldsText(const calc::ChainRow &row) const;
    // Per hour: what the buildings of a row make for good, after a buff that runs out.
    static std::optional<qint64> sustainedCapacity(const calc::ChainRow &row);
    // Marks the rows of the critical path, or per hour the bottleneck.
    void markRows();
    // What a mark means: "kritischer Pfad …" or "Engpass …".
    QString markText() const;

    // The buildings are read by the first computation after calculate(), until then from source.
    BuildingSource m_source;
    BuffSource m_buffSource;
    calc::ChainCatalogue m_catalogue;
    QList<calc::ChainTarget> m_targets;
    bool m_perHour = false;
    bool m_hasResult = false;
    calc::ChainResult m_result;
    QString m_refusal;
    QHash<QString, calc::ChainChoice> m_choices;
    QHash<QString, calc::ChainStock> m_stock;
    QHash<QString, calc::ChainChoice> m_toldLost;
    // The goods of the rows marked (MarkRole).
    QSet<QString> m_marked;
    std::optional<calc::FinishResult> m_finish;
    std::optional<std::pair<QString, qint64>> m_loopStart;
    // Per hour: the good of the row with the highest load; empty for none.
    QString m_bottleneck;

    QThread *m_running = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_undoChoice = false;
    QHash<QString, calc::ChainChoice> m_choicesBefore;
    QHash<QString, calc::ChainStock> m_stockBefore;
    bool m_cancelled = false;
};

// Editors of the chain's choices: pick lists for building, level and buff, a spin box for
// the number of buildings. A pick is taken at once. The check boxes of column Lager are the
// style's own, with a frame in the text colour around them, which stands out from the cell in
// every style.
class TChainDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
