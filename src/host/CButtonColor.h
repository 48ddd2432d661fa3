// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Four colour keys of a button, one per state.
#include <QString>

namespace UF {

/// Four colour keys of a button, one per state.
struct CButtonColor
{
    /// Key of the normal state.
    QString normal;
    /// Key while the pointer is over the button.
    QString hover;
    /// Key while the button is pressed or checked.
    QString press;
    /// Key of the disabled state.
    QString disable;

    /// No keys.
    CButtonColor() = default;
    /// The four keys in state order: normal, hover, press, disable.
    CButtonColor(const QString& n, const QString& h, const QString& p, const QString& d)
        : normal(n), hover(h), press(p), disable(d)
    {
    }
};

} // namespace UF
