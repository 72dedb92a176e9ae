#pragma once

#include "data/collationkeys.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Collects the names of a pick list and hands them back in the order the list shows them:
// by the collation of the default locale, letter case ignored, exactly as QCollator with
// Qt::CaseInsensitive orders them. Each name gets its collation key once, all keys go into
// one buffer and are compared as bytes, which is what makes 100,000 names cheap.
//
// Names equal under the collation ("Mühle" and "MÜHLE") keep a defined order: either the
// order they were added in, or the order of their stored values as SQLite's ORDER BY on the
// column gives it (NULL first, then text by its bytes, then blobs), so that a list is the
// same as when the database had sorted the rows first.
class SortedNames {
public:
    enum class Ties { AsAdded, ByStoredValue };

    // distinct: a stored value already added is left out (SQLite's GROUP BY on the column);
    // it needs Ties::ByStoredValue.
    explicit SortedNames(Ties ties, bool distinct = false);
    ~SortedNames();
    SortedNames(const SortedNames &) = delete;
    SortedNames &operator=(const SortedNames &) = delete;

    void reserve(qsizetype count);

    // A name as the list shows it. With Ties::ByStoredValue use addStored.
    void add(const QString &name);

    // A value read from the database: its SQLite type, its bytes as stored and the text
    // the list shows for it, made only when the value is taken. Returns false for a value
    // left out as a repeat.
    template <typename MakeName> bool addStored(int sqliteType, QByteArrayView stored, MakeName makeName)
    {
        if (!beginStored(sqliteType, stored))
            return false;
        addKey(makeName());
        return true;
    }

    // The names in order; the collection is empty afterwards.
    QStringList take();

private:
    struct Entry {
        std::uint64_t head; // the key's first bytes, for a quick first comparison
        std::size_t offset; // stored value first (Ties::ByStoredValue), then the collation key
        std::uint32_t storedSize;
        std::uint32_t keySize;
        std::uint32_t index; // of the name, in the order of adding
    };

    bool beginStored(int sqliteType, QByteArrayView stored);
    void addKey(QString name);
    std::uint8_t *room(std::size_t size);

    Ties m_ties;
    bool m_distinct;
    collation::SortKeys m_keys;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0;
    std::vector<Entry> m_entries;
    QStringList m_names;
    std::uint32_t m_pendingStored = 0;
    std::unordered_set<std::string> m_seen;
};
