#include "pagekette.h"

#include "calc/calc.h"
#include "data/datenmodul.h"
#include "forms/chainmodel.h"
#include "forms/guard.h"
#include "forms/inputfilters.h"
#include "forms/pagesetup.h"
#include "forms/picklist.h"
#include "styles/styles.h"
#include "ui_pagekette.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// The widths of the chain's columns, Ware to Laufzeit, before any chain is shown; column Für
// takes the rest.
constexpr int kChainColumnWidths[] = { 115, 45, 60, 120, 45, 55, 60, 50, 55, 60, 70, 75, 130 };

} // namespace

TPageKette::TPageKette(
    TdmMain *data, TChainModel *chain, const settings::ChainPlan &plan, qsizetype entriesLeftOut, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPageKette>()), m_data(data), m_chain(chain),
      m_keptGood(plan.targets.value(0).good), m_otherTargets(plan.targets.mid(1)), m_planEntriesLeftOut(entriesLeftOut)
{
    ui->setupUi(this);
    describeByHints(this);
    ui->edtKetteMenge->installEventFilter(new DigitKeys(0, this));
    makePickBox(ui->cbxKetteWare);
    ui->btnKetteBerechnen->setIcon(styles::icon(QStringLiteral("calc_fixed")));
    ui->btnKetteKopieren->setIcon(styles::icon(QStringLiteral("copy_fixed")));
    ui->btnClose3->setIcon(styles::icon(QStringLiteral("exit_fixed")));
    // Nothing to copy until a chain is shown.
    ui->btnKetteKopieren->setEnabled(false);
    ui->chkKetteProStunde->setChecked(plan.perHour);
    ui->edtKetteMenge->setText(plan.targets.value(0).quantity);
    showOtherTargets();

    // The table gets its model when the page is first shown. Handing a model to a table
    // connects the table, its two headers and a selection model to it, some sixty signal
    // connections made by name, and sizes the header by measuring every caption in the bold
    // font of header sections.
    new OnFirstShow(this, [this] {
        fitCaptions(this);
        ui->tvKette->setModel(m_chain);
        ui->tvKette->setItemDelegate(new TChainDelegate(ui->tvKette));
        QHeaderView *header = ui->tvKette->horizontalHeader();
        for (int column = 0; column < int(std::size(kChainColumnWidths)); ++column)
            header->resizeSection(column, kChainColumnWidths[column]);
        header->setStretchLastSection(true);
        ui->tvKette->verticalHeader()->setDefaultSectionSize(ui->tvKette->fontMetrics().height() + 8);
        fitChainColumns();
    });

    // A chain that takes longer than a moment shows that it is being computed, with a button
    // that ends it; Escape on the page does the same while it runs.
    m_chainBusy = new QTimer(this);
    m_chainBusy->setSingleShot(true);
    m_chainBusy->setInterval(100);
    auto *stop = new QAction(this);
    stop->setObjectName(QStringLiteral("actKetteAbbrechen"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    stop->setEnabled(false);
    addAction(stop);

    // Ctrl+C in the table copies the whole chain, as the button does, and nothing while there
    // is none. It stays enabled: a disabled one would leave the key to the table, which copies
    // the current cell.
    auto *copy = new QAction(ui->tvKette);
    copy->setObjectName(QStringLiteral("actKetteKopieren"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    ui->tvKette->addAction(copy);

    auto on = [this](auto *sender, auto signal, void (TPageKette::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    on(ui->btnKetteBerechnen, &QPushButton::clicked, &TPageKette::btnKetteBerechnenClick);
    on(ui->btnKetteKopieren, &QPushButton::clicked, &TPageKette::btnKetteKopierenClick);
    on(ui->chkKetteProStunde, &QCheckBox::toggled, &TPageKette::chkKetteProStundeClick);
    on(copy, &QAction::triggered, &TPageKette::btnKetteKopierenClick);
    on(ui->btnKetteAbbrechen, &QPushButton::clicked, &TPageKette::btnKetteAbbrechenClick);
    on(stop, &QAction::triggered, &TPageKette::btnKetteAbbrechenClick);
    connect(ui->btnClose3, &QPushButton::clicked, this, &TPageKette::closeRequested);
    connect(ui->btnKettePlaner, &QPushButton::clicked, this, &TPageKette::plannerRequested);
    connect(m_chain, &TChainModel::resultChanged, this, &TPageKette::showChainStatus);
    connect(m_chain, &TChainModel::busyChanged, this, &TPageKette::busyChanged);
    connect(m_chainBusy, &QTimer::timeout, this, [this] {
        m_chainBusyShown = true;
        ui->btnKetteAbbrechen->show();
        showChainStatus();
    });

    // A chain worked out before the page was made shows as it would have.
    if (m_chain->isBusy())
        busyChanged(true);
    else
        showChainStatus();
}

TPageKette::~TPageKette() = default;

void TPageKette::busyChanged(bool busy)
{
    findChild<QAction *>(QStringLiteral("actKetteAbbrechen"))->setEnabled(busy);
    if (busy) {
        m_chainBusy->start();
        return;
    }
    m_chainBusy->stop();
    m_chainBusyShown = false;
    ui->btnKetteAbbrechen->hide();
    showChainStatus();
}

void TPageKette::setGoods(const QStringList &goods, const QString &keptGood)
{
    m_goods = goods;
    m_keptGood = keptGood;
}

void TPageKette::tbsKetteShow(QObject *sender)
{
    // The goods in the order of the game database's list, taken over when the page is first
    // shown.
    if (ui->cbxKetteWare->count() > 0)
        return;
    // The list gets its string model only here: replacing a combo box's model costs as much
    // as filling it.
    auto *model = qobject_cast<QStringListModel *>(ui->cbxKetteWare->model());
    if (!model) {
        model = new QStringListModel(ui->cbxKetteWare);
        ui->cbxKetteWare->setModel(model);
    }
    model->setStringList(m_goods);
    // The target the page was left with last time, and its chain when it can be computed.
    const int kept = m_keptGood.isEmpty() ? -1 : int(m_goods.indexOf(m_keptGood));
    ui->cbxKetteWare->setCurrentIndex(kept);
    if (m_planEntriesLeftOut > 0) {
        const QLocale locale;
        guard::showInformation(QStringLiteral("Der gespeicherte Plan der Produktionskette hat mehr als %1 Waren.")
                                   .arg(locale.toString(qint64(settings::kMaxPlanGoods))),
            QStringLiteral("Verwendet werden die ersten %1. Die übrigen %2 Einträge bleiben in der "
                           "Einstellungsdatei, werden aber nicht gelesen.")
                .arg(locale.toString(qint64(settings::kMaxPlanGoods)), locale.toString(qint64(m_planEntriesLeftOut))));
        m_planEntriesLeftOut = 0;
    }
    if (kept >= 0 && calc::wholeNumberOr(chainQuantityText(), 0) >= 1)
        btnKetteBerechnenClick(sender);
}

void TPageKette::fillTarget(settings::ChainPlan &plan) const
{
    plan.perHour = ui->chkKetteProStunde->isChecked();
    if (plan.targets.isEmpty())
        plan.targets.append(settings::PlanTarget());
    plan.targets[0].quantity = ui->edtKetteMenge->text();
    // Until the goods are taken over, or when the good kept is no longer in the list, the
    // good stays the one kept.
    if (ui->cbxKetteWare->currentIndex() >= 0)
        plan.targets[0].good = ui->cbxKetteWare->currentText();
    plan.targets.resize(1);
    plan.targets.append(m_otherTargets);
}

void TPageKette::setTargets(const QList<settings::PlanTarget> &targets)
{
    const settings::PlanTarget first = targets.value(0);
    ui->edtKetteMenge->setText(first.quantity);
    m_keptGood = first.good;
    if (ui->cbxKetteWare->count() > 0)
        ui->cbxKetteWare->setCurrentIndex(first.good.isEmpty() ? -1 : ui->cbxKetteWare->findText(first.good));
    m_otherTargets = targets.mid(1);
    showOtherTargets();
}

void TPageKette::showOtherTargets()
{
    const qsizetype others = m_otherTargets.size();
    ui->lblKetteZiele->setVisible(others > 0);
    ui->lblKetteZiele->setText(others == 1 ? QStringLiteral("und 1 weiteres Ziel, siehe Planer")
                                           : QStringLiteral("und %1 weitere Ziele, siehe Planer").arg(others));
}

QList<calc::ChainTarget> TPageKette::chainTargets() const
{
    QList<calc::ChainTarget> targets{ { ui->cbxKetteWare->currentText(), calc::wholeNumber(chainQuantityText()) } };
    for (const settings::PlanTarget &other : m_otherTargets) {
        const qint32 quantity = calc::wholeNumberOr(calc::withoutThousandsSeparators(other.quantity), 0);
        if (!other.good.isEmpty() && quantity >= 1)
            targets.append({ other.good, quantity });
    }
    return targets;
}

void TPageKette::fitChainColumns()
{
    // Every figure stays readable: a column of figures is as wide as its widest cell, and
    // never narrower than at the start. Names keep their widths; the tooltip has them whole.
    // A hidden table would measure every row rather than those around the visible ones: it is
    // fitted when its page is shown.
    if (ui->tvKette->model() != m_chain || !ui->tvKette->isVisible())
        return;
    QHeaderView *header = ui->tvKette->horizontalHeader();
    for (const int column : { TChainModel::Bestand, TChainModel::Stufe, TChainModel::Anzahl, TChainModel::Zyklen,
             TChainModel::Bedarf, TChainModel::Produziert, TChainModel::Laufzeit }) {
        ui->tvKette->resizeColumnToContents(column);
        if (header->sectionSize(column) < kChainColumnWidths[column])
            header->resizeSection(column, kChainColumnWidths[column]);
    }
}

QString TPageKette::chainQuantityText() const
{
    // Typing lets only digits in; a paste may bring thousands dots ("2.500"), or anything.
    return calc::withoutThousandsSeparators(ui->edtKetteMenge->text());
}

bool TPageKette::CheckValuesKette(QObject *)
{
    const QString quantity = chainQuantityText();
    const bool digitsOnly
        = std::all_of(quantity.cbegin(), quantity.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!calc::parseWholeNumber(quantity) && !quantity.isEmpty()) {
        // Digits beyond the largest whole number are a number too large, not a missing one.
        if (digitsOnly)
            return guard::inputError(ui->edtKetteMenge,
                QStringLiteral("Die Zielmenge darf höchstens %1 sein.").arg(std::numeric_limits<qint32>::max()));
        return guard::inputError(ui->edtKetteMenge,
            QStringLiteral("Die Zielmenge muss eine ganze Zahl sein, zum Beispiel 2500 oder 2.500."));
    }
    if (calc::wholeNumberOr(quantity, 0) < 1)
        return guard::inputError(ui->edtKetteMenge, QStringLiteral("Die Zielmenge muss mindestens 1 sein."));
    if (ui->cbxKetteWare->currentIndex() < 0)
        return guard::inputError(ui->cbxKetteWare, QStringLiteral("Bitte eine Ware auswählen"));
    return true;
}

void TPageKette::btnKetteBerechnenClick(QObject *sender)
{
    // The table answered the previous input; it must not stand for this one, not while the
    // input check tells what is wrong with it, nor when reading the database fails.
    m_chain->clear();
    if (!CheckValuesKette(sender))
        return;
    // The buildings are read beside the window, through a connection of the computation's own.
    m_chain->calculatePlan(
        [path = m_data->dbName](const calc::ChainCancel &cancel) { return TdmMain::readAllBuildings(path, cancel); },
        chainTargets(), ui->chkKetteProStunde->isChecked(),
        [path = m_data->dbName](const calc::ChainCancel &cancel) { return TdmMain::readAllBuffs(path, cancel); });
}

void TPageKette::chkKetteProStundeClick(QObject *sender)
{
    // The figures shown answer the other question: they go, and the chain is computed again
    // for the same input where there is one to compute.
    if (m_chain->hasResult() || m_chain->isBusy() || !m_chain->refusal().isEmpty())
        btnKetteBerechnenClick(sender);
}

void TPageKette::btnKetteAbbrechenClick(QObject *)
{
    m_chain->cancel();
}

void TPageKette::showChainStatus()
{
    const bool copyable = m_chain->hasResult();
    ui->btnKetteKopieren->setEnabled(copyable);
    fitChainColumns();
    if (m_chainBusyShown) {
        ui->lblKetteSumme->setText(QStringLiteral("Die Produktionskette wird berechnet … (Esc bricht ab)"));
        ui->lblKetteSumme->setToolTip(QString());
        return;
    }
    ui->lblKetteSumme->setText(m_chain->statusLine());
    // A long loop's message may not fit the line: its tooltip has it whole, as it has the
    // messages of the producers left out.
    const QString details = m_chain->refusal().isEmpty() ? m_chain->skippedDetails() : QString();
    ui->lblKetteSumme->setToolTip(details.isEmpty() ? m_chain->statusLine() : details);
}

void TPageKette::btnKetteKopierenClick(QObject *)
{
    if (m_chain->hasResult())
        QGuiApplication::clipboard()->setText(m_chain->tabSeparated());
}

void TPageKette::keyPressEvent(QKeyEvent *event)
{
    // Enter in the boxes of the target calculates; the table keeps Enter for its editors.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focused = window()->focusWidget();
    if (enter && modifiers == Qt::NoModifier && (focused == ui->edtKetteMenge || focused == ui->cbxKetteWare)) {
        ui->btnKetteBerechnen->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
