#include "main.h"

#include "data/datenmodul.h"
#include "forms/anleitung.h"
#include "forms/chainmodel.h"
#include "forms/gamelists.h"
#include "forms/guard.h"
#include "forms/pagebuff.h"
#include "forms/pagekette.h"
#include "forms/pagemenge.h"
#include "forms/pagesetup.h"
#include "forms/planer.h"
#include "forms/screenfit.h"
#include "forms/timecalc.h"
#include "ui_main.h"
#include "ui_pagebuff.h"
#include "ui_pagekette.h"
#include "ui_pagemenge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QTabBar>

TfrmMain::TfrmMain(TdmMain *data, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_data(data)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->centralwidget->setFixedSize(826, 444);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->N1->setSeparator(true);
    describeByHints(this);
    m_screenFit = new TScreenFit(this, ui->centralwidget);

    m_pageBuff = new TPageBuff(m_data, ui->tbsBuff);
    ui->tbsBuffLayout->addWidget(m_pageBuff);
    // The chain's model is there from the start, so that the plan is read into it and a chain
    // can be worked out before its page is seen.
    m_chain = new TChainModel(this);
    m_lists = new TGameLists(this);
    m_lists->setReader(TGameLists::List::Buff, [this] { m_pageBuff->fillBuffList(); });
    m_lists->setReader(TGameLists::List::Staetten, [this] { m_pageBuff->fillBuildingList(); });
    m_lists->setReader(TGameLists::List::Waren, [this] {
        // Whatever was read until a failure is shown, as in the other lists.
        QStringList goods;
        const auto handOver = qScopeGuard([&] {
            m_goods = std::move(goods);
            if (m_pageMenge)
                m_pageMenge->setGoods(m_goods);
            if (m_planer)
                m_planer->setGoods(m_goods);
        });
        m_data->GetProdWaren(goods);
    });
    // The icon set follows once every list is read.
    m_lists->setOnAllRead([this] { SetGlyphs(this); });
    // The other pages cost nothing until they are first shown.
    new OnFirstShow(ui->tbsMenge, [this] { pageMenge(); });
    new OnFirstShow(ui->tbsKette, [this] { pageKette(); });
    wireEvents();
}

TfrmMain::~TfrmMain() = default;

TPageMenge *TfrmMain::pageMenge()
{
    if (!m_pageMenge) {
        m_pageMenge = new TPageMenge(m_data, ui->tbsMenge);
        m_pageMenge->TakeOverProdZeit = ui->mnuProdzeituebernahme->isChecked();
        m_pageMenge->setGoods(m_goods);
        ui->tbsMengeLayout->addWidget(m_pageMenge);
        connect(m_pageMenge, &TPageMenge::closeRequested, this, &QWidget::close);
        m_lists->watch(m_pageMenge->form()->cbxWaren, TGameLists::List::Waren);
        m_pageMenge->show();
    }
    return m_pageMenge;
}

TPageKette *TfrmMain::pageKette()
{
    if (!m_pageKette) {
        // The target as the plan has it now: the planner's first, where it was opened before.
        m_pageKette = new TPageKette(
            m_data, m_chain, chainPlan(), std::exchange(m_preferences.planEntriesLeftOut, 0), ui->tbsKette);
        ui->tbsKetteLayout->addWidget(m_pageKette);
        connect(m_pageKette, &TPageKette::closeRequested, this, &QWidget::close);
        connect(
            m_pageKette, &TPageKette::plannerRequested, this, [this] { guard::run([this] { mnuPlanerClick(this); }); });
        m_lists->watch(m_pageKette->form()->cbxKetteWare, TGameLists::List::Waren, [this] { showChainGoods(); });
        m_pageKette->show();
    }
    return m_pageKette;
}

void TfrmMain::showChainGoods()
{
    m_pageKette->setGoods(m_goods, (m_planer ? m_planer->targets() : m_preferences.plan.targets).value(0).good);
    m_pageKette->tbsKetteShow(ui->tbsKette);
}

