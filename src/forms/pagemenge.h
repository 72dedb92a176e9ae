#pragma once

#include "data/datenmodul.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QKeyEvent;
class TdmMain;

namespace Ui {
class TPageMenge;
}

// The page "Laufzeit für Menge": how long a building runs for a target quantity of a good.
class TPageMenge : public QWidget {
    Q_OBJECT

public:
    TPageMenge(TdmMain *data, QWidget *parent = nullptr);
    ~TPageMenge() override;

    Ui::TPageMenge *form() const { return ui.get(); }

    // The building this page computes with, apart from the one of page "Menge pro Buff", so
    // that a pick on one page never changes the result of the other.
    BuildingRow slProduktion2;
    // Whether a building's production time is taken over into the time boxes.
    bool TakeOverProdZeit = false;

    void cbxWarenChange(QObject *sender);
    void edtGebaeudeChange(QObject *sender);
    bool CheckValuesPage2(QObject *sender);
    void btnCalc2Click(QObject *sender);
    void InsertProdZeit(QObject *sender, const QString &value);

    // The goods that can be produced, as the game database lists them.
    void setGoods(const QStringList &goods);

    // Enter calculates (or presses the focused button of the page) and Escape closes; not
    // with modifiers and not from the result box. True when the key was used. The window
    // hands over every key its page leaves, so that this holds wherever the focus is.
    bool keyPressed(QKeyEvent *event);

    void clearRows() { slProduktion2 = {}; }

Q_SIGNALS:
    void closeRequested();

private:
    std::unique_ptr<Ui::TPageMenge> ui;
    TdmMain *m_data;
    // The item each pick list showed after its last pick that went through (-1: none).
    int m_shownWaren = -1;
    int m_shownGebaeude = -1;
};
