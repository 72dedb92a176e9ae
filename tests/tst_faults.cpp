// Faults from outside the program: a game database that another program holds locked or that
// loses a table while the program runs, negative and huge values in the game data, pasted
// text, the keyboard in the start-time dialog and markup in data and input. A pick either
// goes through as a whole or leaves the page exactly as it was.
#include "testsupport.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimeEdit>
#include <QtTest>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace testsupport;

namespace {

// Title of the boxes that report a refused pick or a text that is no number. The input error
// report bears the title "Fehler" instead, so the title tells the two kinds of message apart.
const QString kAppTitle = QStringLiteral("Velmar-Viridizoreriruzedi");
// Without a title, as the box shows it. calculate() puts the box's title in front, so
// pastedText_data() expects "Fehler: " followed by this text; kBadTarget is used the same way.
const QString kBadMinutes = QStringLiteral("Ungültige Minutenangabe, bitte einen Wert zwischen 1 und 59 eingeben");
const QString kBadTarget = QStringLiteral("Die Zielmenge muss mindestens 1 sein.");
// The settings are UTF-8, and C3 9C is the letter Ü. The literal is split behind it because a hex
// escape takes in all hex digits that follow: with "be" directly behind, \x9C would be read as
// \x9Cbe.
const QByteArray kTakeOverOn = "[Produktionszeit]\r\n\xC3\x9C"
                               "bernehmen=1\r\n";

// Run as "tst_faults --hold-lock <database> <milliseconds>", the test program plays another
// program that writes to the game database: it takes an exclusive lock, says "locked" and
// keeps the lock for the given time, or until its input closes when the time is negative.
int holdLock(const char *path, int milliseconds)
{
    // Stays null if no handle can be made; sqlite3_close() accepts null, so the failure branch
    // needs no case of its own.
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here, instead of a new empty file being
    // created and locked. BEGIN EXCLUSIVE takes the lock at once, not at the first write, so that
    // "locked" is true when it is printed. With a rollback journal it keeps readers out too, and
    // the program's lookups are reads.
    if (sqlite3_open_v2(
            testsupport::sqliteFileName(QString::fromLocal8Bit(path)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK
        || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Also needed when the open failed: SQLite usually hands out a handle even then, and it
        // has to be closed.
        sqlite3_close(db);
        return 1;
    }
    std::puts("locked");
    // Output into a pipe is buffered in blocks. Without the flush the line would stay in this
    // process while it holds the lock, and OtherProgram::lock() would give up after its ten
    // seconds.
    std::fflush(stdout);
    // With a time given, the input is not read, so closing it does not shorten the lock. With a
    // negative time the loop blocks until the input ends, which release() or the destructor of
    // OtherProgram brings about.
    if (milliseconds >= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        while (std::getchar() != EOF) { }
    // Nothing was written in the transaction; the rollback merely gives the lock back before the
    // process reports success with 0.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// Run as "tst_faults --start-and-exit <program folder>", the test program starts the program
// and ends it at once with exit(), as Qt ends a program whose connection to the display is
// lost: no cleanup of the program's own runs, only the process's.
[[noreturn]] void startAndExit(int argc, char *argv[])
{
    // These are locals on purpose: std::exit() does not unwind the stack, so neither destructor
    // runs, while static objects are still destroyed and exit handlers still called. That is the
    // state exitWithoutShutdown() wants to see end without a crash.
    QApplication app(argc, argv);
    velmar::Application program;
    program.start(QString::fromLocal8Bit(argv[2]));
    // 7 differs from 0 and from the 1 of a failed holdLock(), so the waiting test can tell that
    // this very line was reached. The event loop is never entered.
    std::exit(7);
}

// The other program, started from the test.
class OtherProgram {
public:
    // Returns true only after the child has said that it holds the lock, so the caller's next step
    // surely meets a locked database. With 1000 the child counts from the moment it took the lock,
    // so the caller has a little less than a second left of it. The default of -1 holds the lock
    // until release().
    bool lock(const QString &database, int milliseconds = -1)
    {
        // Starts this same executable again. With the program's own name the three arguments make
        // argc 4, which main() asks for before it calls holdLock().
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--hold-lock"), database, QString::number(milliseconds) });
        if (!m_process.waitForStarted(10000))
            return false;
        // Data may arrive in pieces, so the loop waits for a whole line and not just for some
        // bytes. A child that could not take the lock ends with 1 and prints nothing; the wait
        // then fails and lock() returns false.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        // Windows' C runtime ends the line with "\r\n".
        return m_process.readLine().trimmed() == "locked";
    }
    // Lets go of the lock (at once, or when its time is up); true when it was held to the end.
    bool release()
    {
        // The child sees the end of its input and leaves its getchar() loop. A child with a fixed
        // time goes on sleeping, and the wait below lasts until that time is up.
        m_process.closeWriteChannel();
        // waitForFinished() also returns false for a process that has ended already, as a child
        // with a short lock may have; hence the look at the state first.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(30000))
            return false;
        // A child that crashed or could not take the lock does not count as having held it.
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Ends the child when a failed check leaves the test before release(). The tests declare
    // OtherProgram after Program, so it is destroyed first and the database is free again before
    // Program goes.
    ~OtherProgram()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        // A child that does not react to the closed input within ten seconds is killed, and the
        // last wait collects it, so that no process outlives the test with the lock in its hands.
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};

// A text of 1 MiB for SQL, and the same text as the program reads it.
const QByteArray kMebibyteSql = repeated('A', 1024 * 1024);
// 1024 * 1024 is 1048576 characters, the length that the messages in longValue_data() name.
QString mebibyte()
{
    return QString(1024 * 1024, QLatin1Char('A'));
}

// Long texts in a comparison are cut, so that a failing check stays readable.
QString shortened(const QString &text)
{
    // A text of 1 MiB becomes its first 200 characters followed by "… (1048576 Zeichen)". The
    // length is kept so that two texts with the same beginning but different lengths still compare
    // as different.
    return text.size() <= 200 ? text : text.left(200) + QStringLiteral("… (%1 Zeichen)").arg(text.size());
}

// Everything on both pages that a pick may change, one line each.
QStringList pageState()
{
    // Taken before and after a pick and compared as a list, so a failing comparison points to the
    // line that changed. The result boxes are left out: calculateBoth() writes to them and
    // compares them separately.
    testsupport::Controls *ui = testsupport::controls();
    QStringList state;
    const auto add = [&state](const QString &name, const QString &value) {
        state << name + QStringLiteral(": ") + shortened(value);
    };
    // Index and text are both noted, since either could be put back without the other after a
    // failed pick.
    for (const QComboBox *box : { ui->cbxStaetten, ui->cbxBuff, ui->cbxWaren })
        add(box->objectName(), QString::number(box->currentIndex()) + QLatin1Char(' ') + box->currentText());
    // A pick refills or switches these lists, so their whole contents and the enabled state belong
    // to the comparison, not just the current item.
    for (const QComboBox *box : { ui->cbxStufe, ui->edtGebaeude, ui->cbxStufe2 }) {
        add(box->objectName(),
            QString::number(box->currentIndex()) + QLatin1Char(' ') + box->currentText() + QStringLiteral(" [")
                + itemsOf(box).join(QLatin1Char('|')) + QStringLiteral("] ")
                + (box->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    }
    for (const QLabel *label : { ui->lblBuffwert, ui->lblLaufzeittext, ui->lblTargetTime })
        add(label->objectName(), label->text());
    // Two digits for each button, enabled first: "10" is a button that can be chosen but is not.
    for (const QRadioButton *item : { ui->rgrpBuffItem0, ui->rgrpBuffItem1, ui->rgrpBuffItem2 })
        add(item->objectName(), QString::number(item->isEnabled()) + QString::number(item->isChecked()));
    for (const QLineEdit *edit : { ui->edtprodmin, ui->edtProdsek, ui->edtZielmenge, ui->edtMinuten, ui->edtSekunden })
        add(edit->objectName(), edit->text());
    add(QStringLiteral("btnCalcTargetDateTime"), QString::number(ui->btnCalcTargetDateTime->isVisible()));
    // From here on come values the program keeps behind the controls. A pick that failed half-way
    // could leave the pages looking right and still have changed what the next calculation works
    // with.
    add(QStringLiteral("LaufzeitInMin"), QString::number(testsupport::mainWindow()->pageBuff()->LaufzeitInMin));
    add(QStringLiteral("LaufzeitInSek"), QString::number(testsupport::mainWindow()->pageBuff()->LaufzeitInSek));
    // With milliseconds, so that an end time that was set anew within the same second still shows
    // up as a change.
    add(QStringLiteral("EndDateTime"), testsupport::mainWindow()->timeCalc()->EndDateTime.toString(Qt::ISODateWithMs));
    add(QStringLiteral("BuffRange"), QString::number(testsupport::mainWindow()->timeCalc()->BuffRange));
    // Both pairs must have the same type to stand in one braced list. They do, because std::pair
    // turns the two string literals of different length into plain const char pointers.
    for (const auto &[kept, row] : { std::pair{ "slProduktion", &testsupport::mainWindow()->pageBuff()->slProduktion },
             std::pair{ "slProduktion2", &testsupport::mainWindow()->pageMenge()->slProduktion2 } }) {
        add(QLatin1String(kept),
            QStringList{ row->name, row->prodZeit, row->good, row->goodsCount, row->ingredient1, row->ingredient1Count,
                row->ingredient2, row->ingredient2Count, row->maxLevel }
                .join(QLatin1Char('|')));
    }
    const BuffRow &buff = testsupport::mainWindow()->pageBuff()->slFoerderung;
    add(QStringLiteral("slFoerderung"),
        QStringList{ buff.name, buff.multiplier, buff.durations[0], buff.durations[1], buff.durations[2] }.join(
            QLatin1Char('|')));
    return state;
}

// Finds a list by its object name, the form in which the test tables give it. The result is null
// for an unknown name, which expectFailedPick() checks.
QComboBox *list(const QString &name)
{
    return testsupport::windowWithAllPages()->findChild<QComboBox *>(name);
}

// What "Berechnen" on a page gives: its result lines, or the message that came instead.
QString calculate(QAbstractButton *button, QPlainTextEdit *result)
{
    // Cleared first, so that lines of an earlier calculation cannot pass for the answer. If the
    // click gives neither lines nor a message, the result is an empty text.
    result->clear();
    // A message wins over the result lines, and the first one is returned as title and text: an
    // input error in the minutes gives "Fehler: " followed by kBadMinutes.
    const QList<SeenBox> boxes = answering([&] { QTest::mouseClick(button, Qt::LeftButton); });
    if (!boxes.isEmpty())
        return boxes.constFirst().title + QStringLiteral(": ") + boxes.constFirst().text;
    return result->toPlainText();
}

QStringList calculateBoth()
{
    testsupport::Controls *ui = testsupport::controls();
    return { shortened(calculate(ui->btnCalc, ui->mmoErg)), shortened(calculate(ui->btnCalc2, ui->mmoErgebnis)) };
}

// Both pages in use: a building, "Zweifach" and a good with two producers, the production
// times taken over from the database. The list named in skip is left without a pick.
void pickAll(const QString &skip = QString())
{
    // A failed QVERIFY returns from this function only. Callers therefore ask
    // QTest::currentTestFailed() afterwards, or they would go on with pages that are half filled.
    testsupport::Controls *ui = testsupport::controls();
    if (skip != QLatin1String("cbxStaetten"))
        QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    if (skip != QLatin1String("cbxBuff"))
        QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    typeInto(ui->edtZielmenge, QStringLiteral("100"));
    // "Bretter" comes from Sägewerk and Zimmerei. The pick leaves Sägewerk in edtGebaeude, so the
    // tests can then choose Zimmerei there as another producer.
    if (skip != QLatin1String("cbxWaren"))
        QVERIFY(pick(ui->cbxWaren, QStringLiteral("Bretter")));
}

// Picks item in the list and expects the pick to fail with message and to leave both pages
// as they were; the calculations then give what they gave before.
void expectFailedPick(const QString &listName, const QString &item, const QString &message,
    const std::function<void()> &release = {}, const QString &detail = QString())
{
    QComboBox *box = list(listName);
    QVERIFY(box);
    // Noted before the first calculation, while the comparison comes after the pick. The
    // calculations in between must therefore leave all of these values alone as well.
    const QStringList before = pageState();
    // In failedLookup() these run while the database is locked or a table is gone. The results
    // must still equal those after the release, so a calculation may not depend on being able to
    // read the database.
    const QStringList results = calculateBoth();

    // pick() has to return true even though the list ends up on its former item: choosing the item
    // works, and the program then takes the choice back.
    const QList<SeenBox> boxes = answering([&] { QVERIFY(pick(box, item)); });
    // Exactly one message: a pick that went on after its failed lookup and failed again in the
    // next one would bring a second.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(boxes.constFirst().text, message);
    // Empty for a value that is refused, since the program itself found the fault. When SQLite
    // reports the failure, its own text is expected here.
    QCOMPARE(boxes.constFirst().informativeText, detail);
    QCOMPARE(pageState(), before);

    // Must come before the second calculation, which is meant to run with the database free again.
    if (release)
        release();
    const QStringList after = calculateBoth();
    QCOMPARE(after, results);
    // A minus counts as a sign only at the start or behind a character that is not part of a word,
    // and only in front of a digit. So " -5 Bretter" is caught, while "3-fach" is not: a digit
    // stands before the minus and a letter behind it.
    static const QRegularExpression negative(QStringLiteral("(^|[^\\w])-\\d"));
    for (const QString &text : after)
        QVERIFY2(!negative.match(text).hasMatch(), qPrintable(text));
}

// The rows of the test's table are added to the standard ones; with both pages in use, the
// pick of the table's item in its list reads a value that is refused with the table's message.
void valueRefusedOnPick()
{
    // QFETCH reads from the table of the test that is running, so negativeValue_data() and
    // longValue_data() must both have these four columns with these names and types.
    QFETCH(QByteArray, rows);
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(QString, message);

    Program program;
    // The start has to succeed with the bad row in the database: such a value is refused when its
    // item is picked, not when the lists are filled.
    QVERIFY(program.start(QByteArray(kSchema) + kRows + rows, kTakeOverOn));
    pickAll();
    if (QTest::currentTestFailed())
        return;
    expectFailedPick(list, item, message);
}

} // namespace

// Qt Test calls a function ending in _data once to build the table, then the test of the same name
// once for each row. Tests that work on the pages create their own Program, so no row inherits
// picks or a damaged database from the one before.
class TestFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test and each table row, thus before a Program exists. Numbers
    // and dates formatted with the default locale then come out the same on any machine.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void failedLookup_data();
    void failedLookup();
    void shortLockAtStartup();
    void listsReadAgainAfterLockAtStartup();
    void shortLockAtPick_data();
    void shortLockAtPick();
    void negativeValue_data();
    void negativeValue();
    void longValue_data();
    void longValue();
    void thousandCharactersTaken();
    void typedKeys_data();
    void typedKeys();
    void pastedText_data();
    void pastedText();
    void dialogKeys_data();
    void dialogKeys();
    void markupShownAsTyped();
    void markupFromDatabase();
    void exitWithoutShutdown();
};

void TestFaults::failedLookup_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item"); // picked while the lookup fails
    // False makes pickAll() leave out the list under test, so the failed pick has to bring it back
    // to having no choice at all.
    QTest::addColumn<bool>("before"); // whether the list showed an item before
    QTest::addColumn<QByteArray>("drop"); // table dropped meanwhile; empty: another program holds a lock
    QTest::addColumn<QString>("message"); // %1: the database's path
    QTest::addColumn<QString>("detail"); // the engine's own message

    // Said in German with the file's path; the engine's text stands below.
    const QString locked = QStringLiteral("Die Spieldatenbank %1 ist von einem anderen Programm gesperrt.");
    const QString noTable = QStringLiteral("In der Spieldatenbank %1 fehlt die Tabelle '%2'.");
    // The two-argument arg() fills both places in one pass and does not look at what it put in. So
    // %1 is replaced by the text "%1" and stays open for the path, which failedLookup() fills in.
    // A plain arg(name) would have put the table's name into %1, the lowest number.
    const QString noBuildings = noTable.arg(QStringLiteral("%1"), QStringLiteral("produktionsgebaeude"));
    const QString noBuffs = noTable.arg(QStringLiteral("%1"), QStringLiteral("foerderungen"));
    const QString lockedDetail = QStringLiteral("database is locked");
    const QString noBuildingsDetail = QStringLiteral("no such table: produktionsgebaeude");
    const QString noBuffsDetail = QStringLiteral("no such table: foerderungen");
    const QByteArray lock;
    const QByteArray buildings = "produktionsgebaeude";
    const QByteArray buffs = "foerderungen";

    // The item picked in each row differs from the one pickAll() chose, here Bäckerei after
    // Sägewerk, so that a pick that is not taken back shows.
    QTest::newRow("building, locked") << "cbxStaetten"
                                      << "Bäckerei" << true << lock << locked << lockedDetail;
    QTest::newRow("buff, locked") << "cbxBuff"
                                  << "Dreifach" << true << lock << locked << lockedDetail;
    QTest::newRow("good, locked") << "cbxWaren"
                                  << "Brot" << true << lock << locked << lockedDetail;
    // There is no row with a first producer: picking a good already chooses one, so this list has
    // an item as soon as it can be used.
    QTest::newRow("producer, locked") << "edtGebaeude"
                                      << "Zimmerei" << true << lock << locked << lockedDetail;
    QTest::newRow("building, no table") << "cbxStaetten"
                                        << "Bäckerei" << true << buildings << noBuildings << noBuildingsDetail;
    QTest::newRow("first building, no table") << "cbxStaetten"
                                              << "Bäckerei" << false << buildings << noBuildings << noBuildingsDetail;
    QTest::newRow("buff, no table") << "cbxBuff"
                                    << "Dreifach" << true << buffs << noBuffs << noBuffsDetail;
    QTest::newRow("first buff, no table") << "cbxBuff"
                                          << "Dreifach" << false << buffs << noBuffs << noBuffsDetail;
    // Buildings, goods and producers all come from produktionsgebaeude, so dropping that one table
    // breaks all three lists. The buffs have their own table.
    QTest::newRow("good, no table") << "cbxWaren"
                                    << "Brot" << true << buildings << noBuildings << noBuildingsDetail;
    QTest::newRow("first good, no table") << "cbxWaren"
                                          << "Brot" << false << buildings << noBuildings << noBuildingsDetail;
    QTest::newRow("producer, no table") << "edtGebaeude"
                                        << "Zimmerei" << true << buildings << noBuildings << noBuildingsDetail;
}

void TestFaults::failedLookup()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(bool, before);
    QFETCH(QByteArray, drop);
    QFETCH(QString, message);
    QFETCH(QString, detail);

    // With the take-over on, a pick that went half-way would also change the time boxes.
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRows, kTakeOverOn));
    // An empty name skips nothing; otherwise the list under test is left without a pick.
    pickAll(before ? QString() : list);
    if (QTest::currentTestFailed())
        return;
    // Makes sure that the starting point is what the rows assume. With cbxWaren skipped no good is
    // chosen, so there is no producer to compare.
    if (before || list != QLatin1String("cbxWaren"))
        QCOMPARE(program.ui()->edtGebaeude->currentText(), QStringLiteral("Sägewerk"));

    OtherProgram other;
    // Done after the picks: the lists already hold their items in memory, so the item can still be
    // chosen, and the failure comes from the lookup that follows.
    if (drop.isEmpty())
        QVERIFY(other.lock(program.databasePath()));
    else
        QVERIFY(changeDatabase(program.databasePath(), QByteArray("DROP TABLE " + drop + ';').constData()));
    // Once the lock is gone, the calculations compute what the pages show.
    expectFailedPick(
        list, item, message.arg(QDir::toNativeSeparators(program.databasePath())),
        [&] {
            // A dropped table stays dropped, and the calculations must give their former results
            // all the same.
            if (drop.isEmpty())
                QVERIFY(other.release());
        },
        detail);
}

void TestFaults::shortLockAtStartup()
{
    Program program;
    QVERIFY(program.dir.isValid());
    // The database is made by hand and the program started with run() below, because the lock has
    // to be taken between the two.
    QVERIFY(makeDatabase(program.databasePath(), QByteArray(kSchema) + kRows));
    OtherProgram other;
    QVERIFY(other.lock(program.databasePath(), 1000));

    QVERIFY(program.run());
    // value(0) gives an empty entry when there is no box. The text for the failure may be put
    // together even when the check holds, and constFirst() must not be called on an empty list.
    QVERIFY2(program.startupBoxes.isEmpty(), qPrintable(program.startupBoxes.value(0).text));
    // All of the standard rows must be there: the program has to wait for the lock to go instead
    // of starting with empty or partly filled lists.
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);
    QCOMPARE(program.ui()->cbxBuff->count(), 3);
    QCOMPARE(program.ui()->cbxWaren->count(), 5);
    // Waits for the child to end and so also confirms that it really got and held its lock;
    // otherwise the test would have shown nothing.
    QVERIFY(other.release());
}

void TestFaults::listsReadAgainAfterLockAtStartup()
{
    // Locked all through the start-up: the first list fails, the others are not read. Once
    // the lock is gone, each list is read when it is opened or its page is shown.
    Program program;
    QVERIFY(program.dir.isValid());
    QVERIFY(makeDatabase(program.databasePath(), QByteArray(kSchema) + kRows));
    OtherProgram other;
    // No time given, so the lock lasts through the whole start-up, however long the program waits
    // for it.
    QVERIFY(other.lock(program.databasePath()));
    QVERIFY(program.run());
    QCOMPARE(program.startupBoxes.size(), 1);
    // The message shows the path with the separators of the platform, backslashes on Windows,
    // while Qt uses slashes internally; the expected text has to be converted too.
    QCOMPARE(program.startupBoxes.constFirst().text,
        QStringLiteral("Die Spieldatenbank %1 ist von einem anderen Programm gesperrt.")
            .arg(QDir::toNativeSeparators(program.databasePath())));
    auto *ui = program.ui();
    QCOMPARE(ui->cbxBuff->count(), 0);
    QCOMPARE(ui->cbxStaetten->count(), 0);
    QCOMPARE(ui->cbxWaren->count(), 0);
    QVERIFY(other.release());

    // Opened by the mouse: read, and nothing else.
    QList<SeenBox> boxes = answering([&] { QTest::mousePress(ui->cbxStaetten, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
    // The press opened the list and its popup. It is closed before the button is let go, so that
    // it does not stand in the way of the clicks on the tabs below.
    ui->cbxStaetten->hidePopup();
    QTest::mouseRelease(ui->cbxStaetten, Qt::LeftButton);
    QCOMPARE(ui->cbxStaetten->count(), 6);
    // Reading one list does not read the others: the buffs on the same page are still missing.
    QCOMPARE(ui->cbxBuff->count(), 0);

    // Page 2 shown: its goods; page 1 again: its buffs.
    QTabBar *tabs = ui->PageControl1->tabBar();
    // Tabs count from 0, so 1 is page 2. The click goes to the middle of the tab, as a user's
    // would, instead of setting the current page in code.
    boxes = answering([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ui->cbxWaren->count(), 5);
    QCOMPARE(ui->cbxBuff->count(), 0);
    boxes = answering([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center()); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ui->cbxBuff->count(), 3);
    // Still 6 and not 12: showing the page again must not append the buildings to a list that has
    // been read already.
    QCOMPARE(ui->cbxStaetten->count(), 6);

    // The lists work as if read at start.
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Brot")));
    // Brot must bring its producer, which takes a further lookup; the list that was read late is
    // connected like the others.
    QCOMPARE(ui->edtGebaeude->currentText(), QStringLiteral("Bäckerei"));
}

void TestFaults::shortLockAtPick_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("level"); // the level list's first item afterwards

    // The first level depends on the building: 5 for Märchenschloss and for the producer of
    // Zauberstaub, 1 for Zimmerei below.
    QTest::newRow("building") << "cbxStaetten"
                              << "Märchenschloss"
                              << "5";
    QTest::newRow("buff") << "cbxBuff"
                          << "Dreifach"
                          << "1";
    QTest::newRow("good") << "cbxWaren"
                          << "Zauberstaub"
                          << "5";
    QTest::newRow("producer") << "edtGebaeude"
                              << "Zimmerei"
                              << "1";
}

void TestFaults::shortLockAtPick()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(QString, level);

    Program program;
    QVERIFY(program.start());
    pickAll();
    if (QTest::currentTestFailed())
        return;
    OtherProgram other;
    // One second is short enough for the program to sit out. The same pick under a lock that stays
    // is the subject of failedLookup().
    QVERIFY(other.lock(program.databasePath(), 1000));

    // The local variable hides the function of the same name; the leading :: reaches the function,
    // which is visible there although it sits in an unnamed namespace.
    const QList<SeenBox> boxes = answering([&] { QVERIFY(pick(::list(list), item)); });
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
    QCOMPARE(::list(list)->currentText(), item);
    auto *ui = program.ui();
    if (list == QLatin1String("cbxBuff")) {
        QCOMPARE(ui->lblBuffwert->text(), QStringLiteral("3-fach Buff"));
    } else {
        // A building fills the level list of page 1, a good or a producer that of page 2.
        const QComboBox *levels = list == QLatin1String("cbxStaetten") ? ui->cbxStufe : ui->cbxStufe2;
        QCOMPARE(levels->itemText(0), level);
    }
    QVERIFY(other.release());
}

void TestFaults::negativeValue_data()
{
    QTest::addColumn<QByteArray>("rows"); // added to the standard rows
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");

    // The last four values are multiplikator, dauer1, dauer2 and dauer3. The zeros for the second
    // and third duration are allowed, so the message must name dauer1.
    const QByteArray backwards = "INSERT INTO foerderungen VALUES (10, 'Rückwärts', NULL, 2, -60, 0, 0);\n";
    QTest::newRow("dauer1") << backwards << "cbxBuff"
                            << "Rückwärts"
                            << "Ungültiger Wert in der Datenbank: dauer1 = -60 (Förderung 'Rückwärts')";
    // The first two durations are in order, so the check has to get as far as the third. -1 is the
    // value closest to the allowed range.
    QTest::newRow("dauer3") << QByteArray("INSERT INTO foerderungen VALUES (10, 'Premium', NULL, 2, 60, 0, -1);\n")
                            << "cbxBuff"
                            << "Premium"
                            << "Ungültiger Wert in der Datenbank: dauer3 = -1 (Förderung 'Premium')";
    QTest::newRow("multiplikator") << QByteArray(
        "INSERT INTO foerderungen VALUES (10, 'Umgekehrt', NULL, -2, 60, 0, 0);\n")
                                   << "cbxBuff"
                                   << "Umgekehrt"
                                   << "Ungültiger Wert in der Datenbank: multiplikator = -2 (Förderung 'Umgekehrt')";
    // The smallest 64-bit number. It has no positive counterpart in 64 bits, and its lower 32 bits
    // are all zero, so a check on a value cut to 32 bits would take it for 0 and let it pass. The
    // message must show it in full.
    QTest::newRow("dauer2 below 64 bits")
        << QByteArray("INSERT INTO foerderungen VALUES (10, 'Uralt', NULL, 2, 60, -9223372036854775808, 0);\n")
        << "cbxBuff"
        << "Uralt"
        << "Ungültiger Wert in der Datenbank: dauer2 = -9223372036854775808 (Förderung 'Uralt')";
    // The numbers are inserted as text and have to be refused with the same message as real
    // numbers.
    QTest::newRow("dauer1 as text") << QByteArray(
        "INSERT INTO foerderungen VALUES (10, 'Textbuff', NULL, '2', '-60', '0', '0');\n")
                                    << "cbxBuff"
                                    << "Textbuff"
                                    << "Ungültiger Wert in der Datenbank: dauer1 = -60 (Förderung 'Textbuff')";

    const QByteArray reverse
        = "INSERT INTO produktionsgebaeude VALUES (10, 'Umkehr', '1:00', 'Gegengut', -4, 'Erz', 1, NULL, NULL, 3);\n";
    // The same row is reached through the building on page 1 and through its good on page 2. Both
    // ways must give this message, which names the building even when a good was picked.
    const QString goods
        = QStringLiteral("Ungültiger Wert in der Datenbank: prodgut_anzahl = -4 (Produktionsgebäude 'Umkehr')");
    QTest::newRow("prodgut_anzahl, page 1") << reverse << "cbxStaetten"
                                            << "Umkehr" << goods;
    QTest::newRow("prodgut_anzahl, page 2") << reverse << "cbxWaren"
                                            << "Gegengut" << goods;
    // Here the good is Bretter, so Umkehr joins the producers that pickAll() brings up. That pick
    // must still go through, as Sägewerk is the one chosen; the refusal comes when Umkehr itself
    // is picked.
    QTest::newRow("prodgut_anzahl, producer") << QByteArray(
        "INSERT INTO produktionsgebaeude VALUES (10, 'Umkehr', '1:00', 'Bretter', -4, 'Erz', 1, NULL,"
        " NULL, 3);\n") << "edtGebaeude"
                                              << "Umkehr" << goods;
    QTest::newRow("zutat1_anzahl")
        << QByteArray("INSERT INTO produktionsgebaeude VALUES (10, 'Loch', '1:00', 'Leere', 1, 'Erz', -3, NULL, NULL,"
                      " 3);\n")
        << "cbxWaren"
        << "Leere"
        << "Ungültiger Wert in der Datenbank: zutat1_anzahl = -3 (Produktionsgebäude 'Loch')";
    // The first ingredient is fine and the second has the bad count. In the other rows the second
    // ingredient and its count are NULL, which stands for a building with one ingredient and is
    // accepted, as thousandCharactersTaken() shows.
    QTest::newRow("zutat2_anzahl")
        << QByteArray("INSERT INTO produktionsgebaeude VALUES (10, 'Loch', '1:00', 'Leere', 1, 'Erz', 3, 'Kohle', -1,"
                      " 3);\n")
        << "cbxStaetten"
        << "Loch"
        << "Ungültiger Wert in der Datenbank: zutat2_anzahl = -1 (Produktionsgebäude 'Loch')";
    QTest::newRow("max_stufen") << QByteArray(
        "INSERT INTO produktionsgebaeude VALUES (10, 'Grube', '1:00', 'Tiefe', 1, 'Erz', 3, NULL, NULL,"
        " -2);\n") << "cbxStaetten"
                                << "Grube"
                                << "Ungültiger Wert in der Datenbank: max_stufen = -2 (Produktionsgebäude 'Grube')";
}

void TestFaults::negativeValue()
{
    valueRefusedOnPick();
}

void TestFaults::longValue_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");

    const QByteArray giant = QByteArray("INSERT INTO produktionsgebaeude VALUES (10, 'Riese', '1:00', ") + kMebibyteSql
        + ", 1, 'Erz', 1, NULL, NULL, 3);\n";
    // The message gives the length and the building but not the value, which would make the
    // message itself 1 MiB long.
    const QString giantGood
        = QStringLiteral("Zu langer Wert in der Datenbank: prodgut_name hat 1048576 Zeichen, erlaubt "
                         "sind höchstens 1000 (Produktionsgebäude 'Riese')");
    QTest::newRow("1 MiB good, page 1") << giant << "cbxStaetten"
                                        << "Riese" << giantGood;
    // The pick goes by the item's text, so the list of goods has to hold the long name in full;
    // the limit applies to the pick, not to filling the list.
    QTest::newRow("1 MiB good, page 2") << giant << "cbxWaren" << mebibyte() << giantGood;
    // Here the name that identifies the row is itself too long, so the message quotes its first 40
    // characters and an ellipsis.
    QTest::newRow("1 MiB building name")
        << QByteArray("INSERT INTO produktionsgebaeude VALUES (10, ") + kMebibyteSql
            + ", '1:00', 'Gut', 1, 'Erz', 1, NULL, NULL, 3);\n"
        << "cbxStaetten" << mebibyte()
        << QStringLiteral("Zu langer Wert in der Datenbank: name hat 1048576 Zeichen, erlaubt sind höchstens 1000 "
                          "(Produktionsgebäude '%1…')")
               .arg(QString(40, QLatin1Char('A')));
    QTest::newRow("1 MiB production time")
        << QByteArray("INSERT INTO produktionsgebaeude VALUES (10, 'Ewigkeit', ") + kMebibyteSql
            + ", 'Gut', 1, 'Erz', 1, NULL, NULL, 3);\n"
        << "cbxStaetten"
        << "Ewigkeit"
        << "Zu langer Wert in der Datenbank: prod_zeit_min hat 1048576 Zeichen, erlaubt sind höchstens 1000 "
           "(Produktionsgebäude 'Ewigkeit')";
    // 1001 is the first length over the limit; thousandCharactersTaken() covers the last one below
    // it. Brot already has Bäckerei as a producer, yet the long name of the second makes the whole
    // pick of the good fail.
    QTest::newRow("long name of a second producer")
        << "INSERT INTO produktionsgebaeude VALUES (10, " + repeated('x', 1001)
            + ", '1:00', 'Brot', 1, 'Erz', 1, NULL, NULL, 3);\n"
        << "cbxWaren"
        << "Brot"
        << QStringLiteral("Zu langer Wert in der Datenbank: name hat 1001 Zeichen, erlaubt sind höchstens 1000 "
                          "(Produktionsgebäude '%1…')")
               .arg(QString(40, QLatin1Char('x')));
    QTest::newRow("1 MiB buff name")
        << QByteArray("INSERT INTO foerderungen VALUES (10, ") + kMebibyteSql + ", NULL, 2, 60, 0, 0);\n"
        << "cbxBuff" << mebibyte()
        << QStringLiteral("Zu langer Wert in der Datenbank: name hat 1048576 Zeichen, erlaubt sind höchstens 1000 "
                          "(Förderung '%1…')")
               .arg(QString(40, QLatin1Char('A')));
    // The text is no number either. The length is what must be reported, and that already at the
    // pick, whereas a short text that is no number is taken and fails in the calculation, see
    // markupFromDatabase().
    QTest::newRow("1001 characters multiplier")
        << "INSERT INTO foerderungen VALUES (10, 'Langbuff', NULL, " + repeated('x', 1001) + ", 60, 0, 0);\n"
        << "cbxBuff"
        << "Langbuff"
        << "Zu langer Wert in der Datenbank: multiplikator hat 1001 Zeichen, erlaubt sind höchstens 1000 "
           "(Förderung 'Langbuff')";
}

void TestFaults::longValue()
{
    valueRefusedOnPick();
}

void TestFaults::thousandCharactersTaken()
{
    // Up to 1000 characters a value is taken, and shown as it is.
    Program program;
    // Schema and two rows of its own, without the standard ones. All other values are plain, so
    // the name of 1000 characters is the one thing that could be refused.
    QVERIFY(program.start(QByteArray(kSchema) + "INSERT INTO produktionsgebaeude VALUES (1, 'Grenze', '1:00', "
        + repeated('G', 1000)
        + ", 1, 'Erz', 1, NULL, NULL, 3);\n"
          "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 60, 0, 0);\n"));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Grenze")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    typeInto(ui->edtprodmin, QStringLiteral("1"));
    const QString good(1000, QLatin1Char('G'));
    // The buff lasts 60 minutes and a run takes the 1 minute typed above: 60 runs with one piece
    // each, doubled by the buff, give 120.
    QCOMPARE(calculate(ui->btnCalc, ui->mmoErg).section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("Es werden 120 %1 produziert.").arg(good));
}

void TestFaults::typedKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // The text is typed key by key. A key that does not fit is dropped and the following ones
    // still count, so "a5b" leaves the 5.
    QTest::newRow("letters around a digit") << "edtprodmin"
                                            << "a5b"
                                            << "5";
    // The box takes two characters; the third digit is ignored and does not push out the first.
    QTest::newRow("three digits into minutes") << "edtprodmin"
                                               << "123"
                                               << "12";
    QTest::newRow("signs and blank") << "edtProdsek"
                                     << "-7 +"
                                     << "7";
    QTest::newRow("three digits into seconds") << "edtSekunden"
                                               << "456"
                                               << "45";
    QTest::newRow("letters into minutes of page 2") << "edtMinuten"
                                                    << "x1y"
                                                    << "1";
    // This box has no such length limit, so all five digits arrive, while letters and blanks are
    // dropped as in the time boxes.
    QTest::newRow("no limit for the target") << "edtZielmenge"
                                             << "1a2b34 5"
                                             << "12345";
}

void TestFaults::typedKeys()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    Program program;
    QVERIFY(program.start());
    auto *edit = testsupport::windowWithAllPages()->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    // The box must be on the page in front, since a hidden box cannot take the focus. The page is
    // found from the box, so the table needs no column for it.
    program.ui()->PageControl1->setCurrentWidget(
        program.ui()->tbsBuff->isAncestorOf(edit) ? program.ui()->tbsBuff : program.ui()->tbsMenge);
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestFaults::pastedText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown"); // the box's text after the paste
    QTest::addColumn<QString>("answer"); // what "Berechnen" gives: the first result line or the message

