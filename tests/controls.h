/*
 * Finds the running main window among the application's top-level widgets and fills a struct of
 * typed pointers by searching that window's object tree for object names. Both controls() and
 * windowWithAllPages() first request the pages behind pageMenge() and pageKette(), because a
 * search finds only objects that already exist. The struct is a single static object shared by all
 * callers, so each call of controls() refills it and an earlier result shows the new contents. The
 * pointers own nothing: they are good only as long as the window they were taken from, and
 * controls() has to be called again once another window has replaced it.
 */
#pragma once

// The main window, its pages' controls and the start-time dialog as the tests, benchmarks and
// tools reach them: by the names the forms give them.

#include "forms/framedcheckbox.h"
#include "forms/main.h"
#include "forms/pagebuff.h"
#include "forms/pagekette.h"
#include "forms/pagemenge.h"
#include "forms/timecalc.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace testsupport {

// The controls of the main window and its pages under the names the pages' forms give them,
// as a test reaches them. Pages 2 and 3 are made first when they are not yet: a page is made
// when first shown, and what the test then does with its controls is what a user would do
// once the page is there.
struct Controls {
    // The null defaults matter beyond tidiness: controls() assigns a fresh Controls() to clear the
    // shared object, and this is what turns each field back to null. A new control needs both a
    // field here and a lookup in controls(); with the field alone it compiles and stays null.
    QWidget *centralwidget = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tbsBuff = nullptr;
    QWidget *tbsMenge = nullptr;
    QWidget *tbsKette = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Datei1 = nullptr;
    QMenu *mnuSetup = nullptr;
    QMenu *mnuFarben = nullptr;
    QMenu *mnuHilfe = nullptr;
    QAction *mnuclose = nullptr;
    QAction *N1 = nullptr;
    QAction *mnuProdzeituebernahme = nullptr;
    QAction *mnuPlanZuruecksetzen = nullptr;
    QAction *mnuAnleitung = nullptr;
    QAction *mnuUeber = nullptr;
    // Layouts can be fetched like widgets because QLayout is a QObject and sits in the window's
    // object tree. The type is part of the search, so a form that changed one of these to a grid
    // or horizontal layout would leave the field null.
    QVBoxLayout *centralLayout = nullptr;
    QVBoxLayout *tbsBuffLayout = nullptr;
    QVBoxLayout *tbsMengeLayout = nullptr;
    QVBoxLayout *tbsKetteLayout = nullptr;
    QWidget *Panel1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbxStaetten = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cbxStufe = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbxBuff = nullptr;
    QLabel *lblBuffwert = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lblLaufzeittext = nullptr;
    QGroupBox *rgrpBuff = nullptr;
    QRadioButton *rgrpBuffItem0 = nullptr;
    QRadioButton *rgrpBuffItem1 = nullptr;
    QRadioButton *rgrpBuffItem2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *edtprodminLabel = nullptr;
    // Object names are compared with regard to letter case, so the small p here and the capital P
    // in edtProdsek both have to match the forms exactly.
    QLineEdit *edtprodmin = nullptr;
    QLabel *edtProdsekLabel = nullptr;
    QLineEdit *edtProdsek = nullptr;
    QToolButton *btnCalcTargetDateTime = nullptr;
    QLabel *lblTargetTime = nullptr;
    QLabel *Label6 = nullptr;
    QPlainTextEdit *mmoErg = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnCalc = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QVBoxLayout *Panel1Layout = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *edtZielmengeLabel = nullptr;
    QLineEdit *edtZielmenge = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *cbxWaren = nullptr;
    QLabel *Label11 = nullptr;
    // A combo box in spite of its edt prefix. Looked up as a QLineEdit it would come back null,
    // since findChild() needs both the name and the type to fit.
    QComboBox *edtGebaeude = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *cbxStufe2 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *edtMinuten = nullptr;
    QLabel *edtMinutenLabel = nullptr;
    QLineEdit *edtSekunden = nullptr;
    QLabel *edtSekundenLabel = nullptr;
    QLabel *Label9 = nullptr;
    QPlainTextEdit *mmoErgebnis = nullptr;
    QPushButton *btnCalc2 = nullptr;
    QPushButton *btnClose2 = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *edtKetteMengeLabel = nullptr;
    QLineEdit *edtKetteMenge = nullptr;
    TFramedCheckBox *chkKetteProStunde = nullptr;
    QLabel *cbxKetteWareLabel = nullptr;
    QComboBox *cbxKetteWare = nullptr;
    QPushButton *btnKetteBerechnen = nullptr;
    QPushButton *btnKetteKopieren = nullptr;
    QPushButton *btnClose3 = nullptr;
    QTableView *tvKette = nullptr;
    QLabel *lblKetteSumme = nullptr;
    QPushButton *btnKetteAbbrechen = nullptr;
    QLabel *lblKetteZiele = nullptr;
    QPushButton *btnKettePlaner = nullptr;
};

