#include "calc/failure.h"
#include "fileio.h"
#include "permissions.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using settings::IniFile;

namespace {

const QString missing = QStringLiteral("<fehlt>");

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The text of the Failure thrown by ini.write(path), or an empty string when nothing is thrown.
QString writeFailure(const IniFile &ini, const QString &path)
{
    try {
        ini.write(path);
    } catch (const Failure &failure) {
        return failure.text();
    }
    return QString();
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookup_data();
    void lookup();
    void encoding_data();
    void encoding();
    void setValue_data();
    void setValue();
    void fromScratch();
    void readOnOff_data();
    void readOnOff();
    void readWithoutFile_data();
    void readWithoutFile();
    void writeFails_data();
    void writeFails();
    void writeReplacesFile();
};

void TestSettings::lookup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    const QByteArray basic = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                             "bernehmen=1\r\n";
    QTest::newRow("exact spelling") << basic << "Schema"
                                    << "Style" << true << "Carbon";
    QTest::newRow("section in capitals") << basic << "SCHEMA"
                                         << "Style" << true << "Carbon";
    QTest::newRow("key in small letters") << basic << "Schema"
                                          << "style" << true << "Carbon";
    QTest::newRow("umlaut key in capitals")
        << basic << "produktionszeit" << QString::fromUtf8("ÜBERNEHMEN") << true << "1";
    QTest::newRow("umlaut key in small letters")
        << basic << "Produktionszeit" << QString::fromUtf8("übernehmen") << true << "1";
    QTest::newRow("missing key gives fallback") << basic << "Schema"
                                                << "Farbe" << false << missing;
    QTest::newRow("missing section gives fallback") << basic << "Fenster"
                                                    << "Style" << false << missing;
    QTest::newRow("key of another section") << basic << "Produktionszeit"
                                            << "Style" << false << missing;

    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Schema ]  \r\n  Style  =  Carbon  \r\n") << "Schema"
        << "Style" << true << "Carbon";
    QTest::newRow("value is everything after the first =") << QByteArray("[Rechner]\r\nFormel=a=b+c\r\n") << "Rechner"
                                                           << "Formel" << true << "a=b+c";
    QTest::newRow("empty value is present") << QByteArray("[Schema]\r\nStyle=\r\n") << "Schema"
                                            << "Style" << true << "";
    QTest::newRow("first of a repeated key wins")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\nstyle=Hell\r\n") << "Schema"
        << "Style" << true << "Carbon";
    QTest::newRow("first of a repeated section wins")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n[schema]\r\nStyle=Hell\r\n") << "Schema"
        << "Style" << true << "Carbon";
    QTest::newRow("repeated section adds no keys")
        << QByteArray("[Schema]\r\nStyle=Carbon\r\n[Fenster]\r\n[SCHEMA]\r\nFarbe=rot\r\n") << "Schema"
        << "Farbe" << false << missing;
    QTest::newRow("key before any section is in no section")
        << QByteArray("Style=Hell\r\n[Schema]\r\nBreite=3\r\n") << "Schema"
        << "Style" << false << missing;
    QTest::newRow("semicolon comment is no key") << QByteArray("[Schema]\r\n;Style=Hell\r\n") << "Schema"
                                                 << "Style" << false << missing;
    QTest::newRow("hash comment is no key") << QByteArray("[Schema]\r\n  # Style=Hell\r\n") << "Schema"
                                            << "Style" << false << missing;
    QTest::newRow("text after ] is no section header") << QByteArray("[Schema] alt\r\nStyle=Hell\r\n") << "Schema"
                                                       << "Style" << false << missing;
}

void TestSettings::lookup()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    const IniFile ini = IniFile::fromBytes(text);
    QCOMPARE(ini.contains(section, key), present);
    QCOMPARE(ini.value(section, key, missing), expected);
}

void TestSettings::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString uebernehmen = QString::fromUtf8("Übernehmen");
    QTest::newRow("utf-8") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                         "bernehmen=1\r\n")
                           << uebernehmen << "1";
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF[Produktionszeit]\r\n\xC3\x9C"
                                                              "bernehmen=1\r\n")
                                                << uebernehmen << "1";
    QTest::newRow("windows-1252") << QByteArray("[Produktionszeit]\r\n\xDC"
                                                "bernehmen=1\r\n")
                                  << uebernehmen << "1";
    QTest::newRow("windows-1252 euro and quotes") << QByteArray("[Produktionszeit]\r\nPreis=\x84"
                                                                "5 \x80\x93\r\n")
                                                  << "Preis" << QString::fromUtf8("„5 €“");
    QTest::newRow("windows-1252 with byte order mark") << QByteArray("\xEF\xBB\xBF[Produktionszeit]\r\n\xDC"
                                                                     "bernehmen=1\r\n")
                                                       << uebernehmen << "1";
    QTest::newRow("utf-8 cut off at the end is windows-1252")
        << QByteArray("[Produktionszeit]\r\nName=M\xC3\xBChle \xC3") << "Name" << QString::fromUtf8("MÃ¼hle Ã");
    QTest::newRow("unix line ends") << QByteArray("[Produktionszeit]\n\xC3\x9C"
                                                  "bernehmen=1\n")
                                    << uebernehmen << "1";
    QTest::newRow("no line end after the last line") << QByteArray("[Produktionszeit]\r\n\xC3\x9C"
                                                                   "bernehmen=1")
                                                     << uebernehmen << "1";
}