    // The two kinds of answer: fault begins a message about a text that could not be converted to
    // a number, error an input error report. Which one comes depends on the box.
    const QString fault = kAppTitle + QStringLiteral(": ");
    const QString error = QStringLiteral("Fehler: ");
    // Pasting goes past the filter that drops single keys, so the letters stay in the box and
    // "Berechnen" has to deal with them.
    QTest::newRow("ab into minutes") << "edtprodmin"
                                     << "ab"
                                     << "ab" << error + kBadMinutes;
    QTest::newRow("5a into minutes") << "edtprodmin"
                                     << "5a"
                                     << "5a" << error + kBadMinutes;
    QTest::newRow("blank 7 into minutes") << "edtprodmin"
                                          << " 7"
                                          << " 7" << error + kBadMinutes;
    // The length limit holds for pasted text too: "123" becomes "12", and the calculation uses 12
    // minutes in place of the 3 typed before.
    QTest::newRow("123 into minutes") << "edtprodmin"
                                      << "123"
                                      << "12"
                                      << "Es werden 60 Bretter produziert.";
    // Letters in the seconds end in a failed conversion that quotes the text, not in an input
    // error report as for the minutes.
    QTest::newRow("ab into seconds") << "edtProdsek"
                                     << "ab"
                                     << "ab" << fault + "'ab' ist keine gültige ganze Zahl.";
    QTest::newRow("5a into seconds") << "edtProdsek"
                                     << "5a"
                                     << "5a" << fault + "'5a' ist keine gültige ganze Zahl.";
    // The minutes keep their 3, so a run takes 3 minutes 12 seconds here.
    QTest::newRow("123 into seconds") << "edtProdsek"
                                      << "123"
                                      << "12"
                                      << "Es werden 224 Bretter produziert.";
    // A target that is no plain number is reported like one below 1; there is no separate message
    // for it.
    QTest::newRow("ab as target") << "edtZielmenge"
                                  << "ab"
                                  << "ab" << error + kBadTarget;
    QTest::newRow("5a as target") << "edtZielmenge"
                                  << "5a"
                                  << "5a" << error + kBadTarget;
    QTest::newRow("blank 7 as target") << "edtZielmenge"
                                       << " 7"
                                       << " 7" << error + kBadTarget;
    // A run bakes 2 Brot and takes 5 minutes. 123 pieces need 61.5, so 62 runs, and 62 times 5
    // minutes are 310 minutes or 5 hours 10 minutes.
    QTest::newRow("123 as target") << "edtZielmenge"
                                   << "123"
                                   << "123"
                                   << "Ohne Buff dauert es 5 Stunden 10 Minuten  um 123 Brot zu produzieren.";
    QTest::newRow("ab into minutes of page 2") << "edtMinuten"
                                               << "ab"
                                               << "ab" << error + kBadMinutes;
    QTest::newRow("5a into minutes of page 2") << "edtMinuten"
                                               << "5a"
                                               << "5a" << error + kBadMinutes;
    // 100 Brot are 50 runs; at 12 minutes each that makes 600 minutes. The minutes are left out of
    // the answer when they are zero.
    QTest::newRow("123 into minutes of page 2") << "edtMinuten"
                                                << "123"
                                                << "12"
                                                << "Ohne Buff dauert es 10 Stunden  um 100 Brot zu produzieren.";
    QTest::newRow("5a into seconds of page 2") << "edtSekunden"
                                               << "5a"
                                               << "5a" << fault + "'5a' ist keine gültige ganze Zahl.";
    // A run takes 5 minutes 12 seconds, which is 312 seconds; 50 runs are 15600 seconds or 4 hours
    // 20 minutes.
    QTest::newRow("123 into seconds of page 2")
        << "edtSekunden"
        << "123"
        << "12"
        << "Ohne Buff dauert es 4 Stunden 20 Minuten  um 100 Brot zu produzieren.";
}

