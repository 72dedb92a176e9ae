// The pages "Laufzeit für Menge" and "Produktionskette" each on their own, without the main
// window: made over a game database the test writes, fed the goods as the window feeds them,
// and driven as a user drives them.

#include "testsupport.h"

#include "forms/chainmodel.h"
#include "ui_pagekette.h"
#include "ui_pagemenge.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using testsupport::answering;
using testsupport::itemsOf;
using testsupport::pick;
using testsupport::SeenBox;
using testsupport::typeInto;

namespace {

// Both makers of Bretter come to two a cycle at the levels the tests pick: the Sägewerk makes 1
// and is picked at level 2, the Zimmerei makes 2 and is picked at level 1. None of the cycle times
// here is the 5 minutes the tests type in, so the expected texts hold just when the typed time is
// used.
const char *const kRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (2, 'Zimmerei', '5:15', 'Bretter', 2, 'Baumstamm', 1, 'Leim', 0, 4);
INSERT INTO produktionsgebaeude VALUES (3, 'Bäckerei', '12:30', 'Brot', 1, 'Mehl', 3, 'Wasser', 1, 12);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
)sql";

// A game database of the test's own, read through a data module of its own.
struct GameData {
    // The constructor can't end the calling test, so it keeps the outcome in ok and the tests
    // check that first. The path is set after DataModuleCreate, so whatever that call leaves in
    // dbName, the test's own file stands when the goods are read.
    GameData()
    {
        path = dir.filePath(QStringLiteral("fennrath.db3"));
        // With an invalid temporary directory the && stops here and no database is written.
        ok = dir.isValid() && testsupport::makeDatabase(path, QByteArray(testsupport::kSchema) + kRows);
        data.DataModuleCreate();
        data.dbName = path;
    }
    // GetProdWaren fills the list it is passed. Bretter has two producers in the rows, yet the
    // tests expect it once, followed by Brot.
    QStringList goods()
    {
        QStringList list;
        data.GetProdWaren(list);
        return list;
    }

    // Members are destroyed in reverse order, so data goes before dir removes the folder with the
    // database in it. Keep dir declared above data.
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    TdmMain data;
};

} // namespace

class TestPageAlone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runtimeForQuantity_data();
    void runtimeForQuantity();
    void runtimeInputChecks_data();
    void runtimeInputChecks();
    void runtimeKeys();
    void chainInAWindowOfItsOwn();
};

// Qt Test runs this first and then calls runtimeForQuantity once per row; the QFETCH names there
// must match the column names here.
void TestPageAlone::runtimeForQuantity_data()
{
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("firstLine");

    // Two Bretter per cycle of 5 minutes: 50 cycles for 100.
    QTest::newRow("first producer, level 2") << "Bretter"
                                             << "Sägewerk"
                                             << "2"
                                             << "100"
                                             << "Ohne Buff dauert es 4 Stunden 10 Minuten  um 100 Bretter zu "
                                                "produzieren.";
    // The Zimmerei yields two at level 1 already, so again 50 cycles of 5 minutes: 250 minutes, or
    // 4 hours 10.
    QTest::newRow("second producer, level 1") << "Bretter"
                                              << "Zimmerei"
                                              << "1"
                                              << "100"
                                              << "Ohne Buff dauert es 4 Stunden 10 Minuten  um 100 Bretter zu "
                                                 "produzieren.";
    // One Brot per cycle: 100 cycles of 5 minutes.
    QTest::newRow("one producer, level 1") << "Brot"
                                           << "Bäckerei"
                                           << "1"
                                           << "100"
                                           << "Ohne Buff dauert es 8 Stunden 20 Minuten  um 100 Brot zu "
                                              "produzieren.";
}

