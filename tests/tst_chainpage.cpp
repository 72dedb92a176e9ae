// Page "Produktionskette" through the real window: the goods list, the input check, the
// table of a chain, choices made in the table, goods from stock, copying, failures, and
// the page in every style.

#include "fileio.h"
#include "forms/chainmodel.h"
#include "forms/pagekette.h"
#include "settings/inifile.h"
#include "settings/plan.h"
#include "styles/focusmark.h"
#include "styles/styles.h"
#include "testsupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using testsupport::answering;
using testsupport::itemsOf;
using testsupport::pick;
using testsupport::Program;
using testsupport::SeenBox;
using testsupport::typeInto;

namespace {

// Water needs provisions, provisions need bread, bread needs water and flour; bread has a
// second producer outside that loop. Rain makes exactly what it takes, juice has a
// producer that would do the same, and the press for must has no readable cycle time.
const char *const kRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Brunnen', '2:00', 'Wasser', 10, 'Proviant', 1, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (2, 'Proviantlager', '5:00', 'Proviant', 4, 'Brot', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (3, 'Bäckerei', '12:30', 'Brot', 5, 'Wasser', 3, 'Mehl', 2, 1);
INSERT INTO produktionsgebaeude VALUES (4, 'Backstube', '3:00', 'Brot', 1, 'Mehl', 1, NULL, NULL, 3);
INSERT INTO produktionsgebaeude VALUES (5, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (6, 'Zisterne', '1:00', 'Regen', 1, 'Regen', 1, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (7, 'Presse', '1:00', 'Saft', 1, 'Obst', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (8, 'Kreislauf', '1:00', 'Saft', 1, 'Saft', 1, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (9, 'Kelterei', 'bald', 'Most', 1, 'Obst', 1, NULL, NULL, 1);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
)sql";

const QString kAppTitle = QStringLiteral("Velmar-Viridizoreriruzedi");

// Goods that each need the next and one other picked at random, all in one large loop that
// takes a while to solve.
QByteArray overlappingLoops(int goods)
{
    QByteArray sql = "BEGIN;";
    quint32 random = 4711;
    for (int i = 0; i < goods; ++i) {
        random = random * 1103515245u + 12345u;
        const int other = int((random >> 8) % quint32(goods));
        sql += QStringLiteral(
            "INSERT INTO produktionsgebaeude VALUES (%1, 'Betrieb %2', '3:00', 'Gut %2', 3, 'Gut %3', "
            "1, 'Gut %4', 1, 1);")
                   .arg(100 + i)
                   .arg(i)
                   .arg((i + 1) % goods)
                   .arg(other)
                   .toUtf8();
    }
    return sql + "COMMIT;";
}
const QString kHeader
    = QStringLiteral("Ware\tLager\tBestand\tGebäude\tStufe\tBuff\twer bufft\tBuff ab\tAnzahl\tZyklen\t"
                     "Bedarf\tProduziert\tLaufzeit\tFür");
const QString kPerHourHeader = QStringLiteral("Ware\tLager\tBestand\tGebäude\tStufe\tBuff\twer bufft\tBuff ab\tAnzahl\t"
                                              "Zyklen/h\tBedarf/h\tLeistung/h\tAuslastung\tFür");
// The copy has all columns, and the durations once more, in whole minutes.
const QString kCopiedHeader = kHeader + QStringLiteral("\tLaufzeit (Minuten)");

// The copied line of a row shown as shownRows() has it, not from stock, without stock amount
// or buff of the database, with its consumers; no buff is an empty cell there.
QString copiedRow(const QString &shown, const QString &consumers, const QString &minutes)
{
    QStringList cells = shown.split(QLatin1Char('\t'));
    cells.insert(TChainModel::Lager, QString());
    cells.insert(TChainModel::Bestand, QString());
    cells.insert(TChainModel::WerBufft, QString());
    cells.insert(TChainModel::BuffAb, QString());
    if (cells.at(TChainModel::Buff) == QStringLiteral("—"))
        cells[TChainModel::Buff].clear();
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\t') + consumers + QLatin1Char('\t') + minutes;
}

testsupport::Controls *ui()
{
    return testsupport::controls();
}

// Starts the program on a database of the given rows and shows the chain page.
bool startOnChainPage(Program &program, const QByteArray &rows = kRows)
{
    if (!program.start(QByteArray(testsupport::kSchema) + rows) || !program.startupBoxes.isEmpty())
        return false;
    testsupport::mainWindow()->activateWindow();
    if (!QTest::qWaitForWindowActive(testsupport::mainWindow()))
        return false;
    QTabBar *tabs = ui()->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    return ui()->PageControl1->currentWidget() == ui()->tbsKette;
}

TChainModel *chain()
{
    return testsupport::mainWindow()->chainModel();
}

// Waits until the chain being computed is done, as a user waits for the table.
bool settled()
{
    return QTest::qWaitFor([] { return !chain()->isBusy(); }, 20000);
}

// Enters the target as a user does and presses "Berechnen"; returns the boxes that came up
// until the chain was done.
QList<SeenBox> calculate(const QString &quantity, const QString &good)
{
    typeInto(ui()->edtKetteMenge, quantity);
    if (!good.isEmpty() && !pick(ui()->cbxKetteWare, good))
        qWarning("no good %s", qPrintable(good));
    return answering([] {
        QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
        if (!settled())
            qWarning("the chain is still being computed");
    });
}

QAbstractItemModel *table()
{
    return ui()->tvKette->model();
}

QString headers()
{
    QStringList texts;
    for (int column = 0; column < table()->columnCount(); ++column)
        texts << table()->headerData(column, Qt::Horizontal).toString();
    return texts.join(QLatin1Char('\t'));
}

// The rows as the view shows them, one tab-separated line each, with the texts of the columns
// from Ware to Laufzeit; the check boxes of column Lager are looked at on their own.
QStringList shownRows()
{
    QStringList rows;
    for (int row = 0; row < table()->rowCount(); ++row) {
        QStringList cells;
        // The columns of the choices and figures; stock and buffs of the database are looked
        // at where they matter.
        for (int column = 0; column <= TChainModel::Laufzeit; ++column) {
            if (column != TChainModel::Lager && column != TChainModel::Bestand && column != TChainModel::WerBufft
                && column != TChainModel::BuffAb)
                cells << table()->index(row, column).data().toString();
        }
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

int rowOf(const QString &good)
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->index(row, TChainModel::Ware).data().toString() == good)
            return row;
    }
    return -1;
}

QString cell(const QString &good, int column)
{
    return table()->index(rowOf(good), column).data().toString();
}

// Opens the editor of a cell as a double click would and returns it.
QWidget *openEditor(const QString &good, int column)
{
    const QModelIndex index = table()->index(rowOf(good), column);
    ui()->tvKette->setCurrentIndex(index);
    ui()->tvKette->edit(index);
    return ui()->tvKette->indexWidget(index);
}

// Picks text in the pick list that edits a cell.
bool pickInTable(const QString &good, int column, const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(openEditor(good, column));
    return box && pick(box, text) && settled();
}

// The failure message a calculation brought; the table and the sum line are empty, and
// "Kopieren" copies nothing.
void expectNoResultAfter(const QList<SeenBox> &boxes, const QString &message)
{
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Velmar-Viridizoreriruzedi"));
    QCOMPARE(boxes.at(0).icon, QMessageBox::Critical);
    if (!message.isEmpty())
        QCOMPARE(boxes.at(0).text, message);
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(ui()->lblKetteSumme->text().isEmpty());
    QVERIFY(!ui()->btnKetteKopieren->isEnabled());
    QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

// The cells of the figures' columns whose text the view cannot show whole: "row column text".
QStringList cutFigures()
{
    QStringList cut;
    const QFontMetrics metrics(ui()->tvKette->font());
    QHeaderView *header = ui()->tvKette->horizontalHeader();
    // The item's text margins on either side, as the styles draw them.
    const int margins
        = 2 * (ui()->tvKette->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui()->tvKette) + 1);
    for (int row = 0; row < table()->rowCount(); ++row) {
        for (const int column : { TChainModel::Stufe, TChainModel::Anzahl, TChainModel::Zyklen, TChainModel::Bedarf,
                 TChainModel::Produziert, TChainModel::Laufzeit }) {
            const QString text = table()->index(row, column).data().toString();
            if (metrics.horizontalAdvance(text) + margins > header->sectionSize(column))
                cut << QStringLiteral("%1 %2 %3").arg(row).arg(column).arg(text);
        }
    }
    return cut;
}

// The pixels of a picture of a check box that stand out from its most frequent colour (the
// background) by 3:1: the box's edge, which should make at least a line around it.
int edgePixels(const QImage &picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    const QRgb background
        = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](const auto &a, const auto &b) {
              return a.second < b.second;
          })->first;
    int edge = 0;
    for (auto it = counts.keyValueBegin(); it != counts.keyValueEnd(); ++it) {
        if (styles::contrast(QColor::fromRgb(it->first), QColor::fromRgb(background)) >= 3.0)
            edge += it->second;
    }
    return edge;
}

// The pixels of a ticked box that differ from the empty one by 3:1: the tick.
int markPixels(const QImage &ticked, const QImage &empty)
{
    int mark = 0;
    for (int y = 0; y < ticked.height(); ++y) {
        for (int x = 0; x < ticked.width(); ++x)
            mark += styles::contrast(ticked.pixelColor(x, y), empty.pixelColor(x, y)) >= 3.0;
    }
    return mark;
}

const QStringList kWorkedExample = {
    QStringLiteral("Proviant\tProviantlager\t1\t—\t1\t6\t21\t24\t30 Minuten"),
    QStringLiteral("Brot\tBäckerei\t1\t—\t1\t3\t12\t15\t38 Minuten"),
    QStringLiteral("Wasser\tBrunnen\t1\t—\t1\t1\t9\t10\t2 Minuten"),
    QStringLiteral("Mehl\tRohstoff\t\t\t\t\t6\t\t"),
};
// Its goods need each other: provisions take bread, bread takes water, the well provisions.
// With nothing at hand, none of them can start.
const QString kWorkedExampleLine
    = QStringLiteral("Keine Fertigstellung: Proviant, Brot, Wasser brauchen einander, und keine davon kann "
                     "anfangen. Mit 1 Proviant im Bestand läuft die Kette.");

// Tables from boards, boards from logs: a chain without loops whose figures are easy to follow.
// A buff of ten minutes' duration given by oneself, of six minutes by a friend with premium.
const char *const kTableRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Tischlerei', '2:00', 'Tisch', 1, 'Bretter', 2, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (2, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO foerderungen VALUES (1, 'Kurz', NULL, 2, 6, 0, 3);
INSERT INTO foerderungen VALUES (2, 'Schlossbuff', 'Märchenschloss', 5, 60, 60, 60);
)sql";