void TestFaults::pastedText()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, answer);

    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // Both pages are filled with valid input first, so the pasted text is the only thing
    // "Berechnen" can object to.
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    typeInto(ui->edtprodmin, QStringLiteral("3"));
    typeInto(ui->edtProdsek, QStringLiteral("0"));
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Brot")));
    typeInto(ui->edtZielmenge, QStringLiteral("100"));
    // Typed after the good was picked, because with the take-over on a pick writes the production
    // time into these boxes itself.
    typeInto(ui->edtMinuten, QStringLiteral("5"));
    typeInto(ui->edtSekunden, QStringLiteral("0"));

    auto *edit = testsupport::windowWithAllPages()->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    const bool page1 = ui->tbsBuff->isAncestorOf(edit);
    ui->PageControl1->setCurrentWidget(page1 ? ui->tbsBuff : ui->tbsMenge);
    QGuiApplication::clipboard()->setText(pasted);
    edit->setFocus(Qt::OtherFocusReason);
    // The paste has to replace the preset value. Without the selection it would be added to it,
    // and the length limit would cut it differently.
    edit->selectAll();
    // A real Ctrl+V rather than a call of paste(), so the key filter has to let the shortcut
    // through as well.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), shown);

    QAbstractButton *button = page1 ? static_cast<QAbstractButton *>(ui->btnCalc) : ui->btnCalc2;
    QPlainTextEdit *result = page1 ? ui->mmoErg : ui->mmoErgebnis;
    QCOMPARE(calculate(button, result).section(QLatin1Char('\n'), 0, 0), answer);
    // Checked for the input error report alone, as that one names a box to correct. The focus
    // moves through the event loop, hence the waiting form of the comparison.
    if (answer.startsWith(QLatin1String("Fehler: "))) {
        // The input error report hands the focus to the box with the pasted text.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    }
}

