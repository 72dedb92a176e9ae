/*
 * Runs a small fixed-size dialog that turns a chosen time of day and the buff's length into a
 * sentence about when to start. The owner sets BuffRange and EndDateTime before showing it, since
 * each show copies the end's time of day into the time field. A calculation writes its result back
 * to EndDateTime, so the next opening begins from there. Closing by any route clears the sentence
 * but keeps that end.
 */
#include "timecalc.h"

#include "calc/calc.h"
#include "forms/guard.h"
#include "forms/pagesetup.h"
#include "styles/styles.h"
#include "ui_timecalc.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>

TfrmTimeCalc::TfrmTimeCalc(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmTimeCalc>())
{
    ui->setupUi(this);
    setFixedSize(398, 229);
    fitCaptions(this);
    describeByHints(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    ui->btnCalcTime->setIcon(styles::icon(QStringLiteral("time_arrow_white")));
    ui->btnCloseDialog->setIcon(styles::icon(QStringLiteral("delete_white")));
    QObject::connect(ui->btnCalcTime, &QPushButton::clicked, this,
        [this] { guard::run([this] { btnCalcTimeClick(ui->btnCalcTime); }); });
    QObject::connect(ui->btnCloseDialog, &QPushButton::clicked, this,
        [this] { guard::run([this] { btnCloseDialogClick(ui->btnCloseDialog); }); });
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TfrmTimeCalc::~TfrmTimeCalc() = default;

void TfrmTimeCalc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen()) {
        // frameGeometry() includes the title bar and borders, and move() places that same outer
        // frame, so the whole window is centred in the space that taskbars leave free.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    guard::run([this] { FormActivate(); });
}

bool TfrmTimeCalc::event(QEvent *event)
{
    // The dialog's hints go to the same status-bar display as the main window's.
    if (event->type() == QEvent::StatusTip) {
        Q_EMIT hintChanged(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfrmTimeCalc::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no default button: Enter presses the button that has the focus and
    // nothing else. Escape closes, as in every dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out; Enter with
    // Ctrl, Shift or Alt goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && isAncestorOf(button)) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TfrmTimeCalc::FormActivate()
{
    // Opens with the last end moment; nothing is computed at opening.
    ui->dtpTargetTime->setTime(EndDateTime.time());
}

void TfrmTimeCalc::btnCalcTimeClick(QObject *)
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // Widened before multiplying, as minutes times 60 could overflow 32 bits; 90 minutes give 5400
    // seconds.
    EndDateTime = now.addSecs(qint64(BuffRange) * 60);
    const calc::StartTime result = calc::startTime(
        now, BuffRange, ui->dtpTargetTime->time(),
        [&locale](const QDate &date) { return locale.dayName(date.dayOfWeek(), QLocale::LongFormat); },
        calc::timeSeparator(locale));
    EndDateTime = result.end;
    ui->lblStartTime->setText(result.sentence);
}

void TfrmTimeCalc::btnCloseDialogClick(QObject *)
{
    // QDialog answers the close event with reject(), which leads to done() and so to the clearing
    // there.
    close();
}

void TfrmTimeCalc::FormCloseQuery()
{
    ui->lblStartTime->clear();
}

void TfrmTimeCalc::done(int result)
{
    // Every way out (button, Escape, close box) passes here.
    FormCloseQuery();
    QDialog::done(result);
}

void TfrmTimeCalc::setGlyphs(styles::IconSet set)
{
    // The constructor's white icons match Light; any other set gets the black ones.
    const bool light = set == styles::IconSet::Light;
    ui->btnCalcTime->setIcon(
        styles::icon(light ? QStringLiteral("time_arrow_white") : QStringLiteral("time_arrow_black")));
    ui->btnCloseDialog->setIcon(styles::icon(light ? QStringLiteral("delete_white") : QStringLiteral("delete_black")));
}