// The program's main window, null while none is open.
inline TfrmMain *mainWindow()
{
    // topLevelWidgets() also lists hidden widgets, so a main window that has been constructed but
    // not yet shown is found too.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The cast gives null for other top-level widgets such as dialogs and menus, which are
        // passed over. The first match wins; with two main windows alive at once, which one that
        // is depends on the order of Qt's list, so a test with several should pass its window to
        // controls() explicitly.
        if (auto *window = qobject_cast<TfrmMain *>(widget))
            return window;
    }
    return nullptr;
}

// The start-time dialog, null until it is made.
inline TfrmTimeCalc *timeCalc()
{
    // The dialog is reached through the main window, so without a main window the answer is null
    // as well. Callers cannot tell from a null result which of the two is absent.
    TfrmMain *window = mainWindow();
    return window ? window->timeCalcIfMade() : nullptr;
}

// The main window with every page made, for a test that looks its controls up by name.
inline TfrmMain *windowWithAllPages()
{
    TfrmMain *window = mainWindow();
    if (window) {
        // Called for their effect, the results being dropped: afterwards findChild() on the window
        // reaches the controls of these pages too. No such request is made for the first page.
        window->pageMenge();
        window->pageKette();
    }
    // Null when there is no main window, so a test has to check the result before searching in it.
    return window;
}

