#pragma once

#include "styles/styles.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class TfrmTimeCalc;
}

// The start-time dialog: when to start the buff so that it runs out at a chosen time of day.
class TfrmTimeCalc : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTimeCalc(QWidget *parent = nullptr);
    ~TfrmTimeCalc() override;

    Ui::TfrmTimeCalc *form() const { return ui.get(); }

    // End of the buff: set by the buff end update of the main window, replaced by each
    // calculation here.
    QDateTime EndDateTime;
    // Buff duration in minutes.
    qint32 BuffRange = 0;

    void FormActivate();
    void btnCalcTimeClick(QObject *sender);
    void btnCloseDialogClick(QObject *sender);

    void done(int result) override;

    // The icon set of the buttons, the one the main window shows.
    void setGlyphs(styles::IconSet set);

Q_SIGNALS:
    // A control's long hint, for the status-bar display the dialog shares with the main window.
    void hintChanged(const QString &hint);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCloseQuery();

    std::unique_ptr<Ui::TfrmTimeCalc> ui;
};