void TestPageAlone::runtimeForQuantity()
{
    QFETCH(QString, good);
    QFETCH(QString, building);
    QFETCH(QString, level);
    QFETCH(QString, quantity);
    QFETCH(QString, firstLine);

    GameData game;
    QVERIFY(game.ok);
    TPageMenge page(&game.data);
    page.setGoods(game.goods());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Ui::TPageMenge *ui = page.form();
    QCOMPARE(itemsOf(ui->cbxWaren), (QStringList{ QStringLiteral("Bretter"), QStringLiteral("Brot") }));
    // Filling the list must not pick a good by itself; the "no good" row of the input checks
    // relies on that.
    QCOMPARE(ui->cbxWaren->currentIndex(), -1);

    // answering runs the lambda and hands back the message boxes that came up, so an empty list
    // means the pick raised none. The inner QVERIFY returns from the lambda, not from the test,
    // though a failed pick is still recorded.
    QVERIFY(answering([&] { QVERIFY(pick(ui->cbxWaren, good)); }).isEmpty());
    QCOMPARE(page.slProduktion2.good, good);
    // Picking the good may already have put a building in the box, so a second pick is made just
    // when it isn't the wanted one.
    if (ui->edtGebaeude->currentText() != building)
        QVERIFY(answering([&] { QVERIFY(pick(ui->edtGebaeude, building)); }).isEmpty());
    QCOMPARE(page.slProduktion2.name, building);
    QVERIFY(pick(ui->cbxStufe2, level));
    typeInto(ui->edtZielmenge, quantity);
    // Typed after the picks, so a time that a pick might put in these fields can't replace the
    // 5:00 the expected sentence rests on.
    typeInto(ui->edtMinuten, QStringLiteral("5"));
    typeInto(ui->edtSekunden, QStringLiteral("0"));
    QVERIFY(answering([&] { QTest::mouseClick(ui->btnCalc2, Qt::LeftButton); }).isEmpty());
    QCOMPARE(ui->mmoErgebnis->toPlainText().split(QLatin1Char('\n')).constFirst(), firstLine);
}

void TestPageAlone::runtimeInputChecks_data()
{
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Each row spoils one input and keeps the others good, so the single box expected doesn't
    // depend on the order in which the page checks them. The focus column holds the object name of
    // the field that should get the focus.
    QTest::newRow("no quantity") << "Bretter"
                                 << ""
                                 << "5"
                                 << "Die Zielmenge muss mindestens 1 sein."
                                 << "edtZielmenge";
    QTest::newRow("no good") << ""
                             << "100"
                             << "5"
                             << "Bitte eine Ware auswählen"
                             << "cbxWaren";
    // 60 is the first value above the range, so a limit that is off by one at the top shows up
    // here.
    QTest::newRow("minutes out of range") << "Bretter"
                                          << "100"
                                          << "60"
                                          << "Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben"
                                          << "edtMinuten";
}

