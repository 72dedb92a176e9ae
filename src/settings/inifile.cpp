#include "settings/inifile.h"

#include "calc/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace settings {

namespace {

// What a single line of the file means. Anything that is neither a section header nor a
// key line (comments, blank lines, stray text) is kept as it is and never looked into.
struct Line {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name; // section or key name, trimmed
    QString value; // key value, trimmed
};

Line parseLine(const QString &text)
{
    Line line;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        line.kind = Line::Section;
        line.name = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return line;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line; // no "=", or nothing before it: not a key we could ever look up
    line.name = trimmed.left(equals).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = Line::Key;
    line.value = trimmed.mid(equals + 1).trimmed();
    return line;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The lines [header, end) of the first section with the given name; the later blocks of a
// repeated section are ignored, just as a repeated key is.
struct Block {
    qsizetype header = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

Block findSection(const QStringList &lines, const QString &section)
{
    Block block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = parseLine(lines.at(i));
        if (line.kind != Line::Section)
            continue;
        if (block.found()) {
            block.end = i;
            return block;
        }
        if (sameName(line.name, section))
            block.header = i;
    }
    if (block.found())
        block.end = lines.size();
    return block;
}

qsizetype findKey(const QStringList &lines, const Block &block, const QString &key)
{
    for (qsizetype i = block.header + 1; i < block.end; ++i) {
        const Line line = parseLine(lines.at(i));
        if (line.kind == Line::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five positions Windows leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1 control of the same value,
// as Windows itself converts them.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F)
            text.append(QChar(windows1252High[byte - 0x80]));
        else
            text.append(QChar(char16_t(byte)));
    }
    return text;
}

QString decode(const QByteArray &bytes)
{
    QByteArrayView body(bytes);
    // A byte order mark only says "UTF-8"; it is never part of the text. Every one in front
    // goes: a mark left at the start of the text would be written out as the file's first
    // bytes and vanish at the next reading, so the first line would change its meaning.
    static constexpr char bom[] = "\xEF\xBB\xBF";
    while (body.startsWith(QByteArrayView(bom, 3)))
        body = body.sliced(3);
    // Stateless, so that a sequence cut off at the end of the file counts as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a file saved by an older Windows program, in its ANSI code page.
    return decodeWindows1252(body);
}

// Waits until the written file is on the disk. A file system that cannot sync (EINVAL)
// is no failure; anything else, such as no space left for data the system had deferred, is.
bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    int rc;
    do
        rc = ::fsync(handle);
    while (rc != 0 && errno == EINTR);
    return rc == 0 || errno == EINVAL;
#endif
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    const QString text = decode(bytes);
    if (text.isEmpty())
        return ini;
    ini.m_lines = text.split(QLatin1Char('\n'));
    // The line end after the last line is not a line of its own.
    if (ini.m_lines.last().isEmpty())
        ini.m_lines.removeLast();
    for (QString &line : ini.m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return ini;
}

IniFile IniFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return IniFile();
    IniFile unread;
    unread.m_unreadFile = true;
    // Only regular files: opening a pipe would wait for a writer for ever.
    if (!info.isFile() || info.size() > kMaxFileSize)
        return unread;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unread;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize)
        return unread;
    return fromBytes(bytes);
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Block block = findSection(m_lines, section);
    if (!block.found())
        return fallback;
    const qsizetype index = findKey(m_lines, block, key);
    if (index < 0)
        return fallback;
    return parseLine(m_lines.at(index)).value;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Block block = findSection(m_lines, section);
    return block.found() && findKey(m_lines, block, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const Block block = findSection(m_lines, section);
    if (!block.found()) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
        return;
    }
    const qsizetype index = findKey(m_lines, block, key);
    if (index >= 0) {
        // Keep the key as the file spells it; only the value changes.
        m_lines[index] = parseLine(m_lines.at(index)).name + QLatin1Char('=') + value;
        return;
    }
    // A new key goes right after the section's last key line, so that blank lines that
    // separate this section from the next one stay below it. A section without keys gets
    // it after its last non-blank line (the header or a comment under it).
    qsizetype insertAt = -1;
    for (qsizetype i = block.end - 1; i > block.header && insertAt < 0; --i) {
        if (parseLine(m_lines.at(i)).kind == Line::Key)
            insertAt = i + 1;
    }
    if (insertAt < 0) {
        insertAt = block.end;
        while (insertAt - 1 > block.header && m_lines.at(insertAt - 1).trimmed().isEmpty())
            --insertAt;
    }
    m_lines.insert(insertAt, key + QLatin1Char('=') + value);
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    for (const QString &line : m_lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void IniFile::write(const QString &path) const
{
    const auto failure = [&path] {
        return Failure(QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path)));
    };
    if (m_unreadFile)
        throw failure();
    // QSaveFile writes a temporary file next to the target and renames it over the old
    // file on commit; until then the old file stays untouched. No fallback to writing the
    // target directly: that would lose the old file on a failure halfway.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw failure();
    // A file this small only lands in the write buffer; a full disk shows when the buffer
    // goes out. commit() would flush it while closing, ignore the failure and rename the
    // empty file over the old one, so the buffer is flushed and the new file synced to the
    // disk here first, each step checked.
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file.handle())) {
        file.cancelWriting();
        throw failure(); // the destructor removes the temporary file
    }
    if (!file.commit())
        throw failure();
}

bool readOnOff(const QString &value)
{
    const QString text = value.trimmed();
    const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };

    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal is read as an unsigned 32-bit pattern: 0xFFFFFFFF is -1, and on.
        const QStringView digits = QStringView(text).sliced(2);
        quint64 number = 0;
        for (const QChar c : digits) {
            int digit;
            if (isAsciiDigit(c))
                digit = c.unicode() - '0';
            else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                digit = c.unicode() - 'a' + 10;
            else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                digit = c.unicode() - 'A' + 10;
            else
                return false;
            number = number * 16 + digit;
            if (number > 0xFFFFFFFFu)
                return false;
        }
        return number != 0;
    }

    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.sliced(1);
    }
    if (digits.isEmpty())
        return false;
    // Must fit a signed 32-bit int: up to 2147483647, or 2147483648 with a minus sign.
    const quint64 limit = negative ? 2147483648u : 2147483647u;
    quint64 number = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return false;
        number = number * 10 + (c.unicode() - '0');
        if (number > limit)
            return false;
    }
    return number != 0;
}

} // namespace settings
