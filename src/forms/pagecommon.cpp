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
    const qint32 minutes = calc::wholeNumberOr(edit->text(), 0);
    return minutes >= 1 && minutes <= 59;
}

bool secondsValid(const QLineEdit *edit)
{
    const qint32 seconds = calc::wholeNumberOr(edit->text(), 0);
    return seconds >= 0 && seconds <= 59;
}

calc::ProductionRow productionRow(const NameValueList &list)
{
    return { list.value(u"prodgut_name0"), list.value(u"prodgut_anzahl0"), list.value(u"zutat1_name0"),
        list.value(u"zutat1_anzahl0"), list.value(u"zutat2_name0"), list.value(u"zutat2_anzahl0") };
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
    box->setCurrentIndex(levels.selected);
}

Failure notFound(const QString &name)
{
    return Failure(QStringLiteral("%1 wurde in der Datenbank nicht gefunden").arg(calc::quotedName(name)));
}

void checkLookup(const NameValueList &found, int rows, Lookup kind)
{
    // The whole numbers of a row that the page reads as counts, durations or levels.
    static const QStringList buildingNumbers = { QStringLiteral("prodgut_anzahl"), QStringLiteral("zutat1_anzahl"),
        QStringLiteral("zutat2_anzahl"), QStringLiteral("max_stufen") };
    static const QStringList buffNumbers = { QStringLiteral("multiplikator"), QStringLiteral("dauer1"),
        QStringLiteral("dauer2"), QStringLiteral("dauer3") };
    const QString what = kind == Lookup::Building ? QStringLiteral("Produktionsgebäude") : QStringLiteral("Förderung");
    const QStringList &numbers = kind == Lookup::Building ? buildingNumbers : buffNumbers;

    const QStringList &lines = found.lines();
    const qsizetype perRow = lines.size() / rows;
    for (int row = 0; row < rows; ++row) {
        const QString suffix = QString::number(row);
        const QString origin = what + QLatin1Char(' ') + calc::quotedName(found.value(QStringLiteral("name") + suffix));
        for (qsizetype i = row * perRow; i < (row + 1) * perRow; ++i) {
            const QStringView line(lines.at(i));
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            calc::checkStoredLength(line.left(equals).chopped(suffix.size()), line.sliced(equals + 1), origin);
        }
    }
    const QString origin = what + QLatin1Char(' ') + calc::quotedName(found.value(u"name0"));
    for (const QString &column : numbers)
        calc::checkStoredCount(column, found.value(column + QLatin1Char('0')), origin);
}

Pick::~Pick()
{
    if (!m_done)
        m_box->setCurrentIndex(m_shown);
}

void Pick::done()
{
    m_shown = m_box->currentIndex();
    m_done = true;
}

ListFill::ListFill(QComboBox *box) : m_box(box)
{
    m_box->setUpdatesEnabled(false);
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
