/*
 * Keeps the production targets as an editable table of two columns, good and quantity, and makes
 * the editors for its cells. The table shows one row more than m_rows holds: the last one is
 * blank, and text entered there turns it into a target. Rows with just one field filled stay in
 * the table, yet targets() passes on only those with both. Each change compares that filtered list
 * before and after, and targetsChanged goes out only where it differs. The delegate's editors
 * write through setData, so typed and picked values take the same path.
 */
#include "targetsmodel.h"

#include "calc/calc.h"
#include "forms/picklist.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

// Asks only whether both fields hold text: an unknown good or a quantity of 0 still counts as
// complete, and problemOf is what marks it.
bool isComplete(const settings::PlanTarget &target)
{
    return !target.good.isEmpty() && !target.quantity.isEmpty();
}

// Not the opposite of isComplete: a row with a good but no quantity is neither, so it stays in the
// table and is left out of targets().
bool isEmpty(const settings::PlanTarget &target)
{
    return target.good.isEmpty() && target.quantity.isEmpty();
}

// The pick list of a target's good. Typing finds a good by its first letters, as in every
// pick list; only a pick from the open list is taken at once, so that the letters typed after
// the first still count. Enter or leaving the cell takes what typing found.
class GoodsPicker : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool typing() const { return m_typing; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QComboBox emits activated from inside its key handling, so the flag has to stand around
        // that call; the slot connected in createEditor reads it through typing().
        m_typing = true;
        QComboBox::keyPressEvent(event);
        m_typing = false;
    }

private:
    bool m_typing = false;
};

} // namespace

TTargetsModel::TTargetsModel(QObject *parent) : QAbstractTableModel(parent) { }

std::optional<qint32> TTargetsModel::quantityOf(const QString &typed)
{
    const std::optional<qint32> pieces = calc::parseWholeNumber(calc::withoutThousandsSeparators(typed));
    // Zero and text that is no number end alike here; quantityProblem tells them apart for the
    // player.
    if (!pieces || *pieces < 1)
        return std::nullopt;
    return pieces;
}

QString TTargetsModel::quantityProblem(const QString &typed)
{
    if (quantityOf(typed))
        return {};
    const QString quantity = calc::withoutThousandsSeparators(typed);
    // all_of is true for an empty string, hence the separate test. The comparison with 0 to 9
    // leaves out digits of other scripts, which QChar::isDigit would accept.
    const bool digitsOnly = !quantity.isEmpty()
        && std::all_of(quantity.cbegin(), quantity.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Digits alone that still don't parse are too large: 3000000000 exceeds the 2147483647 a
    // qint32 can hold. Empty text and 0 pass on to the message about the minimum.
    if (!calc::parseWholeNumber(quantity) && !quantity.isEmpty()) {
        if (digitsOnly)
            return QStringLiteral("Die Zielmenge darf höchstens %1 sein.").arg(std::numeric_limits<qint32>::max());
        return QStringLiteral("Die Zielmenge muss eine ganze Zahl sein, zum Beispiel 2500 oder 2.500.");
    }
    return QStringLiteral("Die Zielmenge muss mindestens 1 sein.");
}

void TTargetsModel::setGoods(const QStringList &goods)
{
    m_goods = goods;
    // A set beside the list, because data() looks up a row's good again for its tooltip, its icon
    // and its mark.
    m_knownGoods = QSet<QString>(goods.cbegin(), goods.cend());
    // Whether a good is known depends on the list, so the marks of the existing rows have to be
    // drawn anew. The targets themselves stay as they are, so targetsChanged is not emitted.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, Ware), index(int(m_rows.size()) - 1, Ware));
}

void TTargetsModel::setPerHour(bool perHour)
{
    if (perHour == m_perHour)
        return;
    m_perHour = perHour;
    // Only the heading depends on the mode; the quantities are not converted.
    Q_EMIT headerDataChanged(Qt::Horizontal, Menge, Menge);
}

QList<settings::PlanTarget> TTargetsModel::targets() const
{
    QList<settings::PlanTarget> complete;
    std::copy_if(m_rows.cbegin(), m_rows.cend(), std::back_inserter(complete), isComplete);
    return complete;
}

void TTargetsModel::setTargets(const QList<settings::PlanTarget> &targets)
{
    const QList<settings::PlanTarget> before = this->targets();
    beginResetModel();
    m_rows.clear();
    // Wholly empty rows are dropped, since rowCount adds the blank one itself; half-filled ones
    // are kept.
    std::copy_if(targets.cbegin(), targets.cend(), std::back_inserter(m_rows),
        [](const settings::PlanTarget &target) { return !isEmpty(target); });
    endResetModel();
    emitIfChanged(before);
}

void TTargetsModel::removeTarget(int row)
{
    // A row equal to m_rows.size() is the blank one, which cannot be removed.
    if (row < 0 || row >= m_rows.size())
        return;
    const QList<settings::PlanTarget> before = targets();
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emitIfChanged(before);
}

void TTargetsModel::emitIfChanged(const QList<settings::PlanTarget> &before)
{
    if (targets() != before)
        Q_EMIT targetsChanged();
}

int TTargetsModel::rowCount(const QModelIndex &parent) const
{
    // With two targets the table has three rows. A valid parent gets none, as the cells of a table
    // have no children.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int TTargetsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TTargetsModel::problemOf(int row, int column) const
{
    if (row >= m_rows.size())
        return {};
    const settings::PlanTarget &target = m_rows.at(row);
    if (column == Ware) {
        if (target.good.isEmpty())
            return QStringLiteral("Bitte eine Ware auswählen");
        if (!m_knownGoods.contains(target.good))
            return QStringLiteral("Die Ware %1 gibt es in dieser Spieldatenbank nicht.")
                .arg(calc::quotedName(target.good));
        return {};
    }
    return quantityProblem(target.quantity);
}

QVariant TTargetsModel::data(const QModelIndex &index, int role) const
{
    // The row may equal m_rows.size(), the blank row, so the roles below must not read m_rows
    // before checking newRow or going through problemOf.
    if (!index.isValid() || index.row() > m_rows.size() || index.column() >= ColumnCount)
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool newRow = row == m_rows.size();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (newRow)
            return QString();
        return column == Ware ? m_rows.at(row).good : m_rows.at(row).quantity;
    case Qt::ToolTipRole:
        if (newRow)
            return column == Ware ? QStringLiteral("Neues Ziel: eine Ware auswählen")
                                  : QStringLiteral("Neues Ziel: die Menge eingeben");
        return problemOf(row, column);
    case Qt::DecorationRole:
        if (!problemOf(row, column).isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case MarkRole:
        return !problemOf(row, column).isEmpty();
    case GoodsRole:
        return column == Ware ? QVariant(m_goods) : QVariant();
    case Qt::TextAlignmentRole:
        if (column == Menge)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TTargetsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows in the vertical header.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (section == Ware)
            return QStringLiteral("Ware");
        return m_perHour ? QStringLiteral("Menge pro Stunde") : QStringLiteral("Menge");
    }
    return {};
}

Qt::ItemFlags TTargetsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid())
        result |= Qt::ItemIsEditable;
    return result;
}

