#pragma once

// The production planner: the chain of several targets in a window of its own, which can be
// as large as the screen. It shows the chain model page "Produktionskette" shows, so that
// both show the same plan, sorted as the player clicks the headers, or as a picture of boxes
// and arrows; it edits the targets of the plan and keeps plans as files.

#include "settings/plan.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QSortFilterProxyModel;
class QTimer;
class TChainModel;
class TTargetsModel;
class TdmMain;

namespace Ui {
class TfrmPlaner;
}

class TfrmPlaner : public QMainWindow {
    Q_OBJECT

public:
    // A window of its own, without a parent, so that it has its own entry in the task bar.
    TfrmPlaner(TdmMain *data, TChainModel *chain, QWidget *parent = nullptr);
    ~TfrmPlaner() override;

    Ui::TfrmPlaner *form() const { return ui.get(); }
    TTargetsModel *targetsModel() const { return m_targets; }
    QSortFilterProxyModel *sortedChain() const { return m_sorted; }

    // The goods that can be produced, offered for the targets.
    void setGoods(const QStringList &goods);
    // The targets and the mode of the plan; the targets table shows them as they are.
    void setTargets(const QList<settings::PlanTarget> &targets, bool perHour);
    QList<settings::PlanTarget> targets() const;
    bool perHour() const;
    // The whole plan as the window has it: targets, mode, and the model's choices and stock.
    settings::ChainPlan plan() const;

    // Where it opens: the geometry saved last time (none: its default size on the screen of
    // near, centred on it).
    void placeFirst(const QByteArray &geometry, QWidget *near);
    // The geometry to keep: the window's now, or as it was closed.
    QByteArray keptGeometry() const;
    // Whether the chain is shown as a picture (tab "Bild") rather than as a table.
    bool pictureTabShown() const;
    void showPictureTab(bool picture);

    // The plan files opened or saved last, latest first.
    void setRecentFiles(const QStringList &files);
    const QStringList &recentFiles() const { return m_recentFiles; }

    // Reads a plan file and takes it over; a file refused leaves the plan as it is.
    void openPlanFile(const QString &path);
    // Writes the plan into a file; false (and told) when that fails.
    bool savePlanFile(const QString &path);

    void btnPlanBerechnenClick(QObject *sender);
    // Computes the plan when nothing of it is shown yet (as after a start) and every target is
    // a good of the list with a quantity, as the page does with the target it kept.
    void computeWhenNothingShown();
    void btnPlanKopierenClick(QObject *sender);
    void btnPlanAbbrechenClick(QObject *sender);
    void btnZielEntfernenClick(QObject *sender);
    void chkPlanProStundeClick(QObject *sender);
    void mnuPlanOeffnenClick(QObject *sender);
    void mnuPlanSpeichernClick(QObject *sender);
    void mnuBildSpeichernClick(QObject *sender);

    // Writes the chain's picture into a file: the filter chosen in the save dialog decides the
    // format and the colours, and its suffix is added where the name lacks it. False (and told)
    // when that fails or there is no picture.
    bool savePictureFile(QString path, const QString &filter);
    // The filters the picture's save dialog offers.
    static QStringList pictureFilters();

Q_SIGNALS:
    // The targets or the mode were changed here: by the player, or by a plan opened.
    void targetsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool checkTargets();
    void showPlanStatus();
    void fitPlanStatus();
    void busyChanged(bool busy);
    void fitColumns();
    void fillRecentMenu();
    void rememberFile(const QString &path);
    // The folder a file dialog opens in: that of the file used last, or the documents.
    QString dialogFolder() const;

    // Whether the tab "Bild" is in sight.
    bool pictureShown() const;
    // Gives the view the picture of the chain shown, where it differs from the one it has.
    void updatePicture();
    // The picture is made when it comes into sight, not for every change while it is hidden.
    void chainChanged();
    // A box clicked, or a row chosen: the other view follows.
    void goodSelected(const QString &good);
    void tableRowChanged();
    void showBusy();
    void enablePictureSaving();

    std::unique_ptr<Ui::TfrmPlaner> ui;
    TdmMain *m_data;
    TChainModel *m_chain;
    TTargetsModel *m_targets = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QStringList m_recentFiles;
    QByteArray m_closedGeometry;
    // Shows that a chain is being computed once it takes longer than a moment.
    QTimer *m_busy = nullptr;
    bool m_busyShown = false;
    // The chain changed since the view was last given its picture.
    bool m_pictureStale = true;
    // A row being chosen because a box was clicked: the box needs no selecting again.
    bool m_followingPicture = false;
    // The folder a picture was saved to last in this run.
    QString m_pictureFolder;
    // The type the last picture was saved as in this run; the dialog offers it again.
    QString m_pictureFilter;
    // What the line under the chain says, and its tooltip, before it is fitted to its room.
    QString m_statusText;
    QString m_statusTip;
};
