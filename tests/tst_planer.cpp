// The production planner through the real windows: opened from the main window, targets
// entered in its table and computed as one chain, the chain sorted by its figures and drawn
// as a picture, plans saved and opened as files, the files used last, pictures saved, and the
// window's place kept across runs.

#include "fileio.h"
#include "forms/chainmodel.h"
#include "forms/chainpicture.h"
#include "forms/chainview.h"
#include "forms/planer.h"
#include "forms/targetsmodel.h"
#include "settings/planfile.h"
#include "testsupport.h"
#include "ui_main.h"
#include "ui_planer.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using testsupport::answering;
using testsupport::pick;
using testsupport::Program;
using testsupport::SeenBox;

namespace {

// The sawmill makes three boards a cycle; the smithy and the brewery both need boards, so two
// targets share them. Far more goods in one loop take a while to solve.
const char *const kRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 3, 'Baumstamm', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (2, 'Schmiede', '5:00', 'Werkzeug', 1, 'Bretter', 2, 'Eisen', 1, 1);
INSERT INTO produktionsgebaeude VALUES (3, 'Brauerei', '4:00', 'Bier', 1, 'Bretter', 1, 'Wasser', 2, 1);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
)sql";

// Two targets that share boards, the beer's water made in a loop: water needs provisions,
// provisions need bread, bread needs water.
const char *const kLoopRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 3, 'Baumstamm', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (2, 'Schmiede', '5:00', 'Werkzeug', 1, 'Bretter', 2, 'Eisen', 1, 1);
INSERT INTO produktionsgebaeude VALUES (3, 'Brauerei', '4:00', 'Bier', 1, 'Bretter', 1, 'Wasser', 2, 1);
INSERT INTO produktionsgebaeude VALUES (4, 'Brunnen', '2:00', 'Wasser', 10, 'Proviant', 1, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (5, 'Proviantlager', '5:00', 'Proviant', 4, 'Brot', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (6, 'Bäckerei', '12:30', 'Brot', 5, 'Wasser', 3, 'Mehl', 2, 3);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
)sql";

// A line of goods, each made of the next: more goods than a picture helps with.
QByteArray longLine(int goods)
{
    // One transaction round the inserts, so that hundreds of rows need not be committed one by
    // one.
    QByteArray sql = "BEGIN;";
    // Row i makes "Glied i" out of "Glied i+1", and the last good named has no building, so it is
    // a raw material. The chain of "Glied 0" therefore has goods + 1 rows: longLine(320) gives
    // 321, longLine(250) gives 251. The ids start at 100 to keep clear of those in kRows and
    // kLoopRows.
    for (int i = 0; i < goods; ++i)
        sql += QStringLiteral("INSERT INTO produktionsgebaeude VALUES (%1, 'Stufe %2', '1:00', 'Glied %2', 1, "
                              "'Glied %3', 1, NULL, NULL, 1);")
                   .arg(100 + i)
                   .arg(i)
                   .arg(i + 1)
                   .toUtf8();
    return sql + "COMMIT;";
}

// Many goods knotted into one loop. Each good needs the next one, and the last needs the first, so
// from any good the chain reaches all of them; a second ingredient picked by number adds loops
// that cross the big one. A cycle gives three pieces for two taken, so the demand stays finite and
// the chain can be solved, it just takes long.
QByteArray overlappingLoops(int goods)
{
    QByteArray sql = "BEGIN;";
    // A fixed seed, so that every run builds the same rows and a failure can be repeated.
    quint32 random = 4711;
    for (int i = 0; i < goods; ++i) {
        // A linear congruential step in unsigned arithmetic, where running over 32 bits wraps
        // round by the rules of the language; with a signed type the overflow would be undefined.
        random = random * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat after short periods in such a
        // generator. The remainder is taken while the value is still unsigned, so the result lies
        // in 0 to goods - 1. It may hit the good itself or its successor, which does no harm here.
        const int other = int((random >> 8) % quint32(goods));
        sql += QStringLiteral("INSERT INTO produktionsgebaeude VALUES (%1, 'Betrieb %2', '3:00', 'Gut %2', 3, "
                              "'Gut %3', 1, 'Gut %4', 1, 1);")
                   .arg(100 + i)
                   .arg(i)
                   .arg((i + 1) % goods)
                   .arg(other)
                   .toUtf8();
    }
    return sql + "COMMIT;";
}

// The chain in its own order, as the main window holds it. The planner's table shows the same rows
// through a sorting model, so a row number from here must not be used with table(), nor the other
// way round.
TChainModel *chain()
{
    return testsupport::mainWindow()->chainModel();
}

// Waits up to 20 seconds, with events running, until no chain is being computed; false if that was
// not enough. With nothing under way it returns true at once, so it belongs after the action that
// starts the computation.
bool settled()
{
    return QTest::qWaitFor([] { return !chain()->isBusy(); }, 20000);
}

// Null until the planner has been opened for the first time in the running program. form() and the
// helpers built on it go through this pointer without a check, so openPlanner() has to come before
// them.
TfrmPlaner *planner()
{
    return testsupport::mainWindow()->planerIfMade();
}

// Looked up anew on each call rather than kept, since some tests start a second program with a
// planner of its own.
Ui::TfrmPlaner *form()
{
    return planner()->form();
}

// Opens the planner from the main window's menu.
TfrmPlaner *openPlanner()
{
    // trigger() runs the connected slots before it returns, so the window can be asked for
    // straight after.
    testsupport::mainWindow()->form()->mnuPlaner->trigger();
    return planner();
}

// Starts the program on the test schema followed by rows. config is the content of the settings
// file an earlier run left, which is how the tests carry settings from one run to the next;
// without it there are none. A message box during the start counts as a failure.
bool start(Program &program, const QByteArray &rows = kRows, const std::optional<QByteArray> &config = {})
{
    return program.start(QByteArray(testsupport::kSchema) + rows, config) && program.startupBoxes.isEmpty();
}

// Adds a target in the empty last row of the targets table, as a user does: the good picked
// from the cell's list, the quantity typed and taken with Enter.
bool addTarget(const QString &good, const QString &quantity)
{
    // The final check compares the cell's text with what was typed, so callers must write a
    // quantity the way the cell will show it, as in "2.500".
    QTableView *view = form()->tvZiele;
    QAbstractItemModel *model = view->model();
    // Taken once, before anything is entered, so that the good and the quantity go into the same
    // row even when the model adds a new empty row below it.
    const int row = model->rowCount() - 1;
    QModelIndex cell = model->index(row, TTargetsModel::Ware);
    view->setCurrentIndex(cell);
    view->edit(cell);
    // While a cell is being edited, indexWidget() gives its editor. A cell that did not open one,
    // or opened something other than a list, leaves box null, and the warning then says "no box"
    // instead of naming the entries.
    auto *box = qobject_cast<QComboBox *>(view->indexWidget(cell));
    if (!box || !pick(box, good)) {
        qWarning(
            "no pick of %s: %s", qPrintable(good), box ? qPrintable(testsupport::itemsOf(box).join(u',')) : "no box");
        return false;
    }
    // Made anew from the row number: picking the good changes the model, and an index from before
    // such a change should not be relied on.
    cell = model->index(row, TTargetsModel::Menge);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto *edit = qobject_cast<QLineEdit *>(view->indexWidget(cell));
    if (!edit)
        return false;
    QTest::keyClicks(edit, quantity);
    QTest::keyClick(edit, Qt::Key_Return);
    // The view takes what was typed once the key is done with.
    if (!QTest::qWaitFor([&] { return model->index(row, TTargetsModel::Menge).data().toString() == quantity; })) {
        // Tells what the cell holds after the wait, which shows whether the text was refused or
        // merely changed.
        qWarning("quantity %s", qPrintable(model->index(row, TTargetsModel::Menge).data().toString()));
        return false;
    }
    return true;
}

// Presses "Berechnen" and waits for the chain; the boxes that came up meanwhile.
QList<SeenBox> compute()
{
    // A chain that outlasts settled() leaves just a warning, and the returned list does not show
    // it. Tests that need the figures therefore also ask chain()->hasResult() or compare cells.
    return answering([] {
        QTest::mouseClick(form()->btnPlanBerechnen, Qt::LeftButton);
        if (!settled())
            qWarning("the chain is still being computed");
    });
}

// The model behind the planner's table, sorted as the user has clicked it. Rows read from it are
// those in sight and may move with each sort.
QAbstractItemModel *table()
{
    return form()->tvPlanKette->model();
}

// The rows as the planner shows them, in its order: every cell's text, tab-separated.
QStringList shownRows()
{
    // The texts are taken as displayed, so two lists are equal just when the order, the goods and
    // the written form of every figure agree. That makes it fit for comparing the planner before
    // and after a save, or after an opening that failed.
    QStringList rows;
    for (int row = 0; row < table()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table()->columnCount(); ++column)
            cells << table()->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

// One column from top to bottom in the order shown; read before and after a click on a header it
// reveals how the rows moved.
QStringList column(int column)
{
    QStringList cells;
    for (int row = 0; row < table()->rowCount(); ++row)
        cells << table()->index(row, column).data().toString();
    return cells;
}

// The text in the first row of good. A missing good gives "<no row>" rather than an empty text, so
// a failed comparison tells a row that is not there from a cell that is blank.
QString cell(const QString &good, int column)
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->index(row, TChainModel::Ware).data().toString() == good)
            return table()->index(row, column).data().toString();
    }
    return QStringLiteral("<no row>");
}

