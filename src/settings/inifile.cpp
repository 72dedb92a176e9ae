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

QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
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

// What a single line of the file means. Anything that is neither a section header nor a
// key line (comments, blank lines, stray text) is kept as it is and never looked into.
IniFile::Line IniFile::parseLine(QString text)
{
    Line line;
    line.text = std::move(text);
    const QStringView all(line.text);
    qsizetype from = 0;
    qsizetype to = all.size();
    while (from < to && all.at(from).isSpace())
        ++from;
    while (to > from && all.at(to - 1).isSpace())
        --to;
    const QStringView trimmed = all.sliced(from, to - from);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    const auto setName = [&all](qsizetype start, qsizetype end, qsizetype &nameFrom, qsizetype &nameSize) {
        while (start < end && all.at(start).isSpace())
            ++start;
        while (end > start && all.at(end - 1).isSpace())
            --end;
        nameFrom = start;
        nameSize = end - start;
    };
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        line.kind = Line::Section;
        setName(from + 1, to - 1, line.nameFrom, line.nameSize);
        return line;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line; // no "=", or nothing before it: not a key we could ever look up
    line.kind = Line::Key;
    setName(from, from + equals, line.nameFrom, line.nameSize);
    setName(from + equals + 1, to, line.valueFrom, line.valueSize);
    return line;
}

void IniFile::ensureIndex(const Block &block)
{
    if (block.indexed)
        return;
    block.indexed = true;
    for (qsizetype i = 0; i < qsizetype(block.lines.size()); ++i) {
        if (block.lines[i].kind == Line::Key)
            indexKey(block, i);
    }
}

void IniFile::indexKey(const Block &block, qsizetype index)
{
    QString name = folded(block.lines[index].name());
    if (block.keys.contains(name))
        block.repeatedKeys = true;
    else
        block.keys.insert(std::move(name), index);
}

void IniFile::addBlock(Line header)
{
    // The later blocks of a repeated section are kept but never looked into, just as a
    // repeated key is.
    QString name = folded(header.name());
    if (!m_sections.contains(name))
        m_sections.insert(std::move(name), qsizetype(m_blocks.size()));
    m_blocks.emplace_back();
    m_blocks.back().lines.push_back(std::move(header));
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.m_blocks.emplace_back(); // the lines before the first section
    QByteArrayView body(bytes);
    // A byte order mark only says "UTF-8"; it is never part of the text. Every one in front
    // goes: a mark left at the start of the text would be written out as the file's first
    // bytes and vanish at the next reading, so the first line would change its meaning.
    static constexpr char bom[] = "\xEF\xBB\xBF";
    while (body.startsWith(QByteArrayView(bom, 3)))
        body = body.sliced(3);

    // Each line on its own: a stray byte in one line says nothing about the others.
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        const qsizetype next = end < 0 ? body.size() : end + 1;
        if (end < 0)
            end = body.size();
        QByteArrayView bytesOfLine = body.sliced(start, end - start);
        if (bytesOfLine.endsWith('\r'))
            bytesOfLine.chop(1);
        start = next;

        Line line;
        if (bytesOfLine.isValidUtf8()) {
            // fromUtf8() drops byte order marks at the start, which inside the file are
            // characters of the line like any other.
            if (bytesOfLine.startsWith(QByteArrayView(bom, 3))) {
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
                line = parseLine(utf8.decode(bytesOfLine));
            } else {
                line = parseLine(QString::fromUtf8(bytesOfLine));
            }
        } else {
            line = parseLine(decodeWindows1252(bytesOfLine));
            line.raw = bytesOfLine.toByteArray();
        }
        if (line.kind == Line::Section) {
            ini.addBlock(std::move(line));
            continue;
        }
        Block &block = ini.m_blocks.back();
        block.lines.push_back(std::move(line));
        if (block.lines.back().kind == Line::Key)
            block.lastKey = qsizetype(block.lines.size()) - 1;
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

const IniFile::Block *IniFile::findBlock(const QString &section) const
{
    const auto found = m_sections.constFind(section.toCaseFolded());
    return found == m_sections.constEnd() ? nullptr : &m_blocks[*found];
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Block *block = findBlock(section);
    if (!block)
        return nullptr;
    ensureIndex(*block);
    const auto found = block->keys.constFind(key.toCaseFolded());
    return found == block->keys.constEnd() ? nullptr : &block->lines[*found];
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Line *line = findLine(section, key);
    return line ? line->value().toString() : fallback;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

void IniFile::forEachKey(
    const QString &section, const std::function<void(QStringView key, QStringView value)> &visit) const
{
    const Block *block = findBlock(section);
    if (!block)
        return;
    for (const Line &line : block->lines) {
        if (line.kind == Line::Key)
            visit(line.name(), line.value());
    }
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (m_blocks.empty())
        m_blocks.emplace_back();
    const auto foundBlock = m_sections.constFind(section.toCaseFolded());
    if (foundBlock == m_sections.constEnd()) {
        addBlock(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
        Block &block = m_blocks.back();
        block.lines.push_back(parseLine(key + QLatin1Char('=') + value));
        block.lastKey = 1;
        block.indexed = true;
        indexKey(block, 1);
        return;
    }
    Block &block = m_blocks[*foundBlock];
    ensureIndex(block);
    const auto foundKey = block.keys.constFind(key.toCaseFolded());
    if (foundKey != block.keys.constEnd()) {
        // Keep the key as the file spells it; only the value changes. The line is UTF-8 from
        // now on, so the key stays one key in one spelling.
        Line &line = block.lines[*foundKey];
        line = parseLine(line.name().toString() + QLatin1Char('=') + value);
        return;
    }
    // A new key goes right after the section's last key line, so that blank lines and
    // comments that separate this section from the next one stay below it. A section
    // without keys gets it after its last non-blank line (the header or a comment under it).
    // No key line lies after that place, so the index of the keys stays as it is.
    qsizetype insertAt = block.lastKey + 1;
    if (block.lastKey < 1) {
        insertAt = qsizetype(block.lines.size());
        while (insertAt > 1 && block.lines[insertAt - 1].text.trimmed().isEmpty())
            --insertAt;
    }
    block.lines.insert(block.lines.begin() + insertAt, parseLine(key + QLatin1Char('=') + value));
    block.lastKey = insertAt;
    indexKey(block, insertAt);
}

void IniFile::remove(const QString &section, const QString &key)
{
    const auto foundBlock = m_sections.constFind(section.toCaseFolded());
    if (foundBlock == m_sections.constEnd())
        return;
    Block &block = m_blocks[*foundBlock];
    ensureIndex(block);
    const QString name = key.toCaseFolded();
    const auto foundKey = block.keys.constFind(name);
    if (foundKey == block.keys.constEnd())
        return;
    // The line stays in its place as a gap, so that the positions in the index hold.
    block.lines[*foundKey].kind = Line::Removed;
    if (block.repeatedKeys) {
        for (Line &line : block.lines) {
            if (line.kind == Line::Key && folded(line.name()) == name)
                line.kind = Line::Removed;
        }
    }
    block.keys.erase(foundKey);
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    for (const Block &block : m_blocks) {
        for (const Line &line : block.lines) {
            if (line.kind == Line::Removed)
                continue;
            if (!line.raw.isEmpty())
                bytes += line.raw;
            else
                bytes += line.text.toUtf8();
            bytes += "\r\n";
        }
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
