// Where the game database and the settings file are found: the program's folder first, then
// the user's and the system's data folders; settings next to the program or in the user's
// config folder. Plain folders made by the test, no window.
//
// On Linux the test moves the user's and the system's folders through the XDG variables. On
// Windows, where they are the known folders %LOCALAPPDATA% and %ProgramData%, Qt's test mode
// moves the user's folder to %LOCALAPPDATA%/qttest; the system's ProgramData is searched but
// not written to.
#include "app/locations.h"
#include "permissions.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestLocations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void searchedFoldersInOrder();
    void firstDatabaseFound_data();
    void firstDatabaseFound();
    void noDatabaseAnywhere();
    void installedPrefix();
    void relativeXdgFoldersIgnored();
    void settingsFile_data();
    void settingsFile();
    void configFolderIsMadeOnlyOnRequest();

private:
    // Folders of the test: "program", "data" (user), "config" (user), and on Linux "system1"
    // and "system2".
    QString folder(const QString &name) const;
    void putDatabase(const QString &where);

    std::unique_ptr<QTemporaryDir> m_root;
};

#ifdef Q_OS_WIN
namespace {

// A folder named by a Windows environment variable, with forward slashes and a separator.
QString windowsFolder(const char *variable)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(variable)) + QLatin1Char('/');
}

// The user's folders of Qt's test mode: %LOCALAPPDATA%/qttest, for data and config alike.
QString userFolder()
{
    return windowsFolder("LOCALAPPDATA") + QStringLiteral("qttest/");
}

} // namespace
#endif

QString TestLocations::folder(const QString &name) const
{
#ifdef Q_OS_WIN
    if (name == QStringLiteral("data") || name == QStringLiteral("config"))
        return userFolder();
#endif
    return m_root->filePath(name) + QLatin1Char('/');
}

void TestLocations::initTestCase()
{
#ifdef Q_OS_WIN
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!qEnvironmentVariableIsEmpty("LOCALAPPDATA"));
    QVERIFY(!qEnvironmentVariableIsEmpty("ProgramData"));
#endif
}

void TestLocations::cleanup()
{
#ifdef Q_OS_WIN
    QDir(userFolder()).removeRecursively();
#endif
}

void TestLocations::init()
{
    cleanup();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("program")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS",
        QFile::encodeName(m_root->filePath(QStringLiteral("system1")) + QLatin1Char(':')
            + m_root->filePath(QStringLiteral("system2"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("config"))));
}

