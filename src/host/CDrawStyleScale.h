// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Maps bar indices and values of one painter call to pixels of its rectangle.
///
/// Bar i sits at x = left + i * width / last (last = the day's last bar slot),
/// held at the rectangle's right column: the last slot would otherwise fall one
/// pixel outside the clip and the day's closing bar would never show. The
/// largest value of the range maps to the rectangle's top row and the smallest
/// to its bottom row. A flat, reversed or unusable range puts every
/// value at mid-height. Results are doubles clamped into the rectangle, so no
/// infinite or huge value ever reaches an int conversion.
#include "wdv_host_export.h"

#include <QRect>

#include <algorithm>

namespace UF {

/// Maps bar indices and values of one painter call to pixels of its rectangle.
class WDV_HOST_EXPORT CDrawStyleScale
{
public:
    /// The scale of @p rect for bar slots 0 to @p last and values from @p largest (top) to @p smallest (bottom).
    CDrawStyleScale(const QRect& rect, int last, double largest, double smallest);

    /// The x coordinate of bar slot @p bar.
    double x(int bar) const { return std::min(m_left + bar * m_step, m_right); }
    /// The y coordinate of @p value; mid-height for a flat range.
    double y(double value) const;
    /// Pixels from one bar slot to the next.
    double step() const { return m_step; }
    /// Whether the range is too flat to scale (isFlatRange()).
    bool isFlat() const { return m_flat; }
    /// The one rule for a range too flat to scale (also used by the value
    /// axis and the cross line, so that they agree with the painters).
    static bool isFlatRange(double largest, double smallest);

    /// The y coordinate of the largest value.
    double top() const { return m_top; }
    /// The y coordinate of the smallest value.
    double bottom() const { return m_bottom; }

private:
    double m_left;
    double m_step;
    double m_right;
    double m_top;
    double m_bottom;
    double m_largest;
    double m_span;
    bool m_flat;
};

} // namespace UF
