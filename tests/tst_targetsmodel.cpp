// The table of a plan's targets in a real view: rows added through the empty row at the end,
// changed and taken out with the editors a player uses, quantities kept as typed, and the
// marks of a good the database lacks and of a quantity that is none.

#include "forms/targetsmodel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

using settings::PlanTarget;

namespace {

// The order matters to goodFoundByTyping, which needs "Bier" ahead of "Brot". "Mondsilber" must
// stay out, since the tests use it as the good that the database lacks.
const QStringList kGoods{ QStringLiteral("Bier"), QStringLiteral("Werkzeug"), QStringLiteral("Brot"),
    QStringLiteral("Zauberstaub") };

// The rows as "good:quantity", separated by "|".
QString textOf(const QList<PlanTarget> &rows)
{
    // Quantities go in as stored, dots included. An incomplete row keeps its colon, as in "Bier:",
    // and an empty list gives an empty text, so one comparison covers number, order and content of
    // the rows.
    QStringList parts;
    for (const PlanTarget &target : rows)
        parts.append(target.good + QLatin1Char(':') + target.quantity);
    return parts.join(QLatin1Char('|'));
}

QList<PlanTarget> targetsOf(const QString &text)
{
    // Reads the notation of textOf back. Only parts of no length are skipped: "Bier:5|:|Brot:"
    // gives three targets, the middle one with neither good nor quantity.
    QList<PlanTarget> targets;
    for (const QString &part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(':'));
        // A part is never empty here, so field 0 exists; value(1) gives an empty quantity when the
        // colon is missing.
        targets.append({ fields.at(0), fields.value(1) });
    }
    return targets;
}

} // namespace

// QtTest runs init and cleanup around every test function and every data row, so each starts with
// a new view and an empty model and no row depends on another.
class TestTargetsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void editing_data();
    void editing();
    void quantityKeys();
    void goodFoundByTyping();
    void marks_data();
    void marks();
    void unknownGoodKept();
    void perHourHeader();
    void setTargets();

private:
    // Picks good in the pick list of a cell, as a player does.
    void pickGood(int row, const QString &good);
    // Types text into the quantity editor of a cell and takes it with Enter.
    void typeQuantity(int row, const QString &text);
    // Returns the editor the view has open for the cell, or null when none was opened. Callers
    // cast it to the type they expect and check the result, which covers both a missing editor and
    // one of the wrong kind.
    QWidget *openEditor(int row, int column);

    // Belongs to the view, so it is gone once cleanup has deleted m_view.
    TTargetsModel *m_model = nullptr;
    QTableView *m_view = nullptr;
};

void TestTargetsModel::init()
{
    m_view = new QTableView;
    // Neither setModel nor setItemDelegate takes ownership. The view is handed to the model and to
    // the delegate as their parent, which is why cleanup deletes the view alone.
    m_model = new TTargetsModel(m_view);
    m_model->setGoods(kGoods);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TTargetsDelegate(m_view));
    m_view->resize(400, 300);
    m_view->show();
    // The tests open editors and send them key presses, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestTargetsModel::cleanup()
{
    // Takes the model and the delegate along; both pointers are then cleared so that neither
    // refers to a deleted object.
    delete m_view;
    m_view = nullptr;
    m_model = nullptr;
}

QWidget *TestTargetsModel::openEditor(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    // The cell becomes the current one first, as when a player clicks it. This also leaves an
    // editor that is still open in another cell.
    m_view->setCurrentIndex(index);
    m_view->edit(index);
    return m_view->indexWidget(index);
}

void TestTargetsModel::pickGood(int row, const QString &good)
{
    auto *box = qobject_cast<QComboBox *>(openEditor(row, TTargetsModel::Ware));
    // A check that fails in a helper leaves just the helper. The calling test goes on, but is
    // already recorded as failed.
    QVERIFY(box);
    const int found = box->findText(good);
    QVERIFY2(found >= 0, qPrintable(good));
    box->setCurrentIndex(found);
    // QComboBox sends activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is sent by hand to complete the pick.
    Q_EMIT box->activated(found);
}

