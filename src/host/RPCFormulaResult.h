// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The history of one formula subscription.
///
/// Series are indexed by output and then by bar; a value equal to the largest
/// finite double is a missing value. Readers bound every index by the length
/// of the series they read: a series may be shorter than the bar times.
#include <QString>
#include <QVector>
#include <QtGlobal>

/// The history of one formula subscription.
///
/// @since 0.3
struct RPCFormulaResult
{
    QVector<qint64> times;               ///< bar times, ms since the epoch
    QVector<QVector<double>> values;     ///< per output: value per bar
    QVector<QVector<QString>> texts;     ///< per output: text per bar
    QVector<QVector<double>> auxA;       ///< first further group: per output, per bar
    QVector<QVector<double>> auxB;       ///< second further group: per output, per bar
    QVector<int> barFlags;               ///< per bar
    QVector<int> columnKinds;            ///< per data column: kind of the column
    QVector<int> columnSeries;           ///< per data column: index of its value series
};
