#include "planer.h"

#include "calc/calc.h"
#include "data/datenmodul.h"
#include "forms/chainmodel.h"
#include "forms/chainpicture.h"
#include "forms/chainview.h"
#include "forms/guard.h"
#include "forms/pagesetup.h"
#include "forms/targetsmodel.h"
#include "settings/planfile.h"
#include "settings/preferences.h"
#include "styles/styles.h"
#include "ui_planer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// The window's size where none was kept: at 1366 × 768 every column is seen without scrolling.
constexpr QSize kDefaultSize(1200, 680);
// Names are cut here; their tooltips have them whole. Column "Für" takes what is left.
constexpr int kWidestNameColumn = 220;

// The chain sorted by the numbers of its cells, its marked rows standing out: the critical
// path of the finish time, or the bottleneck per hour.
class TMarkedChain : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QSortFilterProxyModel::data(index, role);
        if (role != Qt::FontRole && role != Qt::BackgroundRole && role != Qt::ToolTipRole)
            return value;
        if (!index.isValid() || !QSortFilterProxyModel::data(index, TChainModel::MarkRole).toBool())
            return value;
        switch (role) {
        case Qt::FontRole: {
            QFont font = value.isValid() ? value.value<QFont>() : QFont();
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole: {
            // The selection's colour, faint: it reads as a mark in every style and keeps the
            // text readable in light and dark ones.
            QColor colour = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
            colour.setAlpha(70);
            return QBrush(colour);
        }
        default:
            if (value.isValid() || index.column() != TChainModel::Ware)
                return value;
            return static_cast<const TChainModel *>(sourceModel())->perHour()
                ? QStringLiteral("Engpass: die höchste Auslastung der Kette")
                : QStringLiteral("Kritischer Pfad: diese Ware bestimmt, wann alles fertig ist");
        }
    }
};

} // namespace

