#pragma once

#include "data/datenmodul.h"
#include "styles/styles.h"

#include <QDateTime>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class TdmMain;

namespace Ui {
class TPageBuff;
}

// The page "Menge pro Buff": what one buff yields in a building. It also holds the window's
// status bar, which stands in its group box.
class TPageBuff : public QWidget {
    Q_OBJECT

public:
    TPageBuff(TdmMain *data, QWidget *parent = nullptr);
    ~TPageBuff() override;

    Ui::TPageBuff *form() const { return ui.get(); }

    qint32 LaufzeitInMin = 0;
    qint64 LaufzeitInSek = 0;
    // The building and the buff picked last; the calculation reads them.
    BuildingRow slProduktion;
    BuffRow slFoerderung;
    // Whether a building's production time is taken over into the time boxes.
    bool TakeOverProdZeit = false;

    void cbxStaettenChange(QObject *sender);
    void cbxBuffChange(QObject *sender);
    void rgrpBuffClick(QObject *sender);
    bool CheckValues(QObject *sender);
    void btnCalcClick(QObject *sender);
    void InsertProdZeit(QObject *sender, const QString &value);
    QDateTime GetTargetDateTime(QObject *sender) const;
    void btnCalcTargetDateTimeClick(QObject *sender);

    // The two lists read from the game database; what was read before a failure is shown.
    void fillBuffList();
    void fillBuildingList();

    // The long hint in the second panel of the status bar.
    void showHint(const QString &hint);
    void setGlyphs(styles::IconSet set);
    // Forgets the building and buff picked (the window closes).
    void clearRows();

Q_SIGNALS:
    // The buff's end moment and duration in minutes, after each change of the buff.
    void buffEndChanged(const QDateTime &end, qint32 minutes);
    // The clock button: the start-time dialog is wanted.
    void startTimeRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Index of the checked "wer bufft" item, -1 when none is checked.
    int buffChoice() const;
    void updateBuffDuration();
    void updateBuffEnd();
    void keepResultReadable();

    std::unique_ptr<Ui::TPageBuff> ui;
    TdmMain *m_data;
    QButtonGroup *m_buffGroup = nullptr;
    QLabel *m_statusNotice = nullptr;
    QLabel *m_statusHint = nullptr;
    // The item each pick list showed after its last pick that went through (-1: none).
    int m_shownStaetten = -1;
    int m_shownBuff = -1;
};
