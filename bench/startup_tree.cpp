// The main window's controls as main.ui and the three pages' forms build them, at the window's size, without any of
// the program's own start-up: no style, font, translations, icons, settings or database. What the program
// takes beyond this is its own part. Shown until bench_startup ends it after its first
// frame (or after a minute, should nobody).
#include "ui_main.h"
#include "ui_pagebuff.h"
#include "ui_pagekette.h"
#include "ui_pagemenge.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui::TfrmMain ui;
    ui.setupUi(&window);
    // Every page's controls, as they are once each page was shown.
    auto *buff = new QWidget;
    Ui::TPageBuff buffForm;
    buffForm.setupUi(buff);
    ui.tbsBuffLayout->addWidget(buff);
    auto *menge = new QWidget;
    Ui::TPageMenge mengeForm;
    mengeForm.setupUi(menge);
    ui.tbsMengeLayout->addWidget(menge);
    auto *kette = new QWidget;
    Ui::TPageKette ketteForm;
    ketteForm.setupUi(kette);
    ui.tbsKetteLayout->addWidget(kette);
    // The size the main window gives its page area, so that the same area is painted.
    ui.centralwidget->setFixedSize(826, 444);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.show();
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