void TestLocations::putDatabase(const QString &where)
{
    // The program's folder holds the file itself; the data folders hold it in "velmarrozedide".
    const QString target = where == QStringLiteral("program") ? folder(where) : folder(where) + "velmarrozedide/";
    QVERIFY(QDir().mkpath(target));
    QFile file(target + QStringLiteral("fennrath.db3"));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestLocations::searchedFoldersInOrder()
{
#ifdef Q_OS_WIN
    // The folders a Windows user knows: the program's, then %LOCALAPPDATA% and %ProgramData%;
    // not the further ones Qt adds (the running program's folder and its "data" folder) nor a
    // prefix's share folder.
    QCOMPARE(locations::databaseFolders(folder(QStringLiteral("program"))),
        (QStringList{ folder(QStringLiteral("program")), userFolder() + "velmarrozedide/",
            windowsFolder("ProgramData") + "velmarrozedide/" }));
    // Backslashes as Windows writes them come out as forward slashes.
    QCOMPARE(
        locations::databaseFolders(QDir::toNativeSeparators(m_root->filePath(QStringLiteral("program")))).constFirst(),
        folder(QStringLiteral("program")));
#else
    QCOMPARE(locations::databaseFolders(folder(QStringLiteral("program"))),
        (QStringList{ folder(QStringLiteral("program")), folder(QStringLiteral("data")) + "velmarrozedide/",
            folder(QStringLiteral("system1")) + "velmarrozedide/",
            folder(QStringLiteral("system2")) + "velmarrozedide/",
            folder(QStringLiteral("share")) + "velmarrozedide/" }));
#endif
    // The program folder may come without its separator.
    QCOMPARE(locations::databaseFolders(m_root->filePath(QStringLiteral("program"))).constFirst(),
        folder(QStringLiteral("program")));
}

void TestLocations::firstDatabaseFound_data()
{
    QTest::addColumn<QStringList>("databasesIn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("program folder only") << QStringList{ "program" } << "program";
#ifdef Q_OS_WIN
    QTest::newRow("program folder before the user's") << QStringList{ "program", "data" } << "program";
    QTest::newRow("user's data folder") << QStringList{ "data" } << "data";
#else
    QTest::newRow("program folder before all others")
        << QStringList{ "program", "data", "system1", "system2" } << "program";
    QTest::newRow("user's data folder before the installed sample")
        << QStringList{ "data", "system1", "system2" } << "data";
    QTest::newRow("installed sample") << QStringList{ "system2" } << "system2";
    QTest::newRow("system folders in their order") << QStringList{ "system1", "system2" } << "system1";
#endif
}

void TestLocations::firstDatabaseFound()
{
    QFETCH(QStringList, databasesIn);
    QFETCH(QString, expected);
    for (const QString &where : std::as_const(databasesIn))
        putDatabase(where);
    const QString expectedPath = expected == QStringLiteral("program")
        ? folder(expected) + "fennrath.db3"
        : folder(expected) + "velmarrozedide/fennrath.db3";
    QCOMPARE(locations::findDatabase(folder(QStringLiteral("program"))), expectedPath);
}

void TestLocations::noDatabaseAnywhere()
{
    // A folder of the database's name is no database; the search goes on and finds none.
    QVERIFY(QDir().mkpath(folder(QStringLiteral("program")) + "fennrath.db3"));
    QVERIFY(QDir().mkpath(folder(QStringLiteral("data")) + "velmarrozedide/fennrath.db3"));
    QCOMPARE(locations::findDatabase(folder(QStringLiteral("program"))), QString());
    // Looking creates nothing.
#ifdef Q_OS_WIN
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{ "program" }));
    QCOMPARE(QDir(folder(QStringLiteral("data"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        (QStringList{ "velmarrozedide" }));
#else
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{ "data", "program" }));
#endif
}

void TestLocations::installedPrefix()
{
    // `cmake --install --prefix <prefix>` puts the program into <prefix>/bin and the sample
    // into <prefix>/share/velmarrozedide, also when that prefix is none of the system's data
    // folders.
#ifdef Q_OS_WIN
    QSKIP("A Windows program has no prefix; its installer puts the sample into %ProgramData%");
#endif
    const QString bin = folder(QStringLiteral("prefix")) + "bin/";
    const QString share = folder(QStringLiteral("prefix")) + "share/velmarrozedide/";
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(share));
    QFile file(share + "fennrath.db3");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(locations::databaseFolders(bin).constLast(), share);
    QCOMPARE(locations::findDatabase(bin), share + "fennrath.db3");
    QCOMPARE(locations::databasesFound(bin), QStringList{ share + "fennrath.db3" });
    // The system's and the user's folders still come first.
    const QString before = QStringLiteral("system2");
    putDatabase(before);
    QCOMPARE(locations::findDatabase(bin), folder(before) + "velmarrozedide/fennrath.db3");
    QCOMPARE(locations::databasesFound(bin),
        (QStringList{ folder(before) + "velmarrozedide/fennrath.db3", share + "fennrath.db3" }));
}

