// SPDX-License-Identifier: MIT
#include "panel/CPanelTheme.h"

#include "indicator/IndicatorCatalogue.h"
#include "text/CTextImageCache.h"

#include "CUiResource.h"

namespace QV {

namespace {
// Places 0 to 3 have keys of their own; place 5, for instance, shares the key of place 1, so four
// look-ups cover any number of outputs.
constexpr int swatchKeys = 4; // graphIndexColorKey() repeats after these
}

// Reads everything into a value that holds copies, so a theme switch does not reach an existing
// CPanelTheme: it has to be built again, as it must when the widget font or the legend form
// changes.
CPanelTheme CPanelTheme::of(const CUiResource& resource, const QFont& widgetFont, bool twoLineLegend)
{
    auto colour = [&resource](const char* key) { return *resource.getColor(QString::fromLatin1(key)); };
    auto font = [&resource, &widgetFont](const char* key) {
        const QFont measured = *resource.getFont(QString::fromLatin1(key));
        // Both fonts come from one look-up, so the drawn font is always derived from the very font
        // the text is measured in.
        return Font{measured, CTextImageCache::resolvedFont(measured, widgetFont)};
    };
    CPanelTheme t;
    t.ground = colour("ic_clr_wide_data_item_widet_graph_bg");
    t.titleGround = colour("ic_clr_wide_data_item_widet_title_graph_bg");
    t.titleText = colour("ic_clr_wide_data_item_widet_title_text");
    t.timelineGround = colour("ic_clr_account_report_timeline_bg");
    t.timelineText = colour("ic_clr_timeline_text");
    t.timelineTick = colour("ic_clr_timeline_time_scale");
    t.crossBox = colour("ic_clr_realtime_cross_line_bg");
    t.crossText = colour("ic_clr_realtime_cross_line_text");
    // The square cap carries the line half a pen width, here 0.5, past each end point.
    t.crossPen = QPen(QBrush(colour("ic_clr_realtime_cross_line")), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    t.legendText = colour("ic_clr_wide_data_item_widet_title_text");
    t.rise = colour("ic_clr_wide_data_item_widet_title_rise");
    t.fall = colour("ic_clr_wide_data_item_widet_title_fall");
    t.cancel = colour("ic_clr_wide_data_item_widet_title_cancel");
    // Appended in key order, so the index in swatches equals the argument of graphIndexColorKey().
    for (int j = 0; j < swatchKeys; ++j)
        t.swatches.append(*resource.getColor(graphIndexColorKey(j)));
    t.title = font("fnt_wide_data_item_widet_title_text");
    t.timeline = font("fnt_timeline_text_default");
    t.axis = font("fnt_graph_axis_text");
    // A one-line legend uses the title's font key for name and value alike; only the two-line form
    // has a font for each.
    t.legendName = font(twoLineLegend ? "fnt_wide_data_item_widet_title_text1" : "fnt_wide_data_item_widet_title_text");
    t.legendValue = font(twoLineLegend ? "fnt_wide_data_item_widet_title_text2" : "fnt_wide_data_item_widet_title_text");
    return t;
}

} // namespace QV