// Clicks the middle of a header section, away from its edges, where a press would start resizing
// the column. A section that begins at 120 and is 80 wide is hit at 160. The sections live on the
// header's viewport, so the click goes there and not to the header itself.
void clickHeader(int column)
{
    QHeaderView *header = form()->tvPlanKette->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// Answers the file dialog of the planner with path.
std::function<void(QWidget *)> choosingFile(const QString &path, QString *caption = nullptr)
{
    // Runs later, when the dialog is open, so path is captured by value. caption is a bare
    // pointer: the string behind it must live until the dialog has been answered, and null means
    // that nobody wants the title.
    return [path, caption](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A dialog that is not the expected one still has to be closed, or the call that opened it
        // would not return and the test would hang.
        if (!files) {
            qWarning("not a file dialog: %s", dialog->metaObject()->className());
            dialog->close();
            return;
        }
        if (caption)
            *caption = files->windowTitle();
        // The name typed into the dialog's name box, as a user does.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The box is found by the name Qt gives it inside its own file dialog. This is why
        // initTestCase() turns the platform's dialogs off.
        if (!name) {
            qWarning("the file dialog has no name box");
            files->reject();
            return;
        }
        // The whole path is entered, so it does not matter which folder the dialog happens to
        // show.
        name->setText(QDir::toNativeSeparators(path));
        // QFileDialog::accept() checks the name as its own button would.
        static_cast<QDialog *>(files)->accept();
        // accept() is protected in QFileDialog but public in QDialog, hence the cast above; being
        // virtual, it still runs the file dialog's version. A dialog that stays visible has
        // refused the name, and rejecting it lets the waiting call return.
        if (files->isVisible()) {
            qWarning("the file dialog did not take %s: %s", qPrintable(path),
                qPrintable(files->selectedFiles().join(QLatin1Char('|'))));
            files->reject();
        }
    };
}

// Triggers a menu entry that asks for a file, answers its dialog with path and hands back the
// message boxes that came up.
QList<SeenBox> viaMenu(QAction *entry, const QString &path)
{
    // The watcher has to stand before trigger(), because that call does not return while the
    // dialog is open.
    testsupport::ModalWatcher watcher;
    watcher.onDialog = choosingFile(path);
    // Opening a plan also computes it, so the wait for the chain comes before the boxes are read;
    // a message at the end of the computation is then among them.
    entry->trigger();
    if (!settled())
        qWarning("the chain is still being computed");
    return watcher.seen;
}

// The plan of two targets sharing boards, computed.
bool twoTargetsComputed()
{
    // The order of the targets matters to the callers: "Werkzeug" is the first, which the main
    // window's page shows and which names the picture's file. Each step runs just if the one
    // before succeeded, and a message box during the computation makes the whole fail.
    return openPlanner() && addTarget(QStringLiteral("Werkzeug"), QStringLiteral("10"))
        && addTarget(QStringLiteral("Bier"), QStringLiteral("4")) && compute().isEmpty() && chain()->hasResult();
}

// Like form(), it needs a planner that has been opened.
TChainView *view()
{
    return form()->gvKette;
}

// Shows the tab "Bild" and waits until its picture is laid out.
bool pictureShown()
{
    // Both conditions are needed: right after the switch the old picture may still be there while
    // a new layout runs, and a cancelled or refused layout ends without a picture. In the latter
    // case this waits the full 20 seconds and returns false with the view's own explanation, so
    // tests that expect no picture wait on isLayingOut() alone.
    form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanBild);
    if (!QTest::qWaitFor([] { return !view()->isLayingOut() && view()->hasPicture(); }, 20000)) {
        qWarning("no picture: %s", qPrintable(view()->stateText()));
        return false;
    }
    return true;
}

// The row of good in the planner's table; -1 for none.
int rowOf(const QString &good)
{
    // The number holds for the present sorting only. Ask again after a click on the header or a
    // new computation instead of keeping it.
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->index(row, TChainModel::Ware).data().toString() == good)
            return row;
    }
    return -1;
}

// Takes text into a cell of good's row as an editor of the table does.
bool setCell(const QString &good, int column, const QString &text)
{
    // False when the good has no row or the model does not take the text. A changed figure can set
    // off a new computation, so callers go on with settled() before they read the results.
    const int row = rowOf(good);
    return row >= 0 && table()->setData(table()->index(row, column), text, Qt::EditRole);
}

// Every use of the table, "Bretter → Werkzeug: 20": the parts of column "Für" but the targets'
// and the stock's, each consumer found by its building.
QStringList usesOfTheTable()
{
    // Column "Für" names consumers by building, while the picture's arrows name them by good, so
    // this leads from one to the other. It needs each building to make just one good, as in kRows
    // and kLoopRows; with two goods the later row would replace the earlier one.
    QHash<QString, QString> goodOfBuilding;
    for (int row = 0; row < table()->rowCount(); ++row)
        goodOfBuilding.insert(table()->index(row, TChainModel::Gebaeude).data().toString(),
            table()->index(row, TChainModel::Ware).data().toString());
    QStringList uses;
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QString good = table()->index(row, TChainModel::Ware).data().toString();
        // The accessible text lists the uses parted by "; ", which splits more reliably than a
        // text laid out for the eye.
        const QString parts = table()->index(row, TChainModel::Fuer).data(Qt::AccessibleTextRole).toString();
        for (const QString &part : parts.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            if (part.startsWith(QStringLiteral("Ziel ")) || part.startsWith(QStringLiteral("aus Bestand ")))
                continue;
            // Cut at the last blank, so that a building with blanks in its name stays whole. In
            // the row of "Bretter" the part "Schmiede 20" gives the building "Schmiede" and the
            // amount "20", and becomes "Bretter → Werkzeug: 20". A building without a row shows up
            // as "?" and fails the comparison visibly.
            const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
            uses << good + QStringLiteral(" → ") + goodOfBuilding.value(part.left(blank), QStringLiteral("?"))
                    + QStringLiteral(": ") + part.mid(blank + 1);
        }
    }
    // Sorted, as arrowsOf() does too, because the table and the picture need not list the uses in
    // the same order.
    uses.sort();
    return uses;
}

// The picture's arrows in the very form usesOfTheTable() writes, so that the two lists can be
// compared directly. An hourly label such as "20 /h" loses its unit, since the table's parts carry
// none.
QStringList arrowsOf(const ChainPicture &picture)
{
    QStringList arrows;
    for (const ChainPictureArrow &arrow : picture.arrows) {
        QString amount = arrow.label;
        amount.remove(QStringLiteral(" /h"));
        arrows << arrow.from + QStringLiteral(" → ") + arrow.to + QStringLiteral(": ") + amount;
    }
    arrows.sort();
    return arrows;
}

// The box of good, or null when the picture has none. The pointer leads into picture, which must
// outlive it and stay unchanged meanwhile.
const ChainPictureBox *boxOf(const ChainPicture &picture, const QString &good)
{
    for (const ChainPictureBox &box : picture.boxes) {
        if (box.good == good)
            return &box;
    }
    return nullptr;
}

// Answers the picture's save dialog: picks filter, types name into the folder shown, and
// notes the folder and the name the dialog offered.
std::function<void(QWidget *)> savingPicture(
    const QString &folder, const QString &filter, const QString &name, QString *offeredFolder, QString *offeredName)
{
    // Everything is captured by value, the two result pointers included, so the strings they point
    // to must live until the dialog has been answered. They are filled before the dialog is
    // touched, since the later steps overwrite the folder and the name it offered.
    return [=](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // The object name tells the picture's dialog from the ones for plans, which are file
        // dialogs as well.
        if (!files || files->objectName() != QLatin1String("dlgBildSpeichern")) {
            qWarning("not the picture's dialog: %s", qPrintable(dialog->objectName()));
            dialog->close();
            return;
        }
        auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Checked before picking, so that a filter the dialog does not offer is reported by name.
        if (!edit || !files->nameFilters().contains(filter)) {
            qWarning("no name box or no filter %s", qPrintable(filter));
            files->reject();
            return;
        }
        *offeredFolder = files->directory().absolutePath();
        *offeredName = edit->text();
        // The filter picked from the dialog's list, as a user does.
        auto *filters = files->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (!filters || !pick(filters, filter)) {
            qWarning("no list of filters");
            files->reject();
            return;
        }
        // A combo box sends this signal for a user's choice, not when its entry is set by the
        // program, so it is sent here by hand for whatever listens to the choice.
        Q_EMIT filters->textActivated(filter);
        // The folder comes before the name, because a bare name is taken relative to the folder
        // the dialog shows.
        files->setDirectory(folder);
        edit->setText(name);
        // Called through QDialog, where accept() is public, just as in choosingFile().
        static_cast<QDialog *>(files)->accept();
        if (files->isVisible()) {
            qWarning("the dialog did not take %s", qPrintable(name));
            files->reject();
        }
    };
}

} // namespace

