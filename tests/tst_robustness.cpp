// Hostile game databases: whatever file lies beside the program, it keeps running, tells
// what is wrong in its failure message or input error report, computes nothing wrong and
// leaves the file exactly as it was.
#include "fileio.h"
#include "forms/chainmodel.h"
#include "permissions.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace testsupport;

namespace {

const QString kAppTitle = QStringLiteral("Velmar-Viridizoreriruzedi");

// The settings file switches the production-time take-over on, so that every pick also puts
// stored time text into the time boxes; the warning about it comes at every start.
const QByteArray kTakeOverOn = "[Produktionszeit]\r\n\xC3\x9C"
                               "bernehmen=1\r\n";

// Standard rows: every building makes 7 of its good from 3 "Erz" per level and cycle, has
// 4 levels and a cycle of 1:00; every buff doubles for 60 minutes. With 1 minute, 0 seconds
// and level 1 a buff gives 60 cycles: 840 goods from 180 Erz. Ten goods take 2 cycles.
QByteArray building(int id, const QByteArray &name, const QByteArray &good)
{
    return "INSERT INTO produktionsgebaeude VALUES (" + QByteArray::number(id) + ", " + name + ", '1:00', " + good
        + ", 7, 'Erz', 3, NULL, NULL, 4);\n";
}

QByteArray buff(int id, const QByteArray &name)
{
    return "INSERT INTO foerderungen VALUES (" + QByteArray::number(id) + ", " + name + ", NULL, 2, 60, 0, 0);\n";
}

QByteArray standardRows()
{
    return building(1, "'Sägewerk'", "'Bretter'") + building(2, "'Bäckerei'", "'Brot'")
        + building(3, "'Zimmerei'", "'Bretter'") + buff(1, "'Zweifach'") + buff(2, "'Doppelt'");
}

// The bytes of a database made from sql by SQLite itself.
QByteArray databaseBytes(const QByteArray &sql)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.db3"));
    if (!makeDatabase(path, sql)) {
        QTest::qFail("the corpus database could not be made", __FILE__, __LINE__);
        return QByteArray();
    }
    return readBytes(path);
}

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator generator(20240611); // the same bytes on every run
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Many standard buildings, so that the table spreads over many pages and cutting the file in
// half loses some of them.
QByteArray manyBuildings()
{
    QByteArray sql = QByteArray(kSchema) + buff(1, "'Zweifach'");
    for (int id = 1; id <= 400; ++id) {
        const QByteArray number = QByteArray::number(id).rightJustified(3, '0');
        sql += building(id, "'Werk " + number + " mit einem recht langen Namen'", "'Gut " + number + "'");
    }
    return sql;
}

// Picks the item at index as the user does; pick() would find only the first of two equal names.
void pickAt(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// What a run through the windows showed.
struct Run {
    QList<SeenBox> boxes; // every message box after the settings warning
    QStringList page1; // results of page 1
    QStringList page2; // results of page 2, each with the good picked for it
    QStringList page2Goods;
    QStringList startTimes; // start-time sentences of the dialog
    QStringList labels; // buff labels and durations shown
    int page1Tries = 0; // "Berechnen" clicks on page 1
    int page2Tries = 0; // and on page 2
    int clockPresses = 0;

    // Runs action; message boxes are answered and kept, the start-time dialog calculates
    // and is closed. Returns how many boxes came up.
    qsizetype act(const std::function<void()> &action)
    {
        ModalWatcher watcher;
        watcher.onDialog = [this, &watcher](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmTimeCalc *>(modal)) {
                dialog->form()->lblStartTime->clear();
                const qsizetype before = watcher.seen.size();
                QTest::mouseClick(dialog->form()->btnCalcTime, Qt::LeftButton);
                if (watcher.seen.size() == before)
                    startTimes.append(dialog->form()->lblStartTime->text());
            }
            modal->close();
        };
        action();
        boxes += watcher.seen;
        return watcher.seen.size();
    }
};

void calculatePage1(testsupport::Controls *ui, Run &run)
{
    // The take-over may have put stored text into the time boxes; the user types over it.
    typeInto(ui->edtprodmin, QStringLiteral("1"));
    typeInto(ui->edtProdsek, QStringLiteral("0"));
    ui->mmoErg->clear();
    ++run.page1Tries;
    if (run.act([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); }) == 0)
        run.page1.append(ui->mmoErg->toPlainText());
}

