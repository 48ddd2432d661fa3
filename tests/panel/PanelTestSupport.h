// SPDX-License-Identifier: MIT
#pragma once
// Shared fixture of the panel tests: fake formula services, day histories
// built from per-output value series, and pixel helpers.
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "ScopedService.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "RPCFormulaInstantResult.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QVector>

#include <cmath>
#include <memory>

namespace PanelTest {

// Formula services with every catalogue formula known as a plain formula.
struct Services
{
    FakeFormulaManager formulas;
    FakeFormulaOperateManager store;
    ScopedService<CFormulaManager> formulaScope{&formulas};
    ScopedService<CFormulaOperateManager> storeScope{&store};

    Services()
    {
        for (int t = 0; t < QV::PanelTypeCount; ++t)
            store.addPlainFormula(QV::panelFormulaName(t));
    }

    QString newestRequestId() const
    {
        const int n = formulas.requestCount();
        if (n == 0)
            return QString();
        const FakeFormulaManager::Subscription s = formulas.subscription(n - 1);
        return s.params.isEmpty() ? QString() : QString::fromStdString(s.params.first().requestId);
    }
};

struct Output
{
    QString name;
    int style = 0;            // 0 line, 2 stick
    QVector<double> values;   // one per bar
    bool hasColumn = true;    // false: no data column, left out of the legend
};

// Minute of the day of bar slot k over 9:30-11:30 and 13:01-15:00.
inline int minuteOfBar(int k)
{
    return k <= 120 ? 570 + k : 781 + (k - 121);
}

inline qint64 barTime(int k)
{
    const int minute = minuteOfBar(k);
    return QDateTime(QDate::currentDate(), QTime(minute / 60, minute % 60)).toMSecsSinceEpoch();
}

// A live bar k with the given values and no texts.
inline std::shared_ptr<RPCFormulaInstantResult> liveBar(int k, const QVector<double>& values)
{
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = barTime(k);
    bar->values = values;
    bar->texts = QVector<QString>(values.size());
    bar->auxA = QVector<double>(values.size(), 0.0);
    bar->auxB = QVector<double>(values.size(), 0.0);
    return bar;
}

inline std::shared_ptr<RPCFormulaMetaResult> makeMeta(const QVector<Output>& outputs)
{
    auto meta = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < outputs.size(); ++i) {
        RPCFormulaOutput o;
        o.name = outputs[i].name;
        o.style = outputs[i].style;
        if (outputs[i].hasColumn)
            o.columns = {i};
        meta->outputs.append(o);
    }
    return meta;
}

inline std::shared_ptr<RPCFormulaResult> makeResult(const QVector<Output>& outputs)
{
    auto r = std::make_shared<RPCFormulaResult>();
    const int bars = outputs.isEmpty() ? 0 : outputs.first().values.size();
    for (int k = 0; k < bars; ++k) {
        r->times.append(barTime(k));
        r->barFlags.append(1);
    }
    for (int i = 0; i < outputs.size(); ++i) {
        r->values.append(outputs[i].values);
        r->texts.append(QVector<QString>(bars));
        r->auxA.append(QVector<double>(bars, 0.0));
        r->auxB.append(QVector<double>(bars, 0.0));
        r->columnKinds.append(0);
        r->columnSeries.append(i);
    }
    return r;
}

// Values from `from` to `to` in even steps over `bars` bars.
inline QVector<double> ramp(int bars, double from, double to)
{
    QVector<double> v(bars);
    for (int k = 0; k < bars; ++k)
        v[k] = bars > 1 ? from + (to - from) * k / (bars - 1) : from;
    return v;
}

inline QVector<double> constant(int bars, double value)
{
    return QVector<double>(bars, value);
}

// Requests and answers the panel's subscription with one history.
inline bool feed(Services& services, QV::CWideDataViewItemWidget& panel, const QVector<Output>& outputs)
{
    panel.request();
    const QString id = services.newestRequestId();
    return !id.isEmpty() && services.formulas.deliverHistory(id, makeMeta(outputs), makeResult(outputs));
}

inline QColor themeColor(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}

inline QFont themeFont(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(key);
}

inline int colorDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Pixels of exactly `color` inside `rect` of `image`.
inline int countColor(const QImage& image, const QRect& rect, const QColor& color)
{
    int n = 0;
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += QColor(image.pixel(x, y)).rgb() == color.rgb() ? 1 : 0;
    return n;
}

// The pixel in `rect` farthest from `background`: the core of any text there.
inline QColor strongestPixel(const QImage& image, const QRect& rect, const QColor& background)
{
    QColor best = background;
    int bestDistance = -1;
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int d = colorDistance(c, background);
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    return best;
}

// The panel as it paints itself, in logical pixels.
inline QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// The panel as it paints itself, in device pixels of its own ratio.
inline QImage renderAtRatio(QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

} // namespace PanelTest
