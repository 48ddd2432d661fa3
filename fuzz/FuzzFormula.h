// SPDX-License-Identifier: MIT
#pragma once
// Formula results of arbitrary shape, decoded from a fuzz input: histories
// whose series are shorter or longer than their bar times, live bars with
// missing entries, any style, missing and non-finite values.
#include "FuzzInput.h"

#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <memory>

namespace FuzzFormula {

// First bar of the decoded day, ms since the epoch.
constexpr long long firstBarMs = 1771900200000LL;
constexpr long long barMs = 60000LL;

inline const int styles[] = {0, 1, 2, 3, 4, 5, 10, 12, 13, 14, 15, 17, 18, 26, 27, 28, 31, 36, 37, 40, 41, 42, 50, -1};

inline std::shared_ptr<RPCFormulaResult> makeResult(FuzzInput& in, int outputs)
{
    auto r = std::make_shared<RPCFormulaResult>();
    const int bars = in.small(250);
    for (int b = 0; b < bars; ++b)
        r->times.append(firstBarMs + b * barMs);
    for (int i = 0; i < outputs; ++i) {
        QVector<double> series;
        // Drawn apart from bars, so 100 bar times can meet a series of 0 or 200 values.
        const int n = in.small(260);
        for (int b = 0; b < n; ++b)
            series.append(in.value());
        r->values.append(series);
        r->texts.append(QVector<QString>(in.small(bars + 2), QStringLiteral("t")));
        r->auxA.append(QVector<double>(in.small(bars + 2), in.value()));
        r->auxB.append(QVector<double>(in.small(bars + 2), in.value()));
        r->columnKinds.append(0);
        // Ranges from -1 to outputs: with 3 outputs, 0 to 2 name a real series, while -1 and 3
        // point outside.
        r->columnSeries.append(in.small(outputs + 2) - 1);
    }
    r->barFlags.fill(1, in.small(bars + 2));
    return r;
}

inline std::shared_ptr<RPCFormulaMetaResult> makeMeta(FuzzInput& in, int outputs)
{
    auto m = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < outputs; ++i) {
        RPCFormulaOutput o;
        o.name = QStringLiteral("out %1:").arg(i);
        o.style = styles[in.small(int(sizeof styles / sizeof *styles))];
        if (in.byte() % 4)
            o.columns.append(in.small(outputs + 2) - 1);
        m->outputs.append(o);
    }
    return m;
}

inline std::shared_ptr<RPCFormulaInstantResult> makeBar(FuzzInput& in, int outputs)
{
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = firstBarMs + in.small(250) * barMs;
    // The count is drawn once, in the initialiser; drawing it in the condition would consume input
    // on every pass.
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->values.append(in.value());
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->texts.append(QStringLiteral("x"));
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->auxA.append(in.value());
    return bar;
}

} // namespace FuzzFormula
