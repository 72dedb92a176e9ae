#include "pagebuff.h"

#include "calc/calc.h"
#include "data/datenmodul.h"
#include "forms/guard.h"
#include "forms/inputfilters.h"
#include "forms/pagecommon.h"
#include "forms/pagesetup.h"
#include "forms/picklist.h"
#include "ui_pagebuff.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>
#include <QStringListModel>

using namespace pages;

TPageBuff::TPageBuff(TdmMain *data, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPageBuff>()), m_data(data)
{
    ui->setupUi(this);
    new OnFirstShow(this, [this] { fitCaptions(this); });
    describeByHints(this);

    // The status bar sits inside the group box with two panels of its own.
    m_statusNotice = new QLabel(QStringLiteral("Velmar RozeDide"), ui->StatusBar1);
    m_statusNotice->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_statusNotice->setFixedWidth(120);
    m_statusHint = new QLabel(ui->StatusBar1);
    m_statusHint->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_statusHint->setFixedWidth(400);
    ui->StatusBar1->addWidget(m_statusNotice);
    ui->StatusBar1->addWidget(m_statusHint);

    // Digits only as they are typed, and two at most; what is pasted stays for the input
    // checks, only cut to two characters. Neither limit is maxLength, because a production
    // time taken over from the database is put in as it is.
    auto *twoDigits = new DigitKeys(2, this);
    auto *firstTwo = new FirstCharacters(2, this);
    for (QLineEdit *edit : { ui->edtprodmin, ui->edtProdsek }) {
        edit->installEventFilter(twoDigits);
        edit->setValidator(firstTwo);
    }

    // The lists filled from the whole database hold plain names in a string model, which
    // takes even 100,000 names in one step (see setItems).
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxBuff })
        box->setModel(new QStringListModel(box));
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxStufe, ui->cbxBuff })
        makePickBox(box);

    m_buffGroup = new QButtonGroup(ui->rgrpBuff);
    m_buffGroup->setObjectName(QStringLiteral("rgrpBuffGroup"));
    m_buffGroup->addButton(ui->rgrpBuffItem0, 0);
    m_buffGroup->addButton(ui->rgrpBuffItem1, 1);
    m_buffGroup->addButton(ui->rgrpBuffItem2, 2);

    ui->btnCalcTargetDateTime->hide();
    ui->btnCalc->setIcon(styles::icon(QStringLiteral("calculator")));
    ui->btnClose->setIcon(styles::icon(QStringLiteral("emergency-exit_white")));
    ui->btnCalcTargetDateTime->setIcon(styles::icon(QStringLiteral("clock")));

    auto on = [this](auto *sender, auto signal, void (TPageBuff::*handler)(QObject *)) {
        QObject::connect(
            sender, signal, this, [this, sender, handler] { guard::run([&] { (this->*handler)(sender); }); });
    };
    on(ui->cbxStaetten, &QComboBox::activated, &TPageBuff::cbxStaettenChange);
    on(ui->cbxBuff, &QComboBox::activated, &TPageBuff::cbxBuffChange);
    on(ui->btnCalc, &QPushButton::clicked, &TPageBuff::btnCalcClick);
    on(ui->btnCalcTargetDateTime, &QToolButton::clicked, &TPageBuff::btnCalcTargetDateTimeClick);
    on(m_buffGroup, &QButtonGroup::idClicked, &TPageBuff::rgrpBuffClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TPageBuff::closeRequested);

    keepResultReadable();
}

TPageBuff::~TPageBuff() = default;

void TPageBuff::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        keepResultReadable();
}

void TPageBuff::keepResultReadable()
{
    // The result box is read-only, so that its text can be selected, copied and read by a
    // screen reader, but it keeps the subdued look of a box the user does not type into: the
    // colours of a disabled box, with the text close to normal text whatever the style's
    // disabled colour. Only the selection keeps its active colours, so that it shows.
    ui->mmoErg->setPalette(styles::readOnlyLook(palette(), ui->mmoErg->palette()));
}

void TPageBuff::showHint(const QString &hint)
{
    m_statusHint->setText(hint);
}

void TPageBuff::setGlyphs(styles::IconSet set)
{
    const bool light = set == styles::IconSet::Light;
    ui->btnCalcTargetDateTime->setIcon(styles::icon(light ? QStringLiteral("clock") : QStringLiteral("clock_black")));
    ui->btnCalc->setIcon(styles::icon(light ? QStringLiteral("calculator") : QStringLiteral("calculator_black")));
    ui->btnClose->setIcon(
        styles::icon(light ? QStringLiteral("emergency-exit_white") : QStringLiteral("emergency-exit_black")));
}

void TPageBuff::clearRows()
{
    slProduktion = {};
    slFoerderung = {};
}

void TPageBuff::fillBuffList()
{
    ListFill fill(ui->cbxBuff);
    m_data->GetFoerderungen(fill.items);
}

void TPageBuff::fillBuildingList()
{
    ListFill fill(ui->cbxStaetten);
    m_data->GetProdsStaetten(fill.items);
}