void TestTargetsModel::typeQuantity(int row, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(openEditor(row, TTargetsModel::Menge));
    QVERIFY(edit);
    // Clears the old quantity first, since the keys would otherwise be added to it. It also makes
    // an empty text useful: "m0=" deletes what the cell held and types nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Enter ends the editing, and the wait below keeps the next step from starting while this
    // editor is still open.
    QTest::keyClick(edit, Qt::Key_Return);
    // The view takes what the editor holds once the key press has been handled.
    QTRY_VERIFY(!m_view->indexWidget(m_model->index(row, TTargetsModel::Menge)));
}

void TestTargetsModel::editing_data()
{
    // Steps: "w<row>=good" picks a good, "m<row>=text" types a quantity, "x<row>" takes a row out.
    QTest::addColumn<QStringList>("steps");
    // The two texts differ where a row lacks its good or its quantity: it is listed among the rows
    // but not among the targets.
    QTest::addColumn<QString>("rows"); // every row, incomplete ones too
    QTest::addColumn<QString>("targets");
    QTest::addColumn<int>("signals"); // targetsChanged

    // One signal for two steps: the good alone makes no target, and the quantity then completes
    // it. The dot in "2.500" is kept.
    QTest::newRow("good, then quantity") << QStringList{ "w0=Bier", "m0=2.500" } << "Bier:2.500"
                                         << "Bier:2.500" << 1;
    // A quantity typed into the empty row starts a new row without a good; picking the good
    // completes it and sends the one signal.
    QTest::newRow("quantity first") << QStringList{ "m0=20", "w0=Werkzeug" } << "Werkzeug:20"
                                    << "Werkzeug:20" << 1;
    QTest::newRow("a good alone is no target yet") << QStringList{ "w0=Bier" } << "Bier:"
                                                   << "" << 0;
    // After the first target the empty row has moved to row 1, so "w1" starts the second one
    // there.
    QTest::newRow("two targets") << QStringList{ "w0=Werkzeug", "m0=20", "w1=Bier", "m1=5" } << "Werkzeug:20|Bier:5"
                                 << "Werkzeug:20|Bier:5" << 2;
    // One signal when the target becomes complete and another when its good changes; the quantity
    // stays with the row.
    QTest::newRow("changed good") << QStringList{ "w0=Werkzeug", "m0=20", "w0=Brot" } << "Brot:20"
                                  << "Brot:20" << 2;
    QTest::newRow("changed quantity") << QStringList{ "w0=Brot", "m0=20", "m0=1.000" } << "Brot:1.000"
                                      << "Brot:1.000" << 2;
    // Entering the value that is already there is no change and sends no second signal.
    QTest::newRow("the same quantity again") << QStringList{ "w0=Brot", "m0=20", "m0=20" } << "Brot:20"
                                             << "Brot:20" << 1;
    // The row stays because it still has a good, but the target is lost, and that counts as a
    // change: one signal for gaining it and one for losing it.
    QTest::newRow("quantity cleared") << QStringList{ "w0=Brot", "m0=20", "m0=" } << "Brot:"
                                      << "" << 2;
    // Here nothing is left once the quantity goes, so the row itself vanishes. It never was a
    // target, hence no signal.
    QTest::newRow("the row of a quantity alone cleared") << QStringList{ "m0=7", "m0=" } << ""
                                                         << "" << 0;
    // Two signals for the two completed targets and a third for the removal; the second row moves
    // up.
    QTest::newRow("first of two taken out")
        << QStringList{ "w0=Werkzeug", "m0=20", "w1=Bier", "m1=5", "x0" } << "Bier:5"
        << "Bier:5" << 3;
    // Taking out a row that was not a target leaves the targets as they were, so the count stays
    // at 1.
    QTest::newRow("incomplete row taken out") << QStringList{ "w0=Werkzeug", "m0=20", "w1=Bier", "x1" } << "Werkzeug:20"
                                              << "Werkzeug:20" << 1;
    // With one target in row 0, row 1 is the empty row at the end, and the removal has no effect.
    QTest::newRow("the empty row cannot be taken out") << QStringList{ "w0=Werkzeug", "m0=20", "x1" } << "Werkzeug:20"
                                                       << "Werkzeug:20" << 1;
    QTest::newRow("nothing typed into the empty row") << QStringList{ "m0=" } << ""
                                                      << "" << 0;
    // Rows with the same good are neither joined nor refused.
    QTest::newRow("the same good twice") << QStringList{ "w0=Bier", "m0=5", "w1=Bier", "m1=7" } << "Bier:5|Bier:7"
                                         << "Bier:5|Bier:7" << 2;
}

