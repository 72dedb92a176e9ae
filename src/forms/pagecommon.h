#pragma once

// What the pages "Menge pro Buff" and "Laufzeit für Menge" share: the pick lists filled in one
// go, a pick undone unless it went through, the checks of a row read from the game database
// and the checks of the time boxes.

#include "calc/calc.h"
#include "calc/failure.h"
#include "data/datenmodul.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Adds items to a pick list in one go, so that even very long lists fill quickly.
void setItems(QComboBox *box, const QStringList &items);

// Adds items in the locale's alphabetical order, letter case ignored (see SortedNames).
void setSortedItems(QComboBox *box, const QStringList &items);

namespace pages {

// Input checks both pages share. An empty box or one that holds no number counts as 0.
QString minutesMessage();
QString secondsMessage();
QString levelMessage();
bool minutesValid(const QLineEdit *edit);
bool secondsValid(const QLineEdit *edit);

// The building's values that the calculations read.
calc::ProductionRow productionRow(const BuildingRow &row);

void setPlainLines(QPlainTextEdit *box, const QStringList &lines);

// Fills a level list; sorted lists take the locale's order.
void showLevels(QComboBox *box, const calc::LevelList &levels, bool sorted);

// A picked name the database does not give back: the row was removed meanwhile, or the name
// is stored as text that is no valid UTF-8, so the list shows replacement characters that
// match nothing. Computing on would take empty values for the row's own, so the pick is
// undone and the user is told.
Failure notFound(const QString &name);

// A user's pick that is undone unless it went through: the list goes back to the item it
// showed after its last pick that did. The handlers look up and check everything first and
// change the page only after that, so a failed pick leaves nothing of itself behind and no
// calculation can mix the data of two picks.
class Pick {
public:
    Pick(QComboBox *box, int &shown) : m_box(box), m_shown(shown) { }
    ~Pick();
    Pick(const Pick &) = delete;
    Pick &operator=(const Pick &) = delete;

    void done();

private:
    QComboBox *m_box;
    int &m_shown;
    bool m_done = false;
};

// Fills a pick list with the names a loader hands over: the list is emptied, and whatever
// items holds when this ends goes into it in one step, also when the loader fails half-way.
// Repainting waits meanwhile.
class ListFill {
public:
    explicit ListFill(QComboBox *box);
    ~ListFill();
    ListFill(const ListFill &) = delete;
    ListFill &operator=(const ListFill &) = delete;

    QStringList items;

private:
    QComboBox *m_box;
};

} // namespace pages
