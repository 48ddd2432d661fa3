// SPDX-License-Identifier: MIT
#include "SimFormulaBook.h"

#include "SimTradingClock.h"

#include <algorithm>

namespace {
using S = SimMarketDay;

// Holds a fixed table of formulas, each a list of outputs bound to a series of the simulated day,
// and turns them into the formula results a client receives. A formula is found by name or by
// source text, then meta() describes its columns while history() and bar() fill them. All three
// follow the order of the outputs, so reordering a formula's outputs moves its columns everywhere
// at once. The numbers of history() and bar() both come from value().
SimFormulaOutput line(const char* name, int series)
{
    return {QString::fromUtf8(name), SimFormulaBook::StyleLine, series, false};
}
// With perIndex set, the series number is read as an IndexSeries, otherwise as a Series. The two
// enums are separate, so a wrong flag silently picks another series.
SimFormulaOutput output(const char* name, int style, int series, bool perIndex = false)
{
    return {QString::fromUtf8(name), style, series, perIndex};
}
// The source text is derived from the name: widedatatest2 becomes SIMFORMULA("widedatatest2"); and
// bySource() finds only that exact text.
SimFormulaDefinition formula(const char* name, QVector<SimFormulaOutput> outputs)
{
    const QString n = QString::fromUtf8(name);
    return {n, QStringLiteral("SIMFORMULA(\"%1\");").arg(n), std::move(outputs)};
}

QVector<SimFormulaDefinition> makeBook()
{
    return {
        formula("规模风向标", {line("大盘股", S::LargeCapChange), line("中盘股", S::MidCapChange), line("小盘股", S::SmallCapChange)}),
        formula("widedatatest2", {line("上涨占比", S::RisingShare)}),
        formula("强势股持续热度", {line("昨日涨停", S::YesterdayLimitUpChange), line("昨日跌停", S::YesterdayLimitDownChange),
                                   output("强弱差", SimFormulaBook::StyleColorStick, S::StrongWeakSpread)}),
        formula("涨停家数变化", {line("上涨家数", S::RisingCount), line("下跌家数", S::FallingCount),
                                 output("涨停家数", SimFormulaBook::StyleVolumeStick, S::LimitUpCount),
                                 output("跌停家数", SimFormulaBook::StyleVolumeStick, S::LimitDownCount)}),
        formula("全市场资金流向", {line("主力净流入", S::MainNetInflow), line("散户净流入", S::RetailNetInflow)}),
        formula("多空对比", {output("多方力量", SimFormulaBook::StyleLine, S::IndexBull, true),
                             output("空方力量", SimFormulaBook::StyleLine, S::IndexBear, true),
                             output("多空差", SimFormulaBook::StyleColorStick, S::IndexBullBearSpread, true)}),
        formula("陆港通监控", {line("沪股通", S::ShanghaiNorthbound), line("深股通", S::ShenzhenNorthbound), line("北向合计", S::NorthboundTotal)}),
        formula("沪深港通监控", {line("港股通(沪)", S::ShanghaiSouthbound), line("港股通(深)", S::ShenzhenSouthbound), line("南向合计", S::SouthboundTotal)}),
    };
}
} // namespace

// Built on the first call and never changed afterwards, so pointers from byName() and bySource()
// stay valid while the program runs.
const QVector<SimFormulaDefinition>& SimFormulaBook::all()
{
    static const QVector<SimFormulaDefinition> book = makeBook();
    return book;
}

const SimFormulaDefinition* SimFormulaBook::byName(const QString& name)
{
    for (const SimFormulaDefinition& f : all()) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

const SimFormulaDefinition* SimFormulaBook::bySource(const QString& source)
{
    for (const SimFormulaDefinition& f : all()) {
        if (f.source == source)
            return &f;
    }
    return nullptr;
}

std::shared_ptr<RPCFormulaMetaResult> SimFormulaBook::meta(const SimFormulaDefinition& formula)
{
    auto meta = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < formula.outputs.size(); ++i) {
        RPCFormulaOutput out;
        out.name = formula.outputs[i].name;
        out.style = formula.outputs[i].style;
        // Output i reads column i, the position at which history() and bar() store it.
        out.columns = {i};
        meta->outputs.append(out);
        meta->colors.append(0);
        meta->flags.append(1);
    }
    return meta;
}

// Moves from the previous slot's value to this slot's as progress goes from 0 to 1: from 100 to
// 110 at 0.25 gives 102.5. Negative progress counts as 0.
double SimFormulaBook::value(const SimFormulaOutput& output, const SimMarketDay& day, int index, int slot, double progress)
{
    auto at = [&](int s) {
        return output.perIndex ? day.indexSeries(index, SimMarketDay::IndexSeries(output.series), s)
                               : day.series(SimMarketDay::Series(output.series), s);
    };
    const double now = at(slot);
    // The first slot has no predecessor to start from, and counts must stay whole numbers, so both
    // show the slot's value at once. The count test applies to Series numbers only, hence the
    // perIndex check before it.
    if (slot <= 0 || progress >= 1 || (!output.perIndex && SimMarketDay::isCount(SimMarketDay::Series(output.series))))
        return now;
    const double before = at(slot - 1);
    return before + (now - before) * std::max(0.0, progress);
}

// Stores values by output first and slot second, with one time and one bar flag per slot. A
// negative lastSlot gives a result with empty columns.
std::shared_ptr<RPCFormulaResult> SimFormulaBook::history(const SimFormulaDefinition& formula, const SimMarketDay& day,
                                                          int index, int lastSlot, double progress)
{
    auto result = std::make_shared<RPCFormulaResult>();
    const int outputs = formula.outputs.size();
    result->values.resize(outputs);
    for (int i = 0; i < outputs; ++i) {
        result->columnKinds.append(0);
        result->columnSeries.append(i);
    }
    const int last = std::min(lastSlot, SimMarketDay::slotCount - 1);
    for (int s = 0; s <= last; ++s) {
        result->times.append(SimTradingClock::slotTimeMs(day.date(), s));
        result->barFlags.append(1);
        // Only the last slot may still be forming; the earlier ones are complete and take their
        // full value.
        const double p = s == last ? progress : 1.0;
        for (int i = 0; i < outputs; ++i)
            result->values[i].append(value(formula.outputs[i], day, index, s, p));
    }
    return result;
}

// Gives the same numbers as the last row of history() for the same slot and progress, so a live
// bar fits onto a loaded history. The slot is used as given, without the upper bound that
// history() applies.
std::shared_ptr<RPCFormulaInstantResult> SimFormulaBook::bar(const SimFormulaDefinition& formula, const SimMarketDay& day,
                                                             int index, int slot, double progress)
{
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = SimTradingClock::slotTimeMs(day.date(), slot);
    for (const SimFormulaOutput& out : formula.outputs)
        bar->values.append(value(out, day, index, slot, progress));
    return bar;
}
