#pragma once

// The collation keys of the pick lists: for each name a string of bytes, so that comparing two
// keys byte by byte orders the names as QCollator of the default locale does with
// Qt::CaseInsensitive on this platform. On Linux that is ICU's collation
// (collationkeys_icu.cpp); on Windows, which has no ICU before Windows 10 version 1903, it is
// Windows' own, LCMapStringEx (collationkeys_win.cpp), which Qt's QCollator uses there too.

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace collation {

class SortKeys {
public:
    // For the default locale as it is now.
    SortKeys();

    // Writes the key of name into buffer from position at on, growing the buffer where it
    // must, and returns the key's size in bytes. The C locale's keys are the UTF-8 bytes.
    std::size_t append(const QString &name, std::vector<std::uint8_t> &buffer, std::size_t at) const;

private:
    bool m_cLocale = false;
    const void *m_collator = nullptr; // the platform's collator; null where there is none
    const void *m_plainCollator = nullptr; // the same for names without combining marks
    QString m_localeName;
};

// Makes room for size bytes at position at of buffer and returns where they go.
inline std::uint8_t *room(std::vector<std::uint8_t> &buffer, std::size_t at, std::size_t size)
{
    if (buffer.size() < at || buffer.size() - at < size)
        buffer.resize(std::max(buffer.size() * 2, at + size));
    return buffer.data() + at;
}

// The C locale's key: QCollator of the C locale compares the UTF-8 bytes.
inline std::size_t appendUtf8(const QString &name, std::vector<std::uint8_t> &buffer, std::size_t at)
{
    const QByteArray utf8 = name.toUtf8();
    if (!utf8.isEmpty())
        std::copy(utf8.cbegin(), utf8.cend(), room(buffer, at, std::size_t(utf8.size())));
    return std::size_t(utf8.size());
}

} // namespace collation