void TestSettings::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const IniFile ini = IniFile::fromBytes(bytes);
    QCOMPARE(ini.value(QStringLiteral("Produktionszeit"), key, missing), expected);

    // Whatever came in, it goes out as plain UTF-8 without a byte order mark.
    const QByteArray written = ini.toBytes();
    QVERIFY(written.startsWith("[Produktionszeit]\r\n"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.decode(written);
    QVERIFY(!utf8.hasError());
    QCOMPARE(IniFile::fromBytes(written).value(QStringLiteral("Produktionszeit"), key, missing), expected);
}

void TestSettings::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Stray key before the first section, comments, an unknown section, odd spacing and
    // blank lines: all must come back exactly as they were.
    const QByteArray file = "; Einstellungen des Rechners\r\n"
                            "Version=3\r\n"
                            "\r\n"
                            "[Schema]\r\n"
                            "  STYLE = Carbon  \r\n"
                            "# Breite in Punkten\r\n"
                            "Breite = 12\r\n"
                            "\r\n"
                            "[Unbekannt]\r\n"
                            "irgendwas ohne Gleichheitszeichen\r\n"
                            "Farbe=blau\r\n"
                            "\r\n"
                            "[Leer]\r\n"
                            "; noch nichts\r\n"
                            "\r\n"
                            "[Produktionszeit]\r\n"
                            "\xC3\x9C"
                            "bernehmen=1\r\n";

    QByteArray replaced = file;
    replaced.replace("  STYLE = Carbon  \r\n", "STYLE=Hell\r\n");
    QTest::newRow("replace keeps the key's spelling") << file << "schema"
                                                      << "Style"
                                                      << "Hell" << replaced;

    QByteArray umlaut = file;
    umlaut.replace("\xC3\x9C"
                   "bernehmen=1\r\n",
        "\xC3\x9C"
        "bernehmen=0\r\n");
    QTest::newRow("replace umlaut key given in capitals")
        << file << "Produktionszeit" << QString::fromUtf8("ÜBERNEHMEN") << "0" << umlaut;

    QByteArray added = file;
    added.replace("Breite = 12\r\n", "Breite = 12\r\nHoehe=7\r\n");
    QTest::newRow("new key after the section's last key") << file << "Schema"
                                                          << "Hoehe"
                                                          << "7" << added;

    QByteArray intoEmpty = file;
    intoEmpty.replace("; noch nichts\r\n", "; noch nichts\r\nA=1\r\n");
    QTest::newRow("new key in a section without keys") << file << "leer"
                                                       << "A"
                                                       << "1" << intoEmpty;

    QTest::newRow("new key in the last section") << file << "Produktionszeit"
                                                 << "Stufe"
                                                 << "4" << (file + "Stufe=4\r\n");
    QTest::newRow("missing section appended at the end") << file << "Fenster"
                                                         << "Links"
                                                         << "100" << (file + "[Fenster]\r\nLinks=100\r\n");
    QTest::newRow("key before any section is not reused") << file << "Version"
                                                          << "Version"
                                                          << "4" << (file + "[Version]\r\nVersion=4\r\n");

    const QByteArray trailingBlanks = "[Schema]\r\nStyle=Carbon\r\n\r\n\r\n";
    QTest::newRow("new key before trailing blank lines")
        << trailingBlanks << "Schema"
        << "Breite"
        << "3" << QByteArray("[Schema]\r\nStyle=Carbon\r\nBreite=3\r\n\r\n\r\n");

    const QByteArray twice = "[Schema]\r\nStyle=Carbon\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n";
    QTest::newRow("only the first of a repeated section changes")
        << twice << "Schema"
        << "Style"
        << "Hell" << QByteArray("[Schema]\r\nStyle=Hell\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n");
    QTest::newRow("new key goes into the first of a repeated section")
        << twice << "SCHEMA"
        << "Breite"
        << "2"
        << QByteArray("[Schema]\r\nStyle=Carbon\r\nBreite=2\r\n[Fenster]\r\nLinks=1\r\n[schema]\r\nStyle=Alt\r\n");

    QTest::newRow("unix file comes back with windows line ends")
        << QByteArray("[Schema]\nStyle=Carbon\n; Ende\n") << "Schema"
        << "Style"
        << "Hell" << QByteArray("[Schema]\r\nStyle=Hell\r\n; Ende\r\n");
}

void TestSettings::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    IniFile ini = IniFile::fromBytes(before);
    ini.setValue(section, key, value);
    QCOMPARE(ini.toBytes(), after);
    QCOMPARE(ini.value(section, key, missing), value);
}

