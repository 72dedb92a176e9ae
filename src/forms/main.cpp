#include "main.h"

#include "app/locations.h"
#include "app/windowslot.h"
#include "calc/calc.h"
#include "data/datenmodul.h"
#include "data/sortednames.h"
#include "forms/anleitung.h"
#include "forms/chainmodel.h"
#include "forms/guard.h"
#include "forms/inputfilters.h"
#include "forms/pagesetup.h"
#include "forms/picklist.h"
#include "forms/timecalc.h"
#include "settings/inifile.h"
#include "settings/plan.h"
#include "styles/styles.h"
#include "ui_main.h"
#include "ui_timecalc.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStringListModel>
#include <QStyle>
#include <QTabBar>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <utility>

TfrmMain *frmMain = nullptr;

namespace {

// Input checks both pages share. An empty box or one that holds no number counts as 0.
const QString kMinutesMessage = QStringLiteral("Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben");
const QString kSecondsMessage = QStringLiteral("Ungültige Sekundenangabe, bitte einen Wert zwischen 0 und 59 eingeben");
const QString kLevelMessage = QStringLiteral("Bitte eine Ausbaustufe auswählen");

// The widths of the chain's columns, Ware to Laufzeit, before any chain is shown; column Für
// takes the rest.
constexpr int kChainColumnWidths[] = { 115, 45, 120, 45, 55, 55, 60, 70, 75, 130 };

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

calc::ProductionRow productionRow(const BuildingRow &row)
{
    return { row.good, row.goodsCount, row.ingredient1, row.ingredient1Count, row.ingredient2, row.ingredient2Count };
}

// Suspends repainting of a list while it is refilled and resumes it on every path out,
// also when the loader fails half-way; whatever was loaded until then is shown.
class ListFill {
public:
    explicit ListFill(QComboBox *box) : m_box(box)
    {
        m_box->setUpdatesEnabled(false);
        m_box->clear();
    }
    ~ListFill()
    {
        // The loaders hand the names over in the order the list shows them.
        setItems(m_box, items);
        m_box->setCurrentIndex(-1);
        m_box->setUpdatesEnabled(true);
    }
    ListFill(const ListFill &) = delete;
    ListFill &operator=(const ListFill &) = delete;

    QStringList items;

private:
    QComboBox *m_box;
};

void setPlainLines(QPlainTextEdit *box, const QStringList &lines)
{
    box->setPlainText(lines.join(QLatin1Char('\n')));
}

// A picked name the database does not give back: the row was removed meanwhile, or the name
// is stored as text that is no valid UTF-8, so the list shows replacement characters that
// match nothing. Computing on would take empty values for the row's own, so the pick is
// undone and the user is told.
Failure notFound(const QString &name)
{
    return Failure(QStringLiteral("%1 wurde in der Datenbank nicht gefunden").arg(calc::quotedName(name)));
}

// A user's pick that is undone unless it went through: the list goes back to the item it
// showed after its last pick that did. The handlers look up and check everything first and
// change the page only after that, so a failed pick leaves nothing of itself behind and no
// calculation can mix the data of two picks.
class Pick {
public:
    Pick(QComboBox *box, int &shown) : m_box(box), m_shown(shown) { }
    ~Pick()
    {
        if (!m_done)
            m_box->setCurrentIndex(m_shown);
    }
    Pick(const Pick &) = delete;
    Pick &operator=(const Pick &) = delete;

