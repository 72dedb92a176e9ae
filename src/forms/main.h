#pragma once

#include "calc/chain.h"
#include "data/datenmodul.h"
#include "settings/plan.h"
#include "styles/styles.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;
class TChainModel;
class QTimer;
class TfrmAnleitung;
class TfrmTimeCalc;

namespace Ui {
class TfrmMain;
}

namespace calc {
struct LevelList;
}

// The main window: page "Menge pro Buff" (yield of one buff), page "Laufzeit für Menge"
// (runtime for a target quantity) and page "Produktionskette" (everything a target
// needs). Handlers carry the names of the events they answer.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    Ui::TfrmMain *form() const { return ui.get(); }

    // Creation: file locations, the database check, the style menu and saved settings.
    // programFolder ends with a path separator.
    void FormCreate(const QString &programFolder, const QString &styleInUse);
    // True when the game database was missing and the program must end.
    bool terminateRequested() const { return m_terminate; }

    // First showing: fills the three pick lists and applies the icon set.
    void FormActivate();

    QString ConfigFileName;
    QString CurrentStyleName;
    qint32 LaufzeitInMin = 0;
    qint64 LaufzeitInSek = 0;

    // Each page keeps the building it shows: page 1 computes with slProduktion, page 2
    // with slProduktion2, so a pick on one page never changes the result of the other.
    BuildingRow slProduktion;
    BuildingRow slProduktion2;
    BuffRow slFoerderung;

    // Page 1
    void cbxStaettenChange(QObject *sender);
    void cbxBuffChange(QObject *sender);
    void rgrpBuffClick(QObject *sender);
    bool CheckValues(QObject *sender);
    void btnCalcClick(QObject *sender);
    void InsertProdZeit(QObject *sender, const QString &value);

    // Page 2
    void cbxWarenChange(QObject *sender);
    void edtGebaeudeChange(QObject *sender);
    bool CheckValuesPage2(QObject *sender);
    void btnCalc2Click(QObject *sender);

    // Page 3: production chain
    void tbsKetteShow(QObject *sender);
    bool CheckValuesKette(QObject *sender);
    void btnKetteBerechnenClick(QObject *sender);
    void btnKetteKopierenClick(QObject *sender);
    void btnKetteAbbrechenClick(QObject *sender);
    // The switch between a quantity and a rate per hour: a chain shown is computed anew.
    void chkKetteProStundeClick(QObject *sender);
    TChainModel *chainModel() const { return m_chain; }
    void mnuPlanZuruecksetzenClick(QObject *sender);

    // Buff end time and the start-time dialog
    QDateTime GetTargetDateTime(QObject *sender) const;
    void btnCalcTargetDateTimeClick(QObject *sender);
    // The start-time dialog (frmTimeCalc), made the first time it is needed.
    TfrmTimeCalc *timeCalc();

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
    void changeEvent(QEvent *event) override;

private:
    void wireEvents();
    // Lets the pages scroll inside the window where the window does not fit its screen.
    void fitToScreen();
    void setUpChainPage();
    // The status line of page 3: the chain's summary, or that a computation is running.
    void showChainStatus();
    // Widens the columns of figures of page 3 to what they show.
    void fitChainColumns();
    void keepResultReadable();
    // Index of the checked "wer bufft" item, -1 when none is checked.
    int buffChoice() const;
    void updateBuffDuration();
    void updateBuffEnd();
    void showLevels(QComboBox *box, const calc::LevelList &levels, bool sorted);
    void showInfoWarning();
    // Fills one of the three lists read from the database (cbxBuff, cbxStaetten, cbxWaren).
    void fillList(QComboBox *box);
    // Reads a list again that could not be read before (a database locked at start-up, for
    // one); a list that was read is left as it is. False when it fails again; the failure
    // message is shown when tell is set.
    bool readListAgain(QComboBox *box, bool tell);
    // The target quantity of page 3 as typed or pasted, without German thousands dots.
    QString chainQuantityText() const;
    // The chain's plan as the page has it now, for the settings file.
    settings::ChainPlan chainPlan() const;
    void FormCloseQuery();
    void FormClose();

    std::unique_ptr<Ui::TfrmMain> ui;
    QLabel *m_statusNotice = nullptr;
    QLabel *m_statusHint = nullptr;
    TfrmAnleitung *m_anleitung = nullptr;
    QButtonGroup *m_buffGroup = nullptr;
    TChainModel *m_chain = nullptr;
    // Shows that a chain is being computed once it takes longer than a moment.
    QTimer *m_chainBusy = nullptr;
    bool m_chainBusyShown = false;
    // The chain's plan as the settings file had it at start or at the last write.
    settings::ChainPlan m_planAtStart;
    // Entries beyond the goods a plan holds, told when the page is first shown.
    qsizetype m_planEntriesLeftOut = 0;
    // What the start-time dialog is handed when it is made: the buff end and duration of the
    // last buff end update.
    QDateTime m_buffEnd;
    qint32 m_buffRange = 0;
    // The icon set the buttons show (0 light, 1 dark, -1 none chosen yet): a style without a
    // set of its own keeps the one before it, also for a dialog made after the switch.
    std::optional<styles::IconSet> m_glyphSet;
    // The item each pick list showed after its last pick that went through (-1: none); a
    // pick that fails goes back to it.
    int m_shownStaetten = -1;
    int m_shownBuff = -1;
    int m_shownWaren = -1;
    int m_shownGebaeude = -1;
    bool m_terminate = false;
    bool m_activated = false;
    // Holds the pages while the window is too large for its screen; null while it fits.
    QScrollArea *m_pagesScroll = nullptr;
    // The lists whose last reading failed; they are read again when opened or when their
    // page is shown. The icon set follows once every list is read.
    QSet<QComboBox *> m_unreadLists;
    bool m_glyphsPending = false;
    // The settings as this instance read them at start (or its start state without a file):
    // at close only what differs from them is written, so that another instance's changes
    // made meanwhile stay.
    QString m_styleAtStart;
    bool m_takeOverAtStart = false;
};

// Adds items to a pick list in one go, so that even very long lists fill quickly.
void setItems(QComboBox *box, const QStringList &items);

// Adds items in the locale's alphabetical order, letter case ignored (see SortedNames).
void setSortedItems(QComboBox *box, const QStringList &items);

extern TfrmMain *frmMain;