void calculatePage2(testsupport::Controls *ui, Run &run)
{
    typeInto(ui->edtMinuten, QStringLiteral("1"));
    typeInto(ui->edtSekunden, QStringLiteral("0"));
    ui->mmoErgebnis->clear();
    ++run.page2Tries;
    if (run.act([&] { QTest::mouseClick(ui->btnCalc2, Qt::LeftButton); }) == 0) {
        run.page2.append(ui->mmoErgebnis->toPlainText());
        run.page2Goods.append(ui->cbxWaren->currentText());
    }
}

void pressClock(testsupport::Controls *ui, Run &run)
{
    if (!ui->btnCalcTargetDateTime->isVisible())
        return;
    ++run.clockPresses;
    run.act([&] { QTest::mouseClick(ui->btnCalcTargetDateTime, Qt::LeftButton); });
}

// Every building, buff and good picked, each with both calculations and the start-time
// dialog wherever a buff is chosen.
void exercise(Program &program, Run &run)
{
    auto *ui = program.ui();

    ui->PageControl1->setCurrentWidget(ui->tbsBuff);
    if (ui->cbxBuff->count() > 0)
        run.act([&] { pickAt(ui->cbxBuff, 0); });
    for (int i = 0; i < ui->cbxStaetten->count(); ++i) {
        run.act([&] { pickAt(ui->cbxStaetten, i); });
        calculatePage1(ui, run);
    }
    if (ui->cbxStaetten->count() == 0)
        calculatePage1(ui, run);
    for (int i = 0; i < ui->cbxBuff->count(); ++i) {
        run.act([&] { pickAt(ui->cbxBuff, i); });
        run.labels << ui->lblBuffwert->text();
        for (QRadioButton *who : { ui->rgrpBuffItem0, ui->rgrpBuffItem1, ui->rgrpBuffItem2 }) {
            if (!who->isEnabled())
                continue;
            // On the round mark: the middle of the wide button lies beyond its caption.
            run.act([&] { QTest::mouseClick(who, Qt::LeftButton, Qt::NoModifier, QPoint(6, who->height() / 2)); });
            QVERIFY2(who->isChecked(), qPrintable(who->objectName()));
            run.labels << ui->lblLaufzeittext->text();
            calculatePage1(ui, run);
            pressClock(ui, run);
        }
    }

    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    typeInto(ui->edtZielmenge, QStringLiteral("10"));
    for (int i = 0; i < ui->cbxWaren->count(); ++i) {
        run.act([&] { pickAt(ui->cbxWaren, i); });
        calculatePage2(ui, run);
        if (!ui->edtGebaeude->isEnabled())
            continue;
        for (int j = 0; j < ui->edtGebaeude->count(); ++j) {
            run.act([&] { pickAt(ui->edtGebaeude, j); });
            calculatePage2(ui, run);
        }
    }
    if (ui->cbxWaren->count() == 0)
        calculatePage2(ui, run);
}

QString page2Result(const QString &good)
{
    QStringList lines{ QStringLiteral("Ohne Buff dauert es 2 Minuten  um 10 ") + good
            + QStringLiteral(" zu produzieren."),
        QStringLiteral(" "), QStringLiteral("An Ressourcen werden benötigt:"), QStringLiteral("6 Erz") };
    for (int factor = 2; factor <= 5; ++factor) {
        lines << QStringLiteral(" ") << QStringLiteral(" ")
              << QStringLiteral("Mit %1-fach Buff dauert es 1 Minute .").arg(factor) << QStringLiteral(" ")
              << QStringLiteral("An Ressourcen werden benötigt:") << QStringLiteral("3 Erz");
    }
    return lines.join(QLatin1Char('\n'));
}

// A number with a minus sign in front, as a wrapped or negative count would show.
const QRegularExpression kNegative(QStringLiteral("(^|[^\\w])-\\d"));

