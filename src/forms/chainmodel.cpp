#include "chainmodel.h"

#include "calc/calc.h"
#include "forms/chaintexts.h"
#include "forms/framedcheckbox.h"
#include "forms/guard.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QScopeGuard>
#include <QSpinBox>
#include <QThread>

#include <algorithm>

namespace {

const QString kRohstoff = QStringLiteral("Rohstoff");
const QString kAusLager = QStringLiteral("aus Lager");
const QString kBestandHint = QStringLiteral(
    "Bestand: so viele Stück sind schon da (leer: keine; \"alles\": ganz aus dem Lager, wie der Haken bei Lager)");

QStringList buffTexts()
{
    QStringList texts;
    for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff)
        texts << chaintexts::buffText(buff);
    return texts;
}

// A spreadsheet reads a tab as the end of a cell and a line break as the end of a row.
QString copiedCell(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

// The cell shows the first few consumers; the tooltip and the copy have them all.
constexpr qsizetype kConsumersShown = 4;
// Between the consumers of a good: a comma would be read as the decimal comma of a rate.
const QString kPartSeparator = QStringLiteral("; ");

bool isNumberColumn(int column, bool perHour)
{
    return column == TChainModel::Bestand || column == TChainModel::Stufe || column == TChainModel::Anzahl
        || column == TChainModel::Zyklen || column == TChainModel::Bedarf || column == TChainModel::Produziert
        || (perHour && column == TChainModel::Laufzeit);
}

} // namespace

TChainModel::TChainModel(QObject *parent) : QAbstractTableModel(parent)
{
    setObjectName(QStringLiteral("KetteModel"));
}

TChainModel::~TChainModel()
{
    // A computation still running ends at its next look at the flag; its result goes nowhere.
    // Every computation's thread is the model's child, and a superseded one is told to stop
    // already: the model waits for them before it goes.
    if (m_cancel)
        *m_cancel = true;
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void TChainModel::calculate(
    BuildingSource source, const QString &target, qint64 quantity, bool perHour, BuffSource buffs)
{
    calculatePlan(std::move(source), { calc::ChainTarget{ target, quantity } }, perHour, std::move(buffs));
}

void TChainModel::calculatePlan(BuildingSource source, QList<calc::ChainTarget> targets, bool perHour, BuffSource buffs)
{
    clear();
    m_source = std::move(source);
    m_buffSource = std::move(buffs);
    m_targets = std::move(targets);
    if (perHour != m_perHour) {
        m_perHour = perHour;
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    }
    recompute(false);
}

void TChainModel::tellLostChoices()
{
    QStringList lines;
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it) {
        const auto told = m_toldLost.constFind(it.key());
        if (told != m_toldLost.cend() && *told == it.value())
            continue;
        const calc::ChainChoiceCheck check = calc::checkChainChoice(m_catalogue, it.key(), it.value());
        if (check.lost.isEmpty())
            continue;
        m_toldLost.insert(it.key(), it.value());
        QStringList lost;
        for (const calc::ChainLostPart &part : check.lost)
            lost.append(chaintexts::lostText(part));
        lines.append(calc::quotedName(it.key()) + QStringLiteral(": ") + lost.join(QStringLiteral(", ")));
    }
    if (lines.isEmpty())
        return;
    lines.sort();
    constexpr qsizetype kLinesShown = 20;
    if (lines.size() > kLinesShown) {
        const qsizetype more = lines.size() - kLinesShown;
        lines.resize(kLinesShown);
        lines.append(QStringLiteral("… und %1 weitere").arg(QLocale().toString(qint64(more))));
    }
    guard::showInformation(
        QStringLiteral("Einige Wahlen des Plans gibt es in der Spieldatenbank nicht mehr:\n") + lines.join(u'\n'),
        QStringLiteral("Für sie gilt die Voreinstellung, alles andere, was für diese Waren gewählt ist, bleibt. Der "
                       "Plan behält die alte Wahl, bis Du die Ware änderst."));
}

void TChainModel::setPlan(QHash<QString, calc::ChainChoice> choices, QHash<QString, calc::ChainStock> stock)
{
    m_choices = std::move(choices);
    m_stock = std::move(stock);
}

void TChainModel::resetPlan()
{
    m_choices.clear();
    m_stock.clear();
    m_undoChoice = false;
    if (m_hasResult || m_running || !m_refusal.isEmpty())
        recompute(false);
}

void TChainModel::clear()
{
    if (dropRunning())
        Q_EMIT busyChanged(false);
    beginResetModel();
    m_hasResult = false;
    m_result = {};
    m_refusal.clear();
    m_marked.clear();
    m_bottleneck.clear();
    m_finish.reset();
    m_loopStart.reset();
    endResetModel();
    m_cancelled = false;
    Q_EMIT resultChanged();
}

