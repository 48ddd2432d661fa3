// SPDX-License-Identifier: MIT
#pragma once
// Everything a chart repaint reads, copied once per repaint under the data
// object's mutex: the containers are implicitly shared, so the copy costs a
// few reference counts, and a merge made while the copy is being painted
// detaches its own series instead of changing the picture underway.
#include "CFormulaKey.h"
#include "RPCFormulaResultCache.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVector>

namespace QV {

struct CChartRenderState
{
    using Range = QPair<double, double>; // (largest, smallest)

    int type = 0; // the panel type: how the axis labels read
    QMap<CFormulaKey, RPCFormulaResultCache> results;
    QHash<QString, bool> hiddenOutputs;
    Range axis{0.0, 0.0};             // the range the ticks were laid out for
    QVector<QPair<double, int>> yTicks; // (value, y)
    QVector<int> gridX;

    // Layout
    int leftMargin = 0;
    int barCount = 0;
    double plotWidth = 0;
    QRect graphRect;
    qreal pixelRatio = 1.0;
    int bars = 0;           // bars of the longest series
    int cachedThrough = -1; // last bar the cache holds, for the overlay

    // Theme
    QColor background;
    QColor border;
    QColor grid;
    QColor axisSingle; // the one label of a flat range
    QColor axisRise;
    QColor axisFall;
    QColor axisMiddle;
    QFont axisFont;

    // Reads the colours and the font from the current theme.
    void takeTheme();
};

} // namespace QV