void TestPageAlone::runtimeInputChecks()
{
    QFETCH(QString, good);
    QFETCH(QString, quantity);
    QFETCH(QString, minutes);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    GameData game;
    QVERIFY(game.ok);
    TPageMenge page(&game.data);
    page.setGoods(game.goods());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // QApplication::focusWidget() names a widget only within the active window, so the last check
    // of this test needs the page active.
    page.activateWindow();
    Ui::TPageMenge *ui = page.form();
    // An empty name skips the pick and leaves the box with no good chosen.
    if (!good.isEmpty())
        QVERIFY(pick(ui->cbxWaren, good));
    typeInto(ui->edtZielmenge, quantity);
    typeInto(ui->edtMinuten, minutes);
    typeInto(ui->edtSekunden, QStringLiteral("0"));
    const QList<SeenBox> seen = answering([&] { QTest::mouseClick(ui->btnCalc2, Qt::LeftButton); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.constFirst().title, QStringLiteral("Fehler"));
    QCOMPARE(seen.constFirst().text, message);
    QVERIFY(ui->mmoErgebnis->toPlainText().isEmpty());
    // The focus may arrive only after further events are handled, so the comparison is repeated
    // until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), page.findChild<QWidget *>(focus));
}

void TestPageAlone::runtimeKeys()
{
    // The keys the window hands over: Escape asks to close, Enter calculates.
    GameData game;
    QVERIFY(game.ok);
    TPageMenge page(&game.data);
    page.setGoods(game.goods());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Ui::TPageMenge *ui = page.form();
    QSignalSpy closing(&page, &TPageMenge::closeRequested);
    ui->edtZielmenge->setFocus(Qt::OtherFocusReason);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is handed straight to keyPressed, not sent through the widget; the return value
    // says whether the page took the key.
    QVERIFY(page.keyPressed(&escape));
    QCOMPARE(closing.size(), 1);
    QTest::mouseClick(ui->btnClose2, Qt::LeftButton);
    // The button sends the same signal as Escape, so the spy's count goes on from 1 to 2.
    QCOMPARE(closing.size(), 2);

    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Brot")));
    typeInto(ui->edtZielmenge, QStringLiteral("100"));
    typeInto(ui->edtMinuten, QStringLiteral("5"));
    typeInto(ui->edtSekunden, QStringLiteral("0"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QVERIFY(answering([&] { QVERIFY(page.keyPressed(&enter)); }).isEmpty());
    QVERIFY(ui->mmoErgebnis->toPlainText().startsWith(QStringLiteral("Ohne Buff dauert es 8 Stunden 20 Minuten")));
    // Not from the result box, and not with a modifier.
    ui->mmoErgebnis->setFocus(Qt::OtherFocusReason);
    QVERIFY(!page.keyPressed(&escape));
    // Back to the field where plain Escape was taken above, so the modifier alone explains the
    // refusal.
    ui->edtZielmenge->setFocus(Qt::OtherFocusReason);
    QKeyEvent shiftEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(!page.keyPressed(&shiftEscape));
    QCOMPARE(closing.size(), 2);
}

void TestPageAlone::chainInAWindowOfItsOwn()
{
    // The chain page in a plain window with a model of its own, as a planner window would
    // hold it; the target kept from last time is picked and computed when it is first shown.
    GameData game;
    QVERIFY(game.ok);
    QWidget window;
    // The window is the parent of both model and page and deletes them when it goes out of scope.
    auto *chain = new TChainModel(&window);
    settings::ChainPlan plan;
    plan.targets.append({ QStringLiteral("Brot"), QStringLiteral("10") });
    auto *page = new TPageKette(&game.data, chain, plan, 0, &window);
    (new QVBoxLayout(&window))->addWidget(page);
    Ui::TPageKette *ui = page->form();
    // The amount is there from construction on, while the goods box stays empty until setGoods.
    QCOMPARE(ui->edtKetteMenge->text(), QStringLiteral("10"));
    QCOMPARE(ui->cbxKetteWare->count(), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(ui->tvKette->model(), chain);

    // The kept good can be picked only from a filled list, so setGoods comes first. tbsKetteShow
    // is called by hand because no tab is switched here.
    page->setGoods(game.goods(), plan.targets.value(0).good);
    page->tbsKetteShow(page);
    QCOMPARE(itemsOf(ui->cbxKetteWare), (QStringList{ QStringLiteral("Bretter"), QStringLiteral("Brot") }));
    QCOMPARE(ui->cbxKetteWare->currentText(), QStringLiteral("Brot"));
    // Not being busy would also hold before a calculation starts, so the wait asks for a result as
    // well.
    QTRY_VERIFY(!chain->isBusy() && chain->hasResult());
    QVERIFY(ui->lblKetteSumme->text().startsWith(QStringLiteral("Alles ist nach")));
    QVERIFY(ui->btnKetteKopieren->isEnabled());

    settings::ChainPlan now;
    // Written into a fresh plan, the target must equal the one the page was made from, so saving
    // and reopening keeps it.
    page->fillTarget(now);
    QCOMPARE(now.targets, plan.targets);
    QCOMPARE(now.perHour, false);

    QSignalSpy closing(page, &TPageKette::closeRequested);
    QTest::mouseClick(ui->btnClose3, Qt::LeftButton);
    QCOMPARE(closing.size(), 1);
}

// Widgets need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestPageAlone)
#include "tst_pagealone.moc"