void TestTargetsModel::editing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, rows);
    QFETCH(QString, targets);
    QFETCH(int, signals);

    // Watches from here on, so whatever init did to the model is not counted.
    QSignalSpy changed(m_model, &TTargetsModel::targetsChanged);
    for (const QString &step : std::as_const(steps)) {
        const int equals = step.indexOf(QLatin1Char('='));
        // In "w0=Bier" the sign stands at 2, so one character after the letter is read: row 0.
        // "x0" has no sign; the length -1 then takes everything after the letter. Rows of several
        // digits work as well.
        const int row = step.mid(1, equals < 0 ? -1 : equals - 1).toInt();
        const QString text = equals < 0 ? QString() : step.mid(equals + 1);
        switch (step.at(0).unicode()) {
        case u'w':
            pickGood(row, text);
            break;
        case u'm':
            typeQuantity(row, text);
            break;
        case u'x':
            m_model->removeTarget(row);
            break;
        }
    }
    // Waits for the rows, because what an editor holds reaches the model through the event loop.
    // Once they match, the targets and the signal count can be compared at once.
    QTRY_COMPARE(textOf(m_model->rows()), rows);
    QCOMPARE(textOf(m_model->targets()), targets);
    QCOMPARE(changed.count(), signals);
    // One empty row always stands below the rows.
    QCOMPARE(m_model->rowCount(), m_model->rows().size() + 1);
    // Both cells of the last row must show nothing, so the extra row counted above is the empty
    // one and not a leftover.
    const int last = m_model->rowCount() - 1;
    QCOMPARE(m_model->index(last, TTargetsModel::Ware).data().toString(), QString());
    QCOMPARE(m_model->index(last, TTargetsModel::Menge).data().toString(), QString());
}

void TestTargetsModel::goodFoundByTyping()
{
    // The letters after the first still count: the list does not take the first good that
    // begins with "B" while the player goes on typing "Brot".
    auto *box = qobject_cast<QComboBox *>(openEditor(0, TTargetsModel::Ware));
    QVERIFY(box);
    // "B" alone fits "Bier" first in the list. "Brot" is reached only if the "r" is added to the
    // same search.
    QTest::keyClicks(box, QStringLiteral("Br"));
    // The editor must still be open after typing: closing at the first match would have taken
    // "Bier".
    QVERIFY(m_view->indexWidget(m_model->index(0, TTargetsModel::Ware)));
    QCOMPARE(box->currentText(), QStringLiteral("Brot"));
    // Only Enter takes the good found and closes the editor.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!m_view->indexWidget(m_model->index(0, TTargetsModel::Ware)));
    QCOMPARE(m_model->index(0, TTargetsModel::Ware).data().toString(), QStringLiteral("Brot"));
}