TfrmPlaner::TfrmPlaner(TdmMain *data, TChainModel *chain, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmPlaner>()), m_data(data), m_chain(chain)
{
    ui->setupUi(this);
    describeByHints(this);
    ui->lblPlanSumme->setAccessibleName(QStringLiteral("Ergebnis"));
    ui->btnPlanBerechnen->setIcon(styles::icon(QStringLiteral("calc_fixed")));
    ui->btnPlanKopieren->setIcon(styles::icon(QStringLiteral("copy_fixed")));
    ui->btnPlanKopieren->setEnabled(false);
    ui->btnBildSpeichern->setEnabled(false);
    ui->mnuBildSpeichern->setEnabled(false);

    m_targets = new TTargetsModel(this);
    ui->tvZiele->setModel(m_targets);
    ui->tvZiele->setItemDelegate(new TTargetsDelegate(ui->tvZiele));
    ui->tvZiele->horizontalHeader()->resizeSection(0, 220);
    ui->tvZiele->verticalHeader()->setDefaultSectionSize(ui->tvZiele->fontMetrics().height() + 8);
    ui->tvZiele->installEventFilter(this);
    ui->lblPlanSumme->installEventFilter(this);

    m_sorted = new TMarkedChain(this);
    m_sorted->setObjectName(QStringLiteral("KetteSortiert"));
    m_sorted->setSourceModel(m_chain);
    m_sorted->setSortRole(TChainModel::SortRole);
    ui->tvPlanKette->setModel(m_sorted);
    ui->tvPlanKette->setItemDelegate(new TChainDelegate(ui->tvPlanKette));
    ui->tvPlanKette->verticalHeader()->setDefaultSectionSize(ui->tvPlanKette->fontMetrics().height() + 8);
    // The chain's own order until a header is clicked; a third click brings it back.
    QHeaderView *header = ui->tvPlanKette->horizontalHeader();
    header->setSortIndicatorClearable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(true);
    ui->tvPlanKette->setSortingEnabled(true);

    // A chain that takes longer than a moment shows that it is being computed, with a button
    // that ends it; Escape anywhere in the window does the same while it runs.
    m_busy = new QTimer(this);
    m_busy->setSingleShot(true);
    m_busy->setInterval(100);
    auto *stop = new QAction(this);
    stop->setObjectName(QStringLiteral("actPlanAbbrechen"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setShortcutContext(Qt::WindowShortcut);
    stop->setEnabled(false);
    addAction(stop);

    // Ctrl+C in the chain copies all of it, as the button does.
    auto *copy = new QAction(ui->tvPlanKette);
    copy->setObjectName(QStringLiteral("actPlanKopieren"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    ui->tvPlanKette->addAction(copy);

    auto on = [this](auto *sender, auto signal, void (TfrmPlaner::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    on(ui->btnPlanBerechnen, &QPushButton::clicked, &TfrmPlaner::btnPlanBerechnenClick);
    on(ui->btnPlanKopieren, &QPushButton::clicked, &TfrmPlaner::btnPlanKopierenClick);
    on(copy, &QAction::triggered, &TfrmPlaner::btnPlanKopierenClick);
    on(ui->btnPlanAbbrechen, &QPushButton::clicked, &TfrmPlaner::btnPlanAbbrechenClick);
    on(stop, &QAction::triggered, &TfrmPlaner::btnPlanAbbrechenClick);
    on(ui->btnZielEntfernen, &QPushButton::clicked, &TfrmPlaner::btnZielEntfernenClick);
    on(ui->chkPlanProStunde, &QCheckBox::clicked, &TfrmPlaner::chkPlanProStundeClick);
    on(ui->mnuPlanOeffnen, &QAction::triggered, &TfrmPlaner::mnuPlanOeffnenClick);
    on(ui->mnuPlanSpeichern, &QAction::triggered, &TfrmPlaner::mnuPlanSpeichernClick);
    on(ui->mnuBildSpeichern, &QAction::triggered, &TfrmPlaner::mnuBildSpeichernClick);
    on(ui->btnBildSpeichern, &QPushButton::clicked, &TfrmPlaner::mnuBildSpeichernClick);
    connect(ui->mnuPlanSchliessen, &QAction::triggered, this, &QWidget::close);
    connect(ui->mnuPlanZuletzt, &QMenu::aboutToShow, this, &TfrmPlaner::fillRecentMenu);
    connect(m_targets, &TTargetsModel::targetsChanged, this, &TfrmPlaner::targetsChanged);
    connect(m_chain, &TChainModel::resultChanged, this, &TfrmPlaner::showPlanStatus);
    connect(m_chain, &TChainModel::resultChanged, this, &TfrmPlaner::chainChanged);
    // The picture: made when its tab comes into sight; a box and a row chosen follow each other.
    TChainView *view = ui->gvKette;
    connect(ui->tabPlanAnsicht, &QTabWidget::currentChanged, this, [this] {
        // The caption "Produktionskette" leads to the chain in the form shown.
        ui->lblPlanKette->setBuddy(pictureTabShown() ? static_cast<QWidget *>(ui->gvKette) : ui->tvPlanKette);
        if (m_pictureStale && pictureShown())
            updatePicture();
    });
    connect(ui->btnBildEinpassen, &QPushButton::clicked, view, &TChainView::fitToView);
    connect(ui->btnBildKleiner, &QPushButton::clicked, view, &TChainView::zoomOut);
    connect(ui->btnBildGroesser, &QPushButton::clicked, view, &TChainView::zoomIn);
    connect(view, &TChainView::goodSelected, this, &TfrmPlaner::goodSelected);
    connect(view, &TChainView::tableRequested, this, [this] {
        ui->tabPlanAnsicht->setCurrentWidget(ui->tabPlanTabelle);
        ui->tvPlanKette->setFocus(Qt::OtherFocusReason);
    });
    connect(view, &TChainView::layoutDone, this, [this] {
        tableRowChanged();
        showBusy();
        enablePictureSaving();
    });
    connect(
        ui->tvPlanKette->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmPlaner::tableRowChanged);
    connect(m_chain, &TChainModel::busyChanged, this, &TfrmPlaner::busyChanged);
    connect(m_busy, &QTimer::timeout, this, [this] {
        m_busyShown = true;
        ui->btnPlanAbbrechen->show();
        showPlanStatus();
    });
    fillRecentMenu();

    if (m_chain->isBusy())
        busyChanged(true);
    else
        showPlanStatus();
}

TfrmPlaner::~TfrmPlaner() = default;

// ---------------------------------------------------------------------------------------
// Targets

void TfrmPlaner::setGoods(const QStringList &goods)
{
    m_targets->setGoods(goods);
}

void TfrmPlaner::setTargets(const QList<settings::PlanTarget> &targets, bool perHour)
{
    ui->chkPlanProStunde->setChecked(perHour);
    m_targets->setPerHour(perHour);
    m_targets->setTargets(targets);
}

QList<settings::PlanTarget> TfrmPlaner::targets() const
{
    return m_targets->targets();
}

bool TfrmPlaner::perHour() const
{
    return ui->chkPlanProStunde->isChecked();
}

settings::ChainPlan TfrmPlaner::plan() const
{
    settings::ChainPlan plan;
    plan.choices = m_chain->choices();
    plan.stock = m_chain->stock();
    plan.perHour = perHour();
    plan.targets = targets();
    return plan;
}

bool TfrmPlaner::checkTargets()
{
    const QList<settings::PlanTarget> all = targets();
    if (all.isEmpty())
        return guard::inputError(ui->tvZiele, QStringLiteral("Bitte mindestens ein Ziel eingeben: Ware und Menge"));
    // The first target whose quantity is none is told, with its good, and its cell is current.
    for (qsizetype row = 0; row < all.size(); ++row) {
        const settings::PlanTarget &target = all.at(row);
        const QString problem = TTargetsModel::quantityProblem(target.quantity);
        if (!problem.isEmpty()) {
            ui->tvZiele->setCurrentIndex(m_targets->index(int(row), TTargetsModel::Menge));
            return guard::inputError(ui->tvZiele, calc::quotedName(target.good) + QStringLiteral(": ") + problem);
        }
    }
    return true;
}

void TfrmPlaner::btnPlanBerechnenClick(QObject *)
{
    // The table answered the previous input; it must not stand for this one.
    m_chain->clear();
    if (!checkTargets())
        return;
    QList<calc::ChainTarget> targets;
    for (const settings::PlanTarget &target : this->targets())
        targets.append({ target.good, *TTargetsModel::quantityOf(target.quantity) });
    // The buildings and buffs are read beside the window, through a connection of the
    // computation's own.
    m_chain->calculatePlan(
        [path = m_data->dbName](const calc::ChainCancel &cancel) { return TdmMain::readAllBuildings(path, cancel); },
        targets, perHour(),
        [path = m_data->dbName](const calc::ChainCancel &cancel) { return TdmMain::readAllBuffs(path, cancel); });
}

void TfrmPlaner::computeWhenNothingShown()
{
    if (m_chain->hasResult() || m_chain->isBusy() || !m_chain->refusal().isEmpty() || targets().isEmpty())
        return;
    for (int row = 0; row < m_targets->rowCount() - 1; ++row) {
        for (const int column : { int(TTargetsModel::Ware), int(TTargetsModel::Menge) }) {
            if (m_targets->index(row, column).data(TTargetsModel::MarkRole).toBool())
                return;
        }
    }
    btnPlanBerechnenClick(this);
}

void TfrmPlaner::btnZielEntfernenClick(QObject *)
{
    const QModelIndex current = ui->tvZiele->currentIndex();
    if (!current.isValid())
        return;
    m_targets->removeTarget(current.row());
    ui->tvZiele->setFocus(Qt::OtherFocusReason);
}

void TfrmPlaner::chkPlanProStundeClick(QObject *sender)
{
    m_targets->setPerHour(perHour());
    Q_EMIT targetsChanged();
    // The figures shown answer the other question: the chain is computed again.
    if (m_chain->hasResult() || m_chain->isBusy() || !m_chain->refusal().isEmpty())
        btnPlanBerechnenClick(sender);
}

void TfrmPlaner::btnPlanAbbrechenClick(QObject *)
{
    m_chain->cancel();
    if (ui->gvKette->isLayingOut()) {
        // No picture half made, nor an older one standing for the chain shown: it is laid out
        // anew when its tab is next shown, or for saving.
        ui->gvKette->cancelLayout();
        ui->gvKette->clear();
        m_pictureStale = true;
        showBusy();
        enablePictureSaving();
    }
}

void TfrmPlaner::btnPlanKopierenClick(QObject *)
{
    if (m_chain->hasResult())
        QGuiApplication::clipboard()->setText(m_chain->tabSeparated());
}

bool TfrmPlaner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lblPlanSumme && event->type() == QEvent::Resize)
        fitPlanStatus();
    // In the targets table, while no editor is open: Enter computes, Delete removes the target.
    if (watched == ui->tvZiele && event->type() == QEvent::KeyPress
        && !ui->tvZiele->indexWidget(ui->tvZiele->currentIndex())) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ui->btnPlanBerechnen->click();
            return true;
        }
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            ui->btnZielEntfernen->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The chain

void TfrmPlaner::busyChanged(bool busy)
{
    if (busy)
        m_busy->start();
    showBusy();
}

void TfrmPlaner::showBusy()
{
    // A chain being computed, or its picture being laid out: "Abbrechen" and Escape end it.
    const bool busy = m_chain->isBusy() || ui->gvKette->isLayingOut();
    findChild<QAction *>(QStringLiteral("actPlanAbbrechen"))->setEnabled(busy);
    if (busy) {
        if (!m_busyShown && !m_busy->isActive())
            m_busy->start();
        return;
    }
    m_busy->stop();
    m_busyShown = false;
    ui->btnPlanAbbrechen->hide();
    showPlanStatus();
}

void TfrmPlaner::showPlanStatus()
{
    ui->btnPlanKopieren->setEnabled(m_chain->hasResult());
    fitColumns();
    if (m_busyShown && m_chain->isBusy()) {
        m_statusText = QStringLiteral("Die Produktionskette wird berechnet … (Esc bricht ab)");
        m_statusTip.clear();
    } else {
        m_statusText = m_chain->statusLine();
        m_statusTip = m_chain->refusal().isEmpty() ? m_chain->skippedDetails() : QString();
    }
    fitPlanStatus();
}

void TfrmPlaner::fitPlanStatus()
{
    // A critical path of hundreds of goods would take the room of the chain: the line keeps to
    // three lines, cut in the middle, and its tooltip has it whole.
    QLabel *label = ui->lblPlanSumme;
    const int width = label->contentsRect().width();
    const QFontMetrics metrics(label->font());
    const int most = 3 * metrics.lineSpacing();
    const auto height = [&](const QString &text) {
        return metrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text)
            .height();
    };
    QString shown = m_statusText;
    for (int room = 3 * width; width > 0 && room > 0 && height(shown) > most; room -= std::max(1, width / 4))
        shown = metrics.elidedText(m_statusText, Qt::ElideMiddle, room);
    label->setText(shown);
    QString tip = m_statusTip;
    if (shown != m_statusText)
        tip = tip.isEmpty() ? m_statusText : m_statusText + QStringLiteral("\n\n") + tip;
    label->setToolTip(tip);
}

void TfrmPlaner::fitColumns()
{
    // Every column as wide as what it shows, names no wider than kWidestNameColumn; column
    // "Für", the last, takes the rest of the window. A hidden window measures nothing.
    if (!isVisible() || m_chain->rowCount() == 0)
        return;
    QHeaderView *header = ui->tvPlanKette->horizontalHeader();
    for (int column = 0; column < TChainModel::Fuer; ++column) {
        ui->tvPlanKette->resizeColumnToContents(column);
        header->resizeSection(column, std::min(header->sectionSize(column), kWidestNameColumn));
    }
}

// ---------------------------------------------------------------------------------------
// The picture

bool TfrmPlaner::pictureTabShown() const
{
    return ui->tabPlanAnsicht->currentWidget() == ui->tabPlanBild;
}

void TfrmPlaner::showPictureTab(bool picture)
{
    ui->tabPlanAnsicht->setCurrentWidget(picture ? ui->tabPlanBild : ui->tabPlanTabelle);
}

bool TfrmPlaner::pictureShown() const
{
    return isVisible() && pictureTabShown();
}

void TfrmPlaner::chainChanged()
{
    m_pictureStale = true;
    if (pictureShown())
        updatePicture();
    enablePictureSaving();
}

void TfrmPlaner::updatePicture()
{
    m_pictureStale = false;
    ChainPicture picture = chainPictureOf(*m_chain);
    // A computation that starts keeps the rows shown until it is done: nothing to lay out.
    if (picture == ui->gvKette->picture())
        return;
    ui->gvKette->setPicture(std::move(picture));
    showBusy();
    enablePictureSaving();
}

void TfrmPlaner::enablePictureSaving()
{
    // A picture that is there, or will be once laid out; not one the view refused.
    const bool can
        = m_chain->rowCount() > 0 && (m_pictureStale || ui->gvKette->isLayingOut() || ui->gvKette->hasPicture());
    ui->btnBildSpeichern->setEnabled(can);
    ui->mnuBildSpeichern->setEnabled(can);
    // Zoom and fit only where there is a picture to zoom.
    const bool shown = ui->gvKette->hasPicture();
    ui->btnBildEinpassen->setEnabled(shown);
    ui->btnBildKleiner->setEnabled(shown);
    ui->btnBildGroesser->setEnabled(shown);
}

void TfrmPlaner::goodSelected(const QString &good)
{
    const QList<calc::ChainRow> &rows = m_chain->result().rows;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).good != good)
            continue;
        // The row of the box, at the column the table was in.
        const QModelIndex current = ui->tvPlanKette->currentIndex();
        const QModelIndex shown
            = m_sorted->mapFromSource(m_chain->index(row, current.isValid() ? current.column() : TChainModel::Ware));
        const QScopedValueRollback following(m_followingPicture, true);
        ui->tvPlanKette->selectionModel()->setCurrentIndex(
            shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui->tvPlanKette->scrollTo(shown);
        return;
    }
}

void TfrmPlaner::tableRowChanged()
{
    if (m_followingPicture)
        return;
    const QModelIndex row = m_sorted->mapToSource(ui->tvPlanKette->currentIndex());
    const QList<calc::ChainRow> &rows = m_chain->result().rows;
    ui->gvKette->selectGood(row.isValid() && row.row() < rows.size() ? rows.at(row.row()).good : QString());
}

QStringList TfrmPlaner::pictureFilters()
{
    return { QStringLiteral("PNG-Bild (*.png)"), QStringLiteral("PNG-Bild, hell zum Drucken (*.png)"),
        QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("PDF-Dokument, hell zum Drucken (*.pdf)") };
}

void TfrmPlaner::mnuBildSpeichernClick(QObject *)
{
    if (m_chain->rowCount() == 0)
        return;
    const QStringList filters = pictureFilters();
    QFileDialog dialog(this, QStringLiteral("Bild speichern unter"),
        m_pictureFolder.isEmpty() || !QDir(m_pictureFolder).exists() ? dialogFolder() : m_pictureFolder);
    dialog.setObjectName(QStringLiteral("dlgBildSpeichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(
            filter.endsWith(QStringLiteral("(*.pdf)")) ? QStringLiteral("pdf") : QStringLiteral("png"));
    });
    // Named after the first target; characters no file name may have become hyphens.
    QString name
        = m_chain->targets().isEmpty() ? QStringLiteral("Produktionskette") : m_chain->targets().constFirst().good;
    for (QChar &c : name) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    const QString filter = m_pictureFilter.isEmpty() ? filters.constFirst() : m_pictureFilter;
    const QString suffix = filter.endsWith(QStringLiteral("(*.pdf)")) ? QStringLiteral("pdf") : QStringLiteral("png");
    dialog.selectNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name + QLatin1Char('.') + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (savePictureFile(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()))
        m_pictureFilter = dialog.selectedNameFilter();
}

