/*
 * Turns a picked good and building into the running time for a target quantity. A pick loads one
 * database row into slProduktion2, which the calculation later combines with the texts of the
 * boxes. Picking a good refills the building and level lists, while picking a building renews only
 * the levels, so data flows from good to building to level. Both pick handlers read and check the
 * new row before they change the page, and leave by throwing when nothing is found.
 */
#include "pagemenge.h"

#include "calc/calc.h"
#include "data/datenmodul.h"
#include "forms/guard.h"
#include "forms/inputfilters.h"
#include "forms/pagecommon.h"
#include "forms/pagesetup.h"
#include "forms/picklist.h"
#include "styles/styles.h"
#include "ui_pagemenge.h"

#include <QKeyEvent>
#include <QStringListModel>
#include <QTextCursor>

using namespace pages;

TPageMenge::TPageMenge(TdmMain *data, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPageMenge>()), m_data(data)
{
    ui->setupUi(this);
    new OnFirstShow(this, [this] { fitCaptions(this); });
    describeByHints(this);

    // Digits only as they are typed, and two at most in the time boxes; what is pasted stays
    // for the input checks, only cut to two characters in the time boxes.
    auto *twoDigits = new DigitKeys(2, this);
    auto *digits = new DigitKeys(0, this);
    auto *firstTwo = new FirstCharacters(2, this);
    for (QLineEdit *edit : { ui->edtMinuten, ui->edtSekunden }) {
        edit->installEventFilter(twoDigits);
        edit->setValidator(firstTwo);
    }
    ui->edtZielmenge->installEventFilter(digits);

    ui->cbxWaren->setModel(new QStringListModel(ui->cbxWaren));
    for (QComboBox *box : { ui->cbxWaren, ui->edtGebaeude, ui->cbxStufe2 })
        makePickBox(box);
    ui->btnCalc2->setIcon(styles::icon(QStringLiteral("calc_fixed")));
    ui->btnClose2->setIcon(styles::icon(QStringLiteral("exit_fixed")));

    // Leaves out the signal's own arguments and hands the handler its sender instead. The page is
    // the connection's context, so the connection ends with it.
    auto on = [this](auto *sender, auto signal, void (TPageMenge::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    // activated comes only from a pick by the user, not from setCurrentIndex, so filling the
    // building list in cbxWarenChange does not set off edtGebaeudeChange.
    on(ui->cbxWaren, &QComboBox::activated, &TPageMenge::cbxWarenChange);
    on(ui->edtGebaeude, &QComboBox::activated, &TPageMenge::edtGebaeudeChange);
    on(ui->btnCalc2, &QPushButton::clicked, &TPageMenge::btnCalc2Click);
    connect(ui->btnClose2, &QPushButton::clicked, this, &TPageMenge::closeRequested);
}

// Defined here because the header only declares Ui::TPageMenge, and unique_ptr needs the complete
// type to delete it.
TPageMenge::~TPageMenge() = default;

void TPageMenge::setGoods(const QStringList &goods)
{
    ListFill fill(ui->cbxWaren);
    fill.items = goods;
}

void TPageMenge::cbxWarenChange(QObject *sender)
{
    // done() is reached only at the end, so a throw on the way leaves the pick unconfirmed.
    Pick pick(ui->cbxWaren, m_shownWaren);
    const QString good = ui->cbxWaren->currentText();
    // The first producer is the one shown and computed with; its counts are checked before the
    // page shows or keeps any of it (every value's length the data module has checked).
    const QList<BuildingRow> found = m_data->GetProduzenten(good);
    if (found.isEmpty())
        throw notFound(good);
    checkCounts(found.constFirst());
    QStringList names;
    for (const BuildingRow &producer : found)
        names.append(producer.name);
    const calc::LevelList levels = calc::levelList(found.constFirst().name, found.constFirst().maxLevel);

    // From here on the page changes; what can be refused about the row has been tested above.
    slProduktion2 = found.constFirst();
    ui->edtGebaeude->clear();
    // One producer leaves nothing to choose and greys the list; two or more enable it.
    ui->edtGebaeude->setEnabled(found.size() >= 2);
    ui->edtGebaeude->addItems(names);
    InsertProdZeit(sender, slProduktion2.prodZeit);
    ui->edtGebaeude->setCurrentIndex(0);
    // Set by hand, as no pick by the user runs for this list here; 0 matches the first producer,
    // kept in slProduktion2.
    m_shownGebaeude = 0;
    showLevels(ui->cbxStufe2, levels, true);
    pick.done();
}

void TPageMenge::edtGebaeudeChange(QObject *sender)
{
    Pick pick(ui->edtGebaeude, m_shownGebaeude);
    const QString building = ui->edtGebaeude->currentText();
    const QList<BuildingRow> found = m_data->GetProduzent(ui->cbxWaren->currentText(), building);
    if (found.isEmpty())
        throw notFound(building);
    checkCounts(found.constFirst());
    const calc::LevelList levels = calc::levelList(found.constFirst().name, found.constFirst().maxLevel);

    slProduktion2 = found.constFirst();
    InsertProdZeit(sender, slProduktion2.prodZeit);
    showLevels(ui->cbxStufe2, levels, true);
    pick.done();
}

bool TPageMenge::CheckValuesPage2(QObject *)
{
    // Text that is no whole number counts as 0, so "abc" and "0" get the same message.
    if (calc::wholeNumberOr(ui->edtZielmenge->text(), 0) < 1)
        return guard::inputError(ui->edtZielmenge, QStringLiteral("Die Zielmenge muss mindestens 1 sein."));
    if (ui->cbxWaren->currentIndex() < 0)
        return guard::inputError(ui->cbxWaren, QStringLiteral("Bitte eine Ware auswählen"));
    if (ui->cbxStufe2->currentIndex() < 0)
        return guard::inputError(ui->cbxStufe2, levelMessage());
    if (!minutesValid(ui->edtMinuten))
        return guard::inputError(ui->edtMinuten, minutesMessage());
    if (!secondsValid(ui->edtSekunden))
        return guard::inputError(ui->edtSekunden, secondsMessage());
    return true;
}

void TPageMenge::btnCalc2Click(QObject *sender)
{
    // Computes with the row of the last pick that went through, not with the building name in the
    // box.
    const calc::ProductionRow row = productionRow(slProduktion2);
    if (!CheckValuesPage2(sender))
        return;
    const QStringList lines = calc::runtimeLines({ row, ui->edtZielmenge->text(), ui->cbxStufe2->currentText(),
        ui->edtMinuten->text(), ui->edtSekunden->text() });
    setPlainLines(ui->mmoErgebnis, lines);
    // textCursor() returns a copy, so the move to the start takes effect only through
    // setTextCursor; a long result then shows from its first line.
    QTextCursor cursor = ui->mmoErgebnis->textCursor();
    cursor.movePosition(QTextCursor::Start);
    ui->mmoErgebnis->setTextCursor(cursor);
    ui->mmoErgebnis->ensureCursorVisible();
}

void TPageMenge::InsertProdZeit(QObject *, const QString &value)
{
    // With the flag off, times typed by the user survive a change of good or building.
    if (!TakeOverProdZeit)
        return;
    const calc::ProdZeit time = calc::splitProdZeit(value);
    setUnlimitedText(ui->edtMinuten, time.minutes);
    setUnlimitedText(ui->edtSekunden, time.seconds);
}

bool TPageMenge::keyPressed(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier and would otherwise be turned away as a key
    // with a modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QWidget *focused = window()->focusWidget();
    if (modifiers != Qt::NoModifier || focused == ui->mmoErgebnis)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button elsewhere in the window is not pressed; Enter then calculates.
        if (auto *button = qobject_cast<QPushButton *>(focused); button && isAncestorOf(button))
            button->click();
        else
            ui->btnCalc2->click();
        return true;
    case Qt::Key_Escape:
        ui->btnClose2->click();
        return true;
    default:
        return false;
    }
}
