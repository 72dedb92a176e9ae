#pragma once

// The main window assembles the three pages on its tabs: "Menge pro Buff" (TPageBuff),
// "Laufzeit für Menge" (TPageMenge) and "Produktionskette" (TPageKette). It keeps the menus,
// the status-bar hints, the styles and icon sets, the help and the preferences; the pages
// keep their controls, handlers and state and tell the window what it needs by signals.
// Page 1 is made with the window; pages 2 and 3 and the start-time dialog when first shown.

#include "settings/preferences.h"
#include "styles/styles.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class TChainModel;
class TGameLists;
class TPageBuff;
class TPageKette;
class TPageMenge;
class TScreenFit;
class TdmMain;
class TfrmAnleitung;
class TfrmPlaner;
class TfrmTimeCalc;

namespace Ui {
class TfrmMain;
}

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(TdmMain *data, QWidget *parent = nullptr);
    ~TfrmMain() override;

    Ui::TfrmMain *form() const { return ui.get(); }
    TdmMain *data() const { return m_data; }

    // The pages; pages 2 and 3 are made when first asked for or shown.
    TPageBuff *pageBuff() const { return m_pageBuff; }
    TPageMenge *pageMenge();
    TPageKette *pageKette();
    // Whether a page was made yet.
    bool hasPageMenge() const { return m_pageMenge != nullptr; }
    bool hasPageKette() const { return m_pageKette != nullptr; }

    // Creation: the style menu and the saved settings from ConfigFileName (set before).
    void FormCreate(const QString &styleInUse);

    // First showing: fills the three pick lists and applies the icon set.
    void FormActivate();

    QString ConfigFileName;
    QString CurrentStyleName;

    TChainModel *chainModel() const { return m_chain; }
    void mnuPlanZuruecksetzenClick(QObject *sender);

    // The production planner, a window of its own made when first opened and kept for the
    // run; null until then from planerIfMade().
    TfrmPlaner *planer();
    TfrmPlaner *planerIfMade() const { return m_planer.get(); }
    // Shows the planner, or raises and activates it where it is open.
    void mnuPlanerClick(QObject *sender);

    // The start-time dialog, made the first time it is needed by maker (a plain dialog
    // without one); null until then from timeCalcIfMade().
    TfrmTimeCalc *timeCalc();
    TfrmTimeCalc *timeCalcIfMade() const { return m_timeCalc; }
    void setTimeCalcMaker(std::function<TfrmTimeCalc *(QWidget *parent)> maker) { m_makeTimeCalc = std::move(maker); }
    void btnCalcTargetDateTimeClick(QObject *sender);

    // Where the window opens, moved from the screen's centre: by the height of the title bar
    // it is handed (none unless set).
    void setPlacementShift(std::function<QPoint(int titleBarHeight)> shift) { m_placementShift = std::move(shift); }

    // Settings
    void ReadSavedStyle(QObject *sender);
    void WriteUsedStyle(QObject *sender);
    void mnuProdzeituebernahmeClick(QObject *sender);

    // Styles and icon sets
    void LoadRegisteredStyles();
    void mnuStyleClick(QObject *sender);
    void ActivateStyle(QObject *sender, const QString &styleName);
    void SetGlyphs(QObject *sender);
    void ChangeGlyphs(QObject *sender, styles::IconSet typ);

    // Help: the information window with the version, the licence and the files in use.
    void mnuAnleitungClick(QObject *sender);
    void mnuUeberClick(QObject *sender);

    // Shows a long hint in the second status-bar panel.
    void showHint(const QString &hint);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void wireEvents();
    void pageChanged();
    void showInfoWarning();
    // The chain's plan as the window has it now, for the settings file: the targets of the
    // planner, the first as the chain's page has it.
    settings::ChainPlan chainPlan() const;
    // The planner's place and files as they are now, for the settings file.
    settings::PlannerState plannerState() const;
    // The first target and the mode from the planner into the chain's page, and back.
    void showPlannerTargets();
    void takePageTarget();
    // Hands the goods over to the chain's page, which takes them when its list is empty.
    void showChainGoods();
    void FormCloseQuery();
    void FormClose();

    std::unique_ptr<Ui::TfrmMain> ui;
    TdmMain *m_data;
    TPageBuff *m_pageBuff = nullptr;
    TPageMenge *m_pageMenge = nullptr;
    TPageKette *m_pageKette = nullptr;
    TfrmTimeCalc *m_timeCalc = nullptr;
    std::function<TfrmTimeCalc *(QWidget *)> m_makeTimeCalc;
    std::function<QPoint(int)> m_placementShift;
    TfrmAnleitung *m_anleitung = nullptr;
    // The chain model lives with the window, so that the plan is there from the start.
    TChainModel *m_chain = nullptr;
    // The preferences as read at start or written last.
    settings::Preferences m_preferences;
    // The goods that can be produced, for pages 2 and 3.
    QStringList m_goods;
    // What the start-time dialog is handed when it is made: the buff end and duration of the
    // last buff end update.
    QDateTime m_buffEnd;
    qint32 m_buffRange = 0;
    // The icon set the buttons show (none chosen yet: empty): a style without a set of its own
    // keeps the one before it, also for a dialog made after the switch.
    std::optional<styles::IconSet> m_glyphSet;
    bool m_activated = false;
    TScreenFit *m_screenFit = nullptr;
    TGameLists *m_lists = nullptr;
    // Without a parent, so that it has a task bar entry of its own; it goes before the chain
    // model it shows.
    std::unique_ptr<TfrmPlaner> m_planer;
};