bool TfrmPlaner::savePictureFile(QString path, const QString &filter)
{
    const bool pdf = filter.endsWith(QStringLiteral("(*.pdf)"));
    const QString suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    const QString failed
        = QStringLiteral("Das Bild %1 kann nicht gespeichert werden").arg(QDir::toNativeSeparators(path));
    // The picture of the chain shown, laid out now where its tab has not been in sight.
    TChainView *view = ui->gvKette;
    if (m_pictureStale)
        updatePicture();
    if (view->isLayingOut()) {
        QEventLoop waiting;
        connect(view, &TChainView::layoutDone, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    if (!view->hasPicture()) {
        // A layout cancelled while the save waited for it is no failure to tell.
        if (!view->stateText().isEmpty())
            guard::showFailure(failed, view->stateText());
        return false;
    }
    QString error;
    const TChainView::Look look
        = filter.contains(QStringLiteral("hell")) ? TChainView::Look::Light : TChainView::Look::Current;
    if (!view->savePicture(path, look, &error)) {
        guard::showFailure(failed, error);
        return false;
    }
    m_pictureFolder = QFileInfo(path).absolutePath();
    statusBar()->showMessage(QStringLiteral("Bild gespeichert: %1").arg(QDir::toNativeSeparators(path)), 10000);
    return true;
}

// ---------------------------------------------------------------------------------------
// The window

void TfrmPlaner::placeFirst(const QByteArray &geometry, QWidget *near)
{
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kDefaultSize);
    const QSize size = kDefaultSize.boundedTo(available.size() - QSize(40, 60));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    setGeometry(placed);
}

QByteArray TfrmPlaner::keptGeometry() const
{
    return isVisible() ? saveGeometry() : m_closedGeometry;
}

void TfrmPlaner::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A chain computed while the window was closed gets its widths now, and its picture
    // where that is in sight.
    fitColumns();
    if (m_pictureStale && pictureShown())
        updatePicture();
}

