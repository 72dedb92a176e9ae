#include "main.h"

#include "data/datenmodul.h"
#include "forms/anleitung.h"
#include "forms/chainmodel.h"
#include "forms/guard.h"
#include "forms/pagebuff.h"
#include "forms/pagekette.h"
#include "forms/pagemenge.h"
#include "forms/pagesetup.h"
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
#include <QScreen>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QWindow>

#include <algorithm>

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

    m_pageBuff = new TPageBuff(m_data, ui->tbsBuff);
    ui->tbsBuffLayout->addWidget(m_pageBuff);
    // The chain's model is there from the start, so that the plan is read into it and a chain
    // can be worked out before its page is seen.
    m_chain = new TChainModel(this);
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
        watchList(m_pageMenge->form()->cbxWaren);
        m_pageMenge->show();
    }
    return m_pageMenge;
}

TPageKette *TfrmMain::pageKette()
{
    if (!m_pageKette) {
        m_pageKette = new TPageKette(
            m_data, m_chain, m_preferences.plan, std::exchange(m_preferences.planEntriesLeftOut, 0), ui->tbsKette);
        ui->tbsKetteLayout->addWidget(m_pageKette);
        connect(m_pageKette, &TPageKette::closeRequested, this, &QWidget::close);
        watchList(m_pageKette->form()->cbxKetteWare);
        m_pageKette->show();
    }
    return m_pageKette;
}

void TfrmMain::watchList(QComboBox *box)
{
    box->installEventFilter(this);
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
    watchList(m_pageBuff->form()->cbxBuff);
    watchList(m_pageBuff->form()->cbxStaetten);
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
    QWidget *page = ui->PageControl1->currentWidget();
    if (page == ui->tbsBuff) {
        if (readListAgain(List::Buff, false))
            readListAgain(List::Staetten, false);
    } else if (page == ui->tbsMenge) {
        readListAgain(List::Waren, false);
    } else if (page == ui->tbsKette) {
        TPageKette *kette = pageKette();
        kette->fitChainColumns();
        if (readListAgain(List::Waren, false)) {
            guard::run([this, kette] {
                kette->setGoods(m_goods, m_preferences.plan.good);
                kette->tbsKetteShow(ui->tbsKette);
            });
        }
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
    // A failure ends the fill: the lists after the failing one stay empty, and the icon set
    // waits until every list is read.
    m_unreadLists = { List::Buff, List::Staetten, List::Waren };
    m_glyphsPending = true;
    fillList(List::Buff);
    fillList(List::Staetten);
    fillList(List::Waren);
}

void TfrmMain::fillList(List list)
{
    switch (list) {
    case List::Buff:
        m_pageBuff->fillBuffList();
        break;
    case List::Staetten:
        m_pageBuff->fillBuildingList();
        break;
    case List::Waren: {
        // Whatever was read until a failure is shown, as in the other lists.
        QStringList goods;
        const auto handOver = qScopeGuard([&] {
            m_goods = std::move(goods);
            if (m_pageMenge)
                m_pageMenge->setGoods(m_goods);
        });
        m_data->GetProdWaren(goods);
        break;
    }
    }
    m_unreadLists.remove(list);
    if (m_unreadLists.isEmpty() && m_glyphsPending) {
        m_glyphsPending = false;
        SetGlyphs(this);
    }
}

bool TfrmMain::readListAgain(List list, bool tell)
{
    if (!m_unreadLists.contains(list))
        return true;
    if (tell)
        return guard::run([&] { fillList(list); });
    bool read = false;
    guard::run([&] {
        try {
            fillList(list);
            read = true;
        } catch (const Failure &) {
            // Told when the list is opened.
        }
    });
    return read;
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Every way of opening a list by hand starts with a key, mouse button or touch on it (not
    // the keys that leave it). A list read again in vain is not opened: the failure message
    // was the answer.
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return QMainWindow::eventFilter(watched, event);
        default:
            break;
        }
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin: {
        std::optional<List> list;
        if (watched == m_pageBuff->form()->cbxBuff)
            list = List::Buff;
        else if (watched == m_pageBuff->form()->cbxStaetten)
            list = List::Staetten;
        else if (m_pageMenge && watched == m_pageMenge->form()->cbxWaren)
            list = List::Waren;
        if (m_pageKette && watched == m_pageKette->form()->cbxKetteWare) {
            if (m_unreadLists.contains(List::Waren)) {
                if (!readListAgain(List::Waren, true))
                    return true;
                guard::run([this] {
                    m_pageKette->setGoods(m_goods, m_preferences.plan.good);
                    m_pageKette->tbsKetteShow(ui->tbsKette);
                });
            }
        } else if (list && m_unreadLists.contains(*list)) {
            if (!readListAgain(*list, true))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    fitToScreen();
    if (QWindow *window = windowHandle()) {
        // Moved to another screen, or the screen's size or task bar changed.
        connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
            fitToScreen();
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this, &TfrmMain::fitToScreen, Qt::UniqueConnection);
        });
        if (QScreen *screen = window->screen())
            connect(screen, &QScreen::availableGeometryChanged, this, &TfrmMain::fitToScreen, Qt::UniqueConnection);
    }
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        const QRect available = screen->availableGeometry();
        frame.moveCenter(available.center());
        // A second copy of the program opens beside the first, by the height of a title bar.
        const int titleBar
            = std::max(geometry().top() - frameGeometry().top(), style()->pixelMetric(QStyle::PM_TitleBarHeight));
        QPoint shift = m_placementShift ? m_placementShift(titleBar) : QPoint();
        shift.rx() = std::max(0, std::min(shift.x(), available.right() - frame.right()));
        shift.ry() = std::max(0, std::min(shift.y(), available.bottom() - frame.bottom()));
        frame.translate(shift);
        move(frame.topLeft());
    }
    ui->PageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
    // Runs once: closing one of the program's modal windows never refills the lists.
    guard::run([this] { FormActivate(); });
}