// The controls of window (the main window by default), found by their names.
inline Controls *controls(TfrmMain *window = mainWindow())
{
    // One object for the whole program, even though the function is defined in a header: a static
    // local of an inline function is shared by all source files that include it. After a =
    // controls(w1) and b = controls(w2), a and b are the same address, and a->btnCalc is the
    // button of w2. To compare two windows, copy the struct or the single pointers first.
    static Controls c;
    // Cleared before the check for a window, not after it. In the other order, a call made after
    // the window has gone would hand back the pointers into the destroyed window instead of nulls.
    c = Controls();
    // The result itself is never null, only its fields are, so controls()->btnCalc can be
    // evaluated without a window and yields null.
    if (!window)
        return &c;
    // Asked for here again rather than through windowWithAllPages(), because that function works
    // on the window mainWindow() finds, while this one may have been given another. Both calls
    // must come before the lookups below, or the names on pages not yet made would give null.
    window->pageMenge();
    window->pageKette();
    // findChild() searches all levels below the window and gives null, without any message, when
    // nothing fits. The names are plain strings, so renaming a control in a form still compiles
    // and shows up only as a null field. Asking for a plain QWidget accepts any widget of that
    // name, so such names need to be unique within the window.
    c.centralwidget = window->findChild<QWidget *>(QStringLiteral("centralwidget"));
    c.PageControl1 = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    c.tbsBuff = window->findChild<QWidget *>(QStringLiteral("tbsBuff"));
    c.tbsMenge = window->findChild<QWidget *>(QStringLiteral("tbsMenge"));
    c.tbsKette = window->findChild<QWidget *>(QStringLiteral("tbsKette"));
    c.MainMenu1 = window->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    c.Datei1 = window->findChild<QMenu *>(QStringLiteral("Datei1"));
    c.mnuSetup = window->findChild<QMenu *>(QStringLiteral("mnuSetup"));
    c.mnuFarben = window->findChild<QMenu *>(QStringLiteral("mnuFarben"));
    c.mnuHilfe = window->findChild<QMenu *>(QStringLiteral("mnuHilfe"));
    // Actions are found by the same search as widgets, as they are QObjects with a parent below
    // the window. An action without such a parent would not be found, even if a menu displays it.
    c.mnuclose = window->findChild<QAction *>(QStringLiteral("mnuclose"));
    c.N1 = window->findChild<QAction *>(QStringLiteral("N1"));
    c.mnuProdzeituebernahme = window->findChild<QAction *>(QStringLiteral("mnuProdzeituebernahme"));
    c.mnuPlanZuruecksetzen = window->findChild<QAction *>(QStringLiteral("mnuPlanZuruecksetzen"));
    c.mnuAnleitung = window->findChild<QAction *>(QStringLiteral("mnuAnleitung"));
    c.mnuUeber = window->findChild<QAction *>(QStringLiteral("mnuUeber"));
    c.centralLayout = window->findChild<QVBoxLayout *>(QStringLiteral("centralLayout"));
    c.tbsBuffLayout = window->findChild<QVBoxLayout *>(QStringLiteral("tbsBuffLayout"));
    c.tbsMengeLayout = window->findChild<QVBoxLayout *>(QStringLiteral("tbsMengeLayout"));
    c.tbsKetteLayout = window->findChild<QVBoxLayout *>(QStringLiteral("tbsKetteLayout"));
    c.Panel1 = window->findChild<QWidget *>(QStringLiteral("Panel1"));
    c.GroupBox1 = window->findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    c.Label1 = window->findChild<QLabel *>(QStringLiteral("Label1"));
    c.cbxStaetten = window->findChild<QComboBox *>(QStringLiteral("cbxStaetten"));
    c.Label3 = window->findChild<QLabel *>(QStringLiteral("Label3"));
    c.cbxStufe = window->findChild<QComboBox *>(QStringLiteral("cbxStufe"));
    c.Label2 = window->findChild<QLabel *>(QStringLiteral("Label2"));
    c.cbxBuff = window->findChild<QComboBox *>(QStringLiteral("cbxBuff"));
    c.lblBuffwert = window->findChild<QLabel *>(QStringLiteral("lblBuffwert"));
    c.Label4 = window->findChild<QLabel *>(QStringLiteral("Label4"));
    c.lblLaufzeittext = window->findChild<QLabel *>(QStringLiteral("lblLaufzeittext"));
    c.rgrpBuff = window->findChild<QGroupBox *>(QStringLiteral("rgrpBuff"));
    c.rgrpBuffItem0 = window->findChild<QRadioButton *>(QStringLiteral("rgrpBuffItem0"));
    c.rgrpBuffItem1 = window->findChild<QRadioButton *>(QStringLiteral("rgrpBuffItem1"));
    c.rgrpBuffItem2 = window->findChild<QRadioButton *>(QStringLiteral("rgrpBuffItem2"));
    c.Label5 = window->findChild<QLabel *>(QStringLiteral("Label5"));
    c.edtprodminLabel = window->findChild<QLabel *>(QStringLiteral("edtprodminLabel"));
    c.edtprodmin = window->findChild<QLineEdit *>(QStringLiteral("edtprodmin"));
    c.edtProdsekLabel = window->findChild<QLabel *>(QStringLiteral("edtProdsekLabel"));
    c.edtProdsek = window->findChild<QLineEdit *>(QStringLiteral("edtProdsek"));
    c.btnCalcTargetDateTime = window->findChild<QToolButton *>(QStringLiteral("btnCalcTargetDateTime"));
    c.lblTargetTime = window->findChild<QLabel *>(QStringLiteral("lblTargetTime"));
    c.Label6 = window->findChild<QLabel *>(QStringLiteral("Label6"));
    c.mmoErg = window->findChild<QPlainTextEdit *>(QStringLiteral("mmoErg"));
    c.btnClose = window->findChild<QPushButton *>(QStringLiteral("btnClose"));
    c.btnCalc = window->findChild<QPushButton *>(QStringLiteral("btnCalc"));
    c.StatusBar1 = window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    c.Panel1Layout = window->findChild<QVBoxLayout *>(QStringLiteral("Panel1Layout"));
    c.Panel2 = window->findChild<QWidget *>(QStringLiteral("Panel2"));
    c.edtZielmengeLabel = window->findChild<QLabel *>(QStringLiteral("edtZielmengeLabel"));
    c.edtZielmenge = window->findChild<QLineEdit *>(QStringLiteral("edtZielmenge"));
    c.Label7 = window->findChild<QLabel *>(QStringLiteral("Label7"));
    c.cbxWaren = window->findChild<QComboBox *>(QStringLiteral("cbxWaren"));
    c.Label11 = window->findChild<QLabel *>(QStringLiteral("Label11"));
    c.edtGebaeude = window->findChild<QComboBox *>(QStringLiteral("edtGebaeude"));
    c.Label10 = window->findChild<QLabel *>(QStringLiteral("Label10"));
    c.cbxStufe2 = window->findChild<QComboBox *>(QStringLiteral("cbxStufe2"));
    c.Label8 = window->findChild<QLabel *>(QStringLiteral("Label8"));
    c.edtMinuten = window->findChild<QLineEdit *>(QStringLiteral("edtMinuten"));
    c.edtMinutenLabel = window->findChild<QLabel *>(QStringLiteral("edtMinutenLabel"));
    c.edtSekunden = window->findChild<QLineEdit *>(QStringLiteral("edtSekunden"));
    c.edtSekundenLabel = window->findChild<QLabel *>(QStringLiteral("edtSekundenLabel"));
    c.Label9 = window->findChild<QLabel *>(QStringLiteral("Label9"));
    c.mmoErgebnis = window->findChild<QPlainTextEdit *>(QStringLiteral("mmoErgebnis"));
    c.btnCalc2 = window->findChild<QPushButton *>(QStringLiteral("btnCalc2"));
    c.btnClose2 = window->findChild<QPushButton *>(QStringLiteral("btnClose2"));
    c.Panel3 = window->findChild<QWidget *>(QStringLiteral("Panel3"));
    c.edtKetteMengeLabel = window->findChild<QLabel *>(QStringLiteral("edtKetteMengeLabel"));
    c.edtKetteMenge = window->findChild<QLineEdit *>(QStringLiteral("edtKetteMenge"));
    c.chkKetteProStunde = window->findChild<TFramedCheckBox *>(QStringLiteral("chkKetteProStunde"));
    c.cbxKetteWareLabel = window->findChild<QLabel *>(QStringLiteral("cbxKetteWareLabel"));
    c.cbxKetteWare = window->findChild<QComboBox *>(QStringLiteral("cbxKetteWare"));
    c.btnKetteBerechnen = window->findChild<QPushButton *>(QStringLiteral("btnKetteBerechnen"));
    c.btnKetteKopieren = window->findChild<QPushButton *>(QStringLiteral("btnKetteKopieren"));
    c.btnClose3 = window->findChild<QPushButton *>(QStringLiteral("btnClose3"));
    c.tvKette = window->findChild<QTableView *>(QStringLiteral("tvKette"));
    c.lblKetteSumme = window->findChild<QLabel *>(QStringLiteral("lblKetteSumme"));
    c.btnKetteAbbrechen = window->findChild<QPushButton *>(QStringLiteral("btnKetteAbbrechen"));
    c.lblKetteZiele = window->findChild<QLabel *>(QStringLiteral("lblKetteZiele"));
    c.btnKettePlaner = window->findChild<QPushButton *>(QStringLiteral("btnKettePlaner"));
    // The address of the static object, which the caller must not delete. Each call repeats all
    // the lookups above, so code that measures time should fetch the pointer before the measured
    // part begins.
    return &c;
}

} // namespace testsupport
