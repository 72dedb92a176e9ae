/*
 * Fills the pages' combo boxes, checks their time inputs and keeps a box's selection in step with
 * the data behind it. The two guard classes work through their destructors, so their last step
 * also runs when a handler or loader throws. ListFill empties a box first and then hands its
 * collected names to setItems, while Pick puts the old index back unless done() was reached.
 */
#include "pagecommon.h"

#include "data/sortednames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>

void setItems(QComboBox *box, const QStringList &items)
{
    // An empty list on a plain string model takes all names in one step; addItems would
    // create an item object for every single name.
    if (auto *model = qobject_cast<QStringListModel *>(box->model()); model && box->count() == 0)
        model->setStringList(items);
    else
        box->addItems(items);
}

void setSortedItems(QComboBox *box, const QStringList &items)
{
    SortedNames sorted(SortedNames::Ties::AsAdded);
    sorted.reserve(items.size());
    for (const QString &item : items)
        sorted.add(item);
    setItems(box, sorted.take());
}

namespace pages {

QString minutesMessage()
{
    return QStringLiteral("Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben");
}

QString secondsMessage()
{
    return QStringLiteral("Ungültige Sekundenangabe, bitte einen Wert zwischen 0 und 59 eingeben");
}

QString levelMessage()
{
    return QStringLiteral("Bitte eine Ausbaustufe auswählen");
}

bool minutesValid(const QLineEdit *edit)
{
    // The fallback 0 lies below the range, so an empty box fails here, as "60" does.
    const qint32 minutes = calc::wholeNumberOr(edit->text(), 0);
    return minutes >= 1 && minutes <= 59;
}

bool secondsValid(const QLineEdit *edit)
{
    // Here the fallback 0 is in range: an empty box passes as 0 seconds.
    const qint32 seconds = calc::wholeNumberOr(edit->text(), 0);
    return seconds >= 0 && seconds <= 59;
}

calc::ProductionRow productionRow(const BuildingRow &row)
{
    return { row.good, row.goodsCount, row.ingredient1, row.ingredient1Count, row.ingredient2, row.ingredient2Count };
}

void setPlainLines(QPlainTextEdit *box, const QStringList &lines)
{
    box->setPlainText(lines.join(QLatin1Char('\n')));
}

void showLevels(QComboBox *box, const calc::LevelList &levels, bool sorted)
{
    box->clear();
    if (sorted)
        setSortedItems(box, levels.items);
    else
        box->addItems(levels.items);
    // The index counts positions in the list as shown, after any sorting.
    box->setCurrentIndex(levels.selected);
}

Failure notFound(const QString &name)
{
    return Failure(QStringLiteral("%1 wurde in der Datenbank nicht gefunden").arg(calc::quotedName(name)));
}

Pick::~Pick()
{
    // Setting the index from code does not emit activated, so the restore does not start the pick
    // handler again.
    if (!m_done)
        m_box->setCurrentIndex(m_shown);
}

void Pick::done()
{
    // m_shown refers to the caller's variable, so the index outlives this object and is what the
    // next failed pick returns to.
    m_shown = m_box->currentIndex();
    m_done = true;
}

ListFill::ListFill(QComboBox *box) : m_box(box)
{
    m_box->setUpdatesEnabled(false);
    // Emptying the box also lets setItems take its one-step route for string models.
    m_box->clear();
}

ListFill::~ListFill()
{
    // The loaders hand the names over in the order the list shows them.
    setItems(m_box, items);
    m_box->setCurrentIndex(-1);
    m_box->setUpdatesEnabled(true);
}

} // namespace pages
