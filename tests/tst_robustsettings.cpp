// Settings files the program cannot use as they are: a folder in their place, a file that
// cannot be read, a huge one, a pipe, a folder that cannot be written. The program starts
// with its defaults where it must, says what it cannot write, and always closes.
#include "fileio.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString kAppTitle = QStringLiteral("Velmar-Viridizoreriruzedi");

// The failure message when the settings cannot be written.
QString cannotWrite(const Program &program)
{
    return QStringLiteral("In %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(program.configPath()));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Lines of printable junk with section brackets, "=" and comment marks in it, as a file that
// was written by something else entirely.
QByteArray junk(qsizetype size)
{
    QRandomGenerator generator(4711);
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 =[];#";
    QByteArray bytes;
    bytes.reserve(size + 128);
    while (bytes.size() < size) {
        const int length = 20 + int(generator.bounded(100));
        for (int i = 0; i < length; ++i)
            bytes += alphabet[generator.bounded(int(sizeof alphabet) - 1)];
        bytes += "\r\n";
    }
    return bytes;
}

// Puts the permissions of path back on every path out of a test.
class PermissionsBack {
public:
    explicit PermissionsBack(QString path) : m_path(std::move(path)), m_permissions(QFile::permissions(m_path)) { }
    ~PermissionsBack() { QFile::setPermissions(m_path, m_permissions); }

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
};

// A small file system of its own (tmpfs), mounted for one test and gone again afterwards.
class SmallFileSystem {
public:
    // Empty text when mounted, otherwise why not.
    QString mount(qint64 bytes)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        m_mounted = true;
        return QString();
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

    // Writes a file until the file system has no room left, not even for one more byte.
    bool fill(const QString &name)
    {
        QFile file(filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size()) { }
        while (file.write("x", 1) == 1) { }
        return file.write("x", 1) < 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

class TestRobustSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void folderInPlaceOfTheFile();
    void unreadableFile();
    void pipeInPlaceOfTheFile();
    void largeFile_data();
    void largeFile();
    void readOnlyFolderAtClose();
    void fullDisk();
    void byteOrderMarksInFront();
    void strayByteKeepsTheOption();
};

void TestRobustSettings::folderInPlaceOfTheFile()
{
    Program program;
    QVERIFY(QDir(program.dir.path()).mkdir(QStringLiteral("velmarrozedide.cfg")));
    {
        QFile inside(program.configPath() + QStringLiteral("/inhalt.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("[Schema]\r\nStyle=Light\r\n");
    }
    QVERIFY(program.start());
    // Starts normally with the defaults: no warning, nothing missing.
    QVERIFY(program.startupBoxes.isEmpty());
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Carbon"));
    QVERIFY(!program.ui()->mnuProdzeituebernahme->isChecked());
    QCOMPARE(program.ui()->cbxStaetten->count(), 6);

    const QList<SeenBox> boxes
        = answering([] { QTest::mouseClick(testsupport::controls()->btnClose, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(boxes.constFirst().text, cannotWrite(program));
    QVERIFY(!testsupport::mainWindow()->isVisible());
    // The folder and what it holds stay as they were, and no temporary file is left.
    QVERIFY(QFileInfo(program.configPath()).isDir());
    QCOMPARE(entries(program.configPath()), QStringList{ QStringLiteral("inhalt.txt") });
    QCOMPARE(entries(program.dir.path()), (QStringList{ "fennrath.db3", "velmarrozedide.cfg" }));
}

void TestRobustSettings::unreadableFile()
{
    if (geteuid() == 0)
        QSKIP("root reads files without read permission");
    Program program;
    const QByteArray content = "[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\n\xC3\x9C"
                               "bernehmen=1\r\n[Eigenes]\r\nA=1\r\n";
    {
        QFile file(program.configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(QFile::setPermissions(program.configPath(), QFileDevice::Permissions()));
    PermissionsBack back(program.configPath());
    QVERIFY(program.start());
    // Nothing could be read: the defaults, and no warning about an option that is off.
    QVERIFY(program.startupBoxes.isEmpty());
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Carbon"));
    QVERIFY(!program.ui()->mnuProdzeituebernahme->isChecked());

    // What could not be read is not replaced by the defaults behind the user's back.
    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().text, cannotWrite(program));
    QVERIFY(!testsupport::mainWindow()->isVisible());
    QVERIFY(QFile::setPermissions(program.configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readBytes(program.configPath()), content);
    QCOMPARE(entries(program.dir.path()), (QStringList{ "fennrath.db3", "velmarrozedide.cfg" }));
}

void TestRobustSettings::pipeInPlaceOfTheFile()
{
    // Reading a pipe nobody writes to would wait for ever.
    Program program;
    QVERIFY(mkfifo(QFile::encodeName(program.configPath()).constData(), 0600) == 0);
    QVERIFY(program.start());
    QVERIFY(program.startupBoxes.isEmpty());
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Carbon"));

    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().text, cannotWrite(program));
    QVERIFY(!testsupport::mainWindow()->isVisible());
    struct stat info { };
    QCOMPARE(stat(QFile::encodeName(program.configPath()).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QCOMPARE(entries(program.dir.path()), (QStringList{ "fennrath.db3", "velmarrozedide.cfg" }));
}

void TestRobustSettings::largeFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("read");

    // A settings file with a long history of comments is still ours; 50 MB is no settings
    // file at all and is neither read nor replaced.
    QTest::newRow("1 MB") << qsizetype(1024 * 1024) << true;
    QTest::newRow("50 MB") << qsizetype(50 * 1024 * 1024) << false;
}

void TestRobustSettings::largeFile()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, read);
    // Written by something else, with the program's own section at its very end.
    Program program;
    const QByteArray content = junk(size)
        + "[Produktionszeit]\r\n\xC3\x9C"
          "bernehmen=1\r\n";
    QVERIFY(program.start(QByteArray(kSchema) + kRows, content));
    QCOMPARE(program.startupBoxes.size(), read ? 1 : 0);
    QCOMPARE(program.ui()->mnuProdzeituebernahme->isChecked(), read);
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Carbon"));
    // The program keeps working.
    QVERIFY(pick(program.ui()->cbxStaetten, QStringLiteral("Sägewerk")));
    QCOMPARE(program.ui()->cbxStufe->count(), 5);

    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    QVERIFY(!testsupport::mainWindow()->isVisible());
    if (read) {
        // Every junk line kept, the style added to a section of its own.
        QVERIFY(boxes.isEmpty());
        QVERIFY(readBytes(program.configPath()) == content + "[Schema]\r\nStyle=Carbon\r\n");
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.constFirst().title, kAppTitle);
        QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
        QCOMPARE(boxes.constFirst().text, cannotWrite(program));
        QVERIFY(readBytes(program.configPath()) == content);
    }
    QCOMPARE(entries(program.dir.path()), (QStringList{ "fennrath.db3", "velmarrozedide.cfg" }));
}

void TestRobustSettings::readOnlyFolderAtClose()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    Program program;
    const QByteArray content = "[Schema]\r\nStyle=Light\r\n";
    QVERIFY(program.start(QByteArray(kSchema) + kRows, content));
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Light"));
    PermissionsBack back(program.dir.path());
    QVERIFY(QFile::setPermissions(program.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(boxes.constFirst().text, cannotWrite(program));
    QVERIFY(!testsupport::mainWindow()->isVisible());
    QCOMPARE(readBytes(program.configPath()), content);
    QCOMPARE(entries(program.dir.path()), (QStringList{ "fennrath.db3", "velmarrozedide.cfg" }));
}

void TestRobustSettings::fullDisk()
{
    // The settings file lies on a file system without room left, reached through a link in
    // the program's folder, as when the program's folder points to a full partition.
    SmallFileSystem disk;
    if (const QString why = disk.mount(64 * 1024); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here (%1); this needs root").arg(why)));
    const QByteArray content = "; Meine Einstellungen\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\n\xC3\x9C"
                               "bernehmen=0\r\n";
    const QString settings = disk.filePath(QStringLiteral("velmarrozedide.cfg"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    QVERIFY(disk.fill(QStringLiteral("fill")));

    Program program;
    QVERIFY(makeDatabase(program.databasePath(), QByteArray(kSchema) + kRows));
    QVERIFY(QFile::link(settings, program.configPath()));
    QVERIFY(program.run());
    QCOMPARE(testsupport::mainWindow()->CurrentStyleName, QStringLiteral("Light"));
    // Something to write: the option switched on (its warning answered).
    QCOMPARE(answering([&] { program.ui()->mnuProdzeituebernahme->trigger(); }).size(), 1);

    const QList<SeenBox> boxes = answering([] { testsupport::mainWindow()->close(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.constFirst().title, kAppTitle);
    QCOMPARE(boxes.constFirst().icon, QMessageBox::Critical);
    QCOMPARE(boxes.constFirst().text, cannotWrite(program));
    QVERIFY(!testsupport::mainWindow()->isVisible());
    QCOMPARE(readBytes(settings), content);
    QCOMPARE(entries(disk.path()), (QStringList{ "fill", "velmarrozedide.cfg" }));
    QVERIFY(QFileInfo(program.configPath()).isSymLink());
    program.end();

    // With room again the same close writes the file the link points to, comment kept.
    QVERIFY(QFile::remove(disk.filePath(QStringLiteral("fill"))));
    QVERIFY(program.run());
    QCOMPARE(answering([&] { program.ui()->mnuProdzeituebernahme->trigger(); }).size(), 1);
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QCOMPARE(readBytes(settings),
        QByteArray("; Meine Einstellungen\r\n[Schema]\r\nStyle=Light\r\n[Produktionszeit]\r\n"
                   "\xC3\x9C"
                   "bernehmen=1\r\n"));
    QVERIFY(QFileInfo(program.configPath()).isSymLink());
}

void TestRobustSettings::byteOrderMarksInFront()
{
    // Saved over and over by an editor that adds a byte order mark each time: none of them
    // is part of the first line.
    Program program;
    const QByteArray marks = "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF";
    QVERIFY(program.start(QByteArray(kSchema) + kRows,
        marks
            + "[Produktionszeit]\r\n\xC3\x9C"
              "bernehmen=1\r\n"));
    QCOMPARE(program.startupBoxes.size(), 1);
    QCOMPARE(program.startupBoxes.constFirst().title, QStringLiteral("Warnung"));
    QVERIFY(program.ui()->mnuProdzeituebernahme->isChecked());
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QCOMPARE(readBytes(program.configPath()),
        QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                   "bernehmen=1\r\n[Schema]\r\nStyle=Carbon\r\n"));
}

void TestRobustSettings::strayByteKeepsTheOption()
{
    // A comment with a byte that is no UTF-8, as an editor in another code page leaves it:
    // the option is still read, and the file keeps that line as it was and the key once.
    Program program;
    const QByteArray content = "[Produktionszeit]\r\n\xC3\x9C"
                               "bernehmen=1\r\n; \xFF\r\n";
    QVERIFY(program.start(QByteArray(kSchema) + kRows, content));
    QCOMPARE(program.startupBoxes.size(), 1);
    QCOMPARE(program.startupBoxes.constFirst().title, QStringLiteral("Warnung"));
    QVERIFY(program.ui()->mnuProdzeituebernahme->isChecked());
    QVERIFY(answering([] { testsupport::mainWindow()->close(); }).isEmpty());
    QCOMPARE(readBytes(program.configPath()), content + "[Schema]\r\nStyle=Carbon\r\n");
}

QTEST_MAIN(TestRobustSettings)
#include "tst_robustsettings.moc"
