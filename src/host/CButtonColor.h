#pragma once
// Four colour keys of a button, one per state.
#include <QString>

namespace UF {

struct CButtonColor
{
    QString normal;
    QString hover;
    QString press;
    QString disable;

    CButtonColor() = default;
    CButtonColor(const QString& n, const QString& h, const QString& p, const QString& d)
        : normal(n), hover(h), press(p), disable(d)
    {
    }
};

} // namespace UF