// The slots run one after another, each with a Program of its own, and a slot ending in _data
// supplies the rows for the test of the same name. The helpers above reach the windows through
// testsupport, so one program at a time may be alive. Tests that check what survives a restart
// therefore put the first run into an inner block: it is torn down at the closing brace, and just
// its settings file or plan file goes on to the second.
class TestPlaner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without this, choosingFile() and savingPicture() would find no name box, as they look for
    // widgets inside Qt's own dialog. Set once before the first test, ahead of any dialog.
    void initTestCase()
    {
        // The file dialogs are Qt's own, which the test answers, also where the platform has
        // dialogs of its own.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Runs before each test, so that a comparison with the clipboard cannot pass on text an
    // earlier test, or another program, left there.
    void init() { QGuiApplication::clipboard()->clear(); }

    // The three ways into the planner; the test takes the same way twice, for the first opening
    // and for the reopening.
    void opens_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu entry") << "menu";
        QTest::newRow("Ctrl+P") << "key";
        QTest::newRow("button on the page") << "button";
    }

    void opens()
    {
        QFETCH(QString, how);
        Program program;
        QVERIFY(start(program));
        TfrmMain *window = testsupport::mainWindow();
        // The window is made on first use, so before that there must be none.
        QVERIFY(!window->planerIfMade());
        // A QVERIFY that fails in here leaves the lambda, not the test. The checks on planner()
        // after each call stop the test in that case.
        const auto open = [&] {
            if (how == QLatin1String("menu")) {
                window->form()->mnuPlaner->trigger();
            } else if (how == QLatin1String("key")) {
                // A key press reaches the shortcut only in the active window, hence the wait.
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
            } else {
                // The button sits on the page of the chain, which has to be in front before a
                // click can land on it.
                window->form()->PageControl1->setCurrentWidget(window->form()->tbsKette);
                auto *button = testsupport::control<QPushButton>("btnKettePlaner");
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            }
        };
        open();
        TfrmPlaner *opened = planner();
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QCOMPARE(opened->objectName(), QStringLiteral("frmPlaner"));
        QCOMPARE(opened->windowTitle(), QStringLiteral("Produktionsplaner"));
        // A window of its own: no parent, resizable, with a maximise button.
        QVERIFY(!opened->parentWidget());
        QVERIFY(opened->isWindow());
        // The limits are tested instead of a resize: room to grow beyond 2000 pixels and to shrink
        // below 900 means the size is not fixed.
        QVERIFY(opened->maximumSize().width() > 2000 && opened->minimumSize().width() < 900);
        QVERIFY(opened->windowFlags() & Qt::WindowMaximizeButtonHint);
        // It shows the chain model the page shows.
        QCOMPARE(opened->sortedChain()->sourceModel(), window->chainModel());
        // Opened again: the same window, brought to the front.
        opened->close();
        // Closing hides the window and keeps the object. If it were deleted on closing, opened
        // would dangle and the comparison after the reopening would be meaningless.
        QVERIFY(!opened->isVisible());
        open();
        QCOMPARE(planner(), opened);
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(opened));
        // The main window keeps its size.
        QCOMPARE(window->form()->centralwidget->size(), QSize(826, 444));
    }

    void twoTargetsShareOneChain()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(twoTargetsComputed());
        // 20 boards for the tools and 4 for the beer, 24 together: 8 cycles of three, where
        // each target on its own would take 7 and 2.
        QCOMPARE(column(TChainModel::Ware).count(QStringLiteral("Bretter")), 1);
        // 10 tools at 2 boards and 4 beers at 1 board. Computed apart, the two targets would run
        // the sawmill 7 + 2 = 9 times; the shared row rounds up once and comes to 8.
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bedarf), QStringLiteral("24"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Zyklen), QStringLiteral("8"));
        // 8 cycles at 2 logs each. With separate chains it would be 18, so the raw material shows
        // the sharing too.
        QCOMPARE(cell(QStringLiteral("Baumstamm"), TChainModel::Bedarf), QStringLiteral("16"));
        QCOMPARE(cell(QStringLiteral("Werkzeug"), TChainModel::Bedarf), QStringLiteral("10"));
        QCOMPARE(cell(QStringLiteral("Bier"), TChainModel::Bedarf), QStringLiteral("4"));
        const QString forBoards = cell(QStringLiteral("Bretter"), TChainModel::Fuer);
        // Looks for the two uses rather than for the exact text, which leaves their order and the
        // separator open.
        QVERIFY2(forBoards.contains(QStringLiteral("Schmiede 20")) && forBoards.contains(QStringLiteral("Brauerei 4")),
            qPrintable(forBoards));
        QVERIFY(!form()->lblPlanSumme->text().isEmpty());
        // The page shows the same chain, and the first target.
        testsupport::Controls *page = testsupport::controls();
        // The sorting model hides no rows: the planner has as many as the chain.
        QCOMPARE(chain()->rowCount(), table()->rowCount());
        QCOMPARE(page->edtKetteMenge->text(), QStringLiteral("10"));
        page->PageControl1->setCurrentWidget(page->tbsKette);
        // Retried, as the page's list may follow the planner's first target with a delay.
        QTRY_COMPARE(page->cbxKetteWare->currentText(), QStringLiteral("Werkzeug"));
        QVERIFY(settled());
        // Copying gives the chain as the page copies it.
        QTest::mouseClick(form()->btnPlanKopieren, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), chain()->tabSeparated());
    }

    // The point in "2.500" groups thousands, both in reading and in showing: 2500 tools at 2
    // boards need 5000. Read as a decimal point it would be two and a half tools and a handful of
    // boards.
    void groupedFigures()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(openPlanner());
        QVERIFY(addTarget(QStringLiteral("Werkzeug"), QStringLiteral("2.500")));
        QVERIFY(compute().isEmpty());
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bedarf), QStringLiteral("5.000"));
    }

    void sortedByNumber()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(twoTargetsComputed());
        // Noted before the first click, as the order the third click has to restore.
        const QStringList chainOrder = column(TChainModel::Ware);
        // Demands 10, 4, 24, 10, 16, 8: as texts "10" would come before "4".
        clickHeader(TChainModel::Bedarf);
        QStringList demands = column(TChainModel::Bedarf);
        QCOMPARE(demands,
            (QStringList{ QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("10"),
                QStringLiteral("16"), QStringLiteral("24") }));
        // The same section again turns the order round; the two ends are enough to show it, since
        // the full ascending order was just checked.
        clickHeader(TChainModel::Bedarf);
        demands = column(TChainModel::Bedarf);
        QCOMPARE(demands.constFirst(), QStringLiteral("24"));
        QCOMPARE(demands.constLast(), QStringLiteral("4"));
        // A third click brings back the chain's own order.
        clickHeader(TChainModel::Bedarf);
        QCOMPARE(column(TChainModel::Ware), chainOrder);
        // The page's model keeps the chain's order whatever the planner shows.
        clickHeader(TChainModel::Bedarf);
        // Sorting happens in the model between the chain and the view, so the first row of the
        // chain itself must be unmoved.
        QCOMPARE(chain()->index(0, TChainModel::Ware).data().toString(), chainOrder.constFirst());
    }

    // An invalid QSize stands for the size the planner opens with; the other row resizes it.
    void everyColumnVisible_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default size") << QSize();
        QTest::newRow("maximised at 1366 x 768") << QSize(1366, 728);
    }

    void everyColumnVisible()
    {
        QFETCH(QSize, size);
        Program program;
        QVERIFY(start(program));
        QVERIFY(twoTargetsComputed());
        if (size.isValid())
            planner()->resize(size);
        // Asked in both cases, so the default size has to fit a 1366 x 768 screen as well.
        QVERIFY(planner()->width() <= 1366 && planner()->height() <= 768);
        // Retried until the table has been laid out within the window; before that its width says
        // nothing about the columns.
        QTRY_VERIFY(form()->tvPlanKette->viewport()->width() < planner()->width());
        QHeaderView *header = form()->tvPlanKette->horizontalHeader();
        const int shown = form()->tvPlanKette->viewport()->width();
        // Hiding is checked on its own because a hidden section has no width and would pass the
        // test of its position. The other check asks that the left edge is not scrolled away and
        // that position plus width stays within the viewport, so no column is cut off.
        for (int column = 0; column < table()->columnCount(); ++column) {
            QVERIFY2(!header->isSectionHidden(column), qPrintable(QString::number(column)));
            QVERIFY2(header->sectionViewportPosition(column) >= 0
                    && header->sectionViewportPosition(column) + header->sectionSize(column) <= shown,
                qPrintable(QString::number(column)));
        }
        // Columns could also be made to fit by squeezing the uses until they cannot be read, so
        // that column has a least width.
        QVERIFY(header->sectionSize(TChainModel::Fuer) >= 150);
    }

    // Saves a plan in one run and opens it in a second one without the first run's settings, so
    // whatever comes back has come from the file.
    void saveAndOpen()
    {
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("werkstatt.plan"));
        QStringList figures;
        {
            Program program;
            QVERIFY(start(program));
            QVERIFY(twoTargetsComputed());
            // Taken before saving: every cell as displayed, for comparison with the chain computed
            // again in the second run.
            figures = shownRows();
            QVERIFY(viaMenu(form()->mnuPlanSpeichern, path).isEmpty());
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(form()->sbPlaner->currentMessage().contains(QStringLiteral("gespeichert")));
        }
        // Another machine: nothing of the plan but the file.
        Program other;
        QVERIFY(start(other));
        QVERIFY(openPlanner());
        // Shows that the second run starts empty; otherwise the targets found after opening might
        // have been there before.
        QVERIFY(planner()->targets().isEmpty());
        QVERIFY(viaMenu(form()->mnuPlanOeffnen, path).isEmpty());
        // The list is compared with its order and with the quantities as the texts that were
        // typed.
        QCOMPARE(planner()->targets(),
            (QList<settings::PlanTarget>{ { QStringLiteral("Werkzeug"), QStringLiteral("10") },
                { QStringLiteral("Bier"), QStringLiteral("4") } }));
        QVERIFY(chain()->hasResult());
        QCOMPARE(shownRows(), figures);
    }

    void failedSaveIsTold()
    {
        QTemporaryDir files;
        // The folder "fehlt" is not created, so the file cannot be written.
        const QString path = files.filePath(QStringLiteral("fehlt/werkstatt.plan"));
        Program program;
        QVERIFY(start(program));
        QVERIFY(twoTargetsComputed());
        // The planner's own function is called with the path, which leaves the file dialog out of
        // it.
        const QList<SeenBox> boxes = answering([&] { QVERIFY(!planner()->savePlanFile(path)); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!form()->sbPlaner->currentMessage().contains(QStringLiteral("gespeichert")));
        // A file that was not written must not turn up in the list of files used last.
        QVERIFY(planner()->recentFiles().isEmpty());
    }

    void damagedFileRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a line of nonsense") << "nonsense";
        QTest::newRow("cut in the middle of a line") << "cut";
        QTest::newRow("a later version") << "later";
    }

    // Builds a sound plan file, damages it in one place, and opens it over a plan that is already
    // computed. The message must name the file and the line, and the plan, its figures and the
    // recent files must be as they were.
    void damagedFileRefused()
    {
        QFETCH(QString, damage);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("kaputt.plan"));
        settings::ChainPlan saved;
        saved.targets = { { QStringLiteral("Bier"), QStringLiteral("7") } };
        QByteArray text = settings::planFileText(saved);
        // The damage has to begin on a line of its own, or it would be glued to the last good line
        // and the number expected below would be wrong.
        if (!text.endsWith('\n'))
            text += '\n';
        qsizetype line = text.count('\n') + 1;
        if (damage == QLatin1String("nonsense")) {
            text += "Unsinn ohne Sinn\n";
        } else if (damage == QLatin1String("cut")) {
            // No line end follows, as in a file whose writing was cut short after the key.
            text += "Ziel=";
        } else {
            // Checked first, because replace() does nothing when it finds nothing, and the file
            // would then go in undamaged.
            QVERIFY(text.contains(", Version 1\r\n"));
            text.replace(", Version 1\r\n", ", Version 2\r\n");
            // The version stands in the first line, so that is the line the message must name.
            line = 1;
        }
        {
            // The block closes the file, and with that flushes it to disk, before the planner
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        Program program;
        QVERIFY(start(program));
        QVERIFY(twoTargetsComputed());
        // A computed plan must be in place first, as the test is about what a failed opening
        // leaves untouched.
        const QStringList figures = shownRows();
        const settings::ChainPlan before = planner()->plan();
        const QList<SeenBox> boxes = viaMenu(form()->mnuPlanOeffnen, path);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
        QVERIFY2(boxes.constFirst().text.contains(QStringLiteral("kaputt.plan")), qPrintable(boxes.constFirst().text));
        QVERIFY2(boxes.constFirst().informativeText.contains(QStringLiteral("Zeile %1").arg(line)),
            qPrintable(boxes.constFirst().informativeText));
        QCOMPARE(planner()->plan(), before);
        QCOMPARE(shownRows(), figures);
        QVERIFY(planner()->recentFiles().isEmpty());
    }

    void recentFiles()
    {
        QTemporaryDir files;
        QStringList paths;
        // Written with the platform's separators, since the paths are compared as texts with those
        // the planner lists.
        for (int i = 1; i <= 9; ++i)
            paths << QDir::toNativeSeparators(files.filePath(QStringLiteral("plan%1.plan").arg(i)));
        QByteArray config;
        {
            Program program;
            QVERIFY(start(program));
            QVERIFY(twoTargetsComputed());
            // Nine saves for a list of eight: plan9 to plan2 stay, and plan1 drops off the end.
            for (const QString &path : paths)
                QVERIFY(planner()->savePlanFile(path));
            // The latest first, eight of them.
            QStringList latest = paths;
            std::reverse(latest.begin(), latest.end());
            latest.resize(8);
            QCOMPARE(planner()->recentFiles(), latest);
            // Closing the main window closes the planner with it and writes the settings, so the
            // file is read after this and not before.
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            QVERIFY(!planner()->isVisible());
            config = readBytes(program.configPath());
            QVERIFY2(config.contains("[Planer]"), config.constData());
        }
        // This is plan8, the second entry of the list. It goes between the two runs, so the second
        // one finds it listed in the settings but missing on disk.
        QVERIFY(QFile::remove(paths.at(7)));
        Program again;
        QVERIFY(start(again, kRows, config));
        QVERIFY(openPlanner());
        QMenu *menu = form()->mnuPlanZuletzt;
        // The entries are made when the menu is about to open. The menu is not really opened here,
        // so the signal is sent by hand.
        Q_EMIT menu->aboutToShow();
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 8);
        // Compared by the end of the text, which leaves room for whatever the entry has in front
        // of the path.
        QVERIFY(entries.at(0)->text().endsWith(paths.at(8)));
        // A file that is gone is greyed.
        QVERIFY(entries.at(1)->text().endsWith(paths.at(7)));
        QVERIFY(!entries.at(1)->isEnabled());
        QVERIFY(entries.at(2)->isEnabled());
        // Opened from the list: it comes first, and its plan is computed.
        QVERIFY(answering([&] {
            // The entries run plan9, plan8, plan7, plan6, so the fourth is paths.at(5), which must
            // then lead the list. Opening it also starts the computation, hence the wait inside
            // the block that collects the boxes.
            entries.at(3)->trigger();
            QVERIFY(settled());
        }).isEmpty());
        QCOMPARE(planner()->recentFiles().constFirst(), paths.at(5));
        QVERIFY(chain()->hasResult());
        QCOMPARE(planner()->targets().size(), 2);
    }

    void placeKeptAcrossRuns_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    // Places the planner, closes the program and starts it again with the settings it wrote. For a
    // maximised window two things must come back: that it is maximised, and the place it returns
    // to when restored.
    void placeKeptAcrossRuns()
    {
        QFETCH(bool, maximised);
        const QRect placed(120, 90, 900, 560);
        QByteArray config;
        {
            Program program;
            QVERIFY(start(program));
            QVERIFY(openPlanner());
            // The window has to be on screen before it is placed, so that its first showing does
            // not override the position.
            QVERIFY(QTest::qWaitForWindowExposed(planner()));
            planner()->setGeometry(placed);
            if (maximised) {
                planner()->showMaximized();
                // Maximised once the window has left its place; under Wine the frame of a
                // maximised window need not match the screen's free area exactly.
                QTRY_VERIFY(planner()->isMaximized() && planner()->geometry() != placed);
            }
            QCOMPARE(planner()->isMaximized(), maximised);
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            QVERIFY(!planner()->isVisible());
            config = readBytes(program.configPath());
            QVERIFY2(config.contains("[Planer]\r\nGeometrie="), config.constData());
        }
        Program again;
        QVERIFY(start(again, kRows, config));
        QVERIFY(openPlanner());
        QVERIFY(QTest::qWaitForWindowExposed(planner()));
        QCOMPARE(planner()->isMaximized(), maximised);
        if (maximised)
            QTRY_VERIFY(planner()->geometry() != placed);
        // normalGeometry() is the place outside the maximised state, so the same comparison serves
        // both rows of data.
        QCOMPARE(planner()->normalGeometry(), placed);
        // Nothing changed: the file stays as it was.
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        // Compared byte by byte: opening and closing without a change must not rewrite any entry.
        QCOMPARE(readBytes(again.configPath()), config);
    }

    void tabKeptAcrossRuns_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("Bild") << true;
        QTest::newRow("Tabelle") << false;
    }

    // The tab is stored only when it differs from what is known: going to the picture and back
    // within one run leaves no entry, while a kept picture is written, and returning to the table
    // later is written too.
    void tabKeptAcrossRuns()
    {
        QFETCH(bool, picture);
        QByteArray config;
        {
            Program program;
            QVERIFY(start(program));
            QVERIFY(openPlanner());
            QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanTabelle);
            // There and back, or there.
            form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanBild);
            if (!picture)
                form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanTabelle);
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            config = readBytes(program.configPath());
        }
        // Only a change is written.
        QCOMPARE(config.contains("Ansicht=Bild\r\n"), picture);
        QVERIFY(!config.contains("Ansicht=Tabelle"));
        Program again;
        QVERIFY(start(again, kRows, config));
        QVERIFY(openPlanner());
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), picture ? form()->tabPlanBild : form()->tabPlanTabelle);
        // Back to the table: written as such.
        form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanTabelle);
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        // With "Bild" stored, the return to the table is a change and gets written. In the other
        // row the second run began on the table, so there is still nothing to write.
        QCOMPARE(readBytes(again.configPath()).contains("Ansicht=Tabelle\r\n"), picture);
    }

    // A run in which the planner was not opened must not leave a section for it in the settings.
    void unopenedPlannerLeavesTheFile()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QVERIFY(!readBytes(program.configPath()).contains("[Planer]"));
    }

    void targetsKeptAcrossRuns()
    {
        QByteArray config;
        {
            Program program;
            QVERIFY(start(program));
            QVERIFY(twoTargetsComputed());
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            config = readBytes(program.configPath());
            // The first target is stored under the entries the page reads, quantity and good, so
            // the page can restore it without the planner.
            QVERIFY2(config.contains("Zielmenge=10\r\nWare=Werkzeug\r\n"), config.constData());
        }
        Program again;
        QVERIFY(start(again, kRows, config));
        // Checked before the planner is opened: the page has its quantity back from the settings
        // alone.
        QCOMPARE(testsupport::controls()->edtKetteMenge->text(), QStringLiteral("10"));
        QVERIFY(openPlanner());
        // Every target comes back, and the planner shows their chain at once, as the page does
        // with the target it kept.
        const QList<settings::PlanTarget> both{ { QStringLiteral("Werkzeug"), QStringLiteral("10") },
            { QStringLiteral("Bier"), QStringLiteral("4") } };
        QCOMPARE(planner()->targets(), both);
        // The computation runs by itself after opening. Waiting for the result as well as for the
        // end of the work keeps a moment before the start from passing as finished.
        QTRY_VERIFY(chain()->hasResult() && !chain()->isBusy());
        // Two targets in the chain itself prove that it was computed from the planner's list and
        // not from the page's single target.
        QCOMPARE(chain()->targets().size(), 2);
    }

    void keysInTheTargets()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(openPlanner());
        // Keys go to the active window, so the test waits for that before it types.
        QVERIFY(QTest::qWaitForWindowActive(planner()));
        QVERIFY(addTarget(QStringLiteral("Werkzeug"), QStringLiteral("10")));
        QVERIFY(addTarget(QStringLiteral("Bier"), QStringLiteral("4")));
        QTableView *view = form()->tvZiele;
        view->setFocus(Qt::OtherFocusReason);
        // Enter computes while no editor is open.
        view->setCurrentIndex(view->model()->index(0, TTargetsModel::Menge));
        QVERIFY(answering([view] {
            QTest::keyClick(view, Qt::Key_Return);
            QVERIFY(settled());
        }).isEmpty());
        QVERIFY(chain()->hasResult());
        // Delete takes out the current target.
        view->setCurrentIndex(view->model()->index(0, TTargetsModel::Ware));
        // Removing the first target moves "Bier" up to row 0, which is why the page then shows a
        // quantity of 4.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(
            planner()->targets(), (QList<settings::PlanTarget>{ { QStringLiteral("Bier"), QStringLiteral("4") } }));
        // The page shows the new first target.
        testsupport::Controls *page = testsupport::controls();
        QCOMPARE(page->edtKetteMenge->text(), QStringLiteral("4"));
        // No targets: told, and nothing computed.
        view->setCurrentIndex(view->model()->index(0, TTargetsModel::Ware));
        // Takes out the last target by the button, the other way of removing besides the Delete
        // key.
        QTest::mouseClick(form()->btnZielEntfernen, Qt::LeftButton);
        const QList<SeenBox> boxes = compute();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.constFirst().title, QStringLiteral("Fehler"));
        // The chain computed earlier in this test must be gone too, so that no figures stand
        // without a target.
        QVERIFY(!chain()->hasResult());
    }

    void escapeCancels()
    {
        Program program;
        // 3000 goods in one loop keep the computation busy long enough for the key to arrive while
        // it is still running.
        QVERIFY(start(program, QByteArray(kRows) + overlappingLoops(3000)));
        QVERIFY(openPlanner());
        QVERIFY(QTest::qWaitForWindowActive(planner()));
        QVERIFY(addTarget(QStringLiteral("Gut 0"), QStringLiteral("5")));
        // Clicked directly and not through compute(), which would wait for the end and leave
        // nothing to cancel.
        QTest::mouseClick(form()->btnPlanBerechnen, Qt::LeftButton);
        QTRY_VERIFY(form()->btnPlanAbbrechen->isVisible());
        QCOMPARE(form()->lblPlanSumme->text(), QStringLiteral("Die Produktionskette wird berechnet … (Esc bricht ab)"));
        const QList<SeenBox> boxes = answering([] {
            QTest::keyClick(form()->tvZiele, Qt::Key_Escape);
            QVERIFY(settled());
        });
        QVERIFY(boxes.isEmpty());
        QVERIFY(!form()->btnPlanAbbrechen->isVisible());
        QCOMPARE(form()->lblPlanSumme->text(), QStringLiteral("Berechnung abgebrochen"));
        QCOMPARE(table()->rowCount(), 0);
        // Escape closes many dialogs; in the planner it must cancel the work and leave the window
        // open.
        QVERIFY(planner()->isVisible());
    }

    void pictureOfTwoTargetsAndALoop_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::newRow("quantity") << false;
        QTest::newRow("per hour") << true;
    }

    // Compares the picture drawn from the chain with the table, piece by piece, once with
    // quantities and once with hourly figures. The amounts are taken from the table instead of
    // being written out, so the same checks serve both modes.
    void pictureOfTwoTargetsAndALoop()
    {
        QFETCH(bool, perHour);
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(openPlanner());
        QVERIFY(addTarget(QStringLiteral("Werkzeug"), QStringLiteral("10")));
        QVERIFY(addTarget(QStringLiteral("Bier"), QStringLiteral("4")));
        if (perHour)
            QTest::mouseClick(form()->chkPlanProStunde, Qt::LeftButton);
        QVERIFY(compute().isEmpty());
        QVERIFY(chain()->hasResult());
        QCOMPARE(chain()->perHour(), perHour);
        const ChainPicture picture = chainPictureOf(*chain());

        // A box per row, in the table's order, and an arrow per use with the table's amounts.
        QStringList goods;
        for (const ChainPictureBox &box : picture.boxes)
            goods << box.good;
        QCOMPARE(goods, column(TChainModel::Ware));
        // Two targets, boards, logs, iron, water, provisions, bread and flour: each good once,
        // although water is used by both the brewery and the bakery.
        QCOMPARE(goods.size(), 9);
        QCOMPARE(arrowsOf(picture), usesOfTheTable());
        // The loop is there as arrows round it.
        const QStringList arrows = arrowsOf(picture);
        for (const QString &loop : { QStringLiteral("Wasser → Brot: "), QStringLiteral("Brot → Proviant: "),
                 QStringLiteral("Proviant → Wasser: ") })
            QVERIFY2(
                std::any_of(arrows.begin(), arrows.end(), [&](const QString &arrow) { return arrow.startsWith(loop); }),
                qPrintable(loop));
        // The unit belongs on the label in hourly mode and nowhere else. It is looked at here
        // because arrowsOf() strips it before comparing.
        const ChainPictureArrow &first = picture.arrows.constFirst();
        QCOMPARE(first.label.endsWith(QStringLiteral(" /h")), perHour);

        // Each box as its row: kind, building and count, level, the demand of a raw material.
        const ChainPictureBox *werkzeug = boxOf(picture, QStringLiteral("Werkzeug"));
        const ChainPictureBox *bretter = boxOf(picture, QStringLiteral("Bretter"));
        const ChainPictureBox *mehl = boxOf(picture, QStringLiteral("Mehl"));
        QVERIFY(werkzeug && bretter && mehl && boxOf(picture, QStringLiteral("Bier")));
        QCOMPARE(werkzeug->kind, graph::BoxKind::Target);
        QCOMPARE(boxOf(picture, QStringLiteral("Bier"))->kind, graph::BoxKind::Target);
        QCOMPARE(bretter->kind, graph::BoxKind::Produced);
        QCOMPARE(mehl->kind, graph::BoxKind::Raw);
        // The count is read from the table, as it changes between the two modes; the building and
        // its level do not.
        QCOMPARE(bretter->lines,
            (QStringList{ QStringLiteral("Sägewerk × ") + cell(QStringLiteral("Bretter"), TChainModel::Anzahl),
                QStringLiteral("Stufe 1") }));
        QCOMPARE(mehl->lines,
            QStringList{ (perHour ? QStringLiteral("Bedarf/h ") : QStringLiteral("Bedarf "))
                + cell(QStringLiteral("Mehl"), TChainModel::Bedarf) });
        // What a screen reader hears of a box: the facts of its row.
        QVERIFY2(
            bretter->description.startsWith(QStringLiteral("Bretter: Sägewerk × ")), qPrintable(bretter->description));
        for (const int column : { int(TChainModel::Bedarf), int(TChainModel::Laufzeit) })
            QVERIFY2(bretter->description.contains(cell(QStringLiteral("Bretter"), column)),
                qPrintable(bretter->description));
        QVERIFY2(werkzeug->description.contains(QStringLiteral("Ziel")), qPrintable(werkzeug->description));
        // Whole sentences are compared for quantities only, as hourly figures differ. The beer
        // takes 4 × 2 = 8 water and the bread some more, so the well runs two cycles of ten and
        // needs 2 provisions. One cycle makes 4 of them, in 5 minutes.
        if (!perHour) {
            QCOMPARE(boxOf(picture, QStringLiteral("Proviant"))->description,
                QStringLiteral("Proviant: Proviantlager × 1, Stufe 1, kein Buff, Bedarf 2, 1 Zyklus, produziert 4, "
                               "Laufzeit 5 Minuten, für Brunnen 2."));
            QCOMPARE(mehl->description, QStringLiteral("Mehl: Rohstoff, Bedarf 6, für Bäckerei 6."));
        }
        QVERIFY2(picture.description.startsWith(QStringLiteral("9 Waren, %1 Pfeile").arg(picture.arrows.size())),
            qPrintable(picture.description));

        // The view gets the picture when its tab is shown, every good a box.
        QVERIFY(view()->picture().boxes.isEmpty());
        QVERIFY(pictureShown());
        // The picture is built from the chain a second time by the view, and must equal the one
        // built above in every part.
        QCOMPARE(view()->picture(), picture);
        for (const QString &good : goods)
            QVERIFY2(!view()->boxRect(good).isEmpty(), qPrintable(good));
    }

    void marksFollowTheTable_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::newRow("critical path") << false;
        QTest::newRow("bottleneck per hour") << true;
    }

    // What is highlighted must agree in four places: the rows of the table, the boxes, the arrows
    // and the line of summary. In one case the marks are the critical path, in the other the
    // bottleneck.
    void marksFollowTheTable()
    {
        QFETCH(bool, perHour);
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        if (perHour) {
            QVERIFY(answering([] {
                QTest::mouseClick(form()->chkPlanProStunde, Qt::LeftButton);
                QVERIFY(settled());
            }).isEmpty());
        } else {
            // Provisions on hand start the loop: the chain has a finish time and a critical path.
            QVERIFY(answering([] {
                QVERIFY(setCell(QStringLiteral("Proviant"), TChainModel::Bestand, QStringLiteral("5")));
                QVERIFY(settled());
            }).isEmpty());
            QVERIFY2(chain()->summary().contains(QStringLiteral("kritischer Pfad")), qPrintable(chain()->summary()));
        }
        const ChainPicture picture = chainPictureOf(*chain());
        QStringList marked;
        // The row is looked up by good, so the comparison holds however the table is sorted.
        for (const ChainPictureBox &box : picture.boxes) {
            QCOMPARE(
                box.marked, table()->index(rowOf(box.good), TChainModel::Ware).data(TChainModel::MarkRole).toBool());
            if (box.marked)
                marked << box.good;
        }
        // Without a single mark the comparisons in the loop would pass and prove nothing.
        QVERIFY(!marked.isEmpty());
        if (perHour) {
            QCOMPARE(marked.size(), 1);
            QVERIFY2(chain()->summary().contains(QStringLiteral("Engpass: ") + marked.constFirst()),
                qPrintable(chain()->summary()));
        } else {
            // The goods the line names as the critical path, in whatever order the rows are.
            const QString summary = chain()->summary();
            // 17 is the length of "kritischer Pfad: ", so from points at the first good. The list
            // runs to the closing bracket and is split at its arrows.
            const qsizetype from = summary.indexOf(QStringLiteral("kritischer Pfad: ")) + 17;
            QStringList path = summary.mid(from, summary.indexOf(u')', from) - from).split(QStringLiteral(" → "));
            path.sort();
            marked.sort();
            QCOMPARE(marked, path);
        }
        // An arrow belongs to the marked part when both its ends do. With one bottleneck there is
        // no second marked good, so no arrow between two goods is marked.
        for (const ChainPictureArrow &arrow : picture.arrows)
            QCOMPARE(arrow.marked, marked.contains(arrow.from) && marked.contains(arrow.to));
        QVERIFY(picture.description.contains(chain()->summary()));
    }

    void refusedLoopShowsItsGoods()
    {
        // Water and bread that take more than they give back: the loop is refused, its goods
        // stay.
        Program program;
        // The update follows the inserts and lowers both yields to 1. By these rows one water
        // costs one provision, a provision costs half a bread, and half a bread costs 1.5 water:
        // more than the one it yields, so no number of cycles meets the demand.
        QVERIFY(start(program,
            QByteArray(kLoopRows)
                + "UPDATE produktionsgebaeude SET prodgut_anzahl = 1 WHERE prodgut_name IN ('Wasser', 'Brot');"));
        QVERIFY(openPlanner());
        QVERIFY(addTarget(QStringLiteral("Bier"), QStringLiteral("4")));
        const QList<SeenBox> boxes = compute();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!chain()->refusal().isEmpty());
        const ChainPicture picture = chainPictureOf(*chain());
        QCOMPARE(picture.boxes.size(), table()->rowCount());
        // The three goods of the loop at the least, so that the user can see where the trouble
        // lies.
        QVERIFY(picture.boxes.size() >= 3);
        for (const ChainPictureBox &box : picture.boxes) {
            // A refused chain has no figures, so a raw material may not claim a demand and no box
            // may be marked.
            QVERIFY2(!box.lines.join(u' ').contains(QStringLiteral("Bedarf")), qPrintable(box.lines.join(u'|')));
            QVERIFY(!box.marked);
        }
        for (const ChainPictureArrow &arrow : picture.arrows)
            QVERIFY(arrow.label.isEmpty());
        QVERIFY(picture.description.contains(chain()->refusal()));
    }

    // Changing a figure may change the texts in the boxes but must not move them, or the user
    // would lose their place in the picture.
    void figuresKeepThePlaces()
    {
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        QVERIFY(pictureShown());
        // The rectangles as first laid out, kept by good because the order of the boxes is not
        // what matters here.
        QHash<QString, QRectF> places;
        for (const ChainPictureBox &box : view()->picture().boxes)
            places.insert(box.good, view()->boxRect(box.good));
        // Two sawmills: other figures, the same goods.
        QVERIFY(answering([] {
            QVERIFY(setCell(QStringLiteral("Bretter"), TChainModel::Anzahl, QStringLiteral("2")));
            QVERIFY(settled());
        }).isEmpty());
        // Waits for the new text first. Looking at the places earlier might compare the old
        // picture with itself.
        QTRY_COMPARE(
            boxOf(view()->picture(), QStringLiteral("Bretter"))->lines.constFirst(), QStringLiteral("Sägewerk × 2"));
        QTRY_VERIFY(!view()->isLayingOut());
        QVERIFY(view()->hasPicture());
        // Exact equality is asked, so not even a small shift is allowed.
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(view()->boxRect(it.key()), it.value());
    }

    void hiddenPictureWaitsForItsTab()
    {
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        QVERIFY(pictureShown());
        form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanTabelle);
        // A change while the table is in sight leaves the picture as it was until it is shown.
        const ChainPicture before = view()->picture();
        QVERIFY(answering([] {
            QVERIFY(setCell(QStringLiteral("Bretter"), TChainModel::Anzahl, QStringLiteral("3")));
            QVERIFY(settled());
        }).isEmpty());
        QCOMPARE(view()->picture(), before);
        // Saving stays possible although the view's picture is out of date, because there is a
        // chain to draw.
        QVERIFY(form()->btnBildSpeichern->isEnabled());
        QVERIFY(pictureShown());
        // Once the tab is shown, the view must have caught up with the change to three sawmills.
        QCOMPARE(view()->picture(), chainPictureOf(*chain()));
    }

    void boxAndRowFollowEachOther()
    {
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        QVERIFY(QTest::qWaitForWindowExposed(planner()));
        // Sorted by demand, so that the table's rows are not the chain's.
        clickHeader(TChainModel::Bedarf);
        QVERIFY(pictureShown());
        // Lets events still waiting after the layout run, so that the view no longer moves while
        // the click is being aimed.
        QTest::qWait(50);
        // A click on a box chooses its good's row.
        const QRectF box = view()->boxRect(QStringLiteral("Brot"));
        QVERIFY(!box.isEmpty());
        // Scrolled into the middle first and mapped afterwards; a point mapped before the
        // scrolling would miss the box.
        view()->centerOn(box.center());
        const QPoint at = view()->mapFromScene(box.center());
        QVERIFY(view()->viewport()->rect().contains(at));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        // The current cell may be in any column, so the good is read from its neighbour in the
        // column of goods.
        QTRY_COMPARE(form()->tvPlanKette->currentIndex().siblingAtColumn(TChainModel::Ware).data().toString(),
            QStringLiteral("Brot"));
        // The whole row must be selected, not just the current cell.
        QVERIFY(form()->tvPlanKette->selectionModel()->isRowSelected(form()->tvPlanKette->currentIndex().row()));
        QCOMPARE(view()->selectedGood(), QStringLiteral("Brot"));
        // A row chosen chooses its box.
        form()->tvPlanKette->setCurrentIndex(table()->index(rowOf(QStringLiteral("Mehl")), TChainModel::Bedarf));
        // The row was found through the sorted table, so this also shows that the view gets the
        // good and not a bare row number, which would point to another good in the chain.
        QCOMPARE(view()->selectedGood(), QStringLiteral("Mehl"));
        // The picture in sight follows too.
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanBild);
    }

    // Names with and without an ending: a bare name must get the one of its filter, a complete one
    // must not get a second. The last column is how the file's content has to begin. In "\x89PNG"
    // the escape stops before the P, which is no hexadecimal digit.
    void pictureSaved_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("PNG") << "PNG-Bild (*.png)"
                             << "Kette"
                             << "Kette.png" << QByteArray("\x89PNG");
        QTest::newRow("PNG, light") << "PNG-Bild, hell zum Drucken (*.png)"
                                    << "Kette hell.png"
                                    << "Kette hell.png" << QByteArray("\x89PNG");
        QTest::newRow("PDF") << "PDF-Dokument (*.pdf)"
                             << "Übersicht"
                             << "Übersicht.pdf" << QByteArray("%PDF");
        QTest::newRow("PDF, light") << "PDF-Dokument, hell zum Drucken (*.pdf)"
                                    << "Grüße.pdf"
                                    << "Grüße.pdf" << QByteArray("%PDF");
    }

    void pictureSaved()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        QTemporaryDir files;
        // Blanks and umlauts in the folder, as in some of the file names, try the path on its way
        // to the writer.
        const QString folder = files.filePath(QStringLiteral("Bilder für Müller"));
        QVERIFY(QDir().mkpath(folder));
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        // Saved from the table's tab: the picture is laid out for it.
        QVERIFY(form()->mnuBildSpeichern->isEnabled());
        // Declared outside the blocks, as the dialog's answer writes through pointers to them and
        // they are read after the watcher is gone.
        QString offeredFolder;
        QString offeredName;
        {
            testsupport::ModalWatcher watcher;
            watcher.onDialog = savingPicture(folder, filter, typed, &offeredFolder, &offeredName);
            // Returns when the dialog is closed and the picture written, so the file can be looked
            // for right away.
            form()->mnuBildSpeichern->trigger();
            QVERIFY(watcher.seen.isEmpty());
        }
        // The offered name comes from the first target, with the ending of a PNG.
        QCOMPARE(offeredName, QStringLiteral("Werkzeug.png"));
        const QString path = QDir(folder).filePath(written);
        QVERIFY2(QFileInfo::exists(path), qPrintable(QDir(folder).entryList(QDir::Files).join(u'|')));
        // Exactly one file: neither a second under the bare name nor a temporary one may be left
        // behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QVERIFY(readBytes(path).startsWith(magic));
        // A PNG in the current style's colours or light for printing: the style of the test is
        // the dark "Carbon".
        if (magic.startsWith("\x89PNG")) {
            // The corner pixel is background. On a scale from 0 to 255 it must be above 200 for
            // the light filters, which are known by "hell" in their text, and below 100 for the
            // style's own colours.
            const QImage image(path);
            QVERIFY(!image.isNull());
            const bool light = filter.contains(QStringLiteral("hell"));
            QVERIFY2(light ? image.pixelColor(0, 0).lightness() > 200 : image.pixelColor(0, 0).lightness() < 100,
                qPrintable(image.pixelColor(0, 0).name()));
        }
        QVERIFY(form()->sbPlaner->currentMessage().contains(QStringLiteral("Bild gespeichert")));
        // The next time the dialog opens in the folder used last, from the button.
        {
            testsupport::ModalWatcher watcher;
            watcher.onDialog = savingPicture(folder, filter, QStringLiteral("zweites"), &offeredFolder, &offeredName);
            QTest::mouseClick(form()->btnBildSpeichern, Qt::LeftButton);
            QVERIFY(watcher.seen.isEmpty());
        }
        // Compared as directories and not as texts, so a different way of writing the same path
        // does no harm.
        QCOMPARE(QDir(offeredFolder), QDir(folder));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    void failedPictureSaveIsTold()
    {
        QTemporaryDir files;
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        // The missing folder makes the write fail, as in failedSaveIsTold(). Here the box must
        // also give a reason in its second text.
        const QString path = files.filePath(QStringLiteral("fehlt/kette.png"));
        const QList<SeenBox> boxes
            = answering([&] { QVERIFY(!planner()->savePictureFile(path, TfrmPlaner::pictureFilters().constFirst())); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
        QVERIFY2(boxes.constFirst().text.contains(QStringLiteral("kette.png")), qPrintable(boxes.constFirst().text));
        QVERIFY(!boxes.constFirst().informativeText.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!form()->sbPlaner->currentMessage().contains(QStringLiteral("gespeichert")));
    }

    // Both ways of saving, button and menu entry, are off until a chain has been computed, and are
    // switched on together.
    void noPictureNothingToSave()
    {
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(openPlanner());
        QVERIFY(!form()->btnBildSpeichern->isEnabled());
        QVERIFY(!form()->mnuBildSpeichern->isEnabled());
        QVERIFY(twoTargetsComputed());
        QVERIFY(form()->btnBildSpeichern->isEnabled());
        QVERIFY(form()->mnuBildSpeichern->isEnabled());
    }

    void tooLargeOffersTheTable()
    {
        Program program;
        // 320 goods in line and the raw material at its end make 321 rows, more than the view will
        // draw.
        QVERIFY(start(program, QByteArray(kLoopRows) + longLine(320)));
        QVERIFY(openPlanner());
        QVERIFY(QTest::qWaitForWindowExposed(planner()));
        QVERIFY(addTarget(QStringLiteral("Glied 0"), QStringLiteral("5")));
        QVERIFY(compute().isEmpty());
        QCOMPARE(table()->rowCount(), 321);
        // The critical path of 321 goods keeps to three lines, cut in the middle, so that the
        // chain keeps its room; the tooltip has the line whole.
        QLabel *sum = form()->lblPlanSumme;
        // The label may be shortened after the computation has ended, so the text is waited for.
        QVERIFY(QTest::qWaitFor([sum] { return sum->text().contains(QStringLiteral("Glied 0")); }));
        QVERIFY(sum->text().contains(QStringLiteral("…")));
        // Three lines of the label's own font, with 4 pixels to spare for its margins.
        QVERIFY2(sum->height() <= 3 * sum->fontMetrics().lineSpacing() + 4, qPrintable(QString::number(sum->height())));
        // "Glied 160" lies in the middle of the path, the part that is cut out of the label.
        QVERIFY(sum->toolTip().contains(QStringLiteral("Glied 160")));
        QVERIFY(form()->tvPlanKette->viewport()->height()
            > 10 * form()->tvPlanKette->verticalHeader()->defaultSectionSize());
        form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanBild);
        // pictureShown() will not do here, as it waits for a picture and there will be none.
        QVERIFY(QTest::qWaitFor([] { return !view()->isLayingOut(); }, 20000));
        QVERIFY(!view()->hasPicture());
        QVERIFY(!view()->stateText().isEmpty());
        QVERIFY(!form()->btnBildSpeichern->isEnabled());
        // Nothing to zoom.
        QVERIFY(!form()->btnBildEinpassen->isEnabled());
        QVERIFY(!form()->btnBildGroesser->isEnabled());
        // The button belongs to the view and not to the form, so it is found by its caption. The
        // "&" marks its key and is taken out before comparing; a hidden button does not count.
        QPushButton *toTable = nullptr;
        for (QPushButton *button : view()->findChildren<QPushButton *>()) {
            if (button->text().remove(u'&') == QLatin1String("Tabelle zeigen") && button->isVisible())
                toTable = button;
        }
        QVERIFY(toTable);
        QTest::mouseClick(toTable, Qt::LeftButton);
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanTabelle);
    }

    void escapeCancelsTheLayout()
    {
        Program program;
        // Small enough to be drawn, unlike the 320 of the test before, but large enough that the
        // layout does not finish at once.
        QVERIFY(start(program, QByteArray(kLoopRows) + longLine(250)));
        QVERIFY(openPlanner());
        QVERIFY(QTest::qWaitForWindowActive(planner()));
        QVERIFY(addTarget(QStringLiteral("Glied 0"), QStringLiteral("5")));
        QVERIFY(compute().isEmpty());
        form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanBild);
        // No events run between the switch of tabs and this check, so a layout that has just
        // started is still under way when Escape is pressed.
        QVERIFY(view()->isLayingOut());
        QTest::keyClick(view(), Qt::Key_Escape);
        QVERIFY(!view()->isLayingOut());
        QVERIFY(!view()->hasPicture());
        // The cancelled picture must not remain half set: a later showing has to begin from
        // nothing.
        QVERIFY(view()->picture().boxes.isEmpty());
        QVERIFY(!form()->btnPlanAbbrechen->isVisible());
        // The table stays, and the picture comes when its tab is shown again.
        QCOMPARE(table()->rowCount(), 251);
        QVERIFY(form()->btnBildSpeichern->isEnabled());
        form()->tabPlanAnsicht->setCurrentWidget(form()->tabPlanTabelle);
        // Showing the tab again starts the layout afresh, this time left to finish; leaving the
        // tab first is what makes it a new showing.
        QVERIFY(pictureShown());
        QCOMPARE(view()->picture().boxes.size(), 251);
    }

    void tabsByKeys()
    {
        Program program;
        QVERIFY(start(program, kLoopRows));
        QVERIFY(twoTargetsComputed());
        planner()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(planner()));
        form()->tvPlanKette->setFocus(Qt::OtherFocusReason);
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanTabelle);
        // Ctrl+Tab is sent to the table, where the focus is, and must still reach the tabs around
        // it.
        QTest::keyClick(form()->tvPlanKette, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanBild);
        QTest::keyClick(planner(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanTabelle);
        QTest::keyClick(planner(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(form()->tabPlanAnsicht->currentWidget(), form()->tabPlanBild);
        // The caption's key leads to the chain in the form shown.
        QTest::keyClick(planner(), Qt::Key_T, Qt::AltModifier);
        // The key of the caption has to lead to whichever form is in front, so it is tried once
        // with the picture and once with the table. Retried, as the focus may arrive a little
        // later.
        QTRY_COMPARE(QApplication::focusWidget(), form()->gvKette);
        QTest::keyClick(planner(), Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(planner(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), form()->tvPlanKette);
    }

    void labelledForScreenReaders()
    {
        Program program;
        QVERIFY(start(program));
        QVERIFY(openPlanner());
        QCOMPARE(form()->tvZiele->accessibleName(), QStringLiteral("Ziele"));
        QCOMPARE(form()->tvPlanKette->accessibleName(), QStringLiteral("Produktionskette"));
        // The buddy is the widget a label's key leads to, and a screen reader takes the label as
        // its name.
        QCOMPARE(form()->lblZiele->buddy(), form()->tvZiele);
        QCOMPARE(form()->lblPlanKette->buddy(), form()->tvPlanKette);
        // The type of the list is spelled out because the pointers are of different classes, from
        // which the compiler could not deduce a common one.
        for (QWidget *control : std::initializer_list<QWidget *>{ form()->btnZielEntfernen, form()->chkPlanProStunde,
                 form()->btnPlanBerechnen, form()->btnPlanKopieren, form()->btnPlanAbbrechen, form()->tvZiele,
                 form()->tvPlanKette, form()->tabPlanAnsicht, form()->btnBildEinpassen, form()->btnBildKleiner,
                 form()->btnBildGroesser, form()->btnBildSpeichern, form()->gvKette }) {
            QVERIFY2(!control->accessibleDescription().isEmpty(), qPrintable(control->objectName()));
            // A control that cannot be reached with Tab would be lost to users without a mouse.
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
        }
        // The picture's controls by name, the signs "−" and "+" by what they do.
        const QList<std::pair<QWidget *, QString>> names{ { form()->tabPlanAnsicht,
                                                              QStringLiteral("Ansicht der Produktionskette") },
            { form()->btnBildEinpassen, QStringLiteral("Einpassen") },
            { form()->btnBildKleiner, QStringLiteral("Verkleinern") },
            { form()->btnBildGroesser, QStringLiteral("Vergrößern") },
            { form()->btnBildSpeichern, QStringLiteral("Bild speichern unter") },
            { form()->gvKette, QStringLiteral("Bild der Produktionskette") } };
        for (const auto &[control, name] : names)
            QCOMPARE(control->accessibleName(), name);
        QCOMPARE(form()->tabPlanAnsicht->tabText(0), QStringLiteral("T&abelle"));
        QCOMPARE(form()->tabPlanAnsicht->tabText(1), QStringLiteral("B&ild"));
        QCOMPARE(form()->btnBildSpeichern->text().remove(u'&'), QStringLiteral("Bild speichern unter…"));
        QCOMPARE(form()->mnuBildSpeichern->text().remove(u'&'), QStringLiteral("Bild speichern unter…"));
        QVERIFY(form()->mnuPlan->actions().contains(form()->mnuBildSpeichern));
        // The tab order walks from the chain's tabs through the picture's buttons to the picture.
        // The tab widget takes the focus on its tabs.
        QTabBar *tabs = form()->tabPlanAnsicht->findChild<QTabBar *>();
        QVERIFY(tabs);
        // The tab widget hands its focus to the bar, so the walk below has to begin at the bar.
        QCOMPARE(form()->tabPlanAnsicht->focusProxy(), tabs);
        QWidget *walked = tabs;
        for (QWidget *next : std::initializer_list<QWidget *>{ form()->tvPlanKette, form()->btnBildEinpassen,
                 form()->btnBildKleiner, form()->btnBildGroesser, form()->btnBildSpeichern, form()->gvKette }) {
            // Past the tab bar's own scroll buttons, which take no focus by Tab.
            walked = walked->nextInFocusChain();
            // Passes over widgets that Tab would skip, the buttons inside the tab bar and the
            // children of the picture's view. The walk stops at the first other widget that takes
            // the focus, so a wrong order is reported with the widget that stood in the way.
            while (walked != next
                && (!(walked->focusPolicy() & Qt::TabFocus) || walked->parentWidget() == tabs
                    || form()->gvKette->isAncestorOf(walked)))
                walked = walked->nextInFocusChain();
            QCOMPARE(walked, next);
        }
    }
};

// Supplies main() with the application object the windows need and runs the slots of the class.
// The include below it brings in the code moc makes for this file, which a class with Q_OBJECT in
// a source file needs.
QTEST_MAIN(TestPlaner)
#include "tst_planer.moc"
