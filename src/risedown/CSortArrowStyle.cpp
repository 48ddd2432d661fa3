// SPDX-License-Identifier: MIT
#include "risedown/CSortArrowStyle.h"

#include <QStyleOptionHeader>

namespace QV {

// Swaps the up and down sort arrows of a header and hands everything else to the base style
// unchanged.
CSortArrowStyle::CSortArrowStyle(QObject* parent)
    : QProxyStyle()
{
    // QProxyStyle's constructor takes a base style, not a QObject parent, so the parent is set
    // here.
    setParent(parent);
}

void CSortArrowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element != PE_IndicatorHeaderArrow || !header || header->sortIndicator == QStyleOptionHeader::None) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The caller's option is const, so the direction is swapped on a copy.
    QStyleOptionHeader flipped(*header);
    flipped.sortIndicator =
        header->sortIndicator == QStyleOptionHeader::SortUp ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    QProxyStyle::drawPrimitive(element, &flipped, painter, widget);
}

} // namespace QV
