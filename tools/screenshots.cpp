// Starts the program against a folder with a game database, fills the pages with a
// typical calculation and saves pictures of the three pages, the start-time dialog, the guide
// and the planner for every style, or the one named:
// screenshots <program folder> <output folder> [style]
#include "app/velmarrozedide.h"
#include "forms/chainmodel.h"
#include "forms/chainview.h"
#include "forms/main.h"
#include "forms/pagebuff.h"
#include "forms/pagekette.h"
#include "forms/pagemenge.h"
#include "forms/planer.h"
#include "forms/timecalc.h"
#include "styles/styles.h"
#include "ui_main.h"
#include "ui_pagebuff.h"
#include "ui_pagekette.h"
#include "ui_pagemenge.h"
#include "ui_planer.h"
#include "ui_timecalc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

void pickFirst(QComboBox *box)
{
    if (box->count() == 0)
        return;
    box->setCurrentIndex(0);
    Q_EMIT box->activated(0);
}

QString fileStem(QString style)
{
    return style.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: screenshots <program folder> <output folder> [style]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    velmar::Application program;
    if (!program.start(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/')))
        return 1;
    QApplication::processEvents();
    TfrmMain *frmMain = program.mainWindow();
    Ui::TfrmMain *ui = frmMain->form();
    Ui::TPageBuff *page1 = frmMain->pageBuff()->form();
    Ui::TPageMenge *page2 = frmMain->pageMenge()->form();
    Ui::TPageKette *page3 = frmMain->pageKette()->form();

    // A typical use of both pages.
    pickFirst(page1->cbxStaetten);
    pickFirst(page1->cbxBuff);
    page1->edtprodmin->setText(QStringLiteral("3"));
    page1->edtProdsek->setText(QStringLiteral("30"));
    page1->btnCalc->click();
    page2->edtZielmenge->setText(QStringLiteral("250"));
    for (int i = 0; i < page2->cbxWaren->count(); ++i) {
        page2->cbxWaren->setCurrentIndex(i);
        Q_EMIT page2->cbxWaren->activated(i);
        if (page2->edtGebaeude->isEnabled())
            break;
    }
    page2->edtMinuten->setText(QStringLiteral("5"));
    page2->edtSekunden->setText(QStringLiteral("0"));
    page2->btnCalc2->click();
    // Page 3: the chain of a good that needs several others.
    ui->PageControl1->setCurrentWidget(ui->tbsKette);
    QApplication::processEvents();
    page3->edtKetteMenge->setText(QStringLiteral("100"));
    page3->cbxKetteWare->setCurrentIndex(std::max(0, page3->cbxKetteWare->findText(QStringLiteral("Werkzeug"))));
    page3->btnKetteBerechnen->click();
    // The chain is computed on a thread of its own.
    while (frmMain->chainModel()->isBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The planner: two targets that share gold bars and tools, on a laptop's screen of
    // 1366 × 768, maximised.
    TfrmPlaner *frmPlaner = frmMain->planer();
    frmPlaner->setGeometry(0, 0, 1366, 768);
    frmPlaner->show();
    frmMain->timeCalc()->form()->dtpTargetTime->setTime(QTime(20, 0));
    TfrmTimeCalc *frmTimeCalc = frmMain->timeCalc();
    frmTimeCalc->btnCalcTimeClick(nullptr);

    int saved = 0;
    // One style only when named (the Windows look under Wine), otherwise every style.
    const QStringList chosen
        = argc == 4 ? QStringList{ QString::fromLocal8Bit(argv[3]) } : styles::registeredStyleNames();
    for (const QString &style : chosen) {
        frmMain->CurrentStyleName = style;
        frmMain->SetGlyphs(nullptr);
        styles::activateStyle(style);
        QApplication::processEvents();
        const QString stem = output + QLatin1Char('/') + fileStem(style);
        ui->PageControl1->setCurrentIndex(0);
        QApplication::processEvents();
        saved += frmMain->grab().save(stem + QStringLiteral("-page1.png"));
        ui->PageControl1->setCurrentIndex(1);
        QApplication::processEvents();
        saved += frmMain->grab().save(stem + QStringLiteral("-page2.png"));
        ui->PageControl1->setCurrentWidget(ui->tbsKette);
        QApplication::processEvents();
        saved += frmMain->grab().save(stem + QStringLiteral("-page3.png"));
        // The same chain per hour, and back.
        for (const bool perHour : { true, false }) {
            page3->chkKetteProStunde->setChecked(perHour);
            while (frmMain->chainModel()->isBusy())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Windows' own style fades a check box into its new state; the picture shows the end.
            QElapsedTimer fading;
            fading.start();
            while (fading.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            if (perHour)
                saved += frmMain->grab().save(stem + QStringLiteral("-page3-perhour.png"));
        }
        // The planner shares the page's plan: its two targets for its picture, then the page's
        // one again.
        frmPlaner->setTargets({ { QStringLiteral("Zauberstaub"), QStringLiteral("20") },
                                  { QStringLiteral("Münzen"), QStringLiteral("100") } },
            false);
        frmPlaner->form()->btnPlanBerechnen->click();
        while (frmMain->chainModel()->isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        saved += frmPlaner->grab().save(stem + QStringLiteral("-planer.png"));
        // The same chain as a picture, laid out beside the window, the whole of it in sight.
        frmPlaner->showPictureTab(true);
        while (frmPlaner->form()->gvKette->isLayingOut())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frmPlaner->form()->gvKette->fitToView();
        QApplication::processEvents();
        saved += frmPlaner->grab().save(stem + QStringLiteral("-planer-bild.png"));
        frmPlaner->showPictureTab(false);
        frmPlaner->setTargets({ { QStringLiteral("Werkzeug"), QStringLiteral("100") } }, false);
        page3->btnKetteBerechnen->click();
        while (frmMain->chainModel()->isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frmTimeCalc->show();
        QApplication::processEvents();
        saved += frmTimeCalc->grab().save(stem + QStringLiteral("-dialog.png"));
        frmTimeCalc->hide();
        ui->mnuAnleitung->trigger();
        if (auto *guide = frmMain->findChild<QDialog *>(QStringLiteral("frmAnleitung"))) {
            QApplication::processEvents();
            saved += guide->grab().save(stem + QStringLiteral("-guide.png"));
            guide->hide();
        }
    }
    std::printf("%d pictures in %s\n", saved, qPrintable(output));
    return 0;
}
