// SPDX-License-Identifier: MIT
#pragma once
// The eight formulas of the simulated formula store, and how each output is
// read from a simulated day: output i of a result is data column i, whose
// values are value series i. Styles: 0 line, 2 colour sticks, 10 volume sticks.
#include "SimMarketDay.h"

#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <QString>
#include <QVector>

#include <memory>

struct SimFormulaOutput
{
    QString name;
    int style = 0;
    int series = 0;          // SimMarketDay::Series, or IndexSeries when perIndex
    bool perIndex = false;
};

struct SimFormulaDefinition
{
    QString name;
    QString source;
    QVector<SimFormulaOutput> outputs;
};

class SimFormulaBook
{
public:
    enum Style { StyleLine = 0, StyleColorStick = 2, StyleVolumeStick = 10 };

    static const QVector<SimFormulaDefinition>& all();
    static const SimFormulaDefinition* byName(const QString& name);
    // The service identifies a request by its formula text.
    static const SimFormulaDefinition* bySource(const QString& source);

    static std::shared_ptr<RPCFormulaMetaResult> meta(const SimFormulaDefinition& formula);
    // Bars 0 ... lastSlot, the last one at `progress` of its minute; no bars when lastSlot < 0.
    static std::shared_ptr<RPCFormulaResult> history(const SimFormulaDefinition& formula, const SimMarketDay& day,
                                                     int index, int lastSlot, double progress);
    static std::shared_ptr<RPCFormulaInstantResult> bar(const SimFormulaDefinition& formula, const SimMarketDay& day,
                                                        int index, int slot, double progress);
    // One output's value in `slot`, `progress` of the way from the slot before.
    static double value(const SimFormulaOutput& output, const SimMarketDay& day, int index, int slot, double progress);
};