bool TTargetsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() > m_rows.size() || index.column() >= ColumnCount)
        return false;
    // Spaces alone count as empty, so they add no target and clear a field.
    const QString text = value.toString().trimmed();
    const int row = index.row();
    const QList<settings::PlanTarget> before = targets();
    if (row == m_rows.size()) {
        // The empty row at the end: something typed into it makes it a target, and a new
        // empty row stands below.
        if (text.isEmpty())
            return false;
        settings::PlanTarget target;
        (index.column() == Ware ? target.good : target.quantity) = text;
        // The row announced is the one below: with two targets, text in row 2 becomes the third
        // target in place, and row 3 is the new blank. The index being edited thus keeps its row.
        beginInsertRows({}, row + 1, row + 1);
        m_rows.append(target);
        endInsertRows();
        // The whole row is reported, because the field still missing now shows its problem.
        Q_EMIT dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        emitIfChanged(before);
        return true;
    }
    settings::PlanTarget &target = m_rows[row];
    QString &field = index.column() == Ware ? target.good : target.quantity;
    if (field == text)
        return true;
    field = text;
    Q_EMIT dataChanged(index, index);
    if (isEmpty(target)) {
        // The row goes once the editor that emptied it has closed: a view lets go of the
        // editors of a row taken out, and would then be asked to close one it no longer has.
        QMetaObject::invokeMethod(this, &TTargetsModel::removeEmptyRows, Qt::QueuedConnection);
    }
    // Clearing one field of a complete target takes it out of targets(), which counts as a change
    // too.
    emitIfChanged(before);
    return true;
}

void TTargetsModel::removeEmptyRows()
{
    // From the bottom up, so that a removal does not shift rows still to be checked. Each row is
    // tested afresh, as it may have been filled since the call was queued. Empty rows never were
    // in targets(), so no targetsChanged is needed.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (isEmpty(m_rows.at(row))) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
}

QWidget *TTargetsDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString caption = index.model()->headerData(index.column(), Qt::Horizontal).toString();
    if (index.column() == TTargetsModel::Menge) {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Digits, with the dots a German player puts between groups of three; whether the
        // number is a valid quantity the model tells when it is taken.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,20}")), edit));
        edit->setAccessibleName(caption);
        return edit;
    }
    if (index.column() != TTargetsModel::Ware)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new GoodsPicker(parent);
    // A model that shares the list of goods: tens of thousands of them open at once.
    box->setModel(new QStringListModel(index.data(TTargetsModel::GoodsRole).toStringList(), box));
    makePickBox(box);
    box->setAccessibleName(caption);
    // The pick is taken as soon as it is made, as in the chain's table.
    const QPersistentModelIndex cell(index);
    // The text is read before closeEditor, after which the view disposes of the box. The cell is
    // held as a persistent index and tested, since its row may have moved or gone by the time it
    // is written.
    connect(box, &QComboBox::activated, this, [this, box, cell] {
        if (box->typing())
            return;
        const QString text = box->currentText();
        Q_EMIT const_cast<TTargetsDelegate *>(this)->closeEditor(box);
        if (cell.isValid())
            const_cast<QAbstractItemModel *>(cell.model())->setData(cell, text, Qt::EditRole);
    });
    return box;
}

void TTargetsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A good the list lacks shows as no pick; the row keeps it until another is picked.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TTargetsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Without a pick nothing is written, so opening and leaving the cell does not erase a good
        // the list lacks.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