void TestFaults::dialogKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<bool>("closed");

    QTest::newRow("Enter on Berechnen") << "btnCalcTime" << int(Qt::Key_Return) << true << false;
    // The Enter key of the keypad has a key code of its own, so handling Return does not cover it.
    QTest::newRow("keypad Enter on Berechnen") << "btnCalcTime" << int(Qt::Key_Enter) << true << false;
    QTest::newRow("Enter on Schließen") << "btnCloseDialog" << int(Qt::Key_Return) << false << true;
    QTest::newRow("keypad Enter on Schließen") << "btnCloseDialog" << int(Qt::Key_Enter) << false << true;
    QTest::newRow("Escape on Berechnen") << "btnCalcTime" << int(Qt::Key_Escape) << false << true;
    // Enter in the time picker must neither calculate nor close the dialog, which it would do if
    // one of the buttons were the default.
    QTest::newRow("Enter in the time picker") << "dtpTargetTime" << int(Qt::Key_Return) << false << false;
}

void TestFaults::dialogKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, calculated);
    QFETCH(bool, closed);

    Program program;
    QVERIFY(program.start());
    QVERIFY(pick(program.ui()->cbxBuff, QStringLiteral("Zweifach")));

    // Set at the end of the checks. Without it the test would pass if the dialog never appeared or
    // a check left the lambda early.
    bool operated = false;
    ModalWatcher watcher;
    // The click further down does not return while the dialog is open, so everything that concerns
    // the open dialog has to happen in this callback.
    watcher.onDialog = [&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmTimeCalc *>(modal);
        if (dialog) {
            Ui::TfrmTimeCalc *form = dialog->form();
            // No default button: Enter belongs to the button that has the focus.
            for (QPushButton *button : { form->btnCalcTime, form->btnCloseDialog }) {
                QVERIFY(!button->isDefault());
                QVERIFY(!button->autoDefault());
            }
            QCOMPARE(form->lblStartTime->textFormat(), Qt::PlainText);
            auto *target = dialog->findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), target);
            // A real keypad sends Key_Enter together with this modifier, so the simulated key does
            // the same.
            const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(target, Qt::Key(key), keypad);
            // The label is empty until a start time has been calculated, so any text in it means
            // that the key set off the calculation.
            QCOMPARE(!form->lblStartTime->text().isEmpty(), calculated);
            if (calculated)
                QVERIFY(form->lblStartTime->text().startsWith(QLatin1String("Wenn Du den Buff ")));
            QCOMPARE(!dialog->isVisible(), closed);
            operated = true;
        }
        // Where the key did not close the dialog, it is closed here, as is any other modal window;
        // otherwise the click that opened it would not return.
        if (modal->isVisible())
            modal->close();
    };
    QTest::mouseClick(program.ui()->btnCalcTargetDateTime, Qt::LeftButton);
    QVERIFY(operated);
    QVERIFY(watcher.seen.isEmpty());
    QVERIFY(!testsupport::mainWindow()->timeCalc()->isVisible());
}

