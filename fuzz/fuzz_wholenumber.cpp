// The whole-number reading of typed and stored text against std::from_chars.
//
// A whole number is an optional "+" or "-" and then ASCII digits only, within the signed
// 32-bit range. The reference reads the same text as UTF-8 with std::from_chars, which takes
// a "-" but no "+", so a leading "+" is taken off first (and "+-" is refused).
// The input is read twice: as UTF-8 and as raw UTF-16, so that digits of other scripts,
// full-width digits and lone surrogates come along too.

#include "calc/calc.h"
#include "calc/failure.h"

#include <QString>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<qint32> reference(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string_view digits(utf8.constData(), size_t(utf8.size()));
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-')
            return std::nullopt;
    }
    qint32 value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

void check(const QString &text)
{
    const std::optional<qint32> ours = calc::parseWholeNumber(text);
    const std::optional<qint32> theirs = reference(text);
    if (ours != theirs) {
        std::fprintf(stderr, "parseWholeNumber(\"%s\") = %s, std::from_chars: %s\n", text.toUtf8().constData(),
            ours ? std::to_string(*ours).c_str() : "none", theirs ? std::to_string(*theirs).c_str() : "none");
        std::abort();
    }
    if (calc::wholeNumberOr(text, 17) != ours.value_or(17))
        std::abort();
    try {
        const qint32 value = calc::wholeNumber(text);
        if (!ours || value != *ours)
            std::abort();
    } catch (const Failure &failure) {
        if (ours || failure.text() != QLatin1Char('\'') + text + QStringLiteral("' ist keine gültige ganze Zahl"))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size_t(utf16.size()) * sizeof(char16_t));
    check(utf16);
    return 0;
}
