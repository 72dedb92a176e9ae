#include "sortednames.h"

#include <QLocale>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Bytes compared as QByteArray::compare does: the common part, then the length. Eight bytes
// at a time, without a call per comparison, as the sort makes millions of them.
inline int compareBytes(const std::uint8_t *a, std::size_t aSize, const std::uint8_t *b, std::size_t bSize)
{
    const std::size_t common = std::min(aSize, bSize);
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            x = qFromBigEndian(x);
            y = qFromBigEndian(y);
            return x < y ? -1 : 1;
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

// The first eight bytes of a key as a number that orders as the bytes do; shorter keys
// are padded with zeros, so equal heads still need the whole keys compared.
std::uint64_t headOf(const std::uint8_t *key, std::size_t size)
{
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, key, std::min<std::size_t>(size, 8));
    return qFromBigEndian<std::uint64_t>(bytes);
}

// The rank of a value's type in SQLite's ORDER BY: NULL, numbers, text, blobs.
std::uint8_t typeRank(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

} // namespace

SortedNames::SortedNames(Ties ties, bool distinct) : m_ties(ties), m_distinct(distinct && ties == Ties::ByStoredValue)
{
}

SortedNames::~SortedNames() = default;

void SortedNames::reserve(qsizetype count)
{
    m_entries.reserve(std::size_t(count));
    m_names.reserve(count);
    // Room for a short name's key and stored value each; the buffer grows where it must.
    m_buffer.resize(std::size_t(count) * 48);
    if (m_distinct)
        m_seen.reserve(std::size_t(count));
}

std::uint8_t *SortedNames::room(std::size_t size)
{
    if (m_buffer.size() - m_used < size)
        m_buffer.resize(std::max(m_buffer.size() * 2, m_used + size));
    return m_buffer.data() + m_used;
}

void SortedNames::add(const QString &name)
{
    m_pendingStored = 0;
    addKey(name);
}

bool SortedNames::beginStored(int sqliteType, QByteArrayView stored)
{
    // The stored value goes in front of the key: its type rank, then its bytes.
    const std::size_t size = 1 + std::size_t(stored.size());
    std::uint8_t *target = room(size);
    target[0] = typeRank(sqliteType);
    if (!stored.isEmpty())
        std::memcpy(target + 1, stored.data(), std::size_t(stored.size()));
    if (m_distinct && !m_seen.emplace(reinterpret_cast<const char *>(target), size).second)
        return false;
    m_used += size;
    m_pendingStored = std::uint32_t(size);
    return true;
}

void SortedNames::addKey(QString name)
{
    const std::size_t start = m_used - m_pendingStored;
    const auto keySize = std::uint32_t(m_keys.append(name, m_buffer, m_used));
    const std::uint64_t head = keySize > 0 ? headOf(m_buffer.data() + m_used, keySize) : 0;
    m_used += keySize;
    m_entries.push_back({ head, start, m_pendingStored, keySize, std::uint32_t(m_names.size()) });
    m_names.append(std::move(name));
    m_pendingStored = 0;
}

QStringList SortedNames::take()
{
    const std::uint8_t *data = m_buffer.data();
    const bool byStoredValue = m_ties == Ties::ByStoredValue;
    std::sort(m_entries.begin(), m_entries.end(), [data, byStoredValue](const Entry &a, const Entry &b) {
        if (a.head != b.head)
            return a.head < b.head;
        // Equal heads of keys longer than the head: the rest decides.
        const std::size_t skip = std::min<std::size_t>({ a.keySize, b.keySize, 8 });
        if (const int c = compareBytes(data + a.offset + a.storedSize + skip, a.keySize - skip,
                data + b.offset + b.storedSize + skip, b.keySize - skip))
            return c < 0;
        if (byStoredValue) {
            if (const int c = compareBytes(data + a.offset, a.storedSize, data + b.offset, b.storedSize))
                return c < 0;
        }
        return a.index < b.index;
    });
    QStringList sorted;
    sorted.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        sorted.append(std::move(m_names[entry.index]));
    m_entries.clear();
    m_names.clear();
    m_seen.clear();
    m_used = 0;
    return sorted;
}
