#include "data/collationkeys.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <utility>

namespace collation {

namespace {

// The ICU collators for all lists, opened for the default locale the way QCollator opens
// its own: normalisation on, secondary strength (accents count, letter case does not),
// no numeric ordering, punctuation not ignored. Opened again only when the default locale
// changes.
//
// A second collator without normalisation serves names in which every character lies below
// U+0300: they hold no combining marks and are therefore already in the form ("FCD") for
// which ICU gives the same keys without normalising, only faster.
class SharedCollator {
public:
    ~SharedCollator() { close(); }

    // False for the C locale (whose keys are the UTF-8 bytes); the collators are null when
    // ICU has none for the locale.
    bool forDefaultLocale(const UCollator *&normalising, const UCollator *&plain)
    {
        const QLocale locale;
        if (locale.language() == QLocale::C) {
            normalising = plain = nullptr;
            return false;
        }
        const QString name = locale.bcp47Name();
        if (!m_open || name != m_name) {
            close();
            m_name = name;
            m_open = true;
            const QByteArray id = icuId(name);
            m_normalising = open(id.constData(), UCOL_ON);
            m_plain = m_normalising ? open(id.constData(), UCOL_OFF) : nullptr;
        }
        normalising = m_normalising;
        plain = m_plain ? m_plain : m_normalising;
        return true;
    }

    static QByteArray icuId(const QString &bcp47Name)
    {
        return QString(bcp47Name).replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    }

private:
    static UCollator *open(const char *locale, UColAttributeValue normalisation)
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *collator = ucol_open(locale, &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            return nullptr;
        }
        const std::pair<UColAttribute, UColAttributeValue> attributes[] = {
            { UCOL_NORMALIZATION_MODE, normalisation },
            { UCOL_STRENGTH, UCOL_SECONDARY },
            { UCOL_NUMERIC_COLLATION, UCOL_OFF },
            { UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE },
        };
        for (const auto &[attribute, value] : attributes) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(collator, attribute, value, &status);
        }
        return collator;
    }

    void close()
    {
        for (UCollator *collator : { m_normalising, m_plain }) {
            if (collator)
                ucol_close(collator);
        }
        m_normalising = m_plain = nullptr;
        m_open = false;
    }

    QString m_name;
    bool m_open = false;
    UCollator *m_normalising = nullptr;
    UCollator *m_plain = nullptr;
};

// True when no character of the name lies at or above U+0300, where the combining marks begin.
bool withoutCombiningMarks(const char16_t *text, qsizetype length)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < length; ++i)
        any |= text[i];
    if (any < 0x300)
        return true;
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] >= 0x300)
            return false;
    }
    return true;
}

SharedCollator sharedCollator;

} // namespace

SortKeys::SortKeys()
{
    const UCollator *normalising = nullptr;
    const UCollator *plain = nullptr;
    m_cLocale = !sharedCollator.forDefaultLocale(normalising, plain);
    m_collator = normalising;
    m_plainCollator = plain;
}

std::size_t SortKeys::append(const QString &name, std::vector<std::uint8_t> &buffer, std::size_t at) const
{
    if (m_cLocale)
        return appendUtf8(name, buffer, at);
    if (!m_collator)
        return 0;
    const auto *text = reinterpret_cast<const char16_t *>(name.utf16());
    const auto length = std::int32_t(name.size());
    const auto *collator
        = static_cast<const UCollator *>(withoutCombiningMarks(text, length) ? m_plainCollator : m_collator);
    auto capacity = std::int32_t(16 + 2 * length);
    std::int32_t size = ucol_getSortKey(collator, text, length, room(buffer, at, std::size_t(capacity)), capacity);
    if (size > capacity)
        size = ucol_getSortKey(collator, text, length, room(buffer, at, std::size_t(size)), size);
    return std::size_t(std::max(size, 0));
}

} // namespace collation