void TChainModel::recompute(bool undoChoice)
{
    if (!dropRunning())
        m_undoChoice = false;
    // The choices to go back to stay those before the first choice not yet tried out.
    m_undoChoice = m_undoChoice || undoChoice;
    m_cancelled = false;
    m_cancel = std::make_shared<std::atomic_bool>(false);

    // Each computation on a thread of its own, made for it: a new one supersedes a running one
    // at once, whatever the old one is still doing.
    // Buildings still to be read replace those read before, which the thread lets go of.
    auto outcome = std::make_shared<Outcome>();
    QThread *thread = QThread::create([source = m_source, buffSource = m_buffSource,
                                          catalogue = m_source ? std::exchange(m_catalogue, {}) : m_catalogue,
                                          targets = m_targets, perHour = m_perHour, choices = m_choices,
                                          stock = m_stock, flag = m_cancel, outcome]() mutable {
        // Freeing the buildings of a large database takes a while: done here, not on the
        // window's thread, whoever lets go of them last.
        const auto release = qScopeGuard([&catalogue] { catalogue = {}; });
        try {
            const auto cancelled = [&flag] { return flag->load(); };
            if (source) {
                // Buffs not read again stay those read before.
                QList<calc::ChainBuilding> buildings = source(cancelled);
                QList<calc::ChainBuff> buffs = buffSource ? buffSource(cancelled) : catalogue.buffs();
                catalogue = calc::ChainCatalogue(std::move(buildings), std::move(buffs));
                // The list of goods may be older than the database.
                for (const calc::ChainTarget &target : targets) {
                    if (catalogue.producers(target.good).isEmpty())
                        throw Failure(
                            QStringLiteral("Kein Produktionsgebäude stellt %1 her").arg(calc::quotedName(target.good)));
                }
                outcome->catalogue = catalogue;
            }
            // A choice the buildings no longer allow stays in the plan; the chain takes the
            // defaults for its lost parts.
            const QHash<QString, calc::ChainChoice> inEffect = calc::chainChoicesInEffect(catalogue, choices);
            outcome->result = calc::computePlan(catalogue, targets, inEffect, stock, perHour, cancelled);
            if (!perHour) {
                outcome->finish
                    = calc::computeFinish(calc::finishInputOf(*outcome->result, catalogue, stock), cancelled);
                if (outcome->finish->reason == calc::FinishResult::Reason::LoopStuck)
                    outcome->loopStart
                        = calc::loopStartStock(catalogue, targets, inEffect, stock, outcome->finish->goods, cancelled);
            }
        } catch (const calc::ChainCancelled &) {
            outcome->cancelled = true;
        } catch (const calc::ChainLoopRefused &refused) {
            outcome->failure = refused.text();
            outcome->loop = refused.rows();
        } catch (const Failure &failure) {
            outcome->failure = failure.text();
            outcome->failureDetail = failure.detail();
        } catch (const std::bad_alloc &) {
            outcome->failure = QStringLiteral("Zu wenig Arbeitsspeicher");
        } catch (const std::exception &error) {
            outcome->failure = QString::fromLocal8Bit(error.what());
        }
    });
    thread->setParent(this);
    m_running = thread;
    QObject::connect(
        thread, &QThread::finished, this, [this, thread, outcome] { finished(thread, std::move(*outcome)); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    Q_EMIT resultChanged();
    Q_EMIT busyChanged(true);
}

bool TChainModel::dropRunning()
{
    if (!m_running)
        return false;
    // Superseded: the old computation ends soon and its result is dropped.
    *m_cancel = true;
    m_running->disconnect(this);
    m_running = nullptr;
    return true;
}

void TChainModel::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

void TChainModel::finished(QThread *thread, Outcome outcome)
{
    if (thread != m_running)
        return;
    m_running = nullptr;
    // Buildings read anew: the choices of the plan they no longer allow are told once the
    // outcome is shown.
    const bool readAnew = outcome.catalogue.has_value();
    if (readAnew) {
        m_catalogue = std::move(*outcome.catalogue);
        m_source = {};
        m_buffSource = {};
    }
    const auto tell = qScopeGuard([this, readAnew] {
        if (readAnew)
            tellLostChoices();
    });
    const bool undo = std::exchange(m_undoChoice, false);
    if (outcome.result) {
        m_finish = std::move(outcome.finish);
        m_loopStart = std::move(outcome.loopStart);
        show(std::move(*outcome.result));
        Q_EMIT busyChanged(false);
        return;
    }
    // A loop refused for a new chain, or again after a choice in the rows of a refused loop,
    // shows its goods: that choice may be one of several the loop needs, and stays.
    if (outcome.loop && (!undo || !m_refusal.isEmpty())) {
        showRefusal(outcome.failure, std::move(*outcome.loop));
        Q_EMIT busyChanged(false);
        guard::showFailure(outcome.failure);
        return;
    }
    // A choice that fails or is cancelled is undone; the rows shown still belong to the
    // choices before it.
    if (undo) {
        m_choices = m_choicesBefore;
        m_stock = m_stockBefore;
        if (!m_result.rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        Q_EMIT planChanged();
    }
    m_cancelled = outcome.cancelled;
    Q_EMIT resultChanged();
    Q_EMIT busyChanged(false);
    if (!outcome.cancelled)
        guard::showFailure(outcome.failure, outcome.failureDetail);
}

void TChainModel::showRefusal(const QString &message, QList<calc::ChainRow> rows)
{
    beginResetModel();
    m_hasResult = false;
    m_result = {};
    m_marked.clear();
    m_bottleneck.clear();
    m_finish.reset();
    m_loopStart.reset();
    m_result.perHour = m_perHour;
    m_result.rows = std::move(rows);
    m_refusal = message;
    endResetModel();
    Q_EMIT resultChanged();
}

void TChainModel::show(calc::ChainResult result)
{
    if (!m_hasResult && m_refusal.isEmpty()) {
        beginResetModel();
        m_result = std::move(result);
        m_hasResult = true;
        markRows();
        endResetModel();
        Q_EMIT resultChanged();
        return;
    }
    // The rows of a refused loop that now works out become rows of the chain.
    m_hasResult = true;
    m_refusal.clear();

    // A change in the table keeps the rows where they are: the goods shown before and now
    // keep their order among each other, new goods come where the chain puts them, goods no
    // longer needed go. Rows are taken out and put in as such, so that the view keeps its
    // current cell, its selection and an editor open in a row that stays.
    keepOrder(result);
    QSet<QString> goods;
    for (const calc::ChainRow &row : std::as_const(result.rows))
        goods.insert(row.good);
    for (qsizetype last = m_result.rows.size() - 1; last >= 0;) {
        if (goods.contains(m_result.rows.at(last).good)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !goods.contains(m_result.rows.at(first - 1).good))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_result.rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    // What is left are the goods that stay, in the order they have now.
    QSet<QString> shown;
    for (const calc::ChainRow &row : std::as_const(m_result.rows))
        shown.insert(row.good);
    for (qsizetype first = 0; first < result.rows.size();) {
        if (shown.contains(result.rows.at(first).good)) {
            ++first;
            continue;
        }
        qsizetype end = first;
        while (end < result.rows.size() && !shown.contains(result.rows.at(end).good))
            ++end;
        beginInsertRows({}, int(first), int(end - 1));
        m_result.rows.insert(first, end - first, calc::ChainRow());
        for (qsizetype i = first; i < end; ++i)
            m_result.rows[i] = result.rows.at(i);
        endInsertRows();
        first = end;
    }
    m_result = std::move(result);
    markRows();
    if (!m_result.rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    Q_EMIT resultChanged();
}

QString TChainModel::markText() const
{
    return m_result.perHour ? QStringLiteral("Engpass, diese Gebäude sind am stärksten ausgelastet")
                            : QStringLiteral("kritischer Pfad, bestimmt, wann alles fertig ist");
}

void TChainModel::markRows()
{
    m_marked.clear();
    m_bottleneck.clear();
    if (m_result.perHour) {
        // The buildings that work hardest hold up the rate first.
        const calc::ChainRow *highest = nullptr;
        for (const calc::ChainRow &row : std::as_const(m_result.rows)) {
            if (row.kind == calc::ChainRow::Kind::Produced && row.buildings
                && (!highest || row.loadPermille > highest->loadPermille))
                highest = &row;
        }
        if (highest) {
            m_bottleneck = highest->good;
            m_marked.insert(highest->good);
        }
        return;
    }
    if (m_finish && m_finish->reason == calc::FinishResult::Reason::None) {
        for (const QString &good : std::as_const(m_finish->goods))
            m_marked.insert(good);
    }
}

void TChainModel::keepOrder(calc::ChainResult &result) const
{
    QHash<QString, qsizetype> before;
    before.reserve(m_result.rows.size());
    for (qsizetype i = 0; i < m_result.rows.size(); ++i)
        before.insert(m_result.rows.at(i).good, i);
    // The places of the goods that were shown before, and those goods in their earlier order.
    QList<qsizetype> places;
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        if (before.contains(result.rows.at(i).good))
            places.append(i);
    }
    QList<qsizetype> earlier = places;
    std::sort(earlier.begin(), earlier.end(), [&](qsizetype a, qsizetype b) {
        return before.value(result.rows.at(a).good) < before.value(result.rows.at(b).good);
    });
    QList<calc::ChainRow> rows = result.rows;
    qsizetype longest = result.longest;
    for (qsizetype k = 0; k < places.size(); ++k) {
        rows[places.at(k)] = result.rows.at(earlier.at(k));
        if (earlier.at(k) == result.longest)
            longest = places.at(k);
    }
    result.rows = std::move(rows);
    result.longest = longest;
}

QString TChainModel::statusLine() const
{
    if (m_cancelled)
        return QStringLiteral("Berechnung abgebrochen");
    if (!m_refusal.isEmpty())
        return guard::failureText(m_refusal)
            + QStringLiteral(" Ein Buff oder eine Ware der Kette aus Lager kann das ändern.");
    QString line = summary();
    const QStringList &skipped = m_result.skippedBuildings;
    if (!m_hasResult || skipped.isEmpty())
        return line;
    // The names of the first two; the messages stand in the line's tooltip.
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, skipped.size()); ++i)
        names.append(calc::quotedName(skipped.at(i)));
    QString left = names.join(QStringLiteral(", "));
    if (skipped.size() > 2)
        left += QStringLiteral(" und %1 weitere").arg(skipped.size() - 2);
    if (!line.isEmpty())
        line += QStringLiteral(" · ");
    return line + QStringLiteral("Wegen ungültiger Werte nicht berücksichtigt: ") + left;
}

QString TChainModel::skippedDetails() const
{
    return m_hasResult ? m_result.skipped.join(QLatin1Char('\n')) : QString();
}

QString TChainModel::summary() const
{
    if (!m_hasResult)
        return QString();
    // Buildings whose cycle time cannot be read have no time and are not counted; the line
    // says which.
    QStringList unreadable;
    for (const calc::ChainRow &row : m_result.rows) {
        if (row.kind == calc::ChainRow::Kind::Produced && !calc::storedCycleSeconds(row.prodZeit)
            && !unreadable.contains(row.building))
            unreadable.append(row.building);
    }
    const QString without = unreadable.isEmpty()
        ? QString()
        : QStringLiteral("ohne %1: Produktionszeit nicht lesbar").arg(unreadable.join(QStringLiteral(", ")));
    if (m_result.perHour) {
        QStringList targets;
        for (const calc::ChainTarget &target : m_targets)
            targets.append(chaintexts::numberText(target.amount) + QLatin1Char(' ') + target.good);
        const QString last = targets.isEmpty() ? QString() : targets.takeLast();
        QString line = QStringLiteral("Für ")
            + (targets.isEmpty() ? last : targets.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last)
            + QStringLiteral(" pro Stunde ")
            + (m_result.buildings == 1 ? QStringLiteral("arbeitet ") : QStringLiteral("arbeiten "))
            + chaintexts::numberText(m_result.buildings) + QStringLiteral(" Gebäude");
        if (!without.isEmpty())
            line += QStringLiteral(" (") + without + QLatin1Char(')');
        if (!m_bottleneck.isEmpty()) {
            for (const calc::ChainRow &row : m_result.rows) {
                if (row.good == m_bottleneck) {
                    line += QStringLiteral("; Engpass: ") + row.good + QStringLiteral(" (") + row.building
                        + QStringLiteral(", ") + chaintexts::loadText(row.loadPermille) + QStringLiteral(" %)");
                    break;
                }
            }
        }
        return line;
    }
    // The finish time needs every cycle time; the line names the buildings without one.
    if (!without.isEmpty())
        return QStringLiteral("Laufzeit unbekannt (") + without + QLatin1Char(')');
    if (m_finish)
        return finishLine();
    if (m_result.longest < 0)
        return without.isEmpty() ? QString() : QStringLiteral("Laufzeit unbekannt (") + without + QLatin1Char(')');
    const calc::ChainRow &row = m_result.rows.at(m_result.longest);
    const QString duration = calc::chainDurationText(*row.seconds);
    const QString building = QStringLiteral(" (") + row.building
        + (without.isEmpty() ? QString() : QStringLiteral("; ") + without) + QLatin1Char(')');
    if (duration.isEmpty())
        return QStringLiteral("Alles ist sofort fertig") + building;
    return QStringLiteral("Alles ist nach ") + duration + QStringLiteral(" fertig") + building;
}

QString TChainModel::finishLine() const
{
    using Reason = calc::FinishResult::Reason;
    const QStringList &goods = m_finish->goods;
    const QString listed = goods.join(QStringLiteral(", "));
    switch (m_finish->reason) {
    case Reason::None: {
        const QString duration = calc::chainDurationText(m_finish->seconds);
        QString line = duration.isEmpty() ? QStringLiteral("Alles ist sofort fertig")
                                          : QStringLiteral("Alles ist nach ") + duration + QStringLiteral(" fertig");
        if (!goods.isEmpty())
            line += QStringLiteral(" (kritischer Pfad: ") + goods.join(QStringLiteral(" → ")) + QLatin1Char(')');
        return line;
    }
    case Reason::NoTarget:
        return QStringLiteral("Nichts herzustellen: der Bestand deckt jedes Ziel");
    case Reason::CycleTime:
        return QStringLiteral("Fertigstellung unbekannt: die Produktionszeit für ") + listed
            + QStringLiteral(" ist nicht lesbar");
    case Reason::LoopStuck: {
        QString line = QStringLiteral("Keine Fertigstellung: ") + listed
            + QStringLiteral(" brauchen einander, und keine davon kann anfangen.");
        if (m_loopStart)
            line += QStringLiteral(" Mit ") + chaintexts::numberText(m_loopStart->second) + QLatin1Char(' ')
                + m_loopStart->first + QStringLiteral(" im Bestand läuft die Kette.");
        else
            line += QStringLiteral(" Ein Bestand einer dieser Waren oder eine davon aus Lager lässt sie anlaufen.");
        return line;
    }
    case Reason::NotEnough:
        if (goods.size() >= 2)
            return QStringLiteral("Keine Fertigstellung: ") + goods.at(1)
                + QStringLiteral(" reicht nicht für alle Zyklen von ") + goods.at(0);
        return QStringLiteral("Keine Fertigstellung: es wird zu wenig ") + listed
            + QStringLiteral(" für die Ziele hergestellt");
    case Reason::TooMuchWork:
        return QStringLiteral("Keine Fertigstellung: zu viele Zyklen, um sie nacheinander durchzugehen");
    case Reason::TooLarge:
        return QStringLiteral("Keine Fertigstellung: eine Menge der Berechnung ist zu groß");
    }
    return QString();
}

QString TChainModel::tabSeparated() const
{
    // The columns as shown, and the durations once more as whole minutes, which a spreadsheet
    // can add up. The numbers have no group separators.
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column) {
        if (m_perHour && column == Laufzeit)
            cells << headerData(column, Qt::Horizontal).toString() + QStringLiteral(" (%)");
        else
            cells << headerData(column, Qt::Horizontal).toString();
    }
    if (!m_perHour)
        cells << QStringLiteral("Laufzeit (Minuten)");
    lines << cells.join(QLatin1Char('\t'));
    for (const calc::ChainRow &row : m_result.rows) {
        cells.clear();
        for (int column = 0; column < ColumnCount; ++column) {
            if (column == Lager) {
                cells << (!row.target && fromStockAll(row.good) ? QStringLiteral("ja") : QString());
            } else if (column == Fuer) {
                QStringList parts = consumersOf(row, false);
                if (const QString stock = fromStockText(row, false); !stock.isEmpty())
                    parts.prepend(stock);
                cells << copiedCell(parts.join(kPartSeparator));
            } else if (m_perHour && column == Laufzeit) {
                cells << (row.buildings ? chaintexts::loadText(row.loadPermille) : QString());
            } else if (column == Buff) {
                cells << (row.kind == calc::ChainRow::Kind::Produced && row.buff > 1 ? copiedCell(cellText(row, column))
                                                                                     : QString());
            } else {
                cells << copiedCell(cellText(row, column, false));
            }
        }
        if (!m_perHour) {
            cells << (row.kind == calc::ChainRow::Kind::Produced && row.seconds
                    ? QString::number(calc::chainMinutes(*row.seconds))
                    : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    lines << copiedCell(summary());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int TChainModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.rows.size());
}

int TChainModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TChainModel::amountText(qint64 amount, bool grouped) const
{
    if (m_perHour)
        return chaintexts::rateText(amount, grouped);
    return grouped ? chaintexts::numberText(amount) : QString::number(amount);
}

QStringList TChainModel::consumersOf(const calc::ChainRow &row, bool grouped) const
{
    // "Ziel 20" on the target's row first, then each consumer's building and amount. A
    // building name that stands for two consumers gets its good added.
    QStringList parts;
    if (row.target && (m_targets.size() <= 1 || row.forTargets.isEmpty())) {
        parts << QStringLiteral("Ziel ") + amountText(row.forTarget, grouped);
    } else if (row.target) {
        // Each target that names the good, with its good: which target takes how much.
        for (const calc::ChainTargetPart &part : row.forTargets)
            parts << QStringLiteral("Ziel ") + m_targets.value(part.target).good + QLatin1Char(' ')
                    + amountText(part.amount, grouped);
    }
    QHash<QString, int> names;
    for (const calc::ChainUse &use : row.uses)
        ++names[use.building];
    for (const calc::ChainUse &use : row.uses) {
        const QString name = names.value(use.building) > 1
            ? use.building + QStringLiteral(" (") + use.good + QLatin1Char(')')
            : use.building;
        parts << name + QLatin1Char(' ') + amountText(use.amount, grouped);
    }
    return parts;
}

QString TChainModel::fromStockText(const calc::ChainRow &row, bool grouped) const
{
    // Only a number of pieces on hand: a good taken from stock as a whole says so in Gebäude.
    if (m_perHour || row.fromStock <= 0 || m_stock.value(row.good).kind != calc::ChainStock::Kind::Amount)
        return QString();
    return QStringLiteral("aus Bestand ") + amountText(row.fromStock, grouped);
}

std::optional<qint64> TChainModel::sustainedCapacity(const calc::ChainRow &row)
{
    return row.capacityAfterBuff ? row.capacityAfterBuff : row.capacity;
}

QString TChainModel::buffHoldsText(const calc::ChainRow &row) const
{
    if (!m_perHour || !row.buffSeconds || !row.capacity || !row.capacityAfterBuff || !m_refusal.isEmpty())
        return QString();
    const QString holds = row.buffHolds && *row.buffHolds > 0
        ? QStringLiteral(" für ") + calc::chainDurationText(*row.buffHolds)
        : QString();
    return QStringLiteral("Mit Buff %1 pro Stunde%2, danach %3 pro Stunde")
        .arg(chaintexts::rateText(*row.capacity), holds, chaintexts::rateText(*row.capacityAfterBuff));
}

QString TChainModel::cellText(const calc::ChainRow &row, int column, bool grouped) const
{
    using Kind = calc::ChainRow::Kind;
    const auto number
        = [grouped](qint64 value) { return grouped ? chaintexts::numberText(value) : QString::number(value); };
    if (column == Ware)
        return row.good;
    // The check box of column Lager has no text of its own.
    if (column == Lager)
        return QString();
    if (column == Bestand)
        return chaintexts::stockText(m_stock.value(row.good), grouped);
    // The goods of a refused loop have their choices, but no figures.
    const bool figures = m_refusal.isEmpty();
    if (column == Bedarf)
        return figures ? amountText(row.demand, grouped) : QString();
    if (column == Fuer) {
        if (!figures)
            return QString();
        QStringList parts = consumersOf(row, grouped);
        if (const QString stock = fromStockText(row, grouped); !stock.isEmpty())
            parts.prepend(stock);
        if (parts.size() <= kConsumersShown)
            return parts.join(kPartSeparator);
        return QStringList(parts.mid(0, kConsumersShown)).join(kPartSeparator)
            + QStringLiteral(" und %1 weitere").arg(parts.size() - kConsumersShown);
    }
    if (row.kind != Kind::Produced)
        return column == Gebaeude ? (row.kind == Kind::Stock ? kAusLager : kRohstoff) : QString();
    if (!figures && (column == Zyklen || column == Produziert || column == Laufzeit || (column == Anzahl && m_perHour)))
        return QString();
    if (m_perHour) {
        switch (column) {
        case Anzahl:
            return row.buildings ? number(*row.buildings) : QString();
        case Zyklen:
            return chaintexts::rateText(row.cycles, grouped);
        case Produziert:
            // A buff that runs out: what the buildings keep making, which their count and load
            // are planned on; the tooltip has the buffed rate and how long it holds.
            return sustainedCapacity(row) ? chaintexts::rateText(*sustainedCapacity(row), grouped) : QString();
        case Laufzeit:
            return row.buildings ? chaintexts::loadText(row.loadPermille) + QStringLiteral(" %") : QString();
        default:
            break;
        }
    }
    switch (column) {
    case Gebaeude:
        return row.building;
    case Stufe:
        return QString::number(row.level);
    case Buff:
        return row.buffName.isEmpty() ? chaintexts::buffText(row.buff) : row.buffName;
    case WerBufft:
        return row.buffName.isEmpty() ? QString() : chaintexts::buffByText(row.buffBy);
    case BuffAb:
        return row.buffName.isEmpty() ? QString() : chaintexts::buffStartText(row.buffStart);
    case Anzahl:
        return number(row.count);
    case Zyklen:
        return number(row.cycles);
    case Produziert:
        return number(row.produced);
    case Laufzeit:
        return row.seconds ? calc::chainDurationText(*row.seconds) : QString();
    default:
        return QString();
    }
}

QVariant TChainModel::sortValue(const calc::ChainRow &row, int column) const
{
    const bool produced = row.kind == calc::ChainRow::Kind::Produced && m_refusal.isEmpty();
    const auto optional = [](const std::optional<qint64> &value) { return value ? QVariant(*value) : QVariant(); };
    switch (column) {
    case Lager:
        return row.target ? QVariant() : QVariant(fromStockAll(row.good) ? 1 : 0);
    case Stufe:
        return produced ? QVariant(row.level) : QVariant();
    case Buff:
        return produced ? QVariant(row.buff) : QVariant();
    case Anzahl:
        if (!produced)
            return {};
        return m_perHour ? optional(row.buildings) : QVariant(row.count);
    case Zyklen:
        return produced ? QVariant(row.cycles) : QVariant();
    case Bedarf:
        return m_refusal.isEmpty() ? QVariant(row.demand) : QVariant();
    case Produziert:
        if (!produced)
            return {};
        return m_perHour ? optional(sustainedCapacity(row)) : QVariant(row.produced);
    case Laufzeit:
        if (!produced)
            return {};
        return m_perHour ? (row.buildings ? QVariant(row.loadPermille) : QVariant()) : optional(row.seconds);
    default:
        return cellText(row, column);
    }
}

QVariant TChainModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_result.rows.size())
        return {};
    const calc::ChainRow &row = m_result.rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::EditRole:
        if (column == Anzahl && !m_perHour)
            return row.count;
        return cellText(row, column);
    case Qt::CheckStateRole:
        if (column == Lager && !row.target)
            return fromStockAll(row.good) ? Qt::Checked : Qt::Unchecked;
        return {};
    case OptionsRole:
        if (column == Gebaeude)
            return row.producers;
        // The level list is made when an editor asks for it: a chain of thousands of goods
        // with thousands of levels each would otherwise hold millions of texts.
        if (column == Stufe)
            return calc::levelTexts(row.firstLevel, row.highestLevel);
        if (column == Buff)
            return buffTexts() + m_catalogue.buffNames();
        if (column == WerBufft) {
            // Only who can give the buff: a duration of 0 means there is no such buff.
            QStringList whom;
            for (qint32 by = 0; by <= 2; ++by) {
                if (m_catalogue.buffEffect(row.buffName, by))
                    whom << chaintexts::buffByText(by);
            }
            return whom;
        }
        return {};
    case SortRole:
        return sortValue(row, column);
    case MarkRole:
        return m_marked.contains(row.good);
    case Qt::TextAlignmentRole:
        if (isNumberColumn(column, m_perHour))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if ((row.target && column == Ware) || m_marked.contains(row.good)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (column == Ware && m_marked.contains(row.good))
            return row.good + QStringLiteral(": ") + markText();
        if (column == Bestand) {
            if (m_perHour && m_stock.value(row.good).kind == calc::ChainStock::Kind::Amount)
                return QStringLiteral("Pro Stunde zählt ein Bestand in Stück nicht: was einmal auf Lager liegt, ist "
                                      "keine Rate, und die Gebäude müssen auch ohne ihn mithalten.");
            return kBestandHint;
        }
        if (column == Produziert && !buffHoldsText(row).isEmpty())
            return buffHoldsText(row);
        if (column == Buff && !m_perHour && m_refusal.isEmpty() && row.buffSeconds
            && row.kind == calc::ChainRow::Kind::Produced)
            return QStringLiteral("%1 von %2 Zyklen mit Buff")
                .arg(chaintexts::numberText(row.buffedCycles), chaintexts::numberText(row.cycles));
        if (column == Laufzeit && row.kind == calc::ChainRow::Kind::Produced && !calc::storedCycleSeconds(row.prodZeit))
            return QStringLiteral("Die Produktionszeit '%1' von '%2' ist nicht lesbar.")
                .arg(row.prodZeit, row.building);
        if (column == Lager && !row.target)
            return QStringLiteral("aus Lager: aus dem Vorrat nehmen, nicht herstellen");
        if (column == Fuer && m_refusal.isEmpty()) {
            const QString stock = fromStockText(row);
            return QStringLiteral("Bedarf ") + amountText(row.demand)
                + (m_perHour ? QStringLiteral(" pro Stunde für:\n") : QStringLiteral(" für:\n"))
                + consumersOf(row).join(QLatin1Char('\n'))
                + (stock.isEmpty() ? QString() : QStringLiteral("\ndavon ") + stock);
        }
        return {};
    case Qt::AccessibleTextRole:
        // A screen reader reads the whole list, also where the cell shows only its start, and
        // hears that a row is marked where the eye sees it bold.
        if (column == Fuer && m_refusal.isEmpty()) {
            QStringList parts = consumersOf(row);
            if (const QString stock = fromStockText(row); !stock.isEmpty())
                parts.prepend(stock);
            return parts.join(kPartSeparator);
        }
        if (column == Ware && m_marked.contains(row.good))
            return row.good + QStringLiteral(", ") + markText();
        if (column == Produziert && !buffHoldsText(row).isEmpty())
            return cellText(row, column) + QStringLiteral(", ") + buffHoldsText(row);
        return {};
    default:
        return {};
    }
}

QVariant TChainModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = { QStringLiteral("Ware"), QStringLiteral("Lager"), QStringLiteral("Bestand"),
        QStringLiteral("Gebäude"), QStringLiteral("Stufe"), QStringLiteral("Buff"), QStringLiteral("wer bufft"),
        QStringLiteral("Buff ab"), QStringLiteral("Anzahl"), QStringLiteral("Zyklen"), QStringLiteral("Bedarf"),
        QStringLiteral("Produziert"), QStringLiteral("Laufzeit"), QStringLiteral("Für") };
    static const QStringList perHourHeaders = { QStringLiteral("Ware"), QStringLiteral("Lager"),
        QStringLiteral("Bestand"), QStringLiteral("Gebäude"), QStringLiteral("Stufe"), QStringLiteral("Buff"),
        QStringLiteral("wer bufft"), QStringLiteral("Buff ab"), QStringLiteral("Anzahl"), QStringLiteral("Zyklen/h"),
        QStringLiteral("Bedarf/h"), QStringLiteral("Leistung/h"), QStringLiteral("Auslastung"), QStringLiteral("Für") };
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return (m_perHour ? perHourHeaders : headers).at(section);
    if (role == Qt::ToolTipRole && m_perHour) {
        switch (section) {
        case Anzahl:
            return QStringLiteral("So viele Gebäude müssen nebeneinander arbeiten, um mitzuhalten (aufgerundet)");
        case Zyklen:
            return QStringLiteral("Zyklen pro Stunde, alle Gebäude zusammen");
        case Bedarf:
            return QStringLiteral("So viel wird pro Stunde gebraucht (auf Hundertstel aufgerundet)");
        case Produziert:
            return QStringLiteral("So viel stellen diese Gebäude bei voller Auslastung pro Stunde her");
        case Laufzeit:
            return QStringLiteral("So viel ihrer Zeit arbeiten diese Gebäude");
        default:
            break;
        }
    }
    if (role == Qt::ToolTipRole && section == Lager)
        return QStringLiteral("aus Lager: aus dem Vorrat nehmen, nicht herstellen");
    if (role == Qt::ToolTipRole && section == Bestand)
        return kBestandHint;
    if (role == Qt::ToolTipRole && section == Buff)
        return QStringLiteral("Ein k-facher Buff für die ganze Zeit, oder ein Buff der Spieldatenbank, der abläuft");
    if (role == Qt::ToolTipRole && section == WerBufft)
        return QStringLiteral("Wer den Buff der Spieldatenbank gibt: davon hängt ab, wie lange er hält");
    if (role == Qt::ToolTipRole && section == BuffAb)
        return QStringLiteral("Wann der Buff beginnt, nach dem Start des ersten Zyklus der Ware (Stunden:Minuten)");
    if (role == Qt::ToolTipRole && section == Fuer)
        return QStringLiteral("Wer wie viel von der Ware braucht: das Ziel und die Gebäude der Kette");
    return {};
}