void TestLocations::relativeXdgFoldersIgnored()
{
    // The XDG rules: a relative path in XDG_DATA_HOME or XDG_CONFIG_HOME is invalid and is
    // ignored; the defaults under the home folder take its place, whatever the current folder.
#ifdef Q_OS_WIN
    QSKIP("Windows has no XDG variables; its user folders are known folders");
#endif
    const QByteArray home = qgetenv("HOME");
    const QString current = QDir::currentPath();
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        QDir::setCurrent(current);
    });
    qputenv("HOME", QFile::encodeName(m_root->filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_HOME", "data");
    qputenv("XDG_CONFIG_HOME", "config");
    QVERIFY(QDir::setCurrent(m_root->path()));
    putDatabase(QStringLiteral("data"));

    const QString userData = folder(QStringLiteral("home")) + ".local/share/velmarrozedide/";
    QCOMPARE(locations::databaseFolders(folder(QStringLiteral("program"))).at(1), userData);
    for (const QString &searched : locations::databaseFolders(folder(QStringLiteral("program"))))
        QVERIFY2(!QDir::isRelativePath(searched), qPrintable(searched));
    // The database under the current folder's "data" is not the user's.
    QCOMPARE(locations::findDatabase(folder(QStringLiteral("program"))), QString());

    if (!permissionsBind())
        QSKIP("root (or anyone on Windows) writes into read-only folders; the installed-layout test runs this as "
              "another user");
    const QString program = folder(QStringLiteral("program"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString path = locations::settingsFile(program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(path, folder(QStringLiteral("home")) + ".config/velmarrozedide/velmarrozedide.cfg");
}

void TestLocations::settingsFile_data()
{
    // A folder copy has the game database beside the program; an installed program finds it
    // in a data folder. Whether the program's folder is writable does not count: root may
    // write into the folder of an installed program.
    QTest::addColumn<bool>("folderCopy");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("nextToProgram");
    QTest::newRow("folder copy, first start") << true << true << false << true;
    QTest::newRow("folder copy with settings") << true << true << true << true;
    QTest::newRow("closed folder copy with settings") << true << false << true << true;
    QTest::newRow("closed folder copy, first start") << true << false << false << true;
    QTest::newRow("installed program") << false << false << false << false;
    QTest::newRow("installed program, settings left beside it") << false << false << true << false;
    QTest::newRow("installed program in a writable folder") << false << true << false << false;
    QTest::newRow("installed program in a writable folder, settings beside it") << false << true << true << false;
}

void TestLocations::settingsFile()
{
    QFETCH(bool, folderCopy);
    QFETCH(bool, writable);
    QFETCH(bool, fileThere);
    QFETCH(bool, nextToProgram);
    const QString program = folder(QStringLiteral("program"));
#ifdef Q_OS_WIN
    const QString installedSample = QStringLiteral("data");
#else
    const QString installedSample = QStringLiteral("system2");
#endif
    putDatabase(folderCopy ? QStringLiteral("program") : installedSample);
    if (fileThere) {
        QFile file(program + "velmarrozedide.cfg");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Root writes into a read-only folder all the same; the answer must not depend on it.
    if (!writable)
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString path = locations::settingsFile(program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(path,
        nextToProgram ? program + "velmarrozedide.cfg"
                      : folder(QStringLiteral("config")) + "velmarrozedide/velmarrozedide.cfg");
}

void TestLocations::configFolderIsMadeOnlyOnRequest()
{
    const QString path = folder(QStringLiteral("config")) + "velmarrozedide/velmarrozedide.cfg";
    QVERIFY(!QFileInfo::exists(folder(QStringLiteral("config"))));
    QVERIFY(locations::createSettingsFolder(path));
    QVERIFY(QFileInfo(folder(QStringLiteral("config")) + "velmarrozedide").isDir());
    QVERIFY(!QFileInfo::exists(path));
    // An existing folder is fine.
    QVERIFY(locations::createSettingsFolder(path));
    // A file where the folder should be is not.
    QVERIFY(locations::createSettingsFolder(folder(QStringLiteral("program")) + "velmarrozedide.cfg"));
    QFile blocker(folder(QStringLiteral("program")) + "blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(!locations::createSettingsFolder(folder(QStringLiteral("program")) + "blocker/velmarrozedide.cfg"));
}

QTEST_GUILESS_MAIN(TestLocations)
#include "tst_locations.moc"