void TestTargetsModel::quantityKeys()
{
    // Digits and dots go in, anything else is refused as it is typed.
    auto *edit = qobject_cast<QLineEdit *>(openEditor(0, TTargetsModel::Menge));
    QVERIFY(edit);
    // Left over are 2, the dot, 5, 0 and 0; the letters, the blank, the comma and the minus are
    // dropped. On the way the field holds "2." and "2.5", so single characters are filtered here,
    // while the place of the dots is judged later by quantityProblem.
    QTest::keyClicks(edit, QStringLiteral("2a.5 0,0-x"));
    QCOMPARE(edit->text(), QStringLiteral("2.500"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Menge"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(m_model->index(0, TTargetsModel::Menge).data().toString(), QStringLiteral("2.500"));
}

void TestTargetsModel::marks_data()
{
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("goodTip"); // empty: not marked
    QTest::addColumn<QString>("quantityTip");
    // 0 can stand for "no number" because it is not a valid quantity itself.
    QTest::addColumn<int>("pieces"); // quantityOf, 0 for none

    QTest::newRow("valid") << "Bier"
                           << "2.500"
                           << ""
                           << "" << 2500;
    QTest::newRow("plain digits") << "Bier"
                                  << "7"
                                  << ""
                                  << "" << 7;
    // The largest value of a 32-bit int, still accepted with its dots; the row "too large" is one
    // above it.
    QTest::newRow("largest") << "Bier"
                             << "2.147.483.647"
                             << ""
                             << "" << 2147483647;
    // The two cells are judged apart: an unknown good does not spoil its quantity, which still
    // counts as 5.
    QTest::newRow("unknown good") << "Mondsilber"
                                  << "5"
                                  << "Die Ware 'Mondsilber' gibt es in dieser Spieldatenbank nicht."
                                  << "" << 5;
    QTest::newRow("no good") << ""
                             << "5"
                             << "Bitte eine Ware auswählen"
                             << "" << 5;
    QTest::newRow("no quantity") << "Bier"
                                 << ""
                                 << ""
                                 << "Die Zielmenge muss mindestens 1 sein." << 0;
    QTest::newRow("zero") << "Bier"
                          << "0"
                          << ""
                          << "Die Zielmenge muss mindestens 1 sein." << 0;
    // A number in form but out of range, so it gets a message of its own and not the one for text
    // that is no whole number.
    QTest::newRow("too large") << "Bier"
                               << "2147483648"
                               << ""
                               << "Die Zielmenge darf höchstens 2147483647 sein." << 0;
    // Dots may only part groups of three digits: "2.500" is fine, while "25.00" ends in a group of
    // two.
    QTest::newRow("dots out of place") << "Bier"
                                       << "25.00"
                                       << ""
                                       << "Die Zielmenge muss eine ganze Zahl sein, zum Beispiel 2500 oder 2.500." << 0;
    // Letters cannot be typed into the editor, but setTargets takes such a text, so the model has
    // to mark it.
    QTest::newRow("letters from a file") << "Bier"
                                         << "viel"
                                         << ""
                                         << "Die Zielmenge muss eine ganze Zahl sein, zum Beispiel 2500 oder 2.500."
                                         << 0;
}

void TestTargetsModel::marks()
{
    QFETCH(QString, good);
    QFETCH(QString, quantity);
    QFETCH(QString, goodTip);
    QFETCH(QString, quantityTip);
    QFETCH(int, pieces);

    // Sets the row directly and so gets past the key filter of the quantity editor.
    m_model->setTargets({ { good, quantity } });
    QCOMPARE(m_model->rowCount(), 2);
    const QModelIndex goodCell = m_model->index(0, TTargetsModel::Ware);
    const QModelIndex quantityCell = m_model->index(0, TTargetsModel::Menge);
    // Shown as they are, marked or not.
    QCOMPARE(goodCell.data().toString(), good);
    QCOMPARE(quantityCell.data().toString(), quantity);
    QCOMPARE(goodCell.data(Qt::ToolTipRole).toString(), goodTip);
    QCOMPARE(quantityCell.data(Qt::ToolTipRole).toString(), quantityTip);
    // Tool tip, mark and decoration must agree: a cell either has all three or none of them.
    QCOMPARE(goodCell.data(TTargetsModel::MarkRole).toBool(), !goodTip.isEmpty());
    QCOMPARE(quantityCell.data(TTargetsModel::MarkRole).toBool(), !quantityTip.isEmpty());
    QCOMPARE(goodCell.data(Qt::DecorationRole).isValid(), !goodTip.isEmpty());
    QCOMPARE(quantityCell.data(Qt::DecorationRole).isValid(), !quantityTip.isEmpty());
    QCOMPARE(TTargetsModel::quantityOf(quantity).value_or(0), pieces);
    QCOMPARE(TTargetsModel::quantityProblem(quantity), quantityTip);
    // A complete row is a target, marked or not: the plan keeps what the player entered.
    QCOMPARE(m_model->targets().size(), good.isEmpty() || quantity.isEmpty() ? 0 : 1);
}

void TestTargetsModel::unknownGoodKept()
{
    // A plan made with another database: its good stays until the player picks another.
    m_model->setTargets({ { QStringLiteral("Mondsilber"), QStringLiteral("5") } });
    auto *box = qobject_cast<QComboBox *>(openEditor(0, TTargetsModel::Ware));
    QVERIFY(box);
    // The list offers the known goods only. The unknown one is not added to it, so nothing is
    // selected.
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->count(), kGoods.size());
    QCOMPARE(box->accessibleName(), QStringLiteral("Ware"));
    // An editor that closes with nothing selected must not write an empty good over the one in the
    // plan.
    m_view->setCurrentIndex(m_model->index(0, TTargetsModel::Menge)); // leaves the editor, nothing picked
    QCOMPARE(textOf(m_model->targets()), QStringLiteral("Mondsilber:5"));
    // The list grows by the good: the mark goes.
    m_model->setGoods(QStringList(kGoods) << QStringLiteral("Mondsilber"));
    // The marks follow the current list of goods: setGoods alone clears this one, without the
    // targets being set again.
    QVERIFY(!m_model->index(0, TTargetsModel::Ware).data(TTargetsModel::MarkRole).toBool());
    pickGood(0, QStringLiteral("Brot"));
    QCOMPARE(textOf(m_model->targets()), QStringLiteral("Brot:5"));
}

void TestTargetsModel::perHourHeader()
{
    // Counts the header signals, so that views hear about a new title once per real change:
    // setting the same value again must send nothing.
    QSignalSpy header(m_model, &QAbstractItemModel::headerDataChanged);
    QCOMPARE(m_model->headerData(TTargetsModel::Ware, Qt::Horizontal).toString(), QStringLiteral("Ware"));
    QCOMPARE(m_model->headerData(TTargetsModel::Menge, Qt::Horizontal).toString(), QStringLiteral("Menge"));
    m_model->setPerHour(true);
    QCOMPARE(m_model->headerData(TTargetsModel::Menge, Qt::Horizontal).toString(), QStringLiteral("Menge pro Stunde"));
    QCOMPARE(header.count(), 1);
    m_model->setPerHour(true);
    QCOMPARE(header.count(), 1);
    m_model->setPerHour(false);
    QCOMPARE(m_model->headerData(TTargetsModel::Menge, Qt::Horizontal).toString(), QStringLiteral("Menge"));
}

void TestTargetsModel::setTargets()
{
    QSignalSpy changed(m_model, &TTargetsModel::targetsChanged);
    // The four parts test three cases: ":" holds nothing and is dropped, "Brot:" stays as a row
    // but is no target, and the other two are both.
    m_model->setTargets(targetsOf(QStringLiteral("Bier:5|:|Brot:|Werkzeug:1.000")));
    QCOMPARE(textOf(m_model->rows()), QStringLiteral("Bier:5|Brot:|Werkzeug:1.000"));
    QCOMPARE(textOf(m_model->targets()), QStringLiteral("Bier:5|Werkzeug:1.000"));
    // The whole list is replaced with one signal, not one for each row.
    QCOMPARE(changed.count(), 1);
    // The same targets again change nothing.
    m_model->setTargets(targetsOf(QStringLiteral("Bier:5|Werkzeug:1.000")));
    // The incomplete "Brot:" is not in the new list, yet the targets are the same two as before,
    // and the signal depends on them alone.
    QCOMPARE(changed.count(), 1);
    m_model->setTargets({});
    // Even an empty plan shows the one empty row in which a player can begin.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(TestTargetsModel)
#include "tst_targetsmodel.moc"
