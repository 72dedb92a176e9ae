#pragma once

// The settings file: a small INI reader and writer of our own. Section and key names
// compare without regard to letter case; writing keeps every other line (sections, keys,
// comments) where it was.
//
// The file is parsed once, into its lines grouped by section with an index of section and
// key names, so that every lookup and change takes the same short time however long the
// file is. A section's index of keys is made when a key of it is first looked up.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <vector>

namespace settings {

class IniFile {
public:
    // Parses text line by line: a line of valid UTF-8 is read as such, any other line as
    // Windows-1252 (a file saved by an older Windows program in its ANSI code page). Such a
    // line is written back byte for byte as long as nothing changes it.
    static IniFile fromBytes(const QByteArray &bytes);
    // Reads the file at path; a missing or unreadable file gives an empty document. So does
    // anything that is no settings file of ours: a folder, a pipe or device, or a file larger
    // than kMaxFileSize. Those are not read at all, so that start-up neither waits for ever
    // nor fills the memory.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    static IniFile read(const QString &path);

    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // Every key line of a section in the order of the file, with its value. A repeated key
    // comes as often as the file has it; value() gives the first.
    void forEachKey(const QString &section, const std::function<void(QStringView key, QStringView value)> &visit) const;
    // Replaces the value of an existing key, or appends the key to its section (the
    // section is appended at the end when missing). Key lines are written "key=value".
    void setValue(const QString &section, const QString &key, const QString &value);
    // Takes the key out of its section, every line of it when it is repeated.
    void remove(const QString &section, const QString &key);

    // Every line ends with CR LF; lines that were read as UTF-8 or changed are UTF-8.
    QByteArray toBytes() const;
    // Replaces the file atomically: a new file, written and synced to the disk, is renamed
    // over the old one. A link is followed, so the file it points to is replaced. Throws
    // Failure("In <path> kann nicht geschrieben werden") when that fails; the old file
    // is then left as it was. A document read from a file that is there but could not be
    // read is never written: that would replace the user's file with what little we know.
    void write(const QString &path) const;

private:
    struct Line {
        enum Kind { Other, Section, Key, Removed };
        QString text; // as read (or as set), without its line end
        QByteArray raw; // the bytes of a line that is no valid UTF-8, written back unchanged
        Kind kind = Other;
        // The trimmed name (section or key) and value within text.
        qsizetype nameFrom = 0;
        qsizetype nameSize = 0;
        qsizetype valueFrom = 0;
        qsizetype valueSize = 0;

        QStringView name() const { return QStringView(text).sliced(nameFrom, nameSize); }
        QStringView value() const { return QStringView(text).sliced(valueFrom, valueSize); }
    };
    static Line parseLine(QString text);

    // A section header and the lines after it up to the next header. The first block holds
    // the lines before any header and belongs to no section.
    struct Block {
        std::deque<Line> lines; // no reallocation that moves every line as a long section grows
        mutable QHash<QString, qsizetype> keys; // case-folded key name: its first line
        mutable bool repeatedKeys = false;
        mutable bool indexed = false;
        qsizetype lastKey = -1; // the last line that is or was a key line, -1 when none
    };
    const Block *findBlock(const QString &section) const;
    const Line *findLine(const QString &section, const QString &key) const;
    void addBlock(Line header);
    static void indexKey(const Block &block, qsizetype index);
    static void ensureIndex(const Block &block);

    std::vector<Block> m_blocks;
    QHash<QString, qsizetype> m_sections; // case-folded section name: its first block
    bool m_unreadFile = false; // read() found a file it could not read
};

// On/off reading of a stored value: any whole number other than 0 is on ("0x" prefix read
// as hexadecimal); anything else is off.
bool readOnOff(const QString &value);

} // namespace settings
