// SPDX-License-Identifier: MIT
#pragma once
// The colours and fonts an indicator panel paints with, looked up once per
// theme: a look-up by key builds the key and searches the theme's table,
// and a cross move paints a dozen elements. Fonts come twice: as the theme
// gives them (what texts are measured in) and resolved against the panel's
// own font (what they are drawn in).
#include <QColor>
#include <QFont>
#include <QPen>
#include <QVector>

class CUiResource;

namespace QV {

struct CPanelTheme
{
    struct Font
    {
        QFont measured;
        QFont drawn;
    };

    QColor ground;         // the plain ground of the panel (legend row, left-over space)
    QColor titleGround, titleText;
    QColor timelineGround, timelineText, timelineTick;
    QColor crossBox, crossText;
    QPen crossPen;
    QColor legendText, rise, fall, cancel;
    QVector<QColor> swatches;  // by an output's place in its result, in turn
    Font title, timeline, axis;
    Font legendName, legendValue;

    // The theme `resource` answers now, for a panel with font `widgetFont`;
    // `twoLineLegend` picks the legend fonts of the panels with names over values.
    static CPanelTheme of(const CUiResource& resource, const QFont& widgetFont, bool twoLineLegend);
};

} // namespace QV
