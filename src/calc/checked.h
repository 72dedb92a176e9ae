#pragma once

#include "failure.h"

#include <QtGlobal>

#include <limits>

// Whole-number arithmetic of the calculations: it never wraps, a result that does not fit
// 64 bits is refused with the failure "Das Ergebnis ist zu groß".
namespace calc::checked {

[[noreturn]] inline void throwTooLarge()
{
    throw Failure(QStringLiteral("Das Ergebnis ist zu groß"));
}

inline qint64 mul(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        throwTooLarge();
    return result;
}

inline qint64 add(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        throwTooLarge();
    return result;
}

// Smallest whole number not below numerator / denominator, for either sign of both.
// The caller makes sure the denominator is not 0.
inline qint64 ceilDiv(qint64 numerator, qint64 denominator)
{
    if (numerator == std::numeric_limits<qint64>::min() && denominator == -1)
        throwTooLarge();
    qint64 quotient = numerator / denominator;
    const qint64 remainder = numerator % denominator;
    // Truncation rounded towards zero; that is below the exact value only when it is positive.
    if (remainder != 0 && ((remainder > 0) == (denominator > 0)))
        ++quotient;
    return quotient;
}

} // namespace calc::checked
