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
    // The key ends with a zero byte, which says nothing about the order.
    if (size > 0 && buffer[at + std::size_t(size) - 1] == 0)
        --size;
    return std::size_t(std::max(size, 0));
}

} // namespace collation
