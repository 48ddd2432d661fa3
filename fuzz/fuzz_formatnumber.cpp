// SPDX-License-Identifier: MIT
// Formats any long double with the decimals and flags callers use: never
// reads out of bounds or converts out of range; the invalid text exactly for
// NaN, infinities and the largest double; otherwise a number that reads back.
#include "FuzzInput.h"

#include "FormatNumber.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
const QString invalidText = QStringLiteral("非法值");
// Callers pass 0 to 4 decimals; a little beyond on both sides.
constexpr int decimalsLow = -2;
constexpr int decimalsSpan = 20;
const int flagChoices[] = {FormatPlain, FormatPercent, FormatMagnitude, FormatPercent | FormatMagnitude, 0x1, 0x7fffffff};

// "-0", "-0.00": a fall where there is none.
bool isNegativeZero(const QString& number)
{
    return number.startsWith(QLatin1Char('-'))
           && number.count(QLatin1Char('0')) + number.count(QLatin1Char('.')) == number.size() - 1;
}

long double decode(FuzzInput& in)
{
    if (in.byte() & 1)
        return in.value();
    long double v = 0;
    unsigned char bytes[sizeof v] = {};
    for (size_t i = 0; i < 10 && i < sizeof bytes; ++i) // x87 extended: 80 significant bits
        bytes[i] = in.byte();
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    while (!in.empty()) {
        const long double value = decode(in);
        const int decimals = decimalsLow + in.small(decimalsSpan);
        const int flags = flagChoices[in.small(int(sizeof flagChoices / sizeof *flagChoices))];
        const QString text = formatDoubleNumber(value, decimals, flags, in.byte() & 1, invalidText);

        const long double largest = std::numeric_limits<double>::max();
        const bool invalid = std::isnan(value) || std::isinf(value) || std::fabs(value) > largest
                             || std::fabs(std::fabs(value) - largest) <= 1e-5L;
        if (invalid) {
            FUZZ_CHECK(text == invalidText);
            continue;
        }
        FUZZ_CHECK(!text.isEmpty() && text != invalidText);
        QString number = text;
        if (flags & FormatPercent) {
            FUZZ_CHECK(number.endsWith(QLatin1Char('%')));
            number.chop(1);
        }
        if (number.endsWith(QStringLiteral("亿")) || number.endsWith(QStringLiteral("万"))) {
            FUZZ_CHECK(flags & FormatMagnitude);
            number.chop(1);
        }
        bool ok = false;
        number.toDouble(&ok);
        FUZZ_CHECK(ok);
        FUZZ_CHECK(!isNegativeZero(number));
    }
    return 0;
}