void TfrmPlaner::closeEvent(QCloseEvent *event)
{
    // Closed, the window is only hidden: it opens again as it was left.
    m_closedGeometry = saveGeometry();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Plan files

void TfrmPlaner::setRecentFiles(const QStringList &files)
{
    m_recentFiles = files.mid(0, settings::kMaxRecentPlans);
    fillRecentMenu();
}

void TfrmPlaner::rememberFile(const QString &path)
{
    // A name with a line break could not stand on a line of the settings file.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')))
        return;
    m_recentFiles.removeAll(file);
    m_recentFiles.prepend(file);
    m_recentFiles = m_recentFiles.mid(0, settings::kMaxRecentPlans);
    fillRecentMenu();
}

void TfrmPlaner::fillRecentMenu()
{
    // A file that is gone stays in the list, greyed, until it is there again or pushed out.
    QMenu *menu = ui->mnuPlanZuletzt;
    menu->clear();
    for (qsizetype i = 0; i < m_recentFiles.size(); ++i) {
        const QString file = m_recentFiles.at(i);
        QString text = QDir::toNativeSeparators(file);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
        entry->setObjectName(QStringLiteral("mnuPlanZuletzt%1").arg(i + 1));
        const bool there = QFileInfo(file).isFile();
        entry->setEnabled(there);
        entry->setStatusTip(
            there ? QStringLiteral("Öffnet diesen Plan") : QStringLiteral("Die Datei gibt es nicht mehr"));
        connect(entry, &QAction::triggered, this, [this, file] { guard::run([&] { openPlanFile(file); }); });
    }
    menu->setEnabled(!m_recentFiles.isEmpty());
}

QString TfrmPlaner::dialogFolder() const
{
    for (const QString &file : m_recentFiles) {
        const QFileInfo info(file);
        if (info.dir().exists())
            return info.absolutePath();
    }
    // The documents folder where there is one; a fresh account may have none yet.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void TfrmPlaner::mnuPlanOeffnenClick(QObject *)
{
    QFileDialog dialog(this, QStringLiteral("Plan öffnen"), dialogFolder(), settings::planFileFilter());
    dialog.setObjectName(QStringLiteral("dlgPlanOeffnen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openPlanFile(dialog.selectedFiles().constFirst());
}

void TfrmPlaner::mnuPlanSpeichernClick(QObject *)
{
    QFileDialog dialog(this, QStringLiteral("Plan speichern unter"), dialogFolder(), settings::planFileFilter());
    dialog.setObjectName(QStringLiteral("dlgPlanSpeichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("plan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePlanFile(dialog.selectedFiles().constFirst());
}

void TfrmPlaner::openPlanFile(const QString &path)
{
    const settings::PlanFileReading reading = settings::readPlanFile(path);
    if (!reading.plan) {
        // Nothing of the plan shown changes.
        guard::showFailure(QStringLiteral("Der Plan %1 kann nicht geöffnet werden").arg(QDir::toNativeSeparators(path)),
            reading.error);
        return;
    }
    const settings::ChainPlan &plan = *reading.plan;
    rememberFile(path);
    setTargets(plan.targets, plan.perHour);
    m_chain->setPlan(plan.choices, plan.stock);
    Q_EMIT targetsChanged();
    statusBar()->showMessage(QStringLiteral("Plan geöffnet: %1").arg(QDir::toNativeSeparators(path)), 10000);
    if (plan.targets.isEmpty())
        m_chain->clear();
    else
        btnPlanBerechnenClick(this);
}

bool TfrmPlaner::savePlanFile(const QString &path)
{
    const QString error = settings::writePlanFile(path, plan());
    if (!error.isEmpty()) {
        guard::showFailure(error);
        return false;
    }
    rememberFile(path);
    statusBar()->showMessage(QStringLiteral("Plan gespeichert: %1").arg(QDir::toNativeSeparators(path)), 10000);
    return true;
}