void TfrmMain::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The title bar and borders; before the window has its frame, at least a title bar.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.height() <= 0)
        frame = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QSize room = available.size() - frame;
    const int menuHeight = menuBar()->isVisible() ? menuBar()->sizeHint().height() : 0;
    const QSize pages = ui->centralwidget->size();
    const QSize whole(pages.width(), pages.height() + menuHeight);
    const bool fits = whole.width() <= room.width() && whole.height() <= room.height();

    if (fits) {
        if (!m_pagesScroll)
            return;
        // Back to the fixed window that holds the pages directly.
        QWidget *central = m_pagesScroll->takeWidget();
        setCentralWidget(central);
        m_pagesScroll = nullptr;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->activate();
    } else {
        if (!m_pagesScroll) {
            // The pages keep their size and scroll inside a window that fits the screen, so
            // that every control can still be reached; focus moved by Tab scrolls along.
            QWidget *focused = focusWidget();
            m_pagesScroll = new QScrollArea;
            m_pagesScroll->setObjectName(QStringLiteral("scrlSeiten"));
            m_pagesScroll->setAccessibleName(QStringLiteral("Seiten"));
            m_pagesScroll->setFrameShape(QFrame::NoFrame);
            m_pagesScroll->setFocusPolicy(Qt::NoFocus);
            m_pagesScroll->setWidget(takeCentralWidget());
            setCentralWidget(m_pagesScroll);
            // Whatever moves the focus (Tab, an access key, a message box that hands it back)
            // brings the whole control into view, not only its text cursor.
            connect(
                qApp, &QApplication::focusChanged, m_pagesScroll, [scroll = m_pagesScroll](QWidget *, QWidget *now) {
                    QWidget *pages = scroll->widget();
                    if (!now || !pages || !pages->isAncestorOf(now))
                        return;
                    const QRect area(now->mapTo(pages, QPoint(0, 0)), now->size());
                    scroll->ensureVisible(
                        area.center().x(), area.center().y(), area.width() / 2 + 4, area.height() / 2 + 4);
                });
            if (focused)
                focused->setFocus(Qt::OtherFocusReason);
            layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        }
        // Never larger than the pages themselves, so that no empty margin can appear.
        setMinimumSize(QSize(200, 150).boundedTo(room));
        setMaximumSize(whole);
        resize(whole.boundedTo(room));
    }
    // Fully on the screen, with the title bar reachable.
    QRect placed = frameGeometry();
    placed.setSize(size() + frame);
    if (!available.contains(placed)) {
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() - placed.width() + 1)));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() - placed.height() + 1)));
        move(placed.topLeft());
    }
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
    // The target stays as read until the chain's page is made.
    settings::ChainPlan plan = m_preferences.plan;
    plan.choices = m_chain->choices();
    plan.stock = m_chain->stock();
    if (m_pageKette)
        m_pageKette->fillTarget(plan);
    return plan;
}

void TfrmMain::WriteUsedStyle(QObject *)
{
    m_preferences.write(ConfigFileName, CurrentStyleName, ui->mnuProdzeituebernahme->isChecked(), chainPlan());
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
