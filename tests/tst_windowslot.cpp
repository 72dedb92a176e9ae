// A second copy of the program opens its window beside the first: each running copy holds a
// slot, the real program started as a process of its own among them.
#include "app/windowslot.h"
#include "testsupport.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

using namespace testsupport;

class TestWindowSlot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slotsAreTakenInOrder();
    void anOldLockStillHoldsItsSlot();
    void secondCopyOpensBesideTheFirst();

private:
    // The slots' folder of the test and of the program it starts, in place of the temporary
    // folder, so that no other copy running on the machine takes part.
    QTemporaryDir m_slots;
};

void TestWindowSlot::slotsAreTakenInOrder()
{
    QVERIFY(m_slots.isValid());
    auto first = std::make_unique<WindowSlot>(m_slots.path());
    WindowSlot second(m_slots.path());
    QCOMPARE(first->index(), 0);
    QCOMPARE(second.index(), 1);
    QCOMPARE(WindowSlot::current(), 1);
    // A copy that ends frees its slot for the next one.
    first.reset();
    WindowSlot third(m_slots.path());
    QCOMPARE(third.index(), 0);
    QCOMPARE(WindowSlot::current(), 0);
    QCOMPARE(WindowSlot::offset(0, 30), QPoint(0, 0));
    QCOMPARE(WindowSlot::offset(2, 30), QPoint(60, 60));
}

void TestWindowSlot::anOldLockStillHoldsItsSlot()
{
    // A copy that has run for days keeps its slot.
    WindowSlot first(m_slots.path());
    QCOMPARE(first.index(), 0);
    QFile lock(WindowSlot::lockFilePath(m_slots.path(), 0));
#ifndef Q_OS_WIN
    // (Windows keeps the lock file of a running copy open; its age is not looked at there.)
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    lock.close();
#endif
    WindowSlot second(m_slots.path());
    QCOMPARE(second.index(), 1);
}

void TestWindowSlot::secondCopyOpensBesideTheFirst()
{
    // The real program, started beside the test with its sample database, holds the first
    // slot until it is killed, as a crash would end it.
    const QString programFolder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
#ifdef Q_OS_WIN
    const QString programFile = programFolder + QStringLiteral("/velmarrozedide.exe");
#else
    const QString programFile = programFolder + QStringLiteral("/velmarrozedide");
#endif
    QVERIFY2(QFileInfo::exists(programFile), qPrintable(programFile));
    QVERIFY(QFileInfo::exists(programFolder + QStringLiteral("/fennrath.db3")));
    const QString firstLock = WindowSlot::lockFilePath(m_slots.path(), 0);
    QVERIFY(!QFileInfo::exists(firstLock));
    QProcess first;
    first.setProgram(programFile);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : { "TMPDIR", "TMP", "TEMP" })
        environment.insert(QString::fromLatin1(variable), QDir::toNativeSeparators(m_slots.path()));
    first.setProcessEnvironment(environment);
    first.start();
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(firstLock), 30000);

    Program reference;
    QVERIFY(reference.start());
    const QPoint centred = testsupport::mainWindow()->frameGeometry().topLeft();
    reference.end();
    {
        // This test program is the second copy.
        WindowSlot slot(m_slots.path());
        QCOMPARE(slot.index(), 1);
        Program second;
        QVERIFY(second.start());
        const QPoint moved = testsupport::mainWindow()->frameGeometry().topLeft() - centred;
        QCOMPARE(moved.x(), moved.y());
        QVERIFY2(moved.x() >= 16, qPrintable(QString::number(moved.x())));
        QVERIFY(testsupport::mainWindow()->screen()->availableGeometry().contains(
            testsupport::mainWindow()->frameGeometry()));
        second.end();
    }

    // Killed, the first copy leaves its lock file behind; the next copy takes its slot all the
    // same and opens in the middle again.
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFileInfo::exists(firstLock));
    WindowSlot next(m_slots.path());
    QCOMPARE(next.index(), 0);
    Program third;
    QVERIFY(third.start());
    QCOMPARE(testsupport::mainWindow()->frameGeometry().topLeft(), centred);
}

int main(int argc, char *argv[])
{
    // Under the offscreen platform a screen as large as a common laptop's, so that the window
    // fits with room beside it (the platform's own screen is smaller than the window).
    QTemporaryFile screens;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    TestWindowSlot test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowslot.moc"