    void done()
    {
        m_shown = m_box->currentIndex();
        m_done = true;
    }

private:
    QComboBox *m_box;
    int &m_shown;
    bool m_done = false;
};

// The game database to take: the first one found, unless it cannot be read as a game
// database and a later one can (a broken file in the user's data folder would hide the
// installed sample). The files passed over are told once. Only when there is a choice is
// any file looked into.
QString chooseDatabase(const QString &programFolder)
{
    const QStringList found = locations::databasesFound(programFolder);
    if (found.size() < 2)
        return found.value(0);
    QStringList problems;
    QStringList details;
    for (const QString &path : found) {
        const std::optional<Failure> problem = TdmMain::checkDatabase(path);
        if (!problem) {
            if (!problems.isEmpty()) {
                problems.append(QString());
                problems.append(
                    QStringLiteral("Verwendet wird die Spieldatenbank %1.").arg(QDir::toNativeSeparators(path)));
                guard::showInformation(problems.join(QLatin1Char('\n')), details.join(QLatin1Char('\n')));
            }
            return path;
        }
        problems.append(problem->text());
        details.append(problem->detail());
    }
    // None reads: the first is taken, and its first statement tells what is wrong with it.
    return found.constFirst();
}

} // namespace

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

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->centralwidget->setFixedSize(826, 444);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->N1->setSeparator(true);
    new OnFirstShow(ui->tbsBuff, [this] { fitCaptions(ui->tbsBuff); });
    new OnFirstShow(ui->tbsMenge, [this] { fitCaptions(ui->tbsMenge); });
    describeByHints(this);

    // The status bar sits inside the group box of page 1 with two panels of its own.
    m_statusNotice = new QLabel(QStringLiteral("Velmar RozeDide"), ui->StatusBar1);
    m_statusNotice->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_statusNotice->setFixedWidth(120);
    m_statusHint = new QLabel(ui->StatusBar1);
    m_statusHint->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_statusHint->setFixedWidth(400);
    ui->StatusBar1->addWidget(m_statusNotice);
    ui->StatusBar1->addWidget(m_statusHint);

    // Digits only as they are typed, and two at most in the time boxes; what is pasted stays
    // for the input checks, only cut to two characters in the time boxes. Neither limit is
    // maxLength, because a production time taken over from the database is put in as it is.
    auto *twoDigits = new DigitKeys(2, this);
    auto *digits = new DigitKeys(0, this);
    auto *firstTwo = new FirstCharacters(2, this);
    for (QLineEdit *edit : { ui->edtprodmin, ui->edtProdsek, ui->edtMinuten, ui->edtSekunden }) {
        edit->installEventFilter(twoDigits);
        edit->setValidator(firstTwo);
    }
    ui->edtZielmenge->installEventFilter(digits);
    ui->edtKetteMenge->installEventFilter(digits);

    // The lists filled from the whole database hold plain names in a string model, which
    // takes even 100,000 names in one step (see setItems).
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxBuff, ui->cbxWaren })
        box->setModel(new QStringListModel(box));
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxStufe, ui->cbxBuff, ui->cbxWaren, ui->edtGebaeude, ui->cbxStufe2 })
        makePickBox(box);

    m_buffGroup = new QButtonGroup(ui->rgrpBuff);
    m_buffGroup->setObjectName(QStringLiteral("rgrpBuffGroup"));
    m_buffGroup->addButton(ui->rgrpBuffItem0, 0);
    m_buffGroup->addButton(ui->rgrpBuffItem1, 1);
    m_buffGroup->addButton(ui->rgrpBuffItem2, 2);

    ui->btnCalcTargetDateTime->hide();
    ui->btnCalc->setIcon(styles::icon(QStringLiteral("calculator")));
    ui->btnClose->setIcon(styles::icon(QStringLiteral("emergency-exit_white")));
    ui->btnCalcTargetDateTime->setIcon(styles::icon(QStringLiteral("clock")));
    ui->btnCalc2->setIcon(styles::icon(QStringLiteral("calc_fixed")));
    ui->btnClose2->setIcon(styles::icon(QStringLiteral("exit_fixed")));

    setUpChainPage();
    wireEvents();
    keepResultReadable();
}