// Holds an exclusive transaction on the database from a connection of its own, as another
// program that is writing would.
class Locker {
public:
    bool lock(const QString &path)
    {
        if (sqlite3_open_v2(sqliteFileName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        return sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void release()
    {
        if (m_db)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    ~Locker() { release(); }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

class TestRobustness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void hostileDatabase_data();
    void hostileDatabase();
    void logOfAnotherProgramIsNotWritten();
    void readOnlyDatabase();
    void gameDatabaseUnchangedByARun();
};

void TestRobustness::hostileDatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // the file fennrath.db3
    QTest::addColumn<bool>("locked"); // another connection holds it exclusively
    QTest::addColumn<QString>("atStart"); // the failure at the first activation, if any; %1: the file
    QTest::addColumn<QStringList>("later"); // the failures picking and calculating must show, no others
    QTest::addColumn<bool>("inputErrors"); // input error reports may come
    QTest::addColumn<QList<int>>("listSizes"); // buildings, buffs, goods; empty: not checked
    QTest::addColumn<bool>("standard"); // every readable row is a standard row

    const QByteArray schema(kSchema);
    const QByteArray valid = databaseBytes(schema + standardRows());
    const QByteArray none;
    const QList<int> empty{ 0, 0, 0 };
    const QString noFailure;

    QTest::newRow("0-byte file") << none << false
                                 << QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'foerderungen'.")
                                 << QStringList() << true << empty << false;
    QTest::newRow("random bytes") << randomBytes(8192) << false
                                  << QStringLiteral("Die Datei %1 ist keine SQLite-Datenbank.") << QStringList() << true
                                  << empty << false;
    const QByteArray many = databaseBytes(manyBuildings());
    QTest::newRow("first half of a valid file")
        << many.left(many.size() / 2) << false << QStringLiteral("Die Spieldatenbank %1 ist beschädigt.")
        << QStringList() << true << empty << true;
    QTest::newRow("text file") << QByteArray("Sägewerk;3:00;Bretter;1\r\nBäckerei;12:30;Brot;2\r\n") << false
                               << QStringLiteral("Die Datei %1 ist keine SQLite-Datenbank.") << QStringList() << true
                               << empty << false;
    QTest::newRow("no table foerderungen")
        << databaseBytes(schema + standardRows() + "DROP TABLE foerderungen;") << false
        << QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'foerderungen'.") << QStringList() << true
        << empty << true;
    QTest::newRow("no table produktionsgebaeude")
        << databaseBytes(schema + standardRows() + "DROP TABLE produktionsgebaeude;") << false
        << QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle 'produktionsgebaeude'.") << QStringList() << true
        << QList<int>{ 0, 2, 0 } << true;
    QTest::newRow("without max_stufen") << databaseBytes(
        schema + standardRows() + "ALTER TABLE produktionsgebaeude DROP COLUMN max_stufen;")
                                        << false << noFailure << QStringList() << false << QList<int>{ 3, 2, 2 }
                                        << true;
    QTest::newRow("without prodgut_name")
        << databaseBytes(schema + standardRows() + "ALTER TABLE produktionsgebaeude DROP COLUMN prodgut_name;") << false
        << QStringLiteral("In der Spieldatenbank %1 fehlt die Spalte 'prodgut_name'.") << QStringList() << true
        << QList<int>{ 3, 2, 0 } << true;
    QTest::newRow("without sondergebäude")
        << databaseBytes(schema + standardRows() + "ALTER TABLE foerderungen DROP COLUMN \"sondergebäude\";") << false
        << QStringLiteral("In der Spieldatenbank %1 fehlt die Spalte 'sondergebäude'.") << QStringList() << true
        << empty << true;
    QTest::newRow("NULL in every column")
        << databaseBytes(schema + standardRows()
               + "INSERT INTO produktionsgebaeude VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                 " NULL, NULL);\n"
                 "INSERT INTO foerderungen VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL);\n")
        << false << noFailure << QStringList{ QStringLiteral("'' wurde in der Datenbank nicht gefunden.") } << true
        << QList<int>{ 4, 3, 3 } << true;
    QTest::newRow("text in number columns")
        << databaseBytes(schema
               + "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', 'drei:null', 'Bretter', 'sieben',"
                 " 'Erz', '3 Stück', 'Leim', 'zwei', 'zehn');\n"
                 "INSERT INTO produktionsgebaeude VALUES (2, 'Bäckerei', ':', 'Brot', ' 7', 'Mehl', '0x10',"
                 " 'Wasser', '+2', '1e1');\n"
                 "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 'doppelt', 'lang', 'kurz', '0');\n"
                 "INSERT INTO foerderungen VALUES (2, 'Dreifach', NULL, '3', '60 Minuten', '', 'null');\n")
        << false << noFailure << QStringList{ QStringLiteral("'doppelt' ist keine gültige ganze Zahl.") } << false
        << QList<int>{ 2, 2, 2 } << false;
    QTest::newRow("reals in whole-number columns")
        << databaseBytes(schema
               + "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', 3.5, 'Bretter', 2.5, 'Erz', 0.5,"
                 " 'Leim', 1e300, 3.7);\n"
                 "INSERT INTO produktionsgebaeude VALUES (2, 'Bäckerei', 1.25, 'Brot', 7.0, 'Mehl', 3.0,"
                 " 'Wasser', 2.0000001, 4.0);\n"
                 "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2.5, 60.0, 90.5, 1e300);\n"
                 "INSERT INTO foerderungen VALUES (2, 'Dreifach', NULL, 3.0, 0.25, 2.0, 0);\n")
        << false << noFailure << QStringList{ QStringLiteral("'2,5' ist keine gültige ganze Zahl.") } << false
        << QList<int>{ 2, 2, 2 } << false;
    QTest::newRow("largest and smallest 64-bit integers")
        << databaseBytes(schema
               + "INSERT INTO produktionsgebaeude VALUES (1, 'Größter', '9223372036854775807', 'Gold',"
                 " 9223372036854775807, 'Erz', 9223372036854775807, 'Kohle', 9223372036854775807,"
                 " 9223372036854775807);\n"
                 "INSERT INTO produktionsgebaeude VALUES (2, 'Kleinster', '-9223372036854775808', 'Blei',"
                 " -9223372036854775808, 'Erz', -9223372036854775808, 'Kohle', -9223372036854775808,"
                 " -9223372036854775808);\n"
                 "INSERT INTO produktionsgebaeude VALUES (3, 'Turm', '1:00', 'Stein', 1, 'Erz', 1, NULL,"
                 " NULL, 2147483647);\n"
                 "INSERT INTO produktionsgebaeude VALUES (4, 'Zyklop', '1:00', 'Eisen', 2147483647, 'Erz',"
                 " 2147483647, 'Kohle', 2147483647, 3);\n"
                 "INSERT INTO foerderungen VALUES (1, 'Ewig', NULL, 2147483647, 2147483647, 2147483647,"
                 " 2147483647);\n"
                 "INSERT INTO foerderungen VALUES (2, 'Riesig', NULL, 9223372036854775807,"
                 " -9223372036854775808, 9223372036854775807, -9223372036854775808);\n")
        << false << noFailure
        << QStringList{ QStringLiteral("Die höchste Ausbaustufe 2147483647 in der Datenbank ist zu groß."),
               QStringLiteral("Das Ergebnis ist zu groß."),
               QStringLiteral("Ungültiger Wert in der Datenbank: prodgut_anzahl = -9223372036854775808 "
                              "(Produktionsgebäude 'Kleinster')"),
               QStringLiteral("Ungültiger Wert in der Datenbank: dauer1 = -9223372036854775808 "
                              "(Förderung 'Riesig')") }
        << true << QList<int>{ 4, 2, 4 } << false;
    QTest::newRow("quotes, = and SQL in names") << databaseBytes(schema
        + building(1, "'O''Briens Mühle'", "'Bretter'' --'") + building(2, "'x'' OR ''1''=''1'", "'Gut=1'")
        + building(3, "'''; DROP TABLE foerderungen; --'", "'\"; DELETE FROM produktionsgebaeude; --'")
        + building(4, "'name0=Fälschung'", "'max_stufen0=99'") + building(5, "'Schmiede \"Zum Amboss\"'", "'Gut=1'")
        + building(6, "'zwei' || char(10) || 'Zeilen'", "' Leerzeichen '") + building(7, "'C:\\Temp\\%_*'", "'?'")
        + buff(1, "'Buff''; DROP TABLE produktionsgebaeude; --'") + buff(2, "'2=2'") + buff(3, "'\"'"))
                                                << false << noFailure << QStringList() << false << QList<int>{ 7, 3, 6 }
                                                << true;
    QTest::newRow("invalid UTF-8 in names")
        << databaseBytes(schema + building(1, "CAST(X'FFFE' AS TEXT)", "'Bretter'")
               + building(2, "'Mühle ' || CAST(X'C0AF' AS TEXT)", "CAST(X'FF' AS TEXT)")
               + building(3, "'Sägewerk'", "'Bretter'") + buff(1, "CAST(X'FEFF00' AS TEXT)") + buff(2, "'Zweifach'"))
        << false << noFailure
        << QStringList{ QStringLiteral("'\uFFFD\uFFFD' wurde in der Datenbank nicht gefunden."),
               QStringLiteral("'Mühle \uFFFD\uFFFD' wurde in der Datenbank nicht gefunden."),
               QStringLiteral("'\uFFFD\uFFFD\u0000' wurde in der Datenbank nicht gefunden."),
               QStringLiteral("'\uFFFD' wurde in der Datenbank nicht gefunden.") }
        << true << QList<int>{ 3, 2, 2 } << true;
    QTest::newRow("duplicate names") << databaseBytes(schema + building(1, "'Doppelt'", "'Bretter'")
        + building(2, "'Doppelt'", "'Bretter'") + building(3, "'Doppelt'", "'Brot'")
        + building(4, "'Einzeln'", "'bretter'") + buff(1, "'Zweifach'") + buff(2, "'Zweifach'"))
                                     << false << noFailure << QStringList() << false << QList<int>{ 4, 2, 3 } << true;
    // A file saved by a tool that switched it to write-ahead logging: reading it makes SQLite
    // put its -wal and -shm files beside it, where the folder may be written.
    QTest::newRow("write-ahead log mode")
        << databaseBytes(schema + standardRows() + "PRAGMA journal_mode=WAL;") << false << noFailure << QStringList()
        << false << QList<int>{ 3, 2, 2 } << true;
    QTest::newRow("tables without rows") << databaseBytes(schema) << false << noFailure << QStringList() << true
                                         << empty << true;
    QTest::newRow("locked by another connection")
        << valid << true << QStringLiteral("Die Spieldatenbank %1 ist von einem anderen Programm gesperrt.")
        << QStringList() << true << empty << true;
}

void TestRobustness::hostileDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, locked);
    QFETCH(QString, atStart);
    QFETCH(QStringList, later);
    QFETCH(bool, inputErrors);
    QFETCH(QList<int>, listSizes);
    QFETCH(bool, standard);

