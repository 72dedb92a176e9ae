#include "data/collationkeys.h"

#include <QLocale>

#include <windows.h>

namespace collation {

SortKeys::SortKeys()
{
    const QLocale locale;
    m_cLocale = locale.language() == QLocale::C;
    m_localeName = locale.bcp47Name();
}

std::size_t SortKeys::append(const QString &name, std::vector<std::uint8_t> &buffer, std::size_t at) const
{
    if (m_cLocale)
        return appendUtf8(name, buffer, at);
    if (name.isEmpty())
        return 0;
    // The key QCollator makes on Windows with Qt::CaseInsensitive: Windows' sort key for the
    // locale, letter case ignored. It is a string of bytes meant to be compared as bytes.
    const auto *locale = reinterpret_cast<LPCWSTR>(m_localeName.utf16());
    const auto *text = reinterpret_cast<LPCWSTR>(name.utf16());
    const int length = int(name.size());
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int capacity = 16 + 6 * length;
    int size = LCMapStringEx(locale, flags, text, length,
        reinterpret_cast<LPWSTR>(room(buffer, at, std::size_t(capacity))), capacity, nullptr, nullptr, 0);
    if (size == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = LCMapStringEx(locale, flags, text, length, nullptr, 0, nullptr, nullptr, 0);
        if (needed > 0) {
            size = LCMapStringEx(locale, flags, text, length,
                reinterpret_cast<LPWSTR>(room(buffer, at, std::size_t(needed))), needed, nullptr, nullptr, 0);
        }
    }
    if (size <= 0)
        return 0;
    // Windows weighs "ß" exactly as "ss", where the German order puts "Strasse" before
    // "Straße" (as ICU does on Linux). Names equal under Windows' key are therefore told apart
    // by their case-folded text, unit by unit: after the key's closing zero byte, which comes
    // where any longer key still has a level separator or a weight, so that it decides only
    // between equal keys. Names that differ only in letter case stay equal.
    const QString folded = name.toCaseFolded();
    std::uint8_t *tail = room(buffer, at, std::size_t(size) + 2 * std::size_t(folded.size()));
    std::size_t used = std::size_t(size);
    for (const QChar c : folded) {
        tail[used++] = std::uint8_t(c.unicode() >> 8);
        tail[used++] = std::uint8_t(c.unicode() & 0xff);
    }
    return used;
}

} // namespace collation
