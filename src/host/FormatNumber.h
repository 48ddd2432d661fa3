// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Text helpers of the common library.
#include "wdv_host_export.h"

#include <QString>

#include <string>

/// Flags of formatDoubleNumber().
enum EFormatNumberFlag {
    /// No flag: the number alone.
    FormatPlain = 0,
    FormatPercent = 0x10000,   ///< append "%"
    FormatMagnitude = 0x40000, ///< 亿 from 1e8, 万 from 1e4, two decimals
};

template <typename E>
/// A set of flags of the enum @p E, as an int.
class CFlags
{
public:
    /// The flags of the bits of @p value.
    CFlags(int value = 0) : m_value(value) {}
    /// The single flag @p value.
    CFlags(E value) : m_value(static_cast<int>(value)) {}
    /// Whether @p flag is set (for the zero flag: whether none is).
    bool testFlag(E flag) const { return (m_value & static_cast<int>(flag)) == static_cast<int>(flag) && (flag != 0 || m_value == 0); }
    /// The bits.
    int value() const { return m_value; }

private:
    int m_value;
};

namespace UF {
/// UTF-8 to QString.
WDV_HOST_EXPORT QString sToQs(const std::string& text);

/// The value as display text. NaN, infinities and values within 1e-5 of the
/// largest double give `invalid`.
WDV_HOST_EXPORT QString formatDoubleNumber(long double value, int decimals, CFlags<EFormatNumberFlag> flags, bool, const QString& invalid);
} // namespace UF

// The common library's names as the module calls them. Inline, so no global
// symbol exists for a client's function of the same name to replace: the call
// reaches the definition in namespace UF.

/// UF::sToQs().
inline QString sToQs(const std::string& text)
{
    return UF::sToQs(text);
}

/// UF::formatDoubleNumber().
inline QString formatDoubleNumber(long double value, int decimals, CFlags<EFormatNumberFlag> flags, bool grouped, const QString& invalid)
{
    return UF::formatDoubleNumber(value, decimals, flags, grouped, invalid);
}