    Program program;
    QVERIFY(program.dir.isValid());
    const QString path = program.databasePath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        QFile config(program.configPath());
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(kTakeOverOn);
    }
    // An old time stamp, so that any write would show.
    const QDateTime stamp(QDate(2021, 3, 14), QTime(15, 9, 26, 535));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    Locker locker;
    if (locked)
        QVERIFY(locker.lock(path));

    QVERIFY(program.run());
    // The take-over warning comes first; then whatever the first activation found.
    QVERIFY(!program.startupBoxes.isEmpty());
    QCOMPARE(program.startupBoxes.constFirst().title, QStringLiteral("Warnung"));
    const QList<SeenBox> startBoxes = program.startupBoxes.mid(1);
    if (atStart.isEmpty()) {
        QCOMPARE(startBoxes.size(), 0);
    } else {
        QCOMPARE(startBoxes.size(), 1);
        QCOMPARE(startBoxes.constFirst().text, atStart.arg(QDir::toNativeSeparators(path)));
        // The engine's own words stand below, in English as it gives them.
        QVERIFY(!startBoxes.constFirst().informativeText.isEmpty());
    }

    auto *ui = program.ui();
    if (!listSizes.isEmpty()) {
        QCOMPARE(ui->cbxStaetten->count(), listSizes.at(0));
        QCOMPARE(ui->cbxBuff->count(), listSizes.at(1));
        QCOMPARE(ui->cbxWaren->count(), listSizes.at(2));
    }
    const QStringList goods = itemsOf(ui->cbxWaren);

    Run picked;
    exercise(program, picked);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(testsupport::mainWindow()->isVisible());
    // Wherever there are buffs, the start-time dialog was reached.
    QVERIFY(ui->cbxBuff->count() == 0 || picked.clockPresses > 0);

    // Only the two kinds of report, each as it should look.
    QStringList failures;
    int reports = 0;
    for (const SeenBox &box : startBoxes + picked.boxes) {
        if (box.title == kAppTitle) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QStringList{ QStringLiteral("OK") });
            QVERIFY2(!box.text.trimmed().isEmpty(), "a failure message without text");
            failures << box.text;
        } else if (box.objectName == QLatin1String("missingInput")) {
            // The start-time dialog's own report of a missing buff: a buff without a name.
            QCOMPARE(box.title, QStringLiteral("Velmar RozeDide"));
            QCOMPARE(box.icon, QMessageBox::Information);
            ++reports;
        } else {
            QVERIFY2(box.title == QLatin1String("Fehler"), qPrintable(box.title + QLatin1String(": ") + box.text));
            QCOMPARE(box.icon, QMessageBox::Critical);
            ++reports;
        }
    }
    const QStringList laterFailures = failures.mid(startBoxes.size());
    for (const QString &text : later)
        QVERIFY2(laterFailures.contains(text), qPrintable(text + QLatin1String(" | ") + laterFailures.join(" | ")));
    for (const QString &text : laterFailures)
        QVERIFY2(later.contains(text), qPrintable(text));
    if (!inputErrors)
        QCOMPARE(reports, 0);

    // Results: never a negative or wrapped count from data without negative numbers.
    for (const QString &text : picked.page1 + picked.page2 + picked.labels)
        QVERIFY2(!kNegative.match(text).hasMatch(), qPrintable(text));
    for (const QString &sentence : picked.startTimes)
        QVERIFY2(sentence.startsWith(QLatin1String("Wenn Du den Buff ")), qPrintable(sentence));
    if (standard) {
        // Every result that came is the one the stored rows give.
        static const QRegularExpression yield(
            QStringLiteral("^Es werden 840 (.*) produziert\\.\n \nDafür werden benötigt:\n\n180 Erz$"),
            QRegularExpression::DotMatchesEverythingOption);
        for (const QString &text : picked.page1) {
            const QRegularExpressionMatch match = yield.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            if (!goods.isEmpty())
                QVERIFY2(goods.contains(match.captured(1)), qPrintable(match.captured(1)));
        }
        for (qsizetype i = 0; i < picked.page2.size(); ++i)
            QCOMPARE(picked.page2.at(i), page2Result(picked.page2Goods.at(i)));
    }
    if (!inputErrors && later.isEmpty()) {
        // Nothing went wrong: every calculation gave its result, every buff its start time.
        QCOMPARE(picked.page1.size(), picked.page1Tries);
        QCOMPARE(picked.page2.size(), picked.page2Tries);
        QCOMPARE(picked.startTimes.size(), picked.clockPresses);
    }

    // The file is exactly as it was, and nothing was left beside it.
    program.end();
    locker.release();
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
    const QStringList beside = QDir(program.dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected{ QStringLiteral("fennrath.db3"), QStringLiteral("velmarrozedide.cfg") };
    // A file in write-ahead log mode (a 2 at offset 18 of its header) keeps the engine's two
    // files of the log beside it, the log without a change: a connection that only reads
    // leaves the log for the next writer to take back into the file.
    if (content.size() > 18 && content.at(18) == 2) {
        expected = QStringList{ QStringLiteral("fennrath.db3"), QStringLiteral("fennrath.db3-shm"),
            QStringLiteral("fennrath.db3-wal"), QStringLiteral("velmarrozedide.cfg") };
        QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    }
    QCOMPARE(beside, expected);
}