// The buildings of the castle's magic dust as in the sample game database.
const char *const kCastleRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '4:30', 'Bretter', 2, 'Baumstamm', 2, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (2, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Goldbarren', 2, 'Edelsteine', 3, 8);
INSERT INTO produktionsgebaeude VALUES (3, 'Holzfäller', '3:00', 'Baumstamm', 3, 'Proviant', 1, NULL, NULL, 15);
INSERT INTO produktionsgebaeude VALUES (4, 'Bäckerei', '6:15', 'Brot', 4, 'Mehl', 2, 'Wasser', 1, 10);
INSERT INTO produktionsgebaeude VALUES (5, 'Schmiede', '8:00', 'Werkzeug', 1, 'Eisenbarren', 1, 'Bretter', 1, 10);
INSERT INTO produktionsgebaeude VALUES (6, 'Mühle', '5:00', 'Mehl', 1, 'Weizen', 2, '', 0, 8);
INSERT INTO produktionsgebaeude VALUES (7, 'Weizenfarm', '12:30', 'Weizen', 5, 'Wasser', 2, NULL, 0, 10);
INSERT INTO produktionsgebaeude VALUES (8, 'Brunnen', '1:45', 'Wasser', 4, 'Proviant', 1, NULL, NULL, 12);
INSERT INTO produktionsgebaeude VALUES (9, 'Große Sägemühle', '7:00', 'Bretter', 5, 'Baumstamm', 3, 'Werkzeug', 1, 6);
INSERT INTO produktionsgebaeude VALUES (11, 'Eisenhütte', '7:45', 'Eisenbarren', 1, 'Eisenerz', 2, 'Kohle', 1, 10);
INSERT INTO produktionsgebaeude VALUES (12, 'Köhlerei', '4:00', 'Kohle', 2, 'Baumstamm', 2, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (14, 'Werkzeugmacherei', '11:15', 'Werkzeug', 1, 'Eisenbarren', 1, 'Baumstamm', 2, 6);
INSERT INTO produktionsgebaeude VALUES (15, 'Eisenmine', '6:00', 'Eisenerz', 2, 'Proviant', 1, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (16, 'Proviantlager', '3:15', 'Proviant', 3, 'Brot', 1, 'Fisch', 1, 10);
INSERT INTO produktionsgebaeude VALUES (17, 'Goldschmelze', '20:00', 'Goldbarren', 1, 'Golderz', 2, 'Kohle', 2, 6);
INSERT INTO produktionsgebaeude VALUES (18, 'Fischerhütte', '2:30', 'Fisch', 3, 'Brot', 1, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (19, 'Kristallhöhle', '18:00', 'Rohkristall', 1, 'Proviant', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (20, 'Meisterschmiede', '5:30', 'Werkzeug', 2, 'Stahl', 1, 'Bretter', 1, 5);
INSERT INTO produktionsgebaeude VALUES (21, 'Goldmine', '15:00', 'Golderz', 1, 'Proviant', 2, NULL, NULL, 8);
INSERT INTO produktionsgebaeude VALUES (22, 'Edelsteinschleiferei', '25:00', 'Edelsteine', 1, 'Rohkristall', 2, 'Werkzeug', 1, 6);
INSERT INTO produktionsgebaeude VALUES (23, 'Stahlwerk', '14:00', 'Stahl', 1, 'Eisenbarren', 2, 'Kohle', 2, 8);
)sql";

// Types text into the editor of a cell and presses Enter, as a user does.
bool typeInTable(const QString &good, int column, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(openEditor(good, column));
    if (!edit)
        return false;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The editor hands its text over once the key is handled.
    return QTest::qWaitFor([edit = QPointer<QLineEdit>(edit)] { return !edit; }, 5000) && settled();
}

TPageKette *chainPage()
{
    return testsupport::mainWindow()->findChild<TPageKette *>();
}

} // namespace

class TestChainPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Choices live as long as the program does; each test starts it afresh.
    void init() { QGuiApplication::clipboard()->clear(); }

    void pageAndGoods()
    {
        Program program;
        QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows));
        QCOMPARE(ui()->PageControl1->count(), 3);
        QCOMPARE(ui()->PageControl1->tabText(2), QStringLiteral("Produktionskette"));
        // Filled when the page is first shown.
        QCOMPARE(ui()->cbxKetteWare->count(), 0);
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->tbsKette);
        QCOMPARE(itemsOf(ui()->cbxKetteWare), itemsOf(ui()->cbxWaren));
        QCOMPARE(ui()->cbxKetteWare->count(), 7);
        QCOMPARE(ui()->cbxKetteWare->currentIndex(), -1);
        QVERIFY(ui()->lblKetteSumme->text().isEmpty());
        QCOMPARE(table()->columnCount(), 14);
        QStringList headers;
        for (int column = 0; column < table()->columnCount(); ++column)
            headers << table()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers.join(QLatin1Char('\t')), kHeader);
        QCOMPARE(ui()->edtKetteMengeLabel->buddy(), ui()->edtKetteMenge);
        QCOMPARE(ui()->cbxKetteWareLabel->buddy(), ui()->cbxKetteWare);
        QCOMPARE(ui()->tvKette->accessibleName(), QStringLiteral("Produktionskette"));

        // Digits only.
        typeInto(ui()->edtKetteMenge, QStringLiteral("1a2-3"));
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("123"));
        typeInto(ui()->edtKetteMenge, QStringLiteral("2.500"));
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("2500"));
        // Nothing to copy yet.
        QVERIFY(!ui()->btnKetteKopieren->isEnabled());
        QVERIFY(!ui()->btnKetteKopieren->icon().isNull());
    }

    void inputCheck_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        QTest::newRow("empty") << QString() << QStringLiteral("Brot")
                               << QStringLiteral("Die Zielmenge muss mindestens 1 sein.")
                               << QStringLiteral("edtKetteMenge");
        QTest::newRow("0") << QStringLiteral("0") << QString()
                           << QStringLiteral("Die Zielmenge muss mindestens 1 sein.")
                           << QStringLiteral("edtKetteMenge");
        QTest::newRow("no good") << QStringLiteral("5") << QString() << QStringLiteral("Bitte eine Ware auswählen")
                                 << QStringLiteral("cbxKetteWare");
        // Too large is not too small.
        QTest::newRow("too large") << QStringLiteral("99999999999") << QStringLiteral("Brot")
                                   << QStringLiteral("Die Zielmenge darf höchstens 2147483647 sein.")
                                   << QStringLiteral("edtKetteMenge");
        QTest::newRow("one above the largest")
            << QStringLiteral("2147483648") << QStringLiteral("Brot")
            << QStringLiteral("Die Zielmenge darf höchstens 2147483647 sein.") << QStringLiteral("edtKetteMenge");
    }

    void largestQuantity()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("2147483647"), QStringLiteral("Bretter")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t429.496.730\t2.147.483.647\t2.147.483.650\t"
                                         "894784 Tage 20 Stunden 30 Minuten"),
                QStringLiteral("Baumstamm\tRohstoff\t\t\t\t\t4.294.967.300\t\t") }));
        // Every figure can be read whole; the copy has them without group dots.
        QVERIFY2(cutFigures().isEmpty(), qPrintable(cutFigures().join(QLatin1Char('|'))));
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).at(1),
            QStringLiteral("Bretter\t\t\tSägewerk\t5\t\t\t\t1\t429496730\t2147483647\t2147483650\t"
                           "894784 Tage 20 Stunden 30 Minuten\tZiel 2147483647\t1288490190"));

        // The columns are as wide as before for small figures again.
        QVERIFY(calculate(QStringLiteral("3"), QStringLiteral("Bretter")).isEmpty());
        QCOMPARE(ui()->tvKette->horizontalHeader()->sectionSize(TChainModel::Bedarf), 70);

        // A chain that comes while another page is shown fits its columns when the page is
        // shown again.
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ui()->edtKetteMenge->setText(QStringLiteral("2147483647"));
        ui()->btnKetteBerechnen->click();
        QVERIFY(settled());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bedarf), QStringLiteral("2.147.483.647"));
        QVERIFY2(cutFigures().isEmpty(), qPrintable(cutFigures().join(QLatin1Char('|'))));
    }

    // After an input error the table and its sum line no longer show the previous result, as
    // if it answered the new input.
    void inputErrorClearsResult_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        const QString tooSmall = QStringLiteral("Die Zielmenge muss mindestens 1 sein.");
        QTest::newRow("empty") << QString() << tooSmall;
        QTest::newRow("0") << QStringLiteral("0") << tooSmall;
        QTest::newRow("too large") << QStringLiteral("99999999999")
                                   << QStringLiteral("Die Zielmenge darf höchstens 2147483647 sein.");
    }

    void inputErrorClearsResult()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
        QVERIFY(!ui()->lblKetteSumme->text().isEmpty());

        const QList<SeenBox> boxes = calculate(quantity, QString());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, message);
        QCOMPARE(table()->rowCount(), 0);
        QVERIFY(ui()->lblKetteSumme->text().isEmpty());
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // The choices made in the table stay for the next calculation.
        QVERIFY(calculate(QStringLiteral("20"), QString()).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
    }

    void inputCheck()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, good);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Program program;
        QVERIFY(startOnChainPage(program));
        const QList<SeenBox> boxes = calculate(quantity, good);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Fehler"));
        QCOMPARE(boxes.at(0).icon, QMessageBox::Critical);
        QCOMPARE(boxes.at(0).text, message);
        QCOMPARE(boxes.at(0).defaultButton, QStringLiteral("OK"));
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(table()->rowCount(), 0);
    }

    // A paste is kept as it is, so that the input check answers it rather than the box
    // swallowing it silently. German thousands dots in groups of three are read as such.
    void pastedQuantity_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("demand");
        QTest::addColumn<QString>("message");
        const QString noNumber
            = QStringLiteral("Die Zielmenge muss eine ganze Zahl sein, zum Beispiel 2500 oder 2.500.");
        QTest::newRow("1.000") << QStringLiteral("1.000") << QStringLiteral("1.000") << QString();
        QTest::newRow("2.500") << QStringLiteral("2.500") << QStringLiteral("2.500") << QString();
        QTest::newRow("1.234.567") << QStringLiteral("1.234.567") << QStringLiteral("1.234.567") << QString();
        QTest::newRow("2500") << QStringLiteral("2500") << QStringLiteral("2.500") << QString();
        QTest::newRow("ab") << QStringLiteral("ab") << QString() << noNumber;
        QTest::newRow("5a") << QStringLiteral("5a") << QString() << noNumber;
        QTest::newRow("blank 7") << QStringLiteral(" 7") << QString() << noNumber;
        QTest::newRow("1.00") << QStringLiteral("1.00") << QString() << noNumber;
        QTest::newRow("1.0000") << QStringLiteral("1.0000") << QString() << noNumber;
        QTest::newRow("1..000") << QStringLiteral("1..000") << QString() << noNumber;
        QTest::newRow(".500") << QStringLiteral(".500") << QString() << noNumber;
        QTest::newRow("1000.000.000") << QStringLiteral("1000.000.000") << QString() << noNumber;
        QTest::newRow("2,5") << QStringLiteral("2,5") << QString() << noNumber;
        QTest::newRow("0.000") << QStringLiteral("0.000") << QString()
                               << QStringLiteral("Die Zielmenge muss mindestens 1 sein.");
        QTest::newRow("too large") << QStringLiteral("99.999.999.999") << QString()
                                   << QStringLiteral("Die Zielmenge darf höchstens 2147483647 sein.");
    }

    void pastedQuantity()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, demand);
        QFETCH(QString, message);
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(pick(ui()->cbxKetteWare, QStringLiteral("Bretter")));
        QGuiApplication::clipboard()->setText(pasted);
        ui()->edtKetteMenge->setFocus(Qt::OtherFocusReason);
        QTest::keySequence(ui()->edtKetteMenge, QKeySequence::Paste);
        QCOMPARE(ui()->edtKetteMenge->text(), pasted);

        const QList<SeenBox> boxes = answering([] {
            QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
            QVERIFY(settled());
        });
        if (message.isEmpty()) {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bedarf), demand);
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Fehler"));
        QCOMPARE(boxes.at(0).text, message);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui()->edtKetteMenge));
        QCOMPARE(table()->rowCount(), 0);
    }

    // Enter in the boxes of the target computes, as "Berechnen" does; the input check answers
    // it as it answers the button.
    void enterComputes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Zielmenge, Return") << QStringLiteral("edtKetteMenge") << int(Qt::Key_Return);
        QTest::newRow("Zielmenge, Enter") << QStringLiteral("edtKetteMenge") << int(Qt::Key_Enter);
        QTest::newRow("Produktionsgut, Return") << QStringLiteral("cbxKetteWare") << int(Qt::Key_Return);
        QTest::newRow("Produktionsgut, Enter") << QStringLiteral("cbxKetteWare") << int(Qt::Key_Enter);
    }

    void enterComputes()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        Program program;
        QVERIFY(startOnChainPage(program));
        auto *target = ui()->tbsKette->findChild<QWidget *>(box);
        QVERIFY(target);
        typeInto(ui()->edtKetteMenge, QStringLiteral("20"));
        QList<SeenBox> boxes = answering([&] {
            target->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(target, Qt::Key(key));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, QStringLiteral("Bitte eine Ware auswählen"));
        QVERIFY(pick(ui()->cbxKetteWare, QStringLiteral("Proviant")));
        boxes = answering([&] {
            target->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(target, Qt::Key(key));
            QVERIFY(settled());
        });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
        QCOMPARE(QApplication::focusWidget(), target);
    }

    void workedExample()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
        QCOMPARE(ui()->lblKetteSumme->text(), kWorkedExampleLine);
        // Only produced goods below the target can be taken from stock.
        QCOMPARE(table()->index(0, TChainModel::Lager).data(Qt::CheckStateRole), QVariant());
        QCOMPARE(table()->index(3, TChainModel::Lager).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    }

    // Column "Für": who takes how much of each good; the target's row names the target
    // quantity first. The tooltip and a screen reader get the whole list, also where the
    // cell shows only its start.
    void whoNeedsWhat()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(cell(QStringLiteral("Proviant"), TChainModel::Fuer), QStringLiteral("Ziel 20; Brunnen 1"));
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Fuer), QStringLiteral("Proviantlager 12"));
        QCOMPARE(cell(QStringLiteral("Wasser"), TChainModel::Fuer), QStringLiteral("Bäckerei 9"));
        QCOMPARE(cell(QStringLiteral("Mehl"), TChainModel::Fuer), QStringLiteral("Bäckerei 6"));
        QCOMPARE(table()->index(0, TChainModel::Fuer).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Bedarf 21 für:\nZiel 20\nBrunnen 1"));
    }

    // Coal for seven consumers, two of them of the same name: the cell names four, the rest
    // stand in the tooltip and in what a screen reader reads; a name that stands for two
    // consumers has its good added.
    void whoNeedsWhatInFull()
    {
        QByteArray rows;
        for (int i = 1; i <= 6; ++i) {
            rows += QStringLiteral("INSERT INTO produktionsgebaeude VALUES (%1, 'Werk %1', '1:00', 'Teil %1', 1, "
                                   "'Kohle', %1, NULL, NULL, 1);\n")
                        .arg(i)
                        .toUtf8();
        }
        rows += "INSERT INTO produktionsgebaeude VALUES (7, 'Fabrik', '1:00', 'Maschine', 1, 'Teil 1', 1, 'Kohle', 1, "
                "1);\n"
                "INSERT INTO produktionsgebaeude VALUES (8, 'Fabrik', '1:00', 'Anlage', 1, 'Maschine', 1, 'Kohle', 7, "
                "1);\n"
                "INSERT INTO produktionsgebaeude VALUES (9, 'Montage', '1:00', 'Ziel', 1, 'Anlage', 1, 'Teil 3', 1, "
                "1);\n"
                "INSERT INTO produktionsgebaeude VALUES (10, 'Halle', '1:00', 'Halle', 1, 'Ziel', 1, 'Teil 4', 1, 1);\n"
                "INSERT INTO produktionsgebaeude VALUES (11, 'Dach', '1:00', 'Dach', 1, 'Halle', 1, 'Teil 5', 1, 1);\n"
                "INSERT INTO produktionsgebaeude VALUES (12, 'Hof', '1:00', 'Hof', 1, 'Dach', 1, 'Teil 6', 1, 1);\n";
        Program program;
        QVERIFY(startOnChainPage(program, rows));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Hof")).isEmpty());
        const QString all = QStringLiteral(
            "Werk 6 12; Werk 5 10; Werk 4 8; Fabrik (Anlage) 14; Werk 3 6; Fabrik (Maschine) 2; Werk 1 2");
        QCOMPARE(cell(QStringLiteral("Kohle"), TChainModel::Fuer),
            QStringLiteral("Werk 6 12; Werk 5 10; Werk 4 8; Fabrik (Anlage) 14 und 3 weitere"));
        QCOMPARE(cell(QStringLiteral("Kohle"), TChainModel::Bedarf), QStringLiteral("54"));
        const QModelIndex coal = table()->index(rowOf(QStringLiteral("Kohle")), TChainModel::Fuer);
        QCOMPARE(coal.data(Qt::ToolTipRole).toString(),
            QStringLiteral("Bedarf 54 für:\n") + QString(all).replace(QStringLiteral("; "), QStringLiteral("\n")));
        QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(ui()->tvKette);
        QVERIFY(cells && cells->tableInterface());
        QAccessibleInterface *shown = cells->tableInterface()->cellAt(coal.row(), TChainModel::Fuer);
        QVERIFY(shown);
        QCOMPARE(shown->text(QAccessible::Name), all);
        // One consumer of the name: no good added.
        QCOMPARE(cell(QStringLiteral("Maschine"), TChainModel::Fuer), QStringLiteral("Fabrik 2"));
    }

    void copy_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Kopieren") << false;
        QTest::newRow("Ctrl+C in the table") << true;
    }

    void copy()
    {
        QFETCH(bool, byKey);
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        if (byKey) {
            ui()->tvKette->setFocus();
            QTest::keyClick(ui()->tvKette, Qt::Key_C, Qt::ControlModifier);
        } else {
            QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        }
        const QString expected = QStringList{ kCopiedHeader,
            copiedRow(kWorkedExample.at(0), QStringLiteral("Ziel 20; Brunnen 1"), QStringLiteral("30")),
            copiedRow(kWorkedExample.at(1), QStringLiteral("Proviantlager 12"), QStringLiteral("38")),
            copiedRow(kWorkedExample.at(2), QStringLiteral("Bäckerei 9"), QStringLiteral("2")),
            copiedRow(kWorkedExample.at(3), QStringLiteral("Bäckerei 6"), QString()), kWorkedExampleLine }
                                     .join(QLatin1Char('\n'))
            + QLatin1Char('\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // Durations are rounded up to the minute; the copy has them once more as whole minutes,
    // and its numbers have no group separators, so that a spreadsheet can add them up.
    void durationsRoundedUpAndCopied_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("copied");
        QTest::newRow("77.5 minutes")
            << QStringLiteral("5") << QStringLiteral("Werkzeug\tSchmiede\t1\t—\t1\t5\t5\t5\t1 Stunde 18 Minuten")
            << QStringLiteral("Alles ist nach 1 Stunde 18 Minuten fertig (kritischer Pfad: Werkzeug)")
            << QStringLiteral("Werkzeug\t\t\tSchmiede\t1\t\t\t\t1\t5\t5\t5\t1 Stunde 18 Minuten\tZiel 5\t78");
        QTest::newRow("thousands")
            << QStringLiteral("1234")
            << QStringLiteral("Werkzeug\tSchmiede\t1\t—\t1\t1.234\t1.234\t1.234\t13 Tage 6 Stunden 47 Minuten")
            << QStringLiteral("Alles ist nach 13 Tage 6 Stunden 47 Minuten fertig (kritischer Pfad: Werkzeug)")
            << QStringLiteral("Werkzeug\t\t\tSchmiede\t1\t\t\t\t1\t1234\t1234\t1234\t13 Tage 6 "
                              "Stunden 47 Minuten\tZiel 1234\t19127");
    }

    void durationsRoundedUpAndCopied()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, row);
        QFETCH(QString, summary);
        QFETCH(QString, copied);
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Schmiede', '15:30', 'Werkzeug', 1, 'Eisen', 1, NULL, NULL, "
            "1);\n"));
        QVERIFY(calculate(quantity, QStringLiteral("Werkzeug")).isEmpty());
        QCOMPARE(shownRows().at(0), row);
        QCOMPARE(ui()->lblKetteSumme->text(), summary);
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).at(1), copied);
    }

    void choicesInTheTable()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QVERIFY(
            table()->flags(table()->index(rowOf(QStringLiteral("Brot")), TChainModel::Gebaeude)) & Qt::ItemIsEditable);
        // One producer: nothing to choose.
        QVERIFY(!(table()->flags(table()->index(rowOf(QStringLiteral("Wasser")), TChainModel::Gebaeude))
            & Qt::ItemIsEditable));

        // The second baker leaves the loop; it starts at its highest level, 3.
        auto *box = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Brot"), TChainModel::Gebaeude));
        QVERIFY(box);
        QCOMPARE(itemsOf(box), (QStringList{ QStringLiteral("Bäckerei"), QStringLiteral("Backstube") }));
        QCOMPARE(box->currentText(), QStringLiteral("Bäckerei"));
        QVERIFY(pick(box, QStringLiteral("Backstube")));
        QVERIFY(settled());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Proviant\tProviantlager\t1\t—\t1\t5\t20\t20\t25 Minuten"),
                QStringLiteral("Brot\tBackstube\t3\t—\t1\t4\t10\t12\t12 Minuten"),
                QStringLiteral("Mehl\tRohstoff\t\t\t\t\t12\t\t") }));
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Alles ist nach 28 Minuten fertig (kritischer Pfad: Brot → Proviant)"));

        // Level 1: three times the cycles, and the times grow.
        QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Stufe, QStringLiteral("1")));
        QCOMPARE(shownRows().at(1), QStringLiteral("Brot\tBackstube\t1\t—\t1\t10\t10\t10\t30 Minuten"));
        QCOMPARE(cell(QStringLiteral("Mehl"), TChainModel::Bedarf), QStringLiteral("10"));
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Alles ist nach 35 Minuten fertig (kritischer Pfad: Brot → Proviant)"));

        // A buff doubles the bread, not the flour it takes.
        auto *buffs = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Brot"), TChainModel::Buff));
        QVERIFY(buffs);
        QCOMPARE(itemsOf(buffs),
            (QStringList{ QStringLiteral("—"), QStringLiteral("2-fach"), QStringLiteral("3-fach"),
                QStringLiteral("4-fach"), QStringLiteral("5-fach"), QStringLiteral("Zweifach") }));
        QVERIFY(pick(buffs, QStringLiteral("2-fach")));
        QVERIFY(settled());
        QCOMPARE(shownRows().at(1), QStringLiteral("Brot\tBackstube\t1\t2-fach\t1\t5\t10\t10\t15 Minuten"));
        QCOMPARE(cell(QStringLiteral("Mehl"), TChainModel::Bedarf), QStringLiteral("5"));

        // Two bakeries side by side: the same cycles in half the time, rounded up.
        auto *spin = qobject_cast<QSpinBox *>(openEditor(QStringLiteral("Brot"), TChainModel::Anzahl));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 999999);
        spin->setValue(2);
        QTest::keyClick(spin, Qt::Key_Return);
        QTRY_COMPARE(shownRows().at(1), QStringLiteral("Brot\tBackstube\t1\t2-fach\t2\t5\t10\t10\t9 Minuten"));
        // As many as a chain per hour may work out; the figure is grouped and shown whole.
        spin = qobject_cast<QSpinBox *>(openEditor(QStringLiteral("Brot"), TChainModel::Anzahl));
        QVERIFY(spin);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, QStringLiteral("123423"));
        QVERIFY(spin->width() >= spin->fontMetrics().horizontalAdvance(QStringLiteral("999999")));
        QVERIFY(spin->width() >= spin->sizeHint().width());
        QTest::keyClick(spin, Qt::Key_Return);
        QTRY_COMPARE(shownRows().at(1), QStringLiteral("Brot\tBackstube\t1\t2-fach\t123.423\t5\t10\t10\t3 Minuten"));
        QVERIFY2(cutFigures().isEmpty(), qPrintable(cutFigures().join(QLatin1Char('|'))));
        QVERIFY(table()->setData(table()->index(1, TChainModel::Anzahl), QStringLiteral("2"), Qt::EditRole));
        QVERIFY(settled());

        // The choices stay with the good while other targets are calculated.
        QVERIFY(calculate(QStringLiteral("3"), QStringLiteral("Bretter")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t1\t3\t5\t3 Minuten"),
                QStringLiteral("Baumstamm\tRohstoff\t\t\t\t\t10\t\t") }));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows().at(1), QStringLiteral("Brot\tBackstube\t1\t2-fach\t2\t5\t10\t10\t9 Minuten"));

        // Back to the first baker: its own highest level again.
        QVERIFY(table()->setData(table()->index(1, TChainModel::Gebaeude), QStringLiteral("Bäckerei")));
        QVERIFY(settled());
        QCOMPARE(shownRows().at(1), QStringLiteral("Brot\tBäckerei\t1\t2-fach\t2\t2\t12\t20\t13 Minuten"));
    }

    void fromStock()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        const QModelIndex brot = table()->index(rowOf(QStringLiteral("Brot")), TChainModel::Lager);
        QVERIFY(table()->flags(brot) & Qt::ItemIsUserCheckable);
        QCOMPARE(table()->headerData(TChainModel::Lager, Qt::Horizontal).toString(), QStringLiteral("Lager"));
        // Space ticks the box of the current cell.
        QTableView *view = ui()->tvKette;
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(brot);
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(settled());
        // Bread from stock: no water, no flour, and five cycles of provisions are enough.
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Proviant\tProviantlager\t1\t—\t1\t5\t20\t20\t25 Minuten"),
                QStringLiteral("Brot\taus Lager\t\t\t\t\t10\t\t") }));
        QCOMPARE(table()->index(1, TChainModel::Lager).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // The copy says which goods come from stock.
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).at(2),
            QStringLiteral("Brot\tja\talles\taus Lager\t\t\t\t\t\t\t10\t\t\tProviantlager 10\t"));

        // A screen reader finds a check box that is ticked; the target's row has none.
        QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(view);
        QVERIFY(cells && cells->tableInterface());
        QAccessibleInterface *box = cells->tableInterface()->cellAt(1, TChainModel::Lager);
        QVERIFY(box);
        QVERIFY(box->state().checkable);
        QVERIFY(box->state().checked);
        QAccessibleInterface *target = cells->tableInterface()->cellAt(0, TChainModel::Lager);
        QVERIFY(target && !target->state().checkable);

        // Space again takes the mark back; the current cell stayed on the box.
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(settled());
        QCOMPARE(shownRows(), kWorkedExample);
        QVERIFY(!cells->tableInterface()->cellAt(1, TChainModel::Lager)->state().checked);
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(settled());
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Gebaeude), QStringLiteral("aus Lager"));

        // The mark stays for the next calculation and can be taken back.
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Gebaeude), QStringLiteral("aus Lager"));
        QVERIFY(table()->setData(table()->index(1, TChainModel::Lager), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(settled());
        QCOMPARE(shownRows(), kWorkedExample);
    }

    // A change in the table keeps the rows in their places: a good ticked "aus Lager" stays
    // where it was, and the current cell stays on its good.
    void tableKeepsItsOrder()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Werkstatt', '1:00', 'Gerät', 1, 'Achse', 1, 'Rad', 1, 1);\n"
            "INSERT INTO produktionsgebaeude VALUES (2, 'Dreherei', '1:00', 'Achse', 1, 'Eisen', 1, NULL, NULL, 1);\n"
            "INSERT INTO produktionsgebaeude VALUES (3, 'Stellmacherei', '1:00', 'Rad', 1, 'Holz', 1, NULL, NULL, "
            "1);\n"));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Gerät")).isEmpty());
        const QStringList goods = { QStringLiteral("Gerät"), QStringLiteral("Achse"), QStringLiteral("Rad"),
            QStringLiteral("Eisen"), QStringLiteral("Holz") };
        const auto shownGoods = [] {
            QStringList shown;
            for (int row = 0; row < table()->rowCount(); ++row)
                shown << table()->index(row, TChainModel::Ware).data().toString();
            return shown;
        };
        QCOMPARE(shownGoods(), goods);
        QTableView *view = ui()->tvKette;
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(table()->index(rowOf(QStringLiteral("Holz")), TChainModel::Bedarf));

        // The axle from stock: no iron, and the axle keeps its row above the wheel.
        QVERIFY(table()->setData(
            table()->index(rowOf(QStringLiteral("Achse")), TChainModel::Lager), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(settled());
        QCOMPARE(shownGoods(),
            (QStringList{
                QStringLiteral("Gerät"), QStringLiteral("Achse"), QStringLiteral("Rad"), QStringLiteral("Holz") }));
        QCOMPARE(cell(QStringLiteral("Achse"), TChainModel::Gebaeude), QStringLiteral("aus Lager"));
        QCOMPARE(view->currentIndex().column(), int(TChainModel::Bedarf));
        QCOMPARE(view->currentIndex().siblingAtColumn(TChainModel::Ware).data().toString(), QStringLiteral("Holz"));

        // Taken back: the iron comes where the chain puts it, the current cell stays on its good.
        view->setCurrentIndex(table()->index(rowOf(QStringLiteral("Rad")), TChainModel::Anzahl));
        QVERIFY(table()->setData(
            table()->index(rowOf(QStringLiteral("Achse")), TChainModel::Lager), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(settled());
        QCOMPARE(shownGoods(), goods);
        QCOMPARE(view->currentIndex(), table()->index(rowOf(QStringLiteral("Rad")), TChainModel::Anzahl));

        // Another figure: the same rows, the current cell where it was.
        auto *spin = qobject_cast<QSpinBox *>(openEditor(QStringLiteral("Rad"), TChainModel::Anzahl));
        QVERIFY(spin);
        spin->setValue(2);
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(settled());
        QTRY_COMPARE(cell(QStringLiteral("Rad"), TChainModel::Anzahl), QStringLiteral("2"));
        QCOMPARE(shownGoods(), goods);
        QCOMPARE(view->currentIndex(), table()->index(rowOf(QStringLiteral("Rad")), TChainModel::Anzahl));
    }

    // The choices per good come back after a restart, from a section of the settings file of
    // its own; the file's other lines stay as they were. "Plan zurücksetzen" goes back to the
    // defaults.
    void planKeptAcrossRuns()
    {
        const QByteArray before = "; meine Einstellungen\r\n[Schema]\r\nStyle=Carbon\r\n\r\n[Produktionszeit]\r\n"
                                  "\xC3\x9C"
                                  "bernehmen=0\r\n";
        QStringList shown;
        QByteArray config;
        {
            Program program;
            QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, before));
            QTabBar *tabs = ui()->PageControl1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
            QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Gebaeude, QStringLiteral("Backstube")));
            QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Stufe, QStringLiteral("2")));
            QVERIFY(pickInTable(QStringLiteral("Proviant"), TChainModel::Buff, QStringLiteral("3-fach")));
            QVERIFY(table()->setData(table()->index(rowOf(QStringLiteral("Proviant")), TChainModel::Anzahl),
                QStringLiteral("4"), Qt::EditRole));
            QVERIFY(settled());
            QVERIFY(table()->setData(
                table()->index(rowOf(QStringLiteral("Mehl")), TChainModel::Lager), Qt::Checked, Qt::CheckStateRole));
            QVERIFY(settled());
            shown = shownRows();
            QCOMPARE(shown,
                (QStringList{ QStringLiteral("Proviant\tProviantlager\t1\t3-fach\t4\t2\t20\t24\t5 Minuten"),
                    QStringLiteral("Brot\tBackstube\t2\t—\t1\t2\t4\t4\t6 Minuten"),
                    QStringLiteral("Mehl\taus Lager\t\t\t\t\t4\t\t") }));
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            config = readBytes(program.configPath());
        }
        // What was there stays as it was; the plan comes after it.
        QVERIFY2(config.startsWith(before), config.constData());
        QVERIFY2(config.contains("[Produktionskette]\r\n"), config.constData());

        Program again;
        QVERIFY(again.start(QByteArray(testsupport::kSchema) + kRows, config));
        QVERIFY(again.startupBoxes.isEmpty());
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), shown);
        QCOMPARE(table()
                     ->index(rowOf(QStringLiteral("Mehl")), TChainModel::Lager)
                     .data(Qt::CheckStateRole)
                     .value<Qt::CheckState>(),
            Qt::Checked);

        // Back to the defaults, also in the file at the next close, after a question: "Nein"
        // keeps the plan; after "Ja" no entries are left.
        QAction *reset = ui()->mnuPlanZuruecksetzen;
        QCOMPARE(reset->text(), QStringLiteral("&Plan zurücksetzen"));
        QList<SeenBox> boxes = answering([reset] { reset->trigger(); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kAppTitle);
        QCOMPARE(boxes.at(0).icon, QMessageBox::Question);
        QCOMPARE(boxes.at(0).text,
            QStringLiteral("Alle Gebäude, Stufen, Buffs, Anzahlen und Lager-Häkchen der Produktionskette auf die "
                           "Vorgaben zurücksetzen?"));
        QCOMPARE(boxes.at(0).buttons, (QStringList{ QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
        QCOMPARE(boxes.at(0).defaultButton, QStringLiteral("&Nein"));
        QVERIFY(settled());
        QCOMPARE(shownRows(), shown);
        boxes = answering([reset] { reset->trigger(); }, QStringLiteral("&Ja"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(settled());
        QCOMPARE(shownRows(), kWorkedExample);
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        const QByteArray written = readBytes(again.configPath());
        QVERIFY(written.startsWith(before));
        QVERIFY2(!written.contains("Wahl"), written.constData());
    }

    // The target the page was left with comes back with the plan; when both quantity and good
    // are there, the page shows their chain as soon as it is first shown.
    void targetKeptAcrossRuns()
    {
        QByteArray config;
        {
            Program program;
            QVERIFY(startOnChainPage(program));
            QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            config = readBytes(program.configPath());
            QVERIFY2(config.contains("[Produktionskette]\r\nZielmenge=20\r\nWare=Proviant\r\n"), config.constData());
        }
        Program again;
        QVERIFY(again.start(QByteArray(testsupport::kSchema) + kRows, config));
        QVERIFY(again.startupBoxes.isEmpty());
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("20"));
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QVERIFY(answering([tabs] {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QVERIFY(settled());
        }).isEmpty());
        QCOMPARE(ui()->cbxKetteWare->currentText(), QStringLiteral("Proviant"));
        QCOMPARE(shownRows(), kWorkedExample);
        // Nothing changed: the file stays as it was.
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QCOMPARE(readBytes(again.configPath()), config);
        again.end();

        // A quantity pasted with thousands dots is kept as it stood and shows its chain again.
        Program grouped;
        QVERIFY(grouped.start(QByteArray(testsupport::kSchema) + kRows,
            QByteArray(config).replace("Zielmenge=20\r\n", "Zielmenge=2.000\r\n")));
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("2.000"));
        QVERIFY(answering([tabs = ui()->PageControl1->tabBar()] {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QVERIFY(settled());
        }).isEmpty());
        const QStringList shown = shownRows();
        QVERIFY(!shown.isEmpty());
        QVERIFY(calculate(QStringLiteral("2000"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shown, shownRows());
    }

    // Another instance closed meanwhile and wrote its plan; this one writes only the goods it
    // changed itself, and the other's stay.
    void anotherInstanceKeepsItsPlan()
    {
        const QByteArray start = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                                 "bernehmen=0\r\n";
        Program program;
        QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, start));
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QVERIFY(table()->setData(
            table()->index(rowOf(QStringLiteral("Proviant")), TChainModel::Anzahl), QStringLiteral("4"), Qt::EditRole));
        QVERIFY(settled());
        {
            QFile file(program.configPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(start + "[Produktionskette]\r\nWahl1=Brot;;0;2;1;0\r\n");
        }
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        const QByteArray config = readBytes(program.configPath());
        QVERIFY2(config.startsWith(start + "[Produktionskette]\r\nWahl1=Brot;;0;2;1;0\r\n"), config.constData());
        QVERIFY2(config.contains("\r\nWahl2=Proviant;;0;1;4;0\r\n"), config.constData());
    }

    // Choices the database no longer allows are told once, naming what is lost; every other
    // part of the good's choice counts, and the entry stays in the plan as it was until the
    // good is changed. Entries not of the plan's form are left out without a word.
    void lostChoicesToldAndKept()
    {
        const QByteArray entries = "Wahl1=Brot;Gibtsnicht;1;2;1;0\r\n"
                                   "Wahl2=Kuchen;Konditorei;1;2;1;1\r\n"
                                   "Wahl3=Proviant;Proviantlager;7;1;3;0\r\n"
                                   "Wahl4=Wasser;Brunnen;0;9;1;0\r\n"
                                   "Wahl5=Unsinn\r\n"
                                   "Wahl6=Mehl;;0;1;1;7\r\n";
        const QByteArray config = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                                  "bernehmen=0\r\n[Produktionskette]\r\n"
            + entries;
        Program program;
        QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, config));
        QVERIFY(program.startupBoxes.isEmpty());
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        const QList<SeenBox> boxes = calculate(QStringLiteral("20"), QStringLiteral("Proviant"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kAppTitle);
        QCOMPARE(boxes.at(0).icon, QMessageBox::NoIcon);
        QCOMPARE(boxes.at(0).text,
            QStringLiteral("Einige Wahlen des Plans gibt es in der Spieldatenbank nicht mehr:\n"
                           "'Brot': Gebäude 'Gibtsnicht'\n"
                           "'Kuchen': Gebäude 'Konditorei'\n"
                           "'Proviant': Stufe 7 von 'Proviantlager'\n"
                           "'Wasser': Buff 9-fach"));
        QCOMPARE(boxes.at(0).informativeText,
            QStringLiteral("Für sie gilt die Voreinstellung, alles andere, was für diese Waren gewählt ist, bleibt. "
                           "Der Plan behält die alte Wahl, bis Du die Ware änderst."));
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Gebaeude), QStringLiteral("Bäckerei"));
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Buff), QStringLiteral("2-fach"));
        QCOMPARE(cell(QStringLiteral("Proviant"), TChainModel::Stufe), QStringLiteral("1"));
        QCOMPARE(cell(QStringLiteral("Proviant"), TChainModel::Anzahl), QStringLiteral("3"));
        QCOMPARE(cell(QStringLiteral("Wasser"), TChainModel::Buff), QStringLiteral("—"));
        QCOMPARE(cell(QStringLiteral("Mehl"), TChainModel::Gebaeude), QStringLiteral("Rohstoff"));
        // Once is enough.
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());

        // Unchanged, the entries stay as they were.
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QVERIFY2(readBytes(program.configPath()).contains(entries), readBytes(program.configPath()).constData());
        program.end();

        // A change of the good takes what the table shows, and the lost part goes.
        QVERIFY(program.run());
        // The page shows the chain of the target kept, and tells once more in this run.
        tabs = ui()->PageControl1->tabBar();
        QCOMPARE(answering([tabs] {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QVERIFY(settled());
        }).size(),
            1);
        QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Buff, QStringLiteral("3-fach")));
        QCOMPARE(cell(QStringLiteral("Brot"), TChainModel::Gebaeude), QStringLiteral("Bäckerei"));
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QByteArray changed = entries;
        changed.replace("Wahl1=Brot;Gibtsnicht;1;2;1;0", "Wahl1=Brot;;0;3;1;0");
        QVERIFY2(readBytes(program.configPath()).contains(changed), readBytes(program.configPath()).constData());
    }

    // A plan of more goods than a player makes is cut, and the page says so when first shown.
    void planBeyondWhatAPlayerMakes()
    {
        QByteArray config = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                            "bernehmen=0\r\n[Produktionskette]\r\n";
        for (int i = 1; i <= 10003; ++i)
            config += "Wahl" + QByteArray::number(i) + "=Gut%20" + QByteArray::number(i) + ";;0;2;1;0\r\n";
        Program program;
        QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, config));
        QVERIFY(program.startupBoxes.isEmpty());
        QTabBar *tabs = ui()->PageControl1->tabBar();
        const QList<SeenBox> boxes
            = answering([tabs] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kAppTitle);
        QCOMPARE(
            boxes.at(0).text, QStringLiteral("Der gespeicherte Plan der Produktionskette hat mehr als 10.000 Waren."));
        QCOMPARE(boxes.at(0).informativeText,
            QStringLiteral("Verwendet werden die ersten 10.000. Die übrigen 3 Einträge bleiben in der "
                           "Einstellungsdatei, werden aber nicht gelesen."));
        QCOMPARE(chain()->choices().size(), 10000);
        // Said once; the entries stay in the file.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(
            answering([tabs] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); }).isEmpty());
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QCOMPARE(readBytes(program.configPath()), config);
    }

    void unreadableCycleTime()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Most")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Most\tKelterei\t1\t—\t1\t2\t2\t2\t"),
                QStringLiteral("Obst\tRohstoff\t\t\t\t\t2\t\t") }));
        QCOMPARE(table()->index(0, TChainModel::Laufzeit).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Die Produktionszeit 'bald' von 'Kelterei' ist nicht lesbar."));
        // No row with a time: no longest one either; the sum line names the building.
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Laufzeit unbekannt (ohne Kelterei: Produktionszeit nicht lesbar)"));
    }

    // A building whose cycle time cannot be read is named in the sum line for a quantity as
    // it is per hour, also where other rows have a time.
    void unreadableCycleTimeNamed_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::addColumn<QString>("summary");
        QTest::newRow("quantity") << false
                                  << QStringLiteral("Laufzeit unbekannt (ohne Kelterei: Produktionszeit nicht lesbar)");
        QTest::newRow("per hour") << true
                                  << QStringLiteral("Für 4 Bowle pro Stunde arbeiten 2 Gebäude (ohne Kelterei: "
                                                    "Produktionszeit nicht lesbar); Engpass: Bowle (Mischer, 6,6 %)");
    }

    void unreadableCycleTimeNamed()
    {
        QFETCH(bool, perHour);
        QFETCH(QString, summary);
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Mischer', '1:00', 'Bowle', 1, 'Saft', 1, 'Most', 1, "
                  "1);\n"));
        if (perHour)
            QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton);
        QVERIFY(calculate(QStringLiteral("4"), QStringLiteral("Bowle")).isEmpty());
        QCOMPARE(ui()->lblKetteSumme->text(), summary);
    }

    // A loop that uses up what it makes is refused with a message that names it; its goods
    // stand in the table with their choices and without figures, so that a buff or a good from
    // stock can be chosen there. Such a choice is kept while the loop is still refused, and
    // once it is not, the chain is shown. Nothing is copied meanwhile.
    void loopRefused_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::newRow("quantity") << false;
        QTest::newRow("per hour") << true;
    }

    void loopRefused()
    {
        QFETCH(bool, perHour);
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Seilerei', '1:00', 'Seil', 1, 'Hanf', 1, NULL, NULL, "
                  "1);\n"
                  "INSERT INTO produktionsgebaeude VALUES (21, 'Hanffeld', '2:00', 'Hanf', 1, 'Seil', 3, NULL, NULL, "
                  "1);\n"));
        if (perHour)
            QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton);
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        const QString clipboard = QStringLiteral("vorher");
        QGuiApplication::clipboard()->setText(clipboard);

        // The target alone in its loop: a buff is the way out.
        QList<SeenBox> boxes = calculate(QStringLiteral("5"), QStringLiteral("Regen"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kAppTitle);
        QCOMPARE(boxes.at(0).icon, QMessageBox::Critical);
        const QString regen
            = QStringLiteral("Die Kette Regen → Regen verbraucht mindestens so viel, wie sie herstellt.");
        QCOMPARE(boxes.at(0).text, regen);
        QCOMPARE(shownRows(),
            QStringList{ perHour ? QStringLiteral("Regen\tZisterne\t1\t—\t\t\t\t\t")
                                 : QStringLiteral("Regen\tZisterne\t1\t—\t1\t\t\t\t") });
        QCOMPARE(cell(QStringLiteral("Regen"), TChainModel::Fuer), QString());
        QCOMPARE(ui()->lblKetteSumme->text(),
            regen + QStringLiteral(" Ein Buff oder eine Ware der Kette aus Lager kann das ändern."));
        QCOMPARE(ui()->lblKetteSumme->toolTip(), ui()->lblKetteSumme->text());
        QVERIFY(!ui()->btnKetteKopieren->isEnabled());
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        // The window active again after the message, the table focused, with a current cell,
        // which the table itself would copy.
        testsupport::mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
        ui()->tvKette->setFocus();
        ui()->tvKette->setCurrentIndex(table()->index(0, 0));
        QTest::keyClick(ui()->tvKette, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        boxes = answering(
            [] { QVERIFY(pickInTable(QStringLiteral("Regen"), TChainModel::Buff, QStringLiteral("2-fach"))); });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(shownRows().at(0),
            perHour ? QStringLiteral("Regen\tZisterne\t1\t2-fach\t1\t5\t10\t120\t8,3 %")
                    : QStringLiteral("Regen\tZisterne\t1\t2-fach\t1\t5\t10\t10\t5 Minuten"));
        QVERIFY(ui()->btnKetteKopieren->isEnabled());

        // Two goods that need each other, three for one: a buff on the rope is not enough and
        // stays, the stock mark on the hemp ends the loop.
        const QString seil = QStringLiteral("Die Kette Seil → Hanf → Seil verbraucht mehr, als sie herstellt.");
        boxes = calculate(QStringLiteral("6"), QStringLiteral("Seil"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, seil);
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(cell(QStringLiteral("Seil"), TChainModel::Gebaeude), QStringLiteral("Seilerei"));
        QCOMPARE(cell(QStringLiteral("Hanf"), TChainModel::Gebaeude), QStringLiteral("Hanffeld"));
        QCOMPARE(
            table()->index(rowOf(QStringLiteral("Seil")), TChainModel::Lager).data(Qt::CheckStateRole), QVariant());
        QCOMPARE(table()
                     ->index(rowOf(QStringLiteral("Hanf")), TChainModel::Lager)
                     .data(Qt::CheckStateRole)
                     .value<Qt::CheckState>(),
            Qt::Unchecked);
        boxes = answering(
            [] { QVERIFY(pickInTable(QStringLiteral("Seil"), TChainModel::Buff, QStringLiteral("2-fach"))); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, seil);
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(cell(QStringLiteral("Seil"), TChainModel::Buff), QStringLiteral("2-fach"));
        boxes = answering([] {
            QVERIFY(table()->setData(
                table()->index(rowOf(QStringLiteral("Hanf")), TChainModel::Lager), Qt::Checked, Qt::CheckStateRole));
            QVERIFY(settled());
        });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(cell(QStringLiteral("Seil"), TChainModel::Buff), QStringLiteral("2-fach"));
        QCOMPARE(cell(QStringLiteral("Hanf"), TChainModel::Gebaeude), QStringLiteral("aus Lager"));
        QCOMPARE(cell(QStringLiteral("Hanf"), TChainModel::Bedarf), QStringLiteral("3"));
        QVERIFY(ui()->btnKetteKopieren->isEnabled());
        QVERIFY(chain()->refusal().isEmpty());
    }

    // "pro Stunde": the target quantity is a rate. Each row shows the rate its good is needed
    // at and the buildings that keep up, with their load; ticking the box computes the chain
    // shown again, and unticking it goes back. Choices in the table still count, the number
    // of buildings is no longer one.
    void perHour()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QCOMPARE(ui()->chkKetteProStunde->text(), QStringLiteral("pro St&unde"));
        QVERIFY(!ui()->chkKetteProStunde->isChecked());
        QVERIFY(calculate(QStringLiteral("200"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(headers(), kHeader);

        // Per hour 5000/97 cycles of Proviant (5 minutes each: 4.3 buildings), 2000/97 of
        // Brot (12:30 each: 4.3 too) and 600/97 of Wasser.
        const QStringList rates = { QStringLiteral("Proviant\tProviantlager\t1\t—\t5\t51,55\t206,19\t240\t85,9 %"),
            QStringLiteral("Brot\tBäckerei\t1\t—\t5\t20,62\t103,1\t120\t85,9 %"),
            QStringLiteral("Wasser\tBrunnen\t1\t—\t1\t6,19\t61,86\t300\t20,6 %"),
            QStringLiteral("Mehl\tRohstoff\t\t\t\t\t41,24\t\t") };
        answering([] { QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton); });
        QVERIFY(settled());
        QVERIFY(ui()->chkKetteProStunde->isChecked());
        QCOMPARE(headers(), kPerHourHeader);
        QCOMPARE(shownRows(), rates);
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral(
                "Für 200 Proviant pro Stunde arbeiten 11 Gebäude; Engpass: Proviant (Proviantlager, 85,9 %)"));
        QCOMPARE(cell(QStringLiteral("Proviant"), TChainModel::Fuer), QStringLiteral("Ziel 200; Brunnen 6,19"));
        QCOMPARE(table()->index(0, TChainModel::Fuer).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Bedarf 206,19 pro Stunde für:\nZiel 200\nBrunnen 6,19"));
        QVERIFY(!(table()->index(0, TChainModel::Anzahl).flags() & Qt::ItemIsEditable));
        QVERIFY(table()->index(0, TChainModel::Stufe).flags() & Qt::ItemIsEditable);

        // The copy: plain numbers, the load without its sign, no minutes.
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        const QString copied
            = QStringList{ QStringLiteral("Ware\tLager\tBestand\tGebäude\tStufe\tBuff\twer bufft\tBuff ab\tAnzahl\t"
                                          "Zyklen/h\tBedarf/h\tLeistung/h\tAuslastung (%)\tFür"),
                  QStringLiteral(
                      "Proviant\t\t\tProviantlager\t1\t\t\t\t5\t51,55\t206,19\t240\t85,9\tZiel 200; Brunnen 6,19"),
                  QStringLiteral("Brot\t\t\tBäckerei\t1\t\t\t\t5\t20,62\t103,1\t120\t85,9\tProviantlager 103,1"),
                  QStringLiteral("Wasser\t\t\tBrunnen\t1\t\t\t\t1\t6,19\t61,86\t300\t20,6\tBäckerei 61,86"),
                  QStringLiteral("Mehl\t\t\tRohstoff\t\t\t\t\t\t\t41,24\t\t\tBäckerei 41,24"),
                  QStringLiteral(
                      "Für 200 Proviant pro Stunde arbeiten 11 Gebäude; Engpass: Proviant (Proviantlager, 85,9 %)") }
                  .join(QLatin1Char('\n'))
            + QLatin1Char('\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);

        // Backstube for the bread: 3 a cycle of 3 minutes at level 3, from flour alone.
        QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Gebaeude, QStringLiteral("Backstube")));
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Proviant\tProviantlager\t1\t—\t5\t50\t200\t240\t83,3 %"),
                QStringLiteral("Brot\tBackstube\t3\t—\t2\t33,34\t100\t120\t83,3 %"),
                QStringLiteral("Mehl\tRohstoff\t\t\t\t\t100\t\t") }));
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral(
                "Für 200 Proviant pro Stunde arbeiten 7 Gebäude; Engpass: Proviant (Proviantlager, 83,3 %)"));

        answering([] { QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton); });
        QVERIFY(settled());
        QCOMPARE(headers(), kHeader);
        QCOMPARE(
            shownRows().at(0), QStringLiteral("Proviant\tProviantlager\t1\t—\t1\t50\t200\t200\t4 Stunden 10 Minuten"));
    }

    // Per hour a building without a readable cycle time is not counted; the sum line says so.
    // (A loop that uses up what it makes is refused as for a quantity: loopRefused.)
    void perHourFailuresAndGaps()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton);
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Most")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{
                QStringLiteral("Most\tKelterei\t1\t—\t\t2\t2\t\t"), QStringLiteral("Obst\tRohstoff\t\t\t\t\t2\t\t") }));
        QCOMPARE(table()->index(0, TChainModel::Laufzeit).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Die Produktionszeit 'bald' von 'Kelterei' ist nicht lesbar."));
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Für 2 Most pro Stunde arbeiten 0 Gebäude (ohne Kelterei: Produktionszeit nicht lesbar)"));
    }

    // Per hour each consumer's part of a good is rounded so that the parts add up to the rate
    // shown: two thirds of water an hour, a third for each of two kitchens, are 0,67 in all,
    // not 0,34 twice. Large rates are grouped with dots and shown whole.
    void perHourPartsAddUp_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("demand");
        QTest::addColumn<QString>("parts");
        QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("0,67")
                           << QStringLiteral("Suppenküche 0,34; Teeküche 0,33");
        QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("1,34")
                           << QStringLiteral("Suppenküche 0,67; Teeküche 0,67");
        QTest::newRow("100000") << QStringLiteral("100000") << QStringLiteral("66.666,67")
                                << QStringLiteral("Suppenküche 33.333,34; Teeküche 33.333,33");
    }

    void perHourPartsAddUp()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, demand);
        QFETCH(QString, parts);
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Gasthaus', '1:00', 'Menü', 1, 'Suppe', 1, 'Tee', 1, 1);\n"
            "INSERT INTO produktionsgebaeude VALUES (2, 'Suppenküche', '1:00', 'Suppe', 3, 'Wasser', 1, NULL, NULL, "
            "1);\n"
            "INSERT INTO produktionsgebaeude VALUES (3, 'Teeküche', '1:00', 'Tee', 3, 'Wasser', 1, NULL, NULL, 1);\n"));
        QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton);
        QVERIFY(calculate(quantity, QStringLiteral("Menü")).isEmpty());
        QCOMPARE(cell(QStringLiteral("Wasser"), TChainModel::Bedarf), demand);
        QCOMPARE(cell(QStringLiteral("Wasser"), TChainModel::Fuer), parts);
        QCOMPARE(table()->index(rowOf(QStringLiteral("Wasser")), TChainModel::Fuer).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Bedarf %1 pro Stunde für:\n%2")
                .arg(demand, QString(parts).replace(QStringLiteral("; "), QStringLiteral("\n"))));
        QVERIFY2(cutFigures().isEmpty(), qPrintable(cutFigures().join(QLatin1Char('|'))));
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        const QString water = *std::find_if(copied.cbegin(), copied.cend(),
            [](const QString &line) { return line.startsWith(QStringLiteral("Wasser\t")); });
        QCOMPARE(water.section(QLatin1Char('\t'), TChainModel::Bedarf, TChainModel::Bedarf),
            QString(demand).remove(QLatin1Char('.')));
        QCOMPARE(water.section(QLatin1Char('\t'), TChainModel::Fuer), QString(parts).remove(QLatin1Char('.')));
    }

    // The mode is part of the plan: kept across runs in the plan's section, written only
    // when it changed.
    void perHourKeptAcrossRuns()
    {
        const QByteArray before = "[Schema]\r\nStyle=Carbon\r\n";
        QByteArray config;
        {
            Program program;
            QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, before));
            QVERIFY(!ui()->chkKetteProStunde->isChecked());
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            QVERIFY2(
                !readBytes(program.configPath()).contains("ProStunde"), readBytes(program.configPath()).constData());
        }
        {
            Program program;
            QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows, before));
            ui()->chkKetteProStunde->setChecked(true);
            QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
            config = readBytes(program.configPath());
            QVERIFY2(config.startsWith(before), config.constData());
            QVERIFY2(config.contains("[Produktionskette]\r\nProStunde=1\r\n"), config.constData());
        }
        Program restarted;
        QVERIFY(restarted.start(QByteArray(testsupport::kSchema) + kRows, config));
        QVERIFY(ui()->chkKetteProStunde->isChecked());
        QTabBar *tabs = ui()->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(headers(), kPerHourHeader);
        QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton);
        QVERIFY(settled());
        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QVERIFY(readBytes(restarted.configPath()).contains("ProStunde=0\r\n"));
    }

    void failingChoiceIsUndone()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("3"), QStringLiteral("Saft")).isEmpty());
        const QStringList before = shownRows();
        QCOMPARE(before.at(0), QStringLiteral("Saft\tPresse\t1\t—\t1\t3\t3\t3\t3 Minuten"));
        QList<SeenBox> boxes = answering(
            [] { QVERIFY(pickInTable(QStringLiteral("Saft"), TChainModel::Gebaeude, QStringLiteral("Kreislauf"))); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text,
            QStringLiteral("Die Kette Saft → Saft verbraucht mindestens so viel, wie sie herstellt."));
        QCOMPARE(shownRows(), before);
        // The failed choice was not kept.
        QVERIFY(calculate(QStringLiteral("3"), QStringLiteral("Saft")).isEmpty());
        QCOMPARE(shownRows(), before);
    }

    // The rows stay on screen while a cell is being edited, in every style.
    void rowsShowWhileEditing_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &style : styles::registeredStyleNames())
            QTest::newRow(qPrintable(style)) << style;
    }

    void rowsShowWhileEditing()
    {
        QFETCH(QString, style);
        Program program;
        QVERIFY(startOnChainPage(program));
        testsupport::mainWindow()->ActivateStyle(testsupport::mainWindow(), style);
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QTableView *view = ui()->tvKette;
        const int edited = rowOf(QStringLiteral("Brot"));
        const QModelIndex level = table()->index(edited, TChainModel::Stufe);
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(level);
        const QImage before = view->viewport()->grab().toImage();

        // F2 opens the editor, as a double click does.
        QTest::keyClick(view, Qt::Key_F2);
        QWidget *editor = view->indexWidget(level);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == editor);
        const QImage editing = view->viewport()->grab().toImage();

        for (int row = 0; row < table()->rowCount(); ++row) {
            if (row == edited)
                continue;
            const QRect rect = view->visualRect(table()->index(row, 0))
                                   .united(view->visualRect(table()->index(row, TChainModel::ColumnCount - 1)));
            const QImage shown = editing.copy(rect);
            const QString what = QStringLiteral("%1, row %2").arg(style).arg(row);
            // The row's text is there (an empty row has only its background and grid lines;
            // letters bring a colour of their own, antialiased ones many shades, though Windows
            // draws the small system font of its own style without any), and it is what the row
            // showed before the edit.
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    colours.insert(shown.pixel(x, y));
            }
            QVERIFY2(colours.size() >= 3, qPrintable(what));
            QVERIFY2(shown == before.copy(rect), qPrintable(what));
        }
    }

    // Values a hand-edited database may hold where the chain reads a whole number.
    void faultyValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QByteArray("'zwei'") << QStringLiteral("'zwei'");
        QTest::newRow("NULL") << QByteArray("NULL") << QStringLiteral("NULL");
        QTest::newRow("fraction") << QByteArray("2.5") << QStringLiteral("'2,5'");
        QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << QStringLiteral("'2147483648'");
        QTest::newRow("2^63-1") << QByteArray("9223372036854775807") << QStringLiteral("'9223372036854775807'");
    }

    void faultyValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Schmiede', '8:00', 'Werkzeug', 1, 'Eisen', " + value
                + ", NULL, NULL, 1);"));
        const QList<SeenBox> boxes = calculate(QStringLiteral("3"), QStringLiteral("Werkzeug"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kAppTitle);
        QCOMPARE(boxes.at(0).icon, QMessageBox::Critical);
        QCOMPARE(boxes.at(0).text,
            QStringLiteral("Ungültiger Wert in der Datenbank: zutat1_anzahl = %1 (Produktionsgebäude 'Schmiede')")
                .arg(shown));
        QCOMPARE(table()->rowCount(), 0);
        QVERIFY(ui()->lblKetteSumme->text().isEmpty());
    }

    void faultyProducerLeftOut()
    {
        // The faulty mill comes first; the windmill makes the flour.
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Mühle', '4:00', 'Mehl', 1, 'Korn', 'zwei', NULL, "
                  "NULL, 1);"
                  "INSERT INTO produktionsgebaeude VALUES (21, 'Windmühle', '6:00', 'Mehl', 2, 'Korn', 3, NULL, NULL, "
                  "1);"));
        QVERIFY(calculate(QStringLiteral("4"), QStringLiteral("Mehl")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Mehl\tWindmühle\t1\t—\t1\t2\t4\t4\t12 Minuten"),
                QStringLiteral("Korn\tRohstoff\t\t\t\t\t6\t\t") }));
        // One producer left: nothing to choose.
        QVERIFY(!(table()->flags(table()->index(0, TChainModel::Gebaeude)) & Qt::ItemIsEditable));
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Alles ist nach 12 Minuten fertig (kritischer Pfad: Mehl) · Wegen ungültiger Werte nicht "
                           "berücksichtigt: "
                           "'Mühle'"));
        QCOMPARE(ui()->lblKetteSumme->toolTip(),
            QStringLiteral("Ungültiger Wert in der Datenbank: zutat1_anzahl = 'zwei' (Produktionsgebäude 'Mühle')"));
        // The line still fits.
        QVERIFY(ui()->lblKetteSumme->sizeHint().width() <= ui()->lblKetteSumme->width());
    }

    void producersWithTheSameName()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Mühle', '4:00', 'Mehl', 1, 'Korn', 1, NULL, NULL, 1);"
                  "INSERT INTO produktionsgebaeude VALUES (21, 'Mühle', '4:00', 'Mehl', 4, 'Korn', 1, NULL, NULL, "
                  "1);"));
        QVERIFY(calculate(QStringLiteral("8"), QStringLiteral("Mehl")).isEmpty());
        QCOMPARE(shownRows().at(0), QStringLiteral("Mehl\tMühle\t1\t—\t1\t8\t8\t8\t32 Minuten"));
        auto *box = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Mehl"), TChainModel::Gebaeude));
        QVERIFY(box);
        QCOMPARE(itemsOf(box), (QStringList{ QStringLiteral("Mühle"), QStringLiteral("Mühle (2)") }));
        QVERIFY(pick(box, QStringLiteral("Mühle (2)")));
        QVERIFY(settled());
        // The second mill makes four a cycle.
        QCOMPARE(shownRows().at(0), QStringLiteral("Mehl\tMühle (2)\t1\t—\t1\t2\t8\t8\t8 Minuten"));
        QCOMPARE(
            ui()->lblKetteSumme->text(), QStringLiteral("Alles ist nach 8 Minuten fertig (kritischer Pfad: Mehl)"));
    }

    void levelsOfferedWhenEditing()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            QByteArray(kRows)
                + "INSERT INTO produktionsgebaeude VALUES (20, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Gold', "
                  "1, NULL, NULL, 8);"));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Zauberstaub")).isEmpty());
        auto *levels = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Zauberstaub"), TChainModel::Stufe));
        QVERIFY(levels);
        QCOMPARE(itemsOf(levels),
            (QStringList{ QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8") }));
        QCOMPARE(levels->currentText(), QStringLiteral("8"));
        QVERIFY(pick(levels, QStringLiteral("5")));
        QVERIFY(settled());
        QCOMPARE(cell(QStringLiteral("Zauberstaub"), TChainModel::Stufe), QStringLiteral("5"));
        // A level outside the building's is refused.
        QVERIFY(!table()->setData(table()->index(0, TChainModel::Stufe), QStringLiteral("4")));
    }

    // A chain that takes its time: the page says that it is being computed, the window goes on
    // answering, and Escape or "Abbrechen" ends the computation.
    void longComputationCancelled_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Escape") << true;
        QTest::newRow("Abbrechen") << false;
    }

    void longComputationCancelled()
    {
        QFETCH(bool, byKey);
        Program program;
        QVERIFY(startOnChainPage(program, QByteArray(kRows) + overlappingLoops(3000)));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QVERIFY(!ui()->btnKetteAbbrechen->isVisible());

        typeInto(ui()->edtKetteMenge, QStringLiteral("5"));
        QVERIFY(pick(ui()->cbxKetteWare, QStringLiteral("Gut 0")));
        QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
        QTRY_VERIFY(ui()->btnKetteAbbrechen->isVisible());
        QCOMPARE(ui()->lblKetteSumme->text(), QStringLiteral("Die Produktionskette wird berechnet … (Esc bricht ab)"));
        QVERIFY(chain()->isBusy());
        QCOMPARE(table()->rowCount(), 0);
        // The window answers meanwhile: the quantity can be typed.
        typeInto(ui()->edtKetteMenge, QStringLiteral("7"));
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("7"));

        const QList<SeenBox> boxes = answering([byKey] {
            if (byKey)
                QTest::keyClick(ui()->edtKetteMenge, Qt::Key_Escape);
            else
                QTest::mouseClick(ui()->btnKetteAbbrechen, Qt::LeftButton);
            QVERIFY(settled());
        });
        QVERIFY(boxes.isEmpty());
        QVERIFY(!ui()->btnKetteAbbrechen->isVisible());
        QCOMPARE(ui()->lblKetteSumme->text(), QStringLiteral("Berechnung abgebrochen"));
        QCOMPARE(table()->rowCount(), 0);

        // Escape with nothing running does nothing on the page.
        QTest::keyClick(ui()->edtKetteMenge, Qt::Key_Escape);
        QVERIFY(testsupport::mainWindow()->isVisible());
    }

    void newComputationSupersedesRunning()
    {
        Program program;
        QVERIFY(startOnChainPage(program, QByteArray(kRows) + overlappingLoops(3000)));
        typeInto(ui()->edtKetteMenge, QStringLiteral("5"));
        QVERIFY(pick(ui()->cbxKetteWare, QStringLiteral("Gut 0")));
        QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
        QTRY_VERIFY(ui()->btnKetteAbbrechen->isVisible());
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
        QCOMPARE(ui()->lblKetteSumme->text(), kWorkedExampleLine);
        QVERIFY(!ui()->btnKetteAbbrechen->isVisible());
    }

    // The window is closed while a long chain is still being computed: the program ends
    // without a failure message and without waiting for the chain, and the settings file gets
    // the target and the plan the page showed, the choice made before included.
    void closedWhileComputing()
    {
        const QByteArray before = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                                  "bernehmen=0\r\n";
        Program program;
        QVERIFY(program.start(QByteArray(testsupport::kSchema) + kRows + overlappingLoops(3000), before));
        QVERIFY(program.startupBoxes.isEmpty());
        auto *tabs = testsupport::control<QTabWidget>("PageControl1");
        QVERIFY(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QVERIFY(pickInTable(QStringLiteral("Brot"), TChainModel::Gebaeude, QStringLiteral("Backstube")));

        typeInto(testsupport::control<QLineEdit>("edtKetteMenge"), QStringLiteral("5"));
        QVERIFY(pick(testsupport::control<QComboBox>("cbxKetteWare"), QStringLiteral("Gut 0")));
        QTest::mouseClick(testsupport::control<QPushButton>("btnKetteBerechnen"), Qt::LeftButton);
        QTRY_VERIFY(testsupport::control<QPushButton>("btnKetteAbbrechen")->isVisible());
        QVERIFY(chain()->isBusy());

        QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
        QVERIFY(!testsupport::mainWindow()->isVisible());
        const QByteArray written = readBytes(program.configPath());
        program.end();
        QVERIFY(!testsupport::mainWindow());

        QVERIFY2(written.startsWith(before), written.constData());
        const settings::PlanReading reading = settings::readPlan(settings::IniFile::read(program.configPath()));
        QCOMPARE(reading.entriesLeftOut, 0);
        const QList<settings::PlanTarget> target{ { QStringLiteral("Gut 0"), QStringLiteral("5") } };
        QCOMPARE(reading.plan.targets, target);
        QVERIFY(!reading.plan.perHour);
        QVERIFY(reading.plan.stock.isEmpty());
        QCOMPARE(reading.plan.choices.keys(), QList<QString>{ QStringLiteral("Brot") });
        QCOMPARE(reading.plan.choices.value(QStringLiteral("Brot")).building, QStringLiteral("Backstube"));
        // The chain's own connection is gone with it: nothing is left beside the database.
        QCOMPARE(QDir(program.dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{ QStringLiteral("fennrath.db3"), QStringLiteral("velmarrozedide.cfg") }));
    }

    // After a chain was shown, the database goes wrong before the next calculation.
    void failedReadClearsTheTable_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // %1: the database's path
        QTest::newRow("locked") << QStringLiteral("locked")
                                << QStringLiteral("Die Spieldatenbank %1 ist von einem anderen Programm gesperrt.");
        QTest::newRow("emptied") << QStringLiteral("emptied")
                                 << QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'produktionsgebaeude'.");
        QTest::newRow("garbage") << QStringLiteral("garbage")
                                 << QStringLiteral("Die Datei %1 ist keine SQLite-Datenbank.");
    }

    void failedReadClearsTheTable()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);

        const QString path = program.databasePath();
        sqlite3 *other = nullptr;
        const auto release = qScopeGuard([&] { sqlite3_close_v2(other); });
        if (fault == QLatin1String("locked")) {
            QCOMPARE(
                sqlite3_open_v2(testsupport::sqliteFileName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (fault == QLatin1String("garbage"))
                file.write(QByteArray("Sägewerk;3:00;Bretter;1\r\n").repeated(200));
        }
        expectNoResultAfter(calculate(QStringLiteral("21"), QString()), message.arg(QDir::toNativeSeparators(path)));
    }

    // The buildings are read beside the window: while another program holds the database
    // locked, the chain waits for it and the window goes on answering; once the lock is gone,
    // the chain comes as usual.
    void databaseReadBesideTheWindow()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        typeInto(ui()->edtKetteMenge, QStringLiteral("20"));
        QVERIFY(pick(ui()->cbxKetteWare, QStringLiteral("Proviant")));

        sqlite3 *other = nullptr;
        const auto release = qScopeGuard([&] { sqlite3_close_v2(other); });
        QCOMPARE(sqlite3_open_v2(testsupport::sqliteFileName(program.databasePath()).constData(), &other,
                     SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

        bool answered = false;
        const QList<SeenBox> boxes = answering([&] {
            QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
            QVERIFY(chain()->isBusy());
            QTimer::singleShot(0, testsupport::mainWindow(), [&answered] { answered = true; });
            QTRY_VERIFY(answered);
            // The window takes input meanwhile, and the chain still waits for the database.
            typeInto(ui()->edtKetteMenge, QStringLiteral("7"));
            QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("7"));
            QVERIFY(chain()->isBusy());
            QCOMPARE(table()->rowCount(), 0);
            QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            QVERIFY(settled());
        });
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.at(0).text));
        QCOMPARE(shownRows(), kWorkedExample);
    }

    // The goods list was read before another program took the last producer of a good away.
    void targetNoBuildingMakesAnyMore()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QVERIFY(
            changeDatabase(program.databasePath(), "DELETE FROM produktionsgebaeude WHERE prodgut_name = 'Bretter';"));
        expectNoResultAfter(calculate(QStringLiteral("3"), QStringLiteral("Bretter")),
            QStringLiteral("Kein Produktionsgebäude stellt 'Bretter' her."));
        // The other goods are still computed.
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QCOMPARE(shownRows(), kWorkedExample);
    }

    // X'FF41' and X'FE41' both read as "\uFFFDA": two different goods that the chain must not
    // join. The bakery needs the one nobody makes; the mill makes the other.
    void namesThatAreNoUtf8()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Bäckerei', '1:00', 'Brot', 1, CAST(X'FF41' AS TEXT), 1,"
            " NULL, NULL, 1);\n"
            "INSERT INTO produktionsgebaeude VALUES (2, 'Mühle', '1:00', CAST(X'FE41' AS TEXT), 1, 'Korn', 5, NULL,"
            " NULL, 1);\n"));
        expectNoResultAfter(calculate(QStringLiteral("2"), QStringLiteral("Brot")),
            QStringLiteral("Ungültiger Text in der Datenbank: zutat1_name ist kein gültiges UTF-8 "
                           "(Produktionsgebäude 'Bäckerei')"));
    }

    // A tab or a line break in a name would shift the copied cells under other headers.
    void copiedNamesKeepTheirColumns()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Ofen' || char(9) || 'Nord', '1:00', 'Brot', 1,"
            " 'Mehl' || char(13) || char(10) || 'fein', 1, 'Salz' || char(10) || 'grob', 1, 1);\n"));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Brot")).isEmpty());
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        const QString expected = QStringList{ kCopiedHeader,
            copiedRow(QStringLiteral("Brot\tOfen Nord\t1\t—\t1\t2\t2\t2\t2 Minuten"), QStringLiteral("Ziel 2"),
                QStringLiteral("2")),
            copiedRow(QStringLiteral("Mehl  fein\tRohstoff\t\t\t\t\t2\t\t"), QStringLiteral("Ofen Nord 2"), QString()),
            copiedRow(QStringLiteral("Salz grob\tRohstoff\t\t\t\t\t2\t\t"), QStringLiteral("Ofen Nord 2"), QString()),
            QStringLiteral("Alles ist nach 2 Minuten fertig (kritischer Pfad: Brot)") }
                                     .join(QLatin1Char('\n'))
            + QLatin1Char('\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        for (const QString &line : QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(
                line.count(QLatin1Char('\t')) == 14 || line.startsWith(QStringLiteral("Alles ist")), qPrintable(line));
    }

    // The picks take no value over 1,000 characters; nor does the chain's reading of every
    // building, whichever building holds it. The message cuts the name after 40 characters.
    void longNamesRefused_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("message");
        const QByteArray mebibyte = repeated('A', 1024 * 1024);
        QTest::newRow("ingredient") << QByteArray(
            "INSERT INTO produktionsgebaeude VALUES (2, 'Mühle', '1:00', 'Mehl', 1, " + mebibyte
            + ", 1, NULL, NULL, 1);\n")
                                    << QStringLiteral(
                                           "Zu langer Wert in der Datenbank: zutat1_name hat 1048576 Zeichen, "
                                           "erlaubt sind höchstens 1000 (Produktionsgebäude 'Mühle')");
        QTest::newRow("building") << QByteArray("INSERT INTO produktionsgebaeude VALUES (2, " + mebibyte
            + ", '1:00', 'Mehl', 1, 'Korn', 1, NULL, NULL, 1);\n")
                                  << QStringLiteral("Zu langer Wert in der Datenbank: name hat 1048576 Zeichen, "
                                                    "erlaubt sind höchstens 1000 (Produktionsgebäude '")
                + QString(40, QLatin1Char('A')) + QStringLiteral("\u2026')");
        QTest::newRow("1,001 characters") << QByteArray("INSERT INTO produktionsgebaeude VALUES (2, 'Mühle', '1:00', "
            + repeated('B', 1001) + ", 1, 'Korn', 1, NULL, NULL, 1);\n")
                                          << QStringLiteral("Zu langer Wert in der Datenbank: prodgut_name hat 1001 "
                                                            "Zeichen, erlaubt sind höchstens 1000 (Produktionsgebäude "
                                                            "'Mühle')");
    }

    void longNamesRefused()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, message);
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Bäckerei', '1:00', 'Brot', 1, 'Mehl', 1, NULL, NULL, 1);\n"
                + rows));
        expectNoResultAfter(calculate(QStringLiteral("2"), QStringLiteral("Brot")), message);
    }

    void thousandCharactersTaken()
    {
        Program program;
        QVERIFY(startOnChainPage(program,
            "INSERT INTO produktionsgebaeude VALUES (1, 'Bäckerei', '1:00', 'Brot', 1, " + repeated('M', 1000)
                + ", 1, NULL, NULL, 1);\n"));
        QVERIFY(calculate(QStringLiteral("2"), QStringLiteral("Brot")).isEmpty());
        QCOMPARE(cell(QString(1000, QLatin1Char('M')), TChainModel::Bedarf), QStringLiteral("2"));
    }

    // The check boxes of column Lager stand out from their cell in every style: the edge of
    // an empty box, and the mark of a ticked one against the empty box, by at least 3:1.
    void stockBoxesReadable_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &style : styles::registeredStyleNames())
            QTest::newRow(qPrintable(style)) << style;
    }

    void stockBoxesReadable()
    {
        QFETCH(QString, style);
        Program program;
        QVERIFY(startOnChainPage(program));
        testsupport::mainWindow()->ActivateStyle(testsupport::mainWindow(), style);
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        QTableView *view = ui()->tvKette;
        view->setCurrentIndex(table()->index(0, TChainModel::Ware));
        view->clearSelection();
        const int side = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
        const auto cellPicture = [view](int row) {
            QCoreApplication::processEvents();
            return view->viewport()
                ->grab()
                .toImage()
                .convertToFormat(QImage::Format_RGB32)
                .copy(view->visualRect(table()->index(row, TChainModel::Lager)));
        };
        const int row = rowOf(QStringLiteral("Mehl"));
        const QImage empty = cellPicture(row);
        const int edge = edgePixels(empty);
        QVERIFY2(edge >= 4 * (side - 1), qPrintable(QStringLiteral("%1 of %2").arg(edge).arg(4 * (side - 1))));

        QVERIFY(table()->setData(table()->index(row, TChainModel::Lager), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(settled());
        const QImage ticked = cellPicture(rowOf(QStringLiteral("Mehl")));
        QCOMPARE(ticked.size(), empty.size());
        const int mark = markPixels(ticked, empty);
        if (style == QStringLiteral("Windows") && testsupport::runningUnderWine())
            QSKIP("the Windows style's check box is drawn by the system's theme, whose tick under Wine is one "
                  "pixel thin");
        QVERIFY2(mark >= side, qPrintable(QStringLiteral("%1 of %2").arg(mark).arg(side)));
    }

    // The same for the check box "pro Stunde", on the page's own background.
    void perHourBoxReadable_data() { stockBoxesReadable_data(); }

    void perHourBoxReadable()
    {
        QFETCH(QString, style);
        Program program;
        QVERIFY(startOnChainPage(program));
        testsupport::mainWindow()->ActivateStyle(testsupport::mainWindow(), style);
        QCheckBox *box = ui()->chkKetteProStunde;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const int side = std::min(indicator.width(), indicator.height());
        const auto picture = [box, &indicator] {
            QCoreApplication::processEvents();
            return box->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(indicator.adjusted(-2, -2, 2, 2));
        };
        const QImage empty = picture();
        const int edge = edgePixels(empty);
        QVERIFY2(edge >= 4 * (side - 1), qPrintable(QStringLiteral("%1 of %2").arg(edge).arg(4 * (side - 1))));
        box->setChecked(true);
        QTest::qWait(300); // the style's fade of the mark
        const QImage ticked = picture();
        const int mark = markPixels(ticked, empty);
        if (style == QStringLiteral("Windows") && testsupport::runningUnderWine())
            QSKIP("the Windows style's check box is drawn by the system's theme, whose tick under Wine is one "
                  "pixel thin");
        QVERIFY2(mark >= side, qPrintable(QStringLiteral("%1 of %2").arg(mark).arg(side)));
    }

    void fitsInEveryStyle()
    {
        Program program;
        QVERIFY(startOnChainPage(program));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Proviant")).isEmpty());
        for (const QString &style : styles::registeredStyleNames()) {
            testsupport::mainWindow()->ActivateStyle(testsupport::mainWindow(), style);
            QCoreApplication::processEvents();
            QCOMPARE(ui()->centralwidget->size(), QSize(826, 444));
            const QRect page = ui()->Panel3->rect();
            for (QWidget *control : ui()->Panel3->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const QString what = style + QStringLiteral(": ") + control->objectName();
                QVERIFY2(page.contains(control->geometry()), qPrintable(what));
                if (qobject_cast<QLabel *>(control) || qobject_cast<QPushButton *>(control)) {
                    QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(what));
                    QVERIFY2(control->sizeHint().height() <= control->height(), qPrintable(what));
                }
            }
            // Every row of the worked example shows without scrolling.
            QVERIFY2(
                ui()->tvKette->verticalHeader()->length() <= ui()->tvKette->viewport()->height(), qPrintable(style));
        }
    }

    // Pieces on hand are taken off the need before it is rounded to cycles, and the row says
    // how much stock covers; all of it makes the good one from stock.
    void stockAmounts()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kTableRows));
        QVERIFY(calculate(QStringLiteral("10"), QStringLiteral("Tisch")).isEmpty());
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Tisch\tTischlerei\t1\t—\t1\t10\t10\t10\t20 Minuten"),
                QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t4\t20\t20\t12 Minuten"),
                QStringLiteral("Baumstamm\tRohstoff\t\t\t\t\t40\t\t") }));
        QVERIFY(table()->index(rowOf(QStringLiteral("Bretter")), TChainModel::Bestand).flags() & Qt::ItemIsEditable);
        QVERIFY(
            !(table()->index(rowOf(QStringLiteral("Baumstamm")), TChainModel::Bestand).flags() & Qt::ItemIsEditable));

        // 8 boards at hand: 12 to make, 3 cycles of 5.
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::Bestand, QStringLiteral("8")));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bestand), QStringLiteral("8"));
        QCOMPARE(shownRows().at(1), QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t3\t20\t15\t9 Minuten"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Fuer), QStringLiteral("aus Bestand 8; Tischlerei 20"));
        QCOMPARE(table()->index(rowOf(QStringLiteral("Bretter")), TChainModel::Fuer).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Bedarf 20 für:\nTischlerei 20\ndavon aus Bestand 8"));
        QCOMPARE(cell(QStringLiteral("Baumstamm"), TChainModel::Bedarf), QStringLiteral("30"));
        QCOMPARE(
            chain()->stock().value(QStringLiteral("Bretter")), (calc::ChainStock{ calc::ChainStock::Kind::Amount, 8 }));
        // The table never waits for boards: ten tables of two minutes each.
        QCOMPARE(
            ui()->lblKetteSumme->text(), QStringLiteral("Alles ist nach 20 Minuten fertig (kritischer Pfad: Tisch)"));

        // German thousands dots; more than needed makes boards a good from stock, and the logs
        // go.
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::Bestand, QStringLiteral("1.000")));
        QCOMPARE(shownRows(),
            (QStringList{ QStringLiteral("Tisch\tTischlerei\t1\t—\t1\t10\t10\t10\t20 Minuten"),
                QStringLiteral("Bretter\taus Lager\t\t\t\t\t20\t\t") }));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bestand), QStringLiteral("1.000"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Fuer), QStringLiteral("aus Bestand 20; Tischlerei 20"));
        QTest::mouseClick(ui()->btnKetteKopieren, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).at(2),
            QStringLiteral("Bretter\t\t1000\taus Lager\t\t\t\t\t\t\t20\t\t\taus Bestand 20; Tischlerei 20\t"));

        // What is no amount is not taken; "alles" is the tick of Lager; empty is none.
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::Bestand, QStringLiteral("viele")));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Bestand), QStringLiteral("1.000"));
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::Bestand, QStringLiteral("alles")));
        QCOMPARE(table()->index(rowOf(QStringLiteral("Bretter")), TChainModel::Lager).data(Qt::CheckStateRole),
            QVariant(Qt::Checked));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Fuer), QStringLiteral("Tischlerei 20"));
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::Bestand, QString()));
        QCOMPARE(shownRows().at(1), QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t4\t20\t20\t12 Minuten"));
        QVERIFY(!chain()->stock().contains(QStringLiteral("Bretter")));

        // A target takes pieces on hand off its quantity, but is always made, never all from
        // stock.
        QVERIFY(typeInTable(QStringLiteral("Tisch"), TChainModel::Bestand, QStringLiteral("4")));
        QCOMPARE(shownRows().at(0), QStringLiteral("Tisch\tTischlerei\t1\t—\t1\t6\t10\t6\t12 Minuten"));
        QVERIFY(typeInTable(QStringLiteral("Tisch"), TChainModel::Bestand, QStringLiteral("alles")));
        QCOMPARE(cell(QStringLiteral("Tisch"), TChainModel::Bestand), QStringLiteral("4"));

        // Per hour an amount counts for nothing, and its cell says so.
        answering([] { QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton); });
        QVERIFY(settled());
        QCOMPARE(cell(QStringLiteral("Tisch"), TChainModel::Bestand), QStringLiteral("4"));
        QVERIFY(table()
                    ->index(rowOf(QStringLiteral("Tisch")), TChainModel::Bestand)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Pro Stunde zählt ein Bestand in Stück nicht")));
        QCOMPARE(cell(QStringLiteral("Tisch"), TChainModel::Bedarf), QStringLiteral("10"));
    }

    // A buff of the game database lasts as long as the database says for whoever gives it;
    // the cycles that start while it runs yield with it, the others without.
    void buffThatRunsOut()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kTableRows));
        QVERIFY(calculate(QStringLiteral("25"), QStringLiteral("Bretter")).isEmpty());
        QCOMPARE(shownRows().at(0), QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t5\t25\t25\t15 Minuten"));
        // Only the general buffs are offered, and "wer bufft" only with one of them.
        auto *buffs = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Bretter"), TChainModel::Buff));
        QVERIFY(buffs);
        QCOMPARE(itemsOf(buffs).mid(5), QStringList{ QStringLiteral("Kurz") });
        QVERIFY(!(table()->index(0, TChainModel::WerBufft).flags() & Qt::ItemIsEditable));

        // Twofold for 6 minutes from the first cycle: the cycles at 0 and 3 minutes yield 10,
        // the third 5: three cycles.
        QVERIFY(pick(buffs, QStringLiteral("Kurz")) && settled());
        QCOMPARE(shownRows().at(0), QStringLiteral("Bretter\tSägewerk\t5\tKurz\t1\t3\t25\t25\t9 Minuten"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::WerBufft), QStringLiteral("selbst"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::BuffAb), QStringLiteral("0:00"));
        QCOMPARE(table()->index(0, TChainModel::Buff).data(Qt::ToolTipRole).toString(),
            QStringLiteral("2 von 3 Zyklen mit Buff"));
        QCOMPARE(
            ui()->lblKetteSumme->text(), QStringLiteral("Alles ist nach 9 Minuten fertig (kritischer Pfad: Bretter)"));

        // A friend has no such buff; with premium it lasts 3 minutes: 10, 5, 5, 5.
        auto *whom = qobject_cast<QComboBox *>(openEditor(QStringLiteral("Bretter"), TChainModel::WerBufft));
        QVERIFY(whom);
        QCOMPARE(itemsOf(whom), (QStringList{ QStringLiteral("selbst"), QStringLiteral("Freund mit Premium") }));
        QVERIFY(pick(whom, QStringLiteral("Freund mit Premium")) && settled());
        QCOMPARE(shownRows().at(0), QStringLiteral("Bretter\tSägewerk\t5\tKurz\t1\t4\t25\t25\t12 Minuten"));

        // Given by oneself from 6 minutes on: 5, 5, then 10 and 10.
        QVERIFY(pickInTable(QStringLiteral("Bretter"), TChainModel::WerBufft, QStringLiteral("selbst")));
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::BuffAb, QStringLiteral("0:06")));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::BuffAb), QStringLiteral("0:06"));
        QCOMPARE(shownRows().at(0), QStringLiteral("Bretter\tSägewerk\t5\tKurz\t1\t4\t25\t30\t12 Minuten"));
        QCOMPARE(
            ui()->lblKetteSumme->text(), QStringLiteral("Alles ist nach 12 Minuten fertig (kritischer Pfad: Bretter)"));
        QCOMPARE(chain()->choices().value(QStringLiteral("Bretter")).buffName, QStringLiteral("Kurz"));
        QCOMPARE(chain()->choices().value(QStringLiteral("Bretter")).buffStart, qint64(360));

        // Per hour the buildings keep up without the buff: the rate shown is theirs without it,
        // as their count and load are, and the row says how long the buffed rate holds.
        answering([] { QTest::mouseClick(ui()->chkKetteProStunde, Qt::LeftButton); });
        QVERIFY(settled());
        QVERIFY(typeInTable(QStringLiteral("Bretter"), TChainModel::BuffAb, QStringLiteral("0:00")));
        const QModelIndex capacity = table()->index(0, TChainModel::Produziert);
        QCOMPARE(capacity.data().toString(), QStringLiteral("100"));
        QCOMPARE(capacity.data(Qt::ToolTipRole).toString(),
            QStringLiteral("Mit Buff 200 pro Stunde für 6 Minuten, danach 100 pro Stunde"));
        QCOMPARE(capacity.data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("100, Mit Buff 200 pro Stunde für 6 Minuten, danach 100 pro Stunde"));

        // Back to a buff for the whole run.
        QVERIFY(pickInTable(QStringLiteral("Bretter"), TChainModel::Buff, QStringLiteral("2-fach")));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::WerBufft), QString());
        QVERIFY(chain()->choices().value(QStringLiteral("Bretter")).buffName.isEmpty());
    }

    // A buff of the plan that the database no longer has, or not from whom the plan says, is
    // told once with the other lost choices, and counts as none.
    void lostBuffTold()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kTableRows));
        calc::ChainChoice gone;
        gone.buffName = QStringLiteral("Gibtsnicht");
        calc::ChainChoice notFromAFriend;
        notFromAFriend.buffName = QStringLiteral("Kurz");
        notFromAFriend.buffBy = 1;
        chain()->setPlan({ { QStringLiteral("Tisch"), gone }, { QStringLiteral("Bretter"), notFromAFriend } }, {});
        const QList<SeenBox> boxes = calculate(QStringLiteral("10"), QStringLiteral("Tisch"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text,
            QStringLiteral("Einige Wahlen des Plans gibt es in der Spieldatenbank nicht mehr:\n"
                           "'Bretter': wer bufft 'Freund' für Buff 'Kurz'\n"
                           "'Tisch': Buff 'Gibtsnicht'"));
        QCOMPARE(cell(QStringLiteral("Tisch"), TChainModel::Buff), QStringLiteral("—"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Buff), QStringLiteral("—"));
        QCOMPARE(shownRows().at(1), QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t4\t20\t20\t12 Minuten"));
        // The plan keeps them until the good is changed.
        QCOMPARE(chain()->choices().value(QStringLiteral("Tisch")).buffName, QStringLiteral("Gibtsnicht"));
        QVERIFY(calculate(QStringLiteral("10"), QStringLiteral("Tisch")).isEmpty());
    }

    // The plan's other targets are computed with the page's: a good several take is totalled
    // before it is rounded, and "Für" names each target.
    void otherTargetsOfThePlan()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kTableRows));
        QVERIFY(!ui()->lblKetteZiele->isVisible());
        chainPage()->setTargets({ { QStringLiteral("Tisch"), QStringLiteral("10") },
            { QStringLiteral("Bretter"), QStringLiteral("3") }, { QStringLiteral("Bretter"), QStringLiteral("2") } });
        QCOMPARE(ui()->edtKetteMenge->text(), QStringLiteral("10"));
        QCOMPARE(ui()->cbxKetteWare->currentText(), QStringLiteral("Tisch"));
        QVERIFY(ui()->lblKetteZiele->isVisible());
        QCOMPARE(ui()->lblKetteZiele->text(), QStringLiteral("und 2 weitere Ziele, siehe Planer"));
        QVERIFY(answering([] {
            QTest::mouseClick(ui()->btnKetteBerechnen, Qt::LeftButton);
            QVERIFY(settled());
        }).isEmpty());
        // 20 boards for the tables and 5 of their own: 5 cycles, not 4 and 1 and 1.
        QCOMPARE(shownRows().at(1), QStringLiteral("Bretter\tSägewerk\t5\t—\t1\t5\t25\t25\t15 Minuten"));
        QCOMPARE(cell(QStringLiteral("Bretter"), TChainModel::Fuer),
            QStringLiteral("Ziel Bretter 3; Ziel Bretter 2; Tischlerei 20"));
        QCOMPARE(chain()->targets().size(), 3);
        settings::ChainPlan plan;
        chainPage()->fillTarget(plan);
        QCOMPARE(plan.targets.size(), 3);
        QCOMPARE(plan.targets.at(2), (settings::PlanTarget{ QStringLiteral("Bretter"), QStringLiteral("2") }));

        chainPage()->setTargets(
            { { QStringLiteral("Tisch"), QStringLiteral("10") }, { QStringLiteral("Bretter"), QStringLiteral("3") } });
        QCOMPARE(ui()->lblKetteZiele->text(), QStringLiteral("und 1 weiteres Ziel, siehe Planer"));
        chainPage()->setTargets({ { QStringLiteral("Tisch"), QStringLiteral("10") } });
        QVERIFY(!ui()->lblKetteZiele->isVisible());

        // The button asks for the planner.
        QSignalSpy planner(chainPage(), &TPageKette::plannerRequested);
        QTest::mouseClick(ui()->btnKettePlaner, Qt::LeftButton);
        QCOMPARE(planner.size(), 1);
    }

    // The finish time is when the last piece is made, not the longest single run; the goods
    // that decide it are named and their rows marked. A loop that cannot start says which
    // stock lets it run.
    void finishTimeAndCriticalPath()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kCastleRows));
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Zauberstaub")).isEmpty());
        const QString stuck = ui()->lblKetteSumme->text();
        QVERIFY2(stuck.startsWith(QStringLiteral("Keine Fertigstellung: ")), qPrintable(stuck));
        QVERIFY2(stuck.contains(QStringLiteral(" brauchen einander, und keine davon kann anfangen. Mit ")),
            qPrintable(stuck));
        QVERIFY2(stuck.endsWith(QStringLiteral(" Proviant im Bestand läuft die Kette.")), qPrintable(stuck));
        QVERIFY2(
            !stuck.contains(QStringLiteral("Minute")) && !stuck.contains(QStringLiteral("Stunde")), qPrintable(stuck));
        for (int row = 0; row < table()->rowCount(); ++row)
            QVERIFY(!table()->index(row, 0).data(TChainModel::MarkRole).toBool());
        // The stock named lets it run.
        const QString pieces = stuck.section(QStringLiteral(" Mit "), 1).section(QLatin1Char(' '), 0, 0);
        QVERIFY(typeInTable(QStringLiteral("Proviant"), TChainModel::Bestand, pieces));
        QVERIFY2(ui()->lblKetteSumme->text().startsWith(QStringLiteral("Alles ist nach ")),
            qPrintable(ui()->lblKetteSumme->text()));

        // Provisions from stock: the crystals set the pace.
        answering([] {
            const QModelIndex box = table()->index(rowOf(QStringLiteral("Proviant")), TChainModel::Lager);
            QVERIFY(table()->setData(box, Qt::Checked, Qt::CheckStateRole));
            QVERIFY(settled());
        });
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Alles ist nach 9 Stunden 52 Minuten fertig (kritischer Pfad: Rohkristall → Edelsteine → "
                           "Zauberstaub)"));
        QCOMPARE(cell(QStringLiteral("Rohkristall"), TChainModel::Laufzeit), QStringLiteral("8 Stunden 42 Minuten"));
        const QStringList path{ QStringLiteral("Rohkristall"), QStringLiteral("Edelsteine"),
            QStringLiteral("Zauberstaub") };
        for (int row = 0; row < table()->rowCount(); ++row) {
            const QString good = table()->index(row, TChainModel::Ware).data().toString();
            const QModelIndex index = table()->index(row, TChainModel::Ware);
            QCOMPARE(index.data(TChainModel::MarkRole).toBool(), path.contains(good));
            if (path.contains(good)) {
                QVERIFY(index.data(Qt::FontRole).value<QFont>().bold());
                QVERIFY(table()->index(row, TChainModel::Zyklen).data(Qt::FontRole).value<QFont>().bold());
                QCOMPARE(index.data(Qt::AccessibleTextRole).toString(),
                    good + QStringLiteral(", kritischer Pfad, bestimmt, wann alles fertig ist"));
                QVERIFY(index.data(Qt::ToolTipRole).toString().contains(QStringLiteral("kritischer Pfad")));
            }
        }
    }

    // Per hour the row with the highest load is the bottleneck: marked and named.
    void bottleneckPerHour()
    {
        Program program;
        QVERIFY(startOnChainPage(program, kTableRows));
        ui()->chkKetteProStunde->setChecked(true);
        QVERIFY(calculate(QStringLiteral("20"), QStringLiteral("Tisch")).isEmpty());
        // Tables: 20 an hour of 30 a building, two thirds; boards: 40 of 100, 40 per cent.
        QCOMPARE(ui()->lblKetteSumme->text(),
            QStringLiteral("Für 20 Tisch pro Stunde arbeiten 2 Gebäude; Engpass: Tisch (Tischlerei, 66,6 %)"));
        QVERIFY(table()->index(rowOf(QStringLiteral("Tisch")), 0).data(TChainModel::MarkRole).toBool());
        QVERIFY(!table()->index(rowOf(QStringLiteral("Bretter")), 0).data(TChainModel::MarkRole).toBool());
        QCOMPARE(table()->index(rowOf(QStringLiteral("Tisch")), 0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("Tisch, Engpass, diese Gebäude sind am stärksten ausgelastet"));
        // Numbers sort as numbers.
        QCOMPARE(table()->index(rowOf(QStringLiteral("Tisch")), TChainModel::Laufzeit).data(TChainModel::SortRole),
            QVariant(qint64(666)));
        QCOMPARE(table()->index(rowOf(QStringLiteral("Bretter")), TChainModel::Bedarf).data(TChainModel::SortRole),
            QVariant(qint64(4000)));
    }
};

QTEST_MAIN(TestChainPage)
#include "tst_chainpage.moc"
