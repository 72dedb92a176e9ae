#pragma once

#include "settings/plan.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <optional>

// The targets of a plan as the player enters them: a good and a quantity per row (pieces
// once, or pieces per hour). Below the targets stands one empty row; filling it in adds a
// target, and a row whose good and quantity are both cleared goes. Quantities stay as they
// were typed ("2.500"). A row whose good the game database lacks (a plan made with another
// database) or whose quantity is no valid one is kept as it is and marked, with a tooltip
// that says why.
class TTargetsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Ware, Menge, ColumnCount };

    explicit TTargetsModel(QObject *parent = nullptr);

    // The pieces a quantity as typed stands for: digits with dots between groups of three
    // ("2.500"), at least 1 and at most the largest whole number; none for anything else.
    static std::optional<qint32> quantityOf(const QString &typed);
    // Why a quantity as typed is no valid one, in the words of the page's input check;
    // empty when it is valid.
    static QString quantityProblem(const QString &typed);

    // The goods a target may name, in the game database's order.
    void setGoods(const QStringList &goods);
    const QStringList &goods() const { return m_goods; }
    // The goods a cell of column Ware offers, as a QStringList.
    static constexpr int GoodsRole = Qt::UserRole;
    // Whether a cell is marked: an unknown good, no valid quantity (bool).
    static constexpr int MarkRole = Qt::UserRole + 2;

    // Column Menge says "Menge pro Stunde" when the plan computes rates.
    void setPerHour(bool perHour);
    bool perHour() const { return m_perHour; }

    // The complete rows: those with a good and a quantity, in their order, also when the
    // good is unknown or the quantity invalid.
    QList<settings::PlanTarget> targets() const;
    // Every row as it stands, incomplete ones included.
    const QList<settings::PlanTarget> &rows() const { return m_rows; }
    // Replaces every row; rows without good and quantity are left out.
    void setTargets(const QList<settings::PlanTarget> &targets);
    // Takes a row out; the empty row at the end cannot be taken.
    void removeTarget(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes the good's name or the quantity as text (EditRole), blanks around it trimmed.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // What targets() gives has changed, by the player or by setTargets().
    void targetsChanged();

private:
    // Why the cell is marked; empty when it is not.
    QString problemOf(int row, int column) const;
    void emitIfChanged(const QList<settings::PlanTarget> &before);
    void removeEmptyRows();

    QList<settings::PlanTarget> m_rows;
    QStringList m_goods;
    QSet<QString> m_knownGoods;
    bool m_perHour = false;
};

// The editors of the targets: a pick list of the goods for column Ware, whose pick is taken at
// once, and a line edit that takes digits and dots for column Menge.
class TTargetsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