void TfrmMain::wireEvents()
{
    auto on = [this](auto *sender, auto signal, void (TfrmMain::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    on(ui->mnuProdzeituebernahme, &QAction::triggered, &TfrmMain::mnuProdzeituebernahmeClick);
    on(ui->mnuUeber, &QAction::triggered, &TfrmMain::mnuUeberClick);
    on(ui->mnuAnleitung, &QAction::triggered, &TfrmMain::mnuAnleitungClick);
    on(ui->mnuPlanZuruecksetzen, &QAction::triggered, &TfrmMain::mnuPlanZuruecksetzenClick);
    on(ui->mnuPlaner, &QAction::triggered, &TfrmMain::mnuPlanerClick);
    connect(ui->mnuProdzeituebernahme, &QAction::toggled, this, [this](bool takeOver) {
        m_pageBuff->TakeOverProdZeit = takeOver;
        if (m_pageMenge)
            m_pageMenge->TakeOverProdZeit = takeOver;
    });
    connect(m_pageBuff, &TPageBuff::buffEndChanged, this, [this](const QDateTime &end, qint32 minutes) {
        m_buffEnd = end;
        m_buffRange = minutes;
        if (m_timeCalc) {
            m_timeCalc->EndDateTime = end;
            m_timeCalc->BuffRange = minutes;
        }
    });
    connect(m_pageBuff, &TPageBuff::startTimeRequested, this, [this] { timeCalc()->exec(); });
    connect(m_pageBuff, &TPageBuff::closeRequested, this, &QWidget::close);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TfrmMain::pageChanged);
    m_lists->watch(m_pageBuff->form()->cbxBuff, TGameLists::List::Buff);
    m_lists->watch(m_pageBuff->form()->cbxStaetten, TGameLists::List::Staetten);
    connect(ui->mnuclose, &QAction::triggered, this, &QWidget::close);
    // A highlighted menu entry shows its long hint (empty for entries without one); a menu
    // that closes leaves no hint behind.
    // Only the menus of the menu bar clear it: a submenu closes after the mouse already
    // moved on to the next entry.
    for (QMenu *menu : { ui->Datei1, ui->mnuSetup, ui->mnuFarben, ui->mnuHilfe })
        connect(menu, &QMenu::hovered, this, [this](QAction *entry) { showHint(entry->statusTip()); });
    for (QMenu *menu : { ui->Datei1, ui->mnuSetup, ui->mnuHilfe })
        connect(menu, &QMenu::aboutToHide, this, [this] { showHint(QString()); });
}

void TfrmMain::pageChanged()
{
    // A list that could not be read is read again when its page is shown. Should it fail
    // again, it stays empty without a message: going to a page asks for no list, and the
    // failure is told when the list is opened.
    using List = TGameLists::List;
    QWidget *page = ui->PageControl1->currentWidget();
    if (page == ui->tbsBuff) {
        if (m_lists->readAgain(List::Buff, false))
            m_lists->readAgain(List::Staetten, false);
    } else if (page == ui->tbsMenge) {
        m_lists->readAgain(List::Waren, false);
    } else if (page == ui->tbsKette) {
        pageKette()->fitChainColumns();
        if (m_lists->readAgain(List::Waren, false))
            guard::run([this] { showChainGoods(); });
    }
}

void TfrmMain::FormCreate(const QString &styleInUse)
{
    m_pageBuff->clearRows();
    LoadRegisteredStyles();
    const QFileInfo config(ConfigFileName);
    if (config.exists() && !config.isDir()) {
        ReadSavedStyle(this);
        ActivateStyle(this, CurrentStyleName);
    } else {
        CurrentStyleName = styleInUse;
        m_preferences.startWithout(styleInUse);
    }
}

void TfrmMain::FormActivate()
{
    m_lists->readAll();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    m_screenFit->firstShown(m_placementShift);
    ui->PageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
    // Runs once: closing one of the program's modal windows never refills the lists.
    guard::run([this] { FormActivate(); });
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // Our own hint display replaces the status bar's automatic one.
        showHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showHint(const QString &hint)
{
    m_pageBuff->showHint(hint);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The keys of page "Laufzeit für Menge" hold wherever the focus is while it is shown.
    if (m_pageMenge && ui->PageControl1->currentWidget() == ui->tbsMenge && m_pageMenge->keyPressed(event))
        return;
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    FormClose();
    // The planner goes with the program; its place and files are written with the rest above.
    if (m_planer)
        m_planer->close();
    event->accept();
}

void TfrmMain::FormCloseQuery()
{
    // A settings file that cannot be written is told, and closing goes on.
    guard::run([this] { WriteUsedStyle(this); });
}

void TfrmMain::FormClose()
{
    m_pageBuff->clearRows();
    if (m_pageMenge)
        m_pageMenge->clearRows();
}

// ---------------------------------------------------------------------------------------
// The start-time dialog

TfrmTimeCalc *TfrmMain::timeCalc()
{
    // Made on first use rather than at start-up: most starts never open it.
    if (!m_timeCalc) {
        m_timeCalc = m_makeTimeCalc ? m_makeTimeCalc(this) : new TfrmTimeCalc(this);
        connect(m_timeCalc, &TfrmTimeCalc::hintChanged, this, &TfrmMain::showHint);
        m_timeCalc->EndDateTime = m_buffEnd;
        m_timeCalc->BuffRange = m_buffRange;
        // Its buttons take the icon set the main window shows.
        if (m_glyphSet)
            m_timeCalc->setGlyphs(*m_glyphSet);
    }
    return m_timeCalc;
}

// ---------------------------------------------------------------------------------------
// Settings

void TfrmMain::showInfoWarning()
{
    // During start-up the main window is not on screen yet; a box centred on it would sit
    // in the corner where the hidden window waits. Without a parent the box centres itself
    // on the screen, as every message without a visible main window does.
    QMessageBox dlgInfo(QMessageBox::Warning, QStringLiteral("Warnung"), QStringLiteral("Warning"), QMessageBox::Ok,
        isVisible() ? this : nullptr);
    dlgInfo.setObjectName(QStringLiteral("dlgInfo"));
    dlgInfo.setInformativeText(QStringLiteral(
        "Du hast die Übernahme der Produktionszeiten eingeschaltet. Dies sind die Zeiten ohne Wege, für ein genaues "
        "Ergebnis musst Du die gesmte Produktionszeit (findest du unter Details bei der Gebäudeinfo (im Spiel) "
        "eingeben."));
    dlgInfo.setEscapeButton(QMessageBox::Ok);
    dlgInfo.setTextFormat(Qt::PlainText);
    dlgInfo.exec();
}

void TfrmMain::ReadSavedStyle(QObject *)
{
    m_preferences.read(ConfigFileName);
    CurrentStyleName = m_preferences.style;
    ui->mnuProdzeituebernahme->setChecked(m_preferences.takeOverProdZeit);
    m_chain->setPlan(m_preferences.plan.choices, m_preferences.plan.stock);
    if (ui->mnuProdzeituebernahme->isChecked())
        showInfoWarning();
}

settings::ChainPlan TfrmMain::chainPlan() const
{
    // The targets stay as read until the planner or the chain's page is made.
    settings::ChainPlan plan = m_preferences.plan;
    plan.choices = m_chain->choices();
    plan.stock = m_chain->stock();
    if (m_planer) {
        plan.targets = m_planer->targets();
        plan.perHour = m_planer->perHour();
    }
    if (m_pageKette)
        m_pageKette->fillTarget(plan);
    return plan;
}

settings::PlannerState TfrmMain::plannerState() const
{
    if (!m_planer)
        return m_preferences.planner;
    settings::PlannerState state;
    state.geometry = m_planer->keptGeometry();
    if (state.geometry.isEmpty())
        state.geometry = m_preferences.planner.geometry;
    state.recentFiles = m_planer->recentFiles();
    state.picture = m_planer->pictureTabShown();
    return state;
}

void TfrmMain::WriteUsedStyle(QObject *)
{
    m_preferences.write(
        ConfigFileName, CurrentStyleName, ui->mnuProdzeituebernahme->isChecked(), chainPlan(), plannerState());
}

void TfrmMain::mnuPlanZuruecksetzenClick(QObject *)
{
    if (!guard::ask(QStringLiteral("Alle Gebäude, Stufen, Buffs, Anzahlen und Lager-Häkchen der Produktionskette auf "
                                   "die Vorgaben zurücksetzen?")))
        return;
    m_chain->resetPlan();
}

void TfrmMain::mnuProdzeituebernahmeClick(QObject *)
{
    // The action already toggled its check mark on the click.
    if (ui->mnuProdzeituebernahme->isChecked())
        showInfoWarning();
}

// ---------------------------------------------------------------------------------------
// The production planner

TfrmPlaner *TfrmMain::planer()
{
    // Made on first use: most starts never open it.
    if (!m_planer) {
        // The plan's targets as they are before the planner has any.
        const settings::ChainPlan plan = chainPlan();
        m_planer = std::make_unique<TfrmPlaner>(m_data, m_chain);
        m_planer->setGoods(m_goods);
        m_planer->setRecentFiles(m_preferences.planner.recentFiles);
        m_planer->setTargets(plan.targets, plan.perHour);
        m_planer->placeFirst(m_preferences.planner.geometry, this);
        m_planer->showPictureTab(m_preferences.planner.picture);
        connect(m_planer.get(), &TfrmPlaner::targetsChanged, this, &TfrmMain::showPlannerTargets);
        // A target changed on the page meanwhile is the plan's first when the planner comes
        // to the front.
        m_planer->installEventFilter(this);
    }
    return m_planer.get();
}

void TfrmMain::mnuPlanerClick(QObject *)
{
    TfrmPlaner *planner = planer();
    takePageTarget();
    if (planner->isMinimized())
        planner->setWindowState(planner->windowState() & ~Qt::WindowMinimized);
    planner->show();
    planner->raise();
    planner->activateWindow();
    planner->computeWhenNothingShown();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (m_planer && watched == m_planer.get() && event->type() == QEvent::WindowActivate)
        guard::run([this] { takePageTarget(); });
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showPlannerTargets()
{
    if (!m_pageKette || !m_planer)
        return;
    m_pageKette->setTargets(m_planer->targets());
    // Only the mode changes: the page computes again when the player switches it there.
    Ui::TPageKette *page = m_pageKette->form();
    const QSignalBlocker quiet(page->chkKetteProStunde);
    page->chkKetteProStunde->setChecked(m_planer->perHour());
}

void TfrmMain::takePageTarget()
{
    if (!m_pageKette || !m_planer)
        return;
    settings::ChainPlan plan;
    plan.targets = m_planer->targets();
    plan.perHour = m_planer->perHour();
    m_pageKette->fillTarget(plan);
    if (plan.targets != m_planer->targets() || plan.perHour != m_planer->perHour())
        m_planer->setTargets(plan.targets, plan.perHour);
}

// ---------------------------------------------------------------------------------------
// Help

void TfrmMain::mnuAnleitungClick(QObject *)
{
    // Made on first use and kept, so that it opens where the user left it.
    if (!m_anleitung)
        m_anleitung = new TfrmAnleitung(this);
    m_anleitung->showPage(ui->PageControl1->currentIndex());
    m_anleitung->show();
    m_anleitung->raise();
    m_anleitung->activateWindow();
}

void TfrmMain::mnuUeberClick(QObject *)
{
    // The full paths tell the user which game database the results come from, which matters
    // once a database of their own lies in their data folder beside the installed sample.
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("Über Velmar Viridizoreriruzedi"),
        QStringLiteral("Velmar Viridizoreriruzedi\nVersion %1").arg(QCoreApplication::applicationVersion()),
        QMessageBox::Ok, this);
    about.setObjectName(QStringLiteral("aboutWindow"));
    about.setTextFormat(Qt::PlainText);
    about.setIconPixmap(windowIcon().pixmap(64, 64));
    about.setInformativeText(QStringLiteral("Rechner für Produktion, Laufzeit und Buffs\n"
                                            "Lizenz: MIT\n\n"
                                            "Spieldatenbank:\n%1\n\n"
                                            "Einstellungsdatei:\n%2")
                                 .arg(guard::displayPath(m_data->dbName), guard::displayPath(ConfigFileName)));
    // So that the paths can be copied.
    about.setTextInteractionFlags(Qt::TextSelectableByMouse);
    guard::execWithPaths(about);
}

// ---------------------------------------------------------------------------------------
// Styles and icon sets

void TfrmMain::LoadRegisteredStyles()
{
    const QStringList names = styles::registeredStyleNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *entry = new QAction(names.at(i), ui->mnuFarben);
        entry->setObjectName(QStringLiteral("mnuStil%1").arg(i + 1));
        QObject::connect(
            entry, &QAction::triggered, this, [this, entry] { guard::run([&] { mnuStyleClick(entry); }); });
        ui->mnuFarben->addAction(entry);
    }
}

void TfrmMain::mnuStyleClick(QObject *sender)
{
    const auto *entry = qobject_cast<QAction *>(sender);
    if (!entry)
        return;
    CurrentStyleName = entry->text();
    SetGlyphs(sender);
    ActivateStyle(sender, CurrentStyleName);
}

void TfrmMain::ActivateStyle(QObject *, const QString &styleName)
{
    styles::activateStyle(styleName);
}

void TfrmMain::SetGlyphs(QObject *sender)
{
    if (const auto set = styles::iconSetFor(CurrentStyleName))
        ChangeGlyphs(sender, *set);
}

void TfrmMain::ChangeGlyphs(QObject *, styles::IconSet typ)
{
    m_glyphSet = typ;
    m_pageBuff->setGlyphs(typ);
    if (m_timeCalc)
        m_timeCalc->setGlyphs(typ);
}
