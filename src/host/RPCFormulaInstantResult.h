// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One live bar: appended (mode 1) or replacing the last bar (mode 2).
#include <QString>
#include <QVector>
#include <QtGlobal>

/// One live bar: appended (mode 1) or replacing the last bar (mode 2).
///
/// @since 0.3
struct RPCFormulaInstantResult
{
    qint64 time = 0;             ///< bar time, ms since the epoch
    QVector<double> values;      ///< per output
    QVector<QString> texts;      ///< per output
    QVector<double> auxA;        ///< per output, first further group
    QVector<double> auxB;        ///< per output, second further group
};