void TfrmMain::setUpChainPage()
{
    makePickBox(ui->cbxKetteWare);
    ui->btnKetteBerechnen->setIcon(styles::icon(QStringLiteral("calc_fixed")));
    ui->btnKetteKopieren->setIcon(styles::icon(QStringLiteral("copy_fixed")));
    ui->btnClose3->setIcon(styles::icon(QStringLiteral("exit_fixed")));
    // Nothing to copy until a chain is shown.
    ui->btnKetteKopieren->setEnabled(false);

    // The table gets its model when its page is first shown. Handing a model to a table
    // connects the table, its two headers and a selection model to it, some sixty signal
    // connections made by name, and sizes the header by measuring every caption in the bold
    // font of header sections, which nothing on the first page needs. The model itself is
    // there from the start, so that a chain can be worked out before the page is seen.
    m_chain = new TChainModel(this);
    new OnFirstShow(ui->tbsKette, [this] {
        fitCaptions(ui->tbsKette);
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
    auto *stop = new QAction(ui->tbsKette);
    stop->setObjectName(QStringLiteral("actKetteAbbrechen"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    stop->setEnabled(false);
    ui->tbsKette->addAction(stop);

    // Ctrl+C in the table copies the whole chain, as the button does, and nothing while there
    // is none. It stays enabled: a disabled one would leave the key to the table, which copies
    // the current cell.
    auto *copy = new QAction(ui->tvKette);
    copy->setObjectName(QStringLiteral("actKetteKopieren"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    ui->tvKette->addAction(copy);
}

void TfrmMain::fitChainColumns()
{
    // Every figure stays readable: a column of figures is as wide as its widest cell, and
    // never narrower than at the start. Names keep their widths; the tooltip has them whole.
    // A hidden table would measure every row rather than those around the visible ones: it is
    // fitted when its page is shown.
    if (ui->tvKette->model() != m_chain || !ui->tvKette->isVisible())
        return;
    QHeaderView *header = ui->tvKette->horizontalHeader();
    for (const int column : { TChainModel::Stufe, TChainModel::Anzahl, TChainModel::Zyklen, TChainModel::Bedarf,
             TChainModel::Produziert, TChainModel::Laufzeit }) {
        ui->tvKette->resizeColumnToContents(column);
        if (header->sectionSize(column) < kChainColumnWidths[column])
            header->resizeSection(column, kChainColumnWidths[column]);
    }
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        keepResultReadable();
}

void TfrmMain::keepResultReadable()
{
    // The result box of page 1 is read-only, so that its text can be selected, copied and read
    // by a screen reader, but it keeps the subdued look of a box the user does not type into:
    // the colours of a disabled box, with the text close to normal text whatever the style's
    // disabled colour. Only the selection keeps its active colours, so that it shows.
    ui->mmoErg->setPalette(styles::readOnlyLook(palette(), ui->mmoErg->palette()));
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::wireEvents()
{
    auto on = [this](auto *sender, auto signal, void (TfrmMain::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    on(ui->cbxStaetten, &QComboBox::activated, &TfrmMain::cbxStaettenChange);
    on(ui->cbxBuff, &QComboBox::activated, &TfrmMain::cbxBuffChange);
    on(ui->btnCalc, &QPushButton::clicked, &TfrmMain::btnCalcClick);
    on(ui->cbxWaren, &QComboBox::activated, &TfrmMain::cbxWarenChange);
    on(ui->edtGebaeude, &QComboBox::activated, &TfrmMain::edtGebaeudeChange);
    on(ui->btnCalc2, &QPushButton::clicked, &TfrmMain::btnCalc2Click);
    on(ui->btnCalcTargetDateTime, &QToolButton::clicked, &TfrmMain::btnCalcTargetDateTimeClick);
    on(ui->mnuProdzeituebernahme, &QAction::triggered, &TfrmMain::mnuProdzeituebernahmeClick);
    on(ui->mnuUeber, &QAction::triggered, &TfrmMain::mnuUeberClick);
    on(ui->mnuAnleitung, &QAction::triggered, &TfrmMain::mnuAnleitungClick);
    on(ui->mnuPlanZuruecksetzen, &QAction::triggered, &TfrmMain::mnuPlanZuruecksetzenClick);
    on(m_buffGroup, &QButtonGroup::idClicked, &TfrmMain::rgrpBuffClick);
    on(ui->btnKetteBerechnen, &QPushButton::clicked, &TfrmMain::btnKetteBerechnenClick);
    on(ui->btnKetteKopieren, &QPushButton::clicked, &TfrmMain::btnKetteKopierenClick);
    on(ui->chkKetteProStunde, &QCheckBox::toggled, &TfrmMain::chkKetteProStundeClick);
    on(ui->tvKette->findChild<QAction *>(QStringLiteral("actKetteKopieren")), &QAction::triggered,
        &TfrmMain::btnKetteKopierenClick);
    QObject::connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        // A list that could not be read is read again when its page is shown. Should it fail
        // again, it stays empty without a message: going to a page asks for no list, and the
        // failure is told when the list is opened.
        QWidget *page = ui->PageControl1->currentWidget();
        if (page == ui->tbsBuff) {
            if (readListAgain(ui->cbxBuff, false))
                readListAgain(ui->cbxStaetten, false);
        } else if (page == ui->tbsMenge) {
            readListAgain(ui->cbxWaren, false);
        } else if (page == ui->tbsKette) {
            fitChainColumns();
            if (readListAgain(ui->cbxWaren, false))
                guard::run([this] { tbsKetteShow(ui->tbsKette); });
        }
    });
    for (QComboBox *box : { ui->cbxBuff, ui->cbxStaetten, ui->cbxWaren, ui->cbxKetteWare })
        box->installEventFilter(this);
    on(ui->btnKetteAbbrechen, &QPushButton::clicked, &TfrmMain::btnKetteAbbrechenClick);
    auto *stop = ui->tbsKette->findChild<QAction *>(QStringLiteral("actKetteAbbrechen"));
    on(stop, &QAction::triggered, &TfrmMain::btnKetteAbbrechenClick);
    QObject::connect(m_chain, &TChainModel::resultChanged, this, &TfrmMain::showChainStatus);
    QObject::connect(m_chain, &TChainModel::busyChanged, this, [this, stop](bool busy) {
        stop->setEnabled(busy);
        if (busy) {
            m_chainBusy->start();
            return;
        }
        m_chainBusy->stop();
        m_chainBusyShown = false;
        ui->btnKetteAbbrechen->hide();
        showChainStatus();
    });
    QObject::connect(m_chainBusy, &QTimer::timeout, this, [this] {
        m_chainBusyShown = true;
        ui->btnKetteAbbrechen->show();
        showChainStatus();
    });

    for (QAbstractButton *button : { static_cast<QAbstractButton *>(ui->btnClose),
             static_cast<QAbstractButton *>(ui->btnClose2), static_cast<QAbstractButton *>(ui->btnClose3) })
        QObject::connect(button, &QAbstractButton::clicked, this, &QWidget::close);
    QObject::connect(ui->mnuclose, &QAction::triggered, this, &QWidget::close);
    // A highlighted menu entry shows its long hint (empty for entries without one); a menu
    // that closes leaves no hint behind.
    // Only the menus of the menu bar clear it: a submenu closes after the mouse already
    // moved on to the next entry.
    for (QMenu *menu : { ui->Datei1, ui->mnuSetup, ui->mnuFarben, ui->mnuHilfe })
        QObject::connect(menu, &QMenu::hovered, this, [this](QAction *entry) { showHint(entry->statusTip()); });
    for (QMenu *menu : { ui->Datei1, ui->mnuSetup, ui->mnuHilfe })
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { showHint(QString()); });
}

void TfrmMain::FormCreate(const QString &programFolder, const QString &styleInUse)
{
    const QString database = chooseDatabase(programFolder);
    dmMain->dbName = database.isEmpty() ? programFolder + locations::databaseFileName() : database;
    ConfigFileName = locations::settingsFile(programFolder);
    if (database.isEmpty()) {
        // The second text tells where the database would have been taken from.
        QStringList searched;
        for (const QString &folder : locations::databaseFolders(programFolder))
            searched.append(guard::displayPath(folder));
        guard::showInformation(QStringLiteral("Datenbank fennrath.db3\r\n ist nicht vorhanden Programm wird beendet"),
            searched.join(QLatin1Char('\n')));
        m_terminate = true;
        return;
    }
    slProduktion = {};
    slProduktion2 = {};
    slFoerderung = {};
    LoadRegisteredStyles();
    const QFileInfo config(ConfigFileName);
    if (config.exists() && !config.isDir()) {
        ReadSavedStyle(this);
        ActivateStyle(this, CurrentStyleName);
    } else {
        CurrentStyleName = styleInUse;
        m_styleAtStart = CurrentStyleName;
        m_takeOverAtStart = false;
    }
}

void TfrmMain::FormActivate()
{
    // A failure ends the fill: the lists after the failing one stay empty, and the icon set
    // waits until every list is read.
    m_unreadLists = { ui->cbxBuff, ui->cbxStaetten, ui->cbxWaren };
    m_glyphsPending = true;
    fillList(ui->cbxBuff);
    fillList(ui->cbxStaetten);
    fillList(ui->cbxWaren);
}

void TfrmMain::fillList(QComboBox *box)
{
    {
        ListFill fill(box);
        if (box == ui->cbxBuff)
            dmMain->GetFoerderungen(fill.items);
        else if (box == ui->cbxStaetten)
            dmMain->GetProdsStaetten(fill.items);
        else
            dmMain->GetProdWaren(fill.items);
    }
    m_unreadLists.remove(box);
    if (m_unreadLists.isEmpty() && m_glyphsPending) {
        m_glyphsPending = false;
        SetGlyphs(this);
    }
}

bool TfrmMain::readListAgain(QComboBox *box, bool tell)
{
    if (!m_unreadLists.contains(box))
        return true;
    if (tell)
        return guard::run([&] { fillList(box); });
    bool read = false;
    guard::run([&] {
        try {
            fillList(box);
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
    case QEvent::TouchBegin:
        if (watched == ui->cbxKetteWare) {
            if (m_unreadLists.contains(ui->cbxWaren)) {
                if (!readListAgain(ui->cbxWaren, true))
                    return true;
                guard::run([this] { tbsKetteShow(ui->tbsKette); });
            }
        } else if (auto *box = qobject_cast<QComboBox *>(watched); box && m_unreadLists.contains(box)) {
            if (!readListAgain(box, true))
                return true;
        }
        break;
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
        QPoint shift = WindowSlot::offset(WindowSlot::current(), titleBar);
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
    m_statusHint->setText(hint);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // On page 2, Enter calculates (or presses the focused button) and Escape closes; not
    // with modifiers, not on page 1 and not from the result box. On page 3 Enter in the boxes
    // of the target calculates; the table keeps Enter for its editors, and Escape there ends
    // a computation.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier
        && (focusWidget() == ui->edtKetteMenge || focusWidget() == ui->cbxKetteWare)) {
        ui->btnKetteBerechnen->click();
        return;
    }
    const bool page2 = ui->PageControl1->currentWidget() == ui->tbsMenge;
    if (!page2 || modifiers != Qt::NoModifier || focusWidget() == ui->mmoErgebnis) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && ui->tbsMenge->isAncestorOf(button))
            button->click();
        else
            ui->btnCalc2->click();
        return;
    case Qt::Key_Escape:
        ui->btnClose2->click();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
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
    slProduktion = {};
    slProduktion2 = {};
    slFoerderung = {};
}

// ---------------------------------------------------------------------------------------
// Page 1: yield of one buff

void TfrmMain::showLevels(QComboBox *box, const calc::LevelList &levels, bool sorted)
{
    box->clear();
    if (sorted)
        setSortedItems(box, levels.items);
    else
        box->addItems(levels.items);
    box->setCurrentIndex(levels.selected);
}

void TfrmMain::cbxStaettenChange(QObject *sender)
{
    Pick pick(ui->cbxStaetten, m_shownStaetten);
    const QString name = ui->cbxStaetten->currentText();
    const QList<BuildingRow> found = dmMain->GetGebaeude(name);
    if (found.isEmpty())
        throw notFound(name);
    // Of several buildings with the name, the first is the one computed with.
    checkCounts(found.constFirst());
    const calc::LevelList levels = calc::levelList(name, found.constFirst().maxLevel);

    slProduktion = found.constFirst();
    InsertProdZeit(sender, slProduktion.prodZeit);
    showLevels(ui->cbxStufe, levels, false);
    pick.done();
}

int TfrmMain::buffChoice() const
{
    return m_buffGroup->checkedId();
}

void TfrmMain::updateBuffDuration()
{
    const int k = buffChoice();
    LaufzeitInMin = k < 0 ? 0 : calc::wholeNumberOr(slFoerderung.durations[k], 0);
    LaufzeitInSek = qint64(LaufzeitInMin) * 60;
}

void TfrmMain::cbxBuffChange(QObject *sender)
{
    Pick pick(ui->cbxBuff, m_shownBuff);
    const QString name = ui->cbxBuff->currentText();
    const QList<BuffRow> found = dmMain->GetFoerderung(name);
    if (found.isEmpty())
        throw notFound(name);
    checkCounts(found.constFirst());

    slFoerderung = found.constFirst();
    ui->lblBuffwert->setText(slFoerderung.multiplier + QStringLiteral("-fach Buff"));
    // A friend's buff may not exist; the item stays selected even when it gets disabled.
    ui->rgrpBuffItem1->setEnabled(slFoerderung.durations[1] != QLatin1String("0"));
    ui->rgrpBuffItem2->setEnabled(slFoerderung.durations[2] != QLatin1String("0"));
    updateBuffDuration();
    if (buffChoice() >= 0)
        rgrpBuffClick(sender);
    pick.done();
}

void TfrmMain::rgrpBuffClick(QObject *)
{
    updateBuffDuration();
    ui->lblLaufzeittext->setText(calc::GetLaufzeit(LaufzeitInSek));
    updateBuffEnd();
}

bool TfrmMain::CheckValues(QObject *)
{
    if (ui->cbxStaetten->currentIndex() < 0)
        return guard::inputError(ui->cbxStaetten, QStringLiteral("Bitte ein Produktionsgebäude auswählen"));
    if (!minutesValid(ui->edtprodmin))
        return guard::inputError(ui->edtprodmin, kMinutesMessage);
    // The level is the box's text, which may be typed. Levels above the highest listed stay
    // allowed, as a game database may lag behind the game; none lies below 1. A text that is
    // no number at all is left to the calculation, which ends with the failure message.
    if (ui->cbxStufe->currentIndex() < 0 || calc::wholeNumberOr(ui->cbxStufe->currentText(), 1) < 1)
        return guard::inputError(ui->cbxStufe, kLevelMessage);
    if (!secondsValid(ui->edtProdsek))
        return guard::inputError(ui->edtProdsek, kSecondsMessage);
    if (ui->cbxBuff->currentIndex() < 0)
        return guard::inputError(ui->cbxBuff, QStringLiteral("Bitte eine Förderung/Buff auswählen"));
    if (buffChoice() < 0)
        return guard::inputError(
            ui->rgrpBuffItem0, QStringLiteral("Fehlende Auswahl \"wer bufft\", bitte einen Wert auswählen"));
    return true;
}

void TfrmMain::btnCalcClick(QObject *sender)
{
    const calc::ProductionRow row = productionRow(slProduktion);
    if (!CheckValues(sender))
        return;
    const QStringList lines = calc::yieldLines({ row, slFoerderung.multiplier, ui->cbxStufe->currentText(),
        ui->edtprodmin->text(), ui->edtProdsek->text(), LaufzeitInSek });
    setPlainLines(ui->mmoErg, lines);
}

void TfrmMain::InsertProdZeit(QObject *sender, const QString &value)
{
    if (!ui->mnuProdzeituebernahme->isChecked())
        return;
    const calc::ProdZeit time = calc::splitProdZeit(value);
    if (sender == ui->cbxStaetten) {
        setUnlimitedText(ui->edtprodmin, time.minutes);
        setUnlimitedText(ui->edtProdsek, time.seconds);
    } else {
        setUnlimitedText(ui->edtMinuten, time.minutes);
        setUnlimitedText(ui->edtSekunden, time.seconds);
    }
}

// ---------------------------------------------------------------------------------------
// Page 2: runtime for a quantity

void TfrmMain::cbxWarenChange(QObject *sender)
{
    Pick pick(ui->cbxWaren, m_shownWaren);
    const QString good = ui->cbxWaren->currentText();
    const QList<BuildingRow> found = dmMain->GetProduzenten(good);
    if (found.isEmpty())
        throw notFound(good);
    checkCounts(found.constFirst());
    QStringList names;
    for (const BuildingRow &producer : found)
        names.append(producer.name);
    const calc::LevelList levels = calc::levelList(found.constFirst().name, found.constFirst().maxLevel);

    slProduktion2 = found.constFirst();
    ui->edtGebaeude->clear();
    ui->edtGebaeude->setEnabled(found.size() >= 2);
    ui->edtGebaeude->addItems(names);
    InsertProdZeit(sender, slProduktion2.prodZeit);
    ui->edtGebaeude->setCurrentIndex(0);
    m_shownGebaeude = 0;
    showLevels(ui->cbxStufe2, levels, true);
    pick.done();
}

void TfrmMain::edtGebaeudeChange(QObject *sender)
{
    Pick pick(ui->edtGebaeude, m_shownGebaeude);
    const QString building = ui->edtGebaeude->currentText();
    const QList<BuildingRow> found = dmMain->GetProduzent(ui->cbxWaren->currentText(), building);
    if (found.isEmpty())
        throw notFound(building);
    checkCounts(found.constFirst());
    const calc::LevelList levels = calc::levelList(found.constFirst().name, found.constFirst().maxLevel);

    slProduktion2 = found.constFirst();
    InsertProdZeit(sender, slProduktion2.prodZeit);
    showLevels(ui->cbxStufe2, levels, true);
    pick.done();
}

bool TfrmMain::CheckValuesPage2(QObject *)
{
    if (calc::wholeNumberOr(ui->edtZielmenge->text(), 0) < 1)
        return guard::inputError(ui->edtZielmenge, QStringLiteral("Die Zielmenge muss mindestens 1 sein."));
    if (ui->cbxWaren->currentIndex() < 0)
        return guard::inputError(ui->cbxWaren, QStringLiteral("Bitte eine Ware auswählen"));
    if (ui->cbxStufe2->currentIndex() < 0)
        return guard::inputError(ui->cbxStufe2, kLevelMessage);
    if (!minutesValid(ui->edtMinuten))
        return guard::inputError(ui->edtMinuten, kMinutesMessage);
    if (!secondsValid(ui->edtSekunden))
        return guard::inputError(ui->edtSekunden, kSecondsMessage);
    return true;
}

void TfrmMain::btnCalc2Click(QObject *sender)
{
    const calc::ProductionRow row = productionRow(slProduktion2);
    if (!CheckValuesPage2(sender))
        return;
    const QStringList lines = calc::runtimeLines({ row, ui->edtZielmenge->text(), ui->cbxStufe2->currentText(),
        ui->edtMinuten->text(), ui->edtSekunden->text() });
    setPlainLines(ui->mmoErgebnis, lines);
    QTextCursor cursor = ui->mmoErgebnis->textCursor();
    cursor.movePosition(QTextCursor::Start);
    ui->mmoErgebnis->setTextCursor(cursor);
    ui->mmoErgebnis->ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------
// Page 3: production chain

void TfrmMain::tbsKetteShow(QObject *sender)
{
    // The goods of page 2 in the same order, taken over when the page is first shown.
    if (ui->cbxKetteWare->count() > 0)
        return;
    QStringList goods;
    goods.reserve(ui->cbxWaren->count());
    for (int i = 0; i < ui->cbxWaren->count(); ++i)
        goods.append(ui->cbxWaren->itemText(i));
    // The list gets its string model only here: replacing a combo box's model costs as much
    // as filling it, and the page may never be opened.
    auto *model = qobject_cast<QStringListModel *>(ui->cbxKetteWare->model());
    if (!model) {
        model = new QStringListModel(ui->cbxKetteWare);
        ui->cbxKetteWare->setModel(model);
    }
    model->setStringList(goods);
    // The target the page was left with last time, and its chain when it can be computed.
    const int kept = m_planAtStart.good.isEmpty() ? -1 : int(goods.indexOf(m_planAtStart.good));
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

QString TfrmMain::chainQuantityText() const
{
    // Typing lets only digits in; a paste may bring thousands dots ("2.500"), or anything.
    return calc::withoutThousandsSeparators(ui->edtKetteMenge->text());
}

bool TfrmMain::CheckValuesKette(QObject *)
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

void TfrmMain::btnKetteBerechnenClick(QObject *sender)
{
    // The table answered the previous input; it must not stand for this one, not while the
    // input check tells what is wrong with it, nor when reading the database fails.
    m_chain->clear();
    if (!CheckValuesKette(sender))
        return;
    // The buildings are read beside the window, through a connection of the computation's own.
    m_chain->calculate(
        [path = dmMain->dbName](const calc::ChainCancel &cancel) { return TdmMain::readAllBuildings(path, cancel); },
        ui->cbxKetteWare->currentText(), calc::wholeNumber(chainQuantityText()), ui->chkKetteProStunde->isChecked());
}

void TfrmMain::chkKetteProStundeClick(QObject *sender)
{
    // The figures shown answer the other question: they go, and the chain is computed again
    // for the same input where there is one to compute.
    if (m_chain->hasResult() || m_chain->isBusy() || !m_chain->refusal().isEmpty())
        btnKetteBerechnenClick(sender);
}

void TfrmMain::btnKetteAbbrechenClick(QObject *)
{
    m_chain->cancel();
}

void TfrmMain::showChainStatus()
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
    // A long loop's message may not fit the line: its tooltip has it whole.
    ui->lblKetteSumme->setToolTip(m_chain->refusal().isEmpty() ? m_chain->skippedDetails() : m_chain->statusLine());
}

void TfrmMain::btnKetteKopierenClick(QObject *)
{
    if (m_chain->hasResult())
        QGuiApplication::clipboard()->setText(m_chain->tabSeparated());
}

// ---------------------------------------------------------------------------------------
// Buff end time and the start-time dialog

QDateTime TfrmMain::GetTargetDateTime(QObject *) const
{
    const QDateTime now = QDateTime::currentDateTime();
    if (LaufzeitInMin <= 0)
        return now;
    return now.addSecs(qint64(LaufzeitInMin) * 60);
}

void TfrmMain::updateBuffEnd()
{
    const QDateTime end = GetTargetDateTime(this);
    m_buffEnd = end;
    m_buffRange = LaufzeitInMin;
    if (frmTimeCalc) {
        frmTimeCalc->EndDateTime = end;
        frmTimeCalc->BuffRange = LaufzeitInMin;
    }
    ui->lblTargetTime->setText(calc::buffEndText(end, calc::timeSeparator(QLocale())));
    ui->btnCalcTargetDateTime->show();
}

void TfrmMain::btnCalcTargetDateTimeClick(QObject *)
{
    if (ui->cbxBuff->currentText().isEmpty() || buffChoice() < 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Velmar RozeDide"), QStringLiteral("Fehlende Eingabe"),
            QMessageBox::Close, this);
        box.setObjectName(QStringLiteral("missingInput"));
        box.setInformativeText(QStringLiteral("Es müssen ein Buff und wer bufft ausgewählt sein."));
        box.setEscapeButton(QMessageBox::Close);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    timeCalc()->exec();
}

TfrmTimeCalc *TfrmMain::timeCalc()
{
    // Made on first use rather than at start-up: most starts never open it.
    if (!frmTimeCalc) {
        frmTimeCalc = new TfrmTimeCalc(this);
        connect(frmTimeCalc, &TfrmTimeCalc::hintChanged, this, &TfrmMain::showHint);
        frmTimeCalc->EndDateTime = m_buffEnd;
        frmTimeCalc->BuffRange = m_buffRange;
        // Its buttons take the icon set the main window shows.
        if (m_glyphSet)
            ChangeGlyphs(this, *m_glyphSet);
    }
    return frmTimeCalc;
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
    const settings::IniFile file = settings::IniFile::read(ConfigFileName);
    CurrentStyleName = file.value(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Carbon"));
    ui->mnuProdzeituebernahme->setChecked(
        settings::readOnOff(file.value(QStringLiteral("Produktionszeit"), QStringLiteral("Übernehmen"))));
    m_styleAtStart = CurrentStyleName;
    m_takeOverAtStart = ui->mnuProdzeituebernahme->isChecked();
    settings::PlanReading plan = settings::readPlan(file);
    m_planAtStart = std::move(plan.plan);
    m_planEntriesLeftOut = plan.entriesLeftOut;
    m_chain->setPlan(m_planAtStart.choices, m_planAtStart.stock);
    ui->chkKetteProStunde->setChecked(m_planAtStart.perHour);
    ui->edtKetteMenge->setText(m_planAtStart.quantity);
    if (ui->mnuProdzeituebernahme->isChecked())
        showInfoWarning();
}

settings::ChainPlan TfrmMain::chainPlan() const
{
    settings::ChainPlan plan;
    plan.choices = m_chain->choices();
    plan.stock = m_chain->stock();
    plan.perHour = ui->chkKetteProStunde->isChecked();
    plan.quantity = ui->edtKetteMenge->text();
    // Until the page is shown, or when the good kept is no longer in the list, the good
    // stays the one kept.
    plan.good = ui->cbxKetteWare->currentIndex() >= 0 ? ui->cbxKetteWare->currentText() : m_planAtStart.good;
    return plan;
}

void TfrmMain::WriteUsedStyle(QObject *)
{
    // The file is read anew: another instance may have written it since this one started.
    // Only what this instance changed goes into it, and what the file lacks; everything else
    // stays as the file has it now.
    settings::IniFile file = settings::IniFile::read(ConfigFileName);
    const QString schema = QStringLiteral("Schema");
    const QString style = QStringLiteral("Style");
    const QString section = QStringLiteral("Produktionszeit");
    const QString takeOverKey = QStringLiteral("Übernehmen");
    const bool takeOver = ui->mnuProdzeituebernahme->isChecked();
    if (CurrentStyleName != m_styleAtStart || !file.contains(schema, style))
        file.setValue(schema, style, CurrentStyleName);
    if (takeOver != m_takeOverAtStart || !file.contains(section, takeOverKey))
        file.setValue(section, takeOverKey, takeOver ? QStringLiteral("1") : QStringLiteral("0"));
    // The chain's plan good by good, only where it changed: a file without one stays without.
    settings::ChainPlan plan = chainPlan();
    settings::mergePlan(file, m_planAtStart, plan);
    // The user's config folder is made at the first close; should that fail, so does the write.
    locations::createSettingsFolder(ConfigFileName);
    file.write(ConfigFileName);
    // What the file holds now is what a later write compares with (a log-off writes first,
    // the close after it).
    m_styleAtStart = CurrentStyleName;
    m_takeOverAtStart = takeOver;
    m_planAtStart = std::move(plan);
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
                                 .arg(guard::displayPath(dmMain->dbName), guard::displayPath(ConfigFileName)));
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
    static const QStringList light = { QStringLiteral("calculator"), QStringLiteral("emergency-exit_white"),
        QStringLiteral("delete_white"), QStringLiteral("time_arrow_white") };
    static const QStringList dark = { QStringLiteral("calculator_black"), QStringLiteral("emergency-exit_black"),
        QStringLiteral("delete_black"), QStringLiteral("time_arrow_black") };
    m_glyphSet = typ;
    const bool lightSet = typ == styles::IconSet::Light;
    const QStringList &list = lightSet ? light : dark;
    const QString small = lightSet ? QStringLiteral("clock") : QStringLiteral("clock_black");
    ui->btnCalcTargetDateTime->setIcon(styles::icon(small));
    ui->btnCalc->setIcon(styles::icon(list.at(0)));
    ui->btnClose->setIcon(styles::icon(list.at(1)));
    if (frmTimeCalc) {
        frmTimeCalc->form()->btnCalcTime->setIcon(styles::icon(list.at(3)));
        frmTimeCalc->form()->btnCloseDialog->setIcon(styles::icon(list.at(2)));
    }
}