Qt::ItemFlags TChainModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_result.rows.size())
        return result;
    const calc::ChainRow &row = m_result.rows.at(index.row());
    const int column = index.column();
    if (column == Lager && !row.target)
        result |= Qt::ItemIsUserCheckable;
    // Stock for every good a building makes, also one from stock already.
    if (column == Bestand && row.kind != calc::ChainRow::Kind::Raw)
        result |= Qt::ItemIsEditable;
    const bool produced = row.kind == calc::ChainRow::Kind::Produced;
    if (produced && !row.buffName.isEmpty() && (column == WerBufft || column == BuffAb))
        result |= Qt::ItemIsEditable;
    // Per hour the number of buildings is what the chain works out, not a choice.
    if (produced && (column == Stufe || column == Buff || (column == Anzahl && !m_perHour)))
        result |= Qt::ItemIsEditable;
    // A good with one producer leaves nothing to choose.
    if (produced && column == Gebaeude && row.producers.size() > 1)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TChainModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Called by the view's editors outside any handler: the guard shows what fails.
    bool changed = false;
    guard::run([&] { changed = applyChoice(index, value, role); });
    return changed;
}

bool TChainModel::fromStockAll(const QString &good) const
{
    return m_stock.value(good).kind == calc::ChainStock::Kind::All;
}

