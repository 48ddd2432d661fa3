// SPDX-License-Identifier: MIT
#pragma once
// The theme of the rise/fall list windows: palette and font from the
// registry, looked up at each call so a theme switch shows at once.
class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace QV {

// Gives window, its view and the view's header the theme's palette and font.
void applyRiseDownListTheme(QWidget* window, QAbstractItemView* view, QHeaderView* header);

} // namespace QV