void TestFaults::markupShownAsTyped()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    typeInto(ui->edtprodmin, QStringLiteral("3"));
    // Typed into the edit line of the list, since a level can be entered freely there; the
    // selection makes the text replace the current level.
    ui->cbxStufe->lineEdit()->setFocus(Qt::OtherFocusReason);
    ui->cbxStufe->lineEdit()->selectAll();
    QTest::keyClicks(ui->cbxStufe->lineEdit(), QStringLiteral("<u>7"));
    QCOMPARE(ui->cbxStufe->currentText(), QStringLiteral("<u>7"));

    const QList<SeenBox> boxes = answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().text, QStringLiteral("'<u>7' ist keine gültige ganze Zahl."));
    // By default Qt decides from the text whether it is rich text, and would then swallow the tag
    // and underline the 7. Plain text shows what was typed.
    QCOMPARE(boxes.constFirst().textFormat, Qt::PlainText);
}

void TestFaults::markupFromDatabase()
{
    // Names and values with tags, shown with their tags in labels and messages alike.
    Program program;
    // The multiplier is neither negative nor too long, so the buff can be picked although its
    // multiplier is no number. The max_stufen of -1 is there to provoke a message that quotes the
    // building's name.
    QVERIFY(program.start(QByteArray(kSchema) + kRows
        + "INSERT INTO foerderungen VALUES (10, '<b>Fett</b>', NULL, '<i>2</i>', 60, 0, 0);\n"
          "INSERT INTO produktionsgebaeude VALUES (10, '<u>Weg</u>', '1:00', '<s>Gut</s>', 1, 'Erz',"
          " 1, NULL, NULL, -1);\n"));
    auto *ui = program.ui();
    for (const QLabel *label : { ui->lblBuffwert, ui->lblLaufzeittext, ui->lblTargetTime })
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("<b>Fett</b>")));
    // The label takes the value from the database unchanged; the calculation below is the first to
    // need it as a number, and it fails there.
    QCOMPARE(ui->lblBuffwert->text(), QStringLiteral("<i>2</i>-fach Buff"));
    typeInto(ui->edtprodmin, QStringLiteral("3"));

    QList<SeenBox> boxes = answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().text, QStringLiteral("'<i>2</i>' ist keine gültige ganze Zahl."));
    QCOMPARE(boxes.constFirst().textFormat, Qt::PlainText);

    boxes = answering([&] { QVERIFY(pick(ui->cbxStaetten, QStringLiteral("<u>Weg</u>"))); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().text,
        QStringLiteral("Ungültiger Wert in der Datenbank: max_stufen = -1 (Produktionsgebäude '<u>Weg</u>')"));
    QCOMPARE(boxes.constFirst().textFormat, Qt::PlainText);

    // The input error report, too.
    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    // No good was picked on page 2, so the click ends in an input error report. It is a different
    // box from the two above, recognisable by its title, and needs its own check of the format.
    boxes = answering([&] { QTest::mouseClick(ui->btnCalc2, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, QStringLiteral("Fehler"));
    QCOMPARE(boxes.constFirst().textFormat, Qt::PlainText);
}

// A program ended by exit() right after its start-up, when the display goes away or the
// session ends it so, ends with that exit code: nothing the start-up left running may turn
// it into a crash.
void TestFaults::exitWithoutShutdown()
{
    QTemporaryDir folder;
    QVERIFY(makeDatabase(folder.filePath(QStringLiteral("fennrath.db3")), QByteArray(kSchema) + kRows));
    QProcess child;
    // What the child writes to its error output, such as a crash report, then appears in the
    // output of this test.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program receives its folder with a slash at the end. Together with the program's name
    // the two arguments make the argc of 3 that main() looks for.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--start-and-exit"), folder.path() + u'/' });
    QVERIFY(child.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 7);
}

// The test program doubles as the other program that holds the database locked, and as the
// program ended by exit().
int main(int argc, char *argv[])
{
    // Decided before a QApplication exists: holding the lock needs no window system, and Qt Test
    // would not know these arguments. The count is checked first, since argv[3] is read.
    if (argc == 4 && std::strcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argv[2], std::atoi(argv[3]));
    // startAndExit() does not return, so the tests below are not run in that process.
    if (argc == 3 && std::strcmp(argv[1], "--start-and-exit") == 0)
        startAndExit(argc, argv);
    // The tests use widgets, focus and the clipboard, which need a QApplication before the first
    // test runs.
    QApplication app(argc, argv);
    TestFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
