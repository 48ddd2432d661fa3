// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Description of a formula's outputs.
///
/// Missing values: everywhere in the formula records a value equal to the
/// largest finite double (std::numeric_limits<double>::max()) means "no
/// value"; painters skip it and a line breaks there.
#include <QString>
#include <QVector>

/// One output of a formula.
///
/// @since 0.3
struct RPCFormulaOutput
{
    QString name;          ///< output name, shown in the legend
    int style = 0;         ///< drawing style code
    QVector<int> columns;  ///< data columns of the output; the first carries its value
};

/// Description of a formula's outputs.
///
/// @since 0.3
struct RPCFormulaMetaResult
{
    /// The outputs, in legend order.
    QVector<RPCFormulaOutput> outputs;
    QVector<int> colors;   ///< per output: red | green << 8 | blue << 16
    QVector<int> flags;    ///< per output: 1 = drawn with its colour
};
