// SPDX-License-Identifier: MIT
#include "risedown/RiseDownListTheme.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QAbstractItemView>
#include <QHeaderView>

namespace QV {

namespace {
// Paints a list window in the theme's colours and font by building one palette and giving it to
// the window, its item view and the header alike. The constants are registry keys, and color()
// resolves each of them at the moment of the call. Nothing is kept between calls, so a theme
// change reaches the widgets only when applyRiseDownListTheme() runs again.
const char* const fontKey = "fnt_quote_list_name";
const char* const backgroundKey = "ic_clr_risedown_widget_bg";
const char* const textKey = "clr_push_button_text";
const char* const headerKey = "clr_order_operation_background";
const char* const headerTextKey = "ic_clr_risedown_widget_gray_text";
const char* const gridKey = "ic_clr_realtime_axis_line";
const char* const selectionKey = "clr_push_button_press";
const char* const selectionTextKey = "clr_push_button_text";

const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}
} // namespace

void applyRiseDownListTheme(QWidget* window, QAbstractItemView* view, QHeaderView* header)
{
    const QFont font = *CSingletonT<CUiResource>::instance()->getFont(QString::fromLatin1(fontKey));
    // Starting from the window's present palette leaves the roles not set below as they were.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color(headerKey));
    palette.setColor(QPalette::WindowText, color(headerTextKey));
    palette.setColor(QPalette::Base, color(backgroundKey));
    // With the same colour as Base, alternating rows show no stripes.
    palette.setColor(QPalette::AlternateBase, color(backgroundKey));
    palette.setColor(QPalette::Text, color(textKey));
    palette.setColor(QPalette::Button, color(headerKey));
    palette.setColor(QPalette::ButtonText, color(headerTextKey));
    palette.setColor(QPalette::Mid, color(gridKey));
    palette.setColor(QPalette::Dark, color(gridKey));
    palette.setColor(QPalette::Light, color(headerKey));
    palette.setColor(QPalette::Midlight, color(headerKey));
    palette.setColor(QPalette::Highlight, color(selectionKey));
    palette.setColor(QPalette::HighlightedText, color(selectionTextKey));
    // The selection looks the same whether or not the window has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, color(selectionKey));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, color(selectionTextKey));
    window->setPalette(palette);
    view->setPalette(palette);
    window->setFont(font);
    view->setFont(font);
    header->setPalette(palette);
    header->setFont(font);
}

} // namespace QV
