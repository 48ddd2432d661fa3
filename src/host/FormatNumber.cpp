// SPDX-License-Identifier: MIT
#include "FormatNumber.h"

#include <cmath>
#include <limits>

namespace {
// Turns numbers into display text: formatDoubleNumber() sorts out missing values first, then picks
// a unit, and fixed() rounds and tidies the sign in each branch.
constexpr long double invalidTolerance = 1e-5L;
constexpr long double hundredMillion = 1e8L;
constexpr long double tenThousand = 1e4L;

bool isInvalid(long double v)
{
    if (std::isnan(v) || std::isinf(v))
        return true;
    const long double largest = std::numeric_limits<double>::max();
    // The second test matters where long double is wider than double: a larger value would not fit
    // the cast in fixed().
    return std::fabs(std::fabs(v) - largest) <= invalidTolerance || std::fabs(v) > largest;
}

QString fixed(long double v, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // With two decimals -0.001 gives "-0.00": three zeros and a point make up all but one of five
    // characters, so the sign goes.
    QString text = QString::number(static_cast<double>(v), 'f', decimals);
    // "-0.00" reads as a fall where there is none.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    return text;
}
} // namespace

namespace UF {

QString sToQs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString formatDoubleNumber(long double value, int decimals, CFlags<EFormatNumberFlag> flags, bool, const QString& invalid)
{
    if (isInvalid(value))
        return invalid;
    QString text;
    if (flags.value() & FormatMagnitude) {
        // The magnitude only selects the unit; the signed value is divided, so -25000 gives
        // "-2.50万" whatever the decimals asked for.
        const long double magnitude = std::fabs(value);
        if (magnitude >= hundredMillion)
            text = fixed(value / hundredMillion, 2) + QStringLiteral("亿");
        else if (magnitude >= tenThousand)
            text = fixed(value / tenThousand, 2) + QStringLiteral("万");
        else
            text = fixed(value, decimals);
    } else {
        text = fixed(value, decimals);
    }
    // The value is not multiplied by 100; callers pass it already in percent.
    if (flags.value() & FormatPercent)
        text += QLatin1Char('%');
    return text;
}

} // namespace UF
