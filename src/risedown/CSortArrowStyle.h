// SPDX-License-Identifier: MIT
#pragma once
// A header style whose sort arrow points the way the column reads: down for
// the largest first, up for the smallest first. Qt hands the style "up" for a
// descending sort, which reads as the opposite of what the list shows.
#include <QProxyStyle>

namespace QV {

// Internal to the module: not exported.
class CSortArrowStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit CSortArrowStyle(QObject* parent = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace QV
