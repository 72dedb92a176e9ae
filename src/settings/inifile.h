#pragma once

// The settings file: a small INI reader and writer of our own. Section and key names
// compare without regard to letter case; writing keeps every other line (sections, keys,
// comments) where it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace settings {

class IniFile {
public:
    // Parses text; valid UTF-8 is read as such, anything else as Windows-1252.
    static IniFile fromBytes(const QByteArray &bytes);
    // Reads the file at path; a missing or unreadable file gives an empty document. So does
    // anything that is no settings file of ours: a folder, a pipe or device, or a file larger
    // than kMaxFileSize. Those are not read at all, so that start-up neither waits for ever
    // nor fills the memory.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    static IniFile read(const QString &path);

    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // Replaces the value of an existing key, or appends the key to its section (the
    // section is appended at the end when missing). Key lines are written "key=value".
    void setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const; // UTF-8
    // Replaces the file atomically: a new file, written and synced to the disk, is renamed
    // over the old one. A link is followed, so the file it points to is replaced. Throws
    // Failure("In <path> kann nicht geschrieben werden") when that fails; the old file
    // is then left as it was. A document read from a file that is there but could not be
    // read is never written: that would replace the user's file with what little we know.
    void write(const QString &path) const;

private:
    QStringList m_lines;
    bool m_unreadFile = false; // read() found a file it could not read
};

// On/off reading of a stored value: any whole number other than 0 is on ("0x" prefix read
// as hexadecimal); anything else is off.
bool readOnOff(const QString &value);

} // namespace settings