void TPageBuff::cbxStaettenChange(QObject *sender)
{
    Pick pick(ui->cbxStaetten, m_shownStaetten);
    const QString name = ui->cbxStaetten->currentText();
    // The data module has checked every value of every row for its length; of several buildings
    // with the name the first is the one computed with, and its counts are checked before the
    // page shows or keeps any of it.
    const QList<BuildingRow> found = m_data->GetGebaeude(name);
    if (found.isEmpty())
        throw notFound(name);
    checkCounts(found.constFirst());
    const calc::LevelList levels = calc::levelList(name, found.constFirst().maxLevel);

    slProduktion = found.constFirst();
    InsertProdZeit(sender, slProduktion.prodZeit);
    showLevels(ui->cbxStufe, levels, false);
    pick.done();
}

int TPageBuff::buffChoice() const
{
    return m_buffGroup->checkedId();
}

void TPageBuff::updateBuffDuration()
{
    const int k = buffChoice();
    LaufzeitInMin = k < 0 ? 0 : calc::wholeNumberOr(slFoerderung.durations[k], 0);
    LaufzeitInSek = qint64(LaufzeitInMin) * 60;
}

void TPageBuff::cbxBuffChange(QObject *sender)
{
    Pick pick(ui->cbxBuff, m_shownBuff);
    const QString name = ui->cbxBuff->currentText();
    const QList<BuffRow> found = m_data->GetFoerderung(name);
    if (found.isEmpty())
        throw notFound(name);
    checkCounts(found.constFirst());

    slFoerderung = found.constFirst();
    ui->lblBuffwert->setText(slFoerderung.multiplier + QStringLiteral("-fach Buff"));
    // A friend's buff may not exist; the item stays selected even when it gets disabled.
    ui->rgrpBuffItem1->setEnabled(slFoerderung.durations[1] != QLatin1String("0"));
    ui->rgrpBuffItem2->setEnabled(slFoerderung.durations[2] != QLatin1String("0"));
    updateBuffDuration();
    if (buffChoice() >= 0)
        rgrpBuffClick(sender);
    pick.done();
}

void TPageBuff::rgrpBuffClick(QObject *)
{
    updateBuffDuration();
    ui->lblLaufzeittext->setText(calc::GetLaufzeit(LaufzeitInSek));
    updateBuffEnd();
}

bool TPageBuff::CheckValues(QObject *)
{
    if (ui->cbxStaetten->currentIndex() < 0)
        return guard::inputError(ui->cbxStaetten, QStringLiteral("Bitte ein Produktionsgebäude auswählen"));
    if (!minutesValid(ui->edtprodmin))
        return guard::inputError(ui->edtprodmin, minutesMessage());
    // The level is the box's text, which may be typed. Levels above the highest listed stay
    // allowed, as a game database may lag behind the game; none lies below 1. A text that is
    // no number at all is left to the calculation, which ends with the failure message.
    if (ui->cbxStufe->currentIndex() < 0 || calc::wholeNumberOr(ui->cbxStufe->currentText(), 1) < 1)
        return guard::inputError(ui->cbxStufe, levelMessage());
    if (!secondsValid(ui->edtProdsek))
        return guard::inputError(ui->edtProdsek, secondsMessage());
    if (ui->cbxBuff->currentIndex() < 0)
        return guard::inputError(ui->cbxBuff, QStringLiteral("Bitte eine Förderung/Buff auswählen"));
    if (buffChoice() < 0)
        return guard::inputError(
            ui->rgrpBuffItem0, QStringLiteral("Fehlende Auswahl \"wer bufft\", bitte einen Wert auswählen"));
    return true;
}

void TPageBuff::btnCalcClick(QObject *sender)
{
    const calc::ProductionRow row = productionRow(slProduktion);
    if (!CheckValues(sender))
        return;
    const QStringList lines = calc::yieldLines({ row, slFoerderung.multiplier, ui->cbxStufe->currentText(),
        ui->edtprodmin->text(), ui->edtProdsek->text(), LaufzeitInSek });
    setPlainLines(ui->mmoErg, lines);
}

void TPageBuff::InsertProdZeit(QObject *, const QString &value)
{
    if (!TakeOverProdZeit)
        return;
    const calc::ProdZeit time = calc::splitProdZeit(value);
    setUnlimitedText(ui->edtprodmin, time.minutes);
    setUnlimitedText(ui->edtProdsek, time.seconds);
}

QDateTime TPageBuff::GetTargetDateTime(QObject *) const
{
    const QDateTime now = QDateTime::currentDateTime();
    if (LaufzeitInMin <= 0)
        return now;
    return now.addSecs(qint64(LaufzeitInMin) * 60);
}

void TPageBuff::updateBuffEnd()
{
    const QDateTime end = GetTargetDateTime(this);
    Q_EMIT buffEndChanged(end, LaufzeitInMin);
    ui->lblTargetTime->setText(calc::buffEndText(end, calc::timeSeparator(QLocale())));
    ui->btnCalcTargetDateTime->show();
}

void TPageBuff::btnCalcTargetDateTimeClick(QObject *)
{
    if (ui->cbxBuff->currentText().isEmpty() || buffChoice() < 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Velmar RozeDide"), QStringLiteral("Fehlende Eingabe"),
            QMessageBox::Close, window());
        box.setObjectName(QStringLiteral("missingInput"));
        box.setInformativeText(QStringLiteral("Es müssen ein Buff und wer bufft ausgewählt sein."));
        box.setEscapeButton(QMessageBox::Close);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    Q_EMIT startTimeRequested();
}