void TestRobustness::logOfAnotherProgramIsNotWritten()
{
    // Another program left changes in the write-ahead log that it has not yet written into the
    // file (it still runs, or it ended without doing so). The program reads them, and the
    // file stays byte for byte as it was: folding the log into it is the writer's job.
    Program program;
    QVERIFY(program.dir.isValid());
    const QString path = program.databasePath();
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(sqliteFileName(path).constData(), &db), SQLITE_OK);
        const auto close = qScopeGuard([&db] { sqlite3_close(db); });
        QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        const QByteArray sql = QByteArray("PRAGMA journal_mode=WAL;") + kSchema + standardRows();
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        const QByteArray later = building(4, "'Mühle'", "'Mehl'");
        QCOMPARE(sqlite3_exec(db, later.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    const QByteArray file = readBytes(path);
    const QByteArray log = readBytes(path + QStringLiteral("-wal"));

    QVERIFY(program.run());
    QCOMPARE(program.startupBoxes.size(), 0);
    QCOMPARE(itemsOf(program.ui()->cbxStaetten),
        (QStringList{ QStringLiteral("Bäckerei"), QStringLiteral("Mühle"), QStringLiteral("Sägewerk"),
            QStringLiteral("Zimmerei") }));
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    program.end();
    QCOMPARE(readBytes(path), file);
    QCOMPARE(readBytes(path + QStringLiteral("-wal")), log);
}

void TestRobustness::readOnlyDatabase()
{
    // A game database that may not be written (a read-only file in a read-only folder, as on a
    // CD or a write-protected stick): the program reads it as any other.
#ifndef Q_OS_WIN
    // Windows keeps every user, administrators too, from writing a file marked read-only.
    if (!permissionsBind())
        QSKIP("root writes into read-only files; the installed-layout test runs as another user");
#endif
    Program program;
    QVERIFY(program.dir.isValid());
    const QString path = program.databasePath();
    QVERIFY(makeDatabase(path, QByteArray(kSchema) + standardRows()));
    const QByteArray before = readBytes(path);
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(program.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(program.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(program.run());
    QCOMPARE(program.startupBoxes.size(), 0);
    QCOMPARE(program.ui()->cbxStaetten->count(), 3);
    QCOMPARE(program.ui()->cbxBuff->count(), 2);
    program.end();
    QCOMPARE(readBytes(path), before);
}

void TestRobustness::gameDatabaseUnchangedByARun()
{
    // A whole run on an ordinary database: every pick and calculation of the first two pages,
    // the start-time dialog, a chain as a quantity and per hour, then the close. The program
    // only reads: the file keeps its bytes and its time stamp, and no journal is left beside it.
    Program program;
    QVERIFY(program.dir.isValid());
    const QString path = program.databasePath();
    QVERIFY(makeDatabase(path,
        QByteArray(kSchema) + standardRows()
            + "INSERT INTO produktionsgebaeude VALUES (4, 'Mine', '2:00', 'Erz', 5, '', 0, NULL, NULL, 2);\n"));
    const QByteArray content = readBytes(path);
    const QDateTime stamp(QDate(2021, 3, 14), QTime(15, 9, 26, 535));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QVERIFY(program.run());
    QVERIFY(program.startupBoxes.isEmpty());

    Run picked;
    exercise(program, picked);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(picked.boxes.isEmpty());
    QCOMPARE(picked.page1.size(), picked.page1Tries);
    QCOMPARE(picked.page2.size(), picked.page2Tries);
    QVERIFY(picked.clockPresses > 0);
    QCOMPARE(picked.startTimes.size(), picked.clockPresses);

    auto *tabs = control<QTabWidget>("PageControl1");
    QVERIFY(tabs);
    tabs->setCurrentIndex(2);
    const auto computed = [] {
        return QTest::qWaitFor([] { return !mainWindow()->chainModel()->isBusy(); }, 20000)
            && control<QTableView>("tvKette")->model()->rowCount() == 2;
    };
    QVERIFY(answering([&] {
        typeInto(control<QLineEdit>("edtKetteMenge"), QStringLiteral("20"));
        QVERIFY(pick(control<QComboBox>("cbxKetteWare"), QStringLiteral("Bretter")));
        QTest::mouseClick(control<QPushButton>("btnKetteBerechnen"), Qt::LeftButton);
        QVERIFY(computed());
        control<QCheckBox>("chkKetteProStunde")->click();
        QVERIFY(computed());
    }).isEmpty());

    QVERIFY(answering([] { mainWindow()->close(); }).isEmpty());
    program.end();
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
    QCOMPARE(QDir(program.dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{ QStringLiteral("fennrath.db3"), QStringLiteral("velmarrozedide.cfg") }));
}

QTEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
