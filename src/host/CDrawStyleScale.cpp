// SPDX-License-Identifier: MIT
#include "CDrawStyleScale.h"

#include "RPCFormulaResultCache.h"

#include <algorithm>
#include <cmath>

namespace UF {

// Maps values to pixel rows using limits fixed at construction: the constructor stores edges, step
// and span, and y() interpolates between them. The max() calls keep a zero slot count from
// dividing by zero and an empty rectangle from putting its far edge before its near one.
CDrawStyleScale::CDrawStyleScale(const QRect& rect, int last, double largest, double smallest)
    : m_left(rect.left())
    , m_step(static_cast<double>(rect.width()) / std::max(last, 1))
    , m_right(rect.left() + std::max(rect.width(), 1) - 1)
    , m_top(rect.top())
    , m_bottom(rect.top() + std::max(rect.height(), 1) - 1)
    , m_largest(largest)
    , m_span(largest - smallest)
    , m_flat(isFlatRange(largest, smallest))
{
}

bool CDrawStyleScale::isFlatRange(double largest, double smallest)
{
    const double span = largest - smallest;
    // The finite test also catches two finite extremes whose difference overflows.
    return isMissingValue(largest) || isMissingValue(smallest) || !std::isfinite(span) || !(span > 0.0);
}

double CDrawStyleScale::y(double value) const
{
    if (m_flat)
        return (m_top + m_bottom) / 2.0;
    // With rows 0 to 99 and a range of 20 to 10, value 15 gives 5 / 10 * 99 = 49.5.
    const double y = m_top + (m_largest - value) / m_span * (m_bottom - m_top);
    // Written so that NaN lands on the top row rather than escaping the clamp.
    if (!(y > m_top))
        return m_top;
    return std::min(y, m_bottom);
}

} // namespace UF
