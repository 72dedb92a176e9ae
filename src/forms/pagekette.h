#pragma once

#include "settings/plan.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QTimer;
class TChainModel;
class TdmMain;

namespace Ui {
class TPageKette;
}

// The page "Produktionskette": everything a target quantity of a good needs, building by
// building. It works on a chain model that may outlive it and be worked out before the page
// is made, and reads the buildings from the game database of data; nothing more, so that it
// can stand in a window of its own as well as on a tab.
class TPageKette : public QWidget {
    Q_OBJECT

public:
    // plan: the target the page was left with last time, shown again; entriesLeftOut: the
    // entries of the saved plan beyond the goods it may hold, told when the page is first
    // shown.
    TPageKette(TdmMain *data, TChainModel *chain, const settings::ChainPlan &plan, qsizetype entriesLeftOut,
        QWidget *parent = nullptr);
    ~TPageKette() override;

    Ui::TPageKette *form() const { return ui.get(); }

    // Takes over the goods that can be produced when the goods list is still empty, picks the
    // good kept from last time and computes its chain when there is a quantity for it.
    void tbsKetteShow(QObject *sender);
    bool CheckValuesKette(QObject *sender);
    void btnKetteBerechnenClick(QObject *sender);
    void btnKetteKopierenClick(QObject *sender);
    void btnKetteAbbrechenClick(QObject *sender);
    // The switch between a quantity and a rate per hour: a chain shown is computed anew.
    void chkKetteProStundeClick(QObject *sender);

    // The goods that can be produced, in the order of the game database's list, and the good
    // kept from last time, picked when the goods are taken over.
    void setGoods(const QStringList &goods, const QString &keptGood);
    // The targets of the plan as the page has them now: mode, the first target's quantity and
    // good (the one kept stays while none is picked), and the plan's other targets, which the
    // page computes with the first without showing them.
    void fillTarget(settings::ChainPlan &plan) const;
    // Takes the targets of a plan: the first into the page's boxes, the others as they are.
    void setTargets(const QList<settings::PlanTarget> &targets);
    // The targets to compute: the page's own, then the others of the plan whose quantity is a
    // whole number of at least 1 and whose good is given.
    QList<calc::ChainTarget> chainTargets() const;
    // Widens the columns of figures to what they show.
    void fitChainColumns();

Q_SIGNALS:
    void closeRequested();
    // "Im Planer öffnen": the plan is wanted in the planner's window.
    void plannerRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The status line: the chain's summary, or that a computation is running.
    void showChainStatus();
    void busyChanged(bool busy);
    // The target quantity as typed or pasted, without German thousands dots.
    QString chainQuantityText() const;
    // "und 2 weitere Ziele, siehe Planer", hidden without other targets.
    void showOtherTargets();

    std::unique_ptr<Ui::TPageKette> ui;
    TdmMain *m_data;
    TChainModel *m_chain;
    QStringList m_goods;
    QString m_keptGood;
    // The targets of the plan after the first, which the page does not show.
    QList<settings::PlanTarget> m_otherTargets;
    qsizetype m_planEntriesLeftOut = 0;
    // Shows that a chain is being computed once it takes longer than a moment.
    QTimer *m_chainBusy = nullptr;
    bool m_chainBusyShown = false;
};