bool TChainModel::applyChoice(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_result.rows.size())
        return false;
    const calc::ChainRow &row = m_result.rows.at(index.row());
    const int column = index.column();
    const QHash<QString, calc::ChainChoice> choicesBefore = m_choices;
    const QHash<QString, calc::ChainStock> stockBefore = m_stock;

    if (role == Qt::CheckStateRole) {
        if (column != Lager || row.target)
            return false;
        if (static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked)
            m_stock.insert(row.good, { calc::ChainStock::Kind::All });
        else
            m_stock.remove(row.good);
        // A change of the good takes the choice as the table shows it, lost parts and all.
        if (m_choices.contains(row.good))
            m_choices.insert(
                row.good, calc::checkChainChoice(m_catalogue, row.good, m_choices.value(row.good)).inEffect);
    } else if (role == Qt::EditRole && column == Bestand) {
        if (row.kind == calc::ChainRow::Kind::Raw)
            return false;
        const std::optional<calc::ChainStock> stock = chaintexts::stockOfText(value.toString());
        // A target is always made: all of it from stock is no target.
        if (!stock || (row.target && stock->kind == calc::ChainStock::Kind::All))
            return false;
        if (stock->kind == calc::ChainStock::Kind::None)
            m_stock.remove(row.good);
        else
            m_stock.insert(row.good, *stock);
        if (m_choices.contains(row.good))
            m_choices.insert(
                row.good, calc::checkChainChoice(m_catalogue, row.good, m_choices.value(row.good)).inEffect);
    } else if (role == Qt::EditRole) {
        if (row.kind != calc::ChainRow::Kind::Produced)
            return false;
        // A choice the buildings no longer allow is replaced by the one the table shows.
        calc::ChainChoice choice = calc::checkChainChoice(m_catalogue, row.good, m_choices.value(row.good)).inEffect;
        const QString text = value.toString();
        // An editor that closes without a pick hands back what the cell shows.
        if (text == cellText(row, column))
            return true;
        switch (column) {
        case Gebaeude:
            if (!row.producers.contains(text))
                return false;
            // Another building starts at its own highest level.
            if (text != row.building)
                choice.level = 0;
            choice.building = text;
            break;
        case Stufe: {
            const std::optional<qint32> level = calc::parseWholeNumber(text);
            if (!level || *level < row.firstLevel || *level > row.highestLevel)
                return false;
            choice.level = *level;
            break;
        }
        case Buff:
            if (chaintexts::buffOfText(text) != 0) {
                choice.buff = chaintexts::buffOfText(text);
                choice.buffName.clear();
                choice.buffBy = 0;
                choice.buffStart = 0;
                choice.buffSeconds.reset();
            } else if (m_catalogue.buffNames().contains(text)) {
                // A buff of the database in place of another keeps who gives it where the new
                // one can be given so, and when it starts; otherwise the first who can give it.
                if (text != choice.buffName && !m_catalogue.buffEffect(text, choice.buffBy)) {
                    choice.buffBy = 0;
                    while (choice.buffBy < 2 && !m_catalogue.buffEffect(text, choice.buffBy))
                        ++choice.buffBy;
                }
                choice.buffName = text;
                choice.buff = 1;
                choice.buffSeconds.reset();
            } else {
                return false;
            }
            break;
        case WerBufft: {
            const qint32 by = chaintexts::buffByOfText(text);
            if (choice.buffName.isEmpty() || !m_catalogue.buffEffect(choice.buffName, by))
                return false;
            choice.buffBy = by;
            break;
        }
        case BuffAb: {
            const std::optional<qint64> start = chaintexts::buffStartOfText(text);
            if (choice.buffName.isEmpty() || !start)
                return false;
            choice.buffStart = *start;
            break;
        }
        case Anzahl: {
            if (m_perHour)
                return false;
            const qint32 count = calc::wholeNumberOr(text, 0);
            if (count < 1 || count > calc::kChainMaxCount)
                return false;
            choice.count = count;
            break;
        }
        default:
            return false;
        }
        m_choices.insert(row.good, choice);
    } else {
        return false;
    }

    if (m_choices == choicesBefore && m_stock == stockBefore)
        return true;
    if (!m_undoChoice || !m_running) {
        m_choicesBefore = choicesBefore;
        m_stockBefore = stockBefore;
    }
    recompute(true);
    Q_EMIT planChanged();
    return true;
}

void TChainDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != TChainModel::Lager || !(index.flags() & Qt::ItemIsUserCheckable))
        return;
    // Some styles draw the box's edge in a colour close to the cell's: a frame in the text
    // colour makes it plain where the box is in every one of them.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    const QPalette::ColorRole role
        = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    paintCheckBoxFrame(*painter, style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget),
        option.palette.color(group, role));
}

QWidget *TChainDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == TChainModel::Anzahl) {
        auto *spin = new QSpinBox(parent);
        spin->setRange(1, calc::kChainMaxCount);
        spin->setFrame(false);
        spin->setAccessibleName(QStringLiteral("Anzahl"));
        return spin;
    }
    const QStringList options = index.data(TChainModel::OptionsRole).toStringList();
    if (options.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    box->addItems(options);
    box->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    // The pick is taken as soon as it is made. The editor closes first: the new figures may
    // bring other rows, and the view then lets go of its editors.
    const QPersistentModelIndex cell(index);
    connect(box, &QComboBox::activated, this, [this, box, cell] {
        const QString text = box->currentText();
        Q_EMIT const_cast<TChainDelegate *>(this)->closeEditor(box);
        if (cell.isValid())
            const_cast<QAbstractItemModel *>(cell.model())->setData(cell, text, Qt::EditRole);
    });
    return box;
}

void TChainDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(index.data(Qt::EditRole).toInt());
        return;
    }
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TChainDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->interpretText();
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
        return;
    }
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TChainDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // The count's editor shows the largest count whole, reaching past a narrow cell.
    if (qobject_cast<QSpinBox *>(editor)) {
        QRect shown = editor->geometry();
        shown.setWidth(std::max(shown.width(), editor->sizeHint().width()));
        editor->setGeometry(shown);
    }
}