void TestSettings::fromScratch()
{
    IniFile ini;
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Carbon"));
    ini.setValue(QStringLiteral("Produktionszeit"), QString::fromUtf8("Übernehmen"), QStringLiteral("0"));
    QCOMPARE(ini.toBytes(),
        QByteArray("[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                   "bernehmen=0\r\n"));
}

void TestSettings::readOnOff_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");

    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("+3") << "+3" << true;
    QTest::newRow("-0") << "-0" << false;
    QTest::newRow("blanks around 7") << "  7 " << true;
    QTest::newRow("0x10") << "0x10" << true;
    QTest::newRow("0X1f") << "0X1f" << true;
    QTest::newRow("0x0") << "0x0" << false;
    QTest::newRow("0x alone") << "0x" << false;
    QTest::newRow("0xFFFFFFFF is -1") << "0xFFFFFFFF" << true;
    QTest::newRow("0x100000000 too big") << "0x100000000" << false;
    QTest::newRow("0x000000001 leading zeros") << "0x000000001" << true;
    QTest::newRow("sign before 0x") << "-0x10" << false;
    QTest::newRow("sign after 0x") << "0x-10" << false;
    QTest::newRow("0xg") << "0xg" << false;
    QTest::newRow("largest int") << "2147483647" << true;
    QTest::newRow("smallest int") << "-2147483648" << true;
    QTest::newRow("just above int") << "2147483648" << false;
    QTest::newRow("just below int") << "-2147483649" << false;
    QTest::newRow("99999999999") << "99999999999" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("1.5") << "1.5" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("blank after sign") << "- 1" << false;
    QTest::newRow("trailing letters") << "1a" << false;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false;
}

void TestSettings::readOnOff()
{
    QFETCH(QString, value);
    QFETCH(bool, on);
    QCOMPARE(settings::readOnOff(value), on);
}

void TestSettings::readWithoutFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("unreadable file") << "unreadable";
}

void TestSettings::readWithoutFile()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velmar.ini"));
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("velmar.ini")));
    } else if (kind == QLatin1String("unreadable")) {
        if (!permissionsBind())
            QSKIP("root (or anyone on Windows) reads files regardless of their permissions");
        QVERIFY(writeBytes(path, "[Schema]\r\nStyle=Carbon\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    const IniFile ini = IniFile::read(path);
    QCOMPARE(ini.toBytes(), QByteArray());
    QCOMPARE(ini.value(QStringLiteral("Schema"), QStringLiteral("Style"), missing), missing);
}

void TestSettings::writeFails_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("folder is a file") << "parent is file";
    QTest::newRow("target is a folder") << "target is folder";
    QTest::newRow("read-only folder") << "read-only";
}

void TestSettings::writeFails()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = "[Schema]\r\nStyle=Carbon\r\n";
    QString path;
    QString untouched; // a file whose bytes must still be `old` afterwards
    if (kind == QLatin1String("parent is file")) {
        untouched = dir.filePath(QStringLiteral("einstellungen"));
        QVERIFY(writeBytes(untouched, old));
        path = untouched + QStringLiteral("/velmar.ini");
    } else if (kind == QLatin1String("target is folder")) {
        path = dir.filePath(QStringLiteral("velmar.ini"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("velmar.ini")));
        untouched = path + QStringLiteral("/inhalt.txt");
        QVERIFY(writeBytes(untouched, old));
    } else {
        if (!permissionsBind())
            QSKIP("root (or anyone on Windows) writes into read-only folders regardless");
        path = dir.filePath(QStringLiteral("velmar.ini"));
        untouched = path;
        QVERIFY(writeBytes(path, old));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList entriesBefore = entries(dir.path());

    IniFile ini = IniFile::fromBytes(old);
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Hell"));
    const QString text = writeFailure(ini, path);

    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(text, QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(readBytes(untouched), old);
    QCOMPARE(entries(dir.path()), entriesBefore);
}

void TestSettings::writeReplacesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velmar.ini"));
    QVERIFY(writeBytes(path, "; vom Benutzer\n[Schema]\nStyle=Carbon\n"));

    IniFile ini = IniFile::read(path);
    QCOMPARE(ini.value(QStringLiteral("schema"), QStringLiteral("style")), QStringLiteral("Carbon"));
    ini.setValue(QStringLiteral("Schema"), QStringLiteral("Style"), QStringLiteral("Hell"));
    ini.setValue(QStringLiteral("Produktionszeit"), QString::fromUtf8("Übernehmen"), QStringLiteral("1"));
    ini.write(path);

    QCOMPARE(readBytes(path),
        QByteArray("; vom Benutzer\r\n[Schema]\r\nStyle=Hell\r\n[Produktionszeit]\r\n\xC3\x9C"
                   "bernehmen=1\r\n"));
    // The temporary file was renamed over the old one; nothing else is left in the folder.
    QCOMPARE(entries(dir.path()), QStringList{ QStringLiteral("velmar.ini") });
    QCOMPARE(IniFile::read(path).value(QStringLiteral("PRODUKTIONSZEIT"), QString::fromUtf8("übernehmen")),
        QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
