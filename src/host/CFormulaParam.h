// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One formula subscription request, as the formula service reads it.
/// Field order is the service's record order; the unnamed ints and words are
/// values the service defines and the module only fills in.
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

/// One formula subscription request, as the formula service reads it.
///
/// @since 0.3
struct CFormulaParam
{
    int reserved0 = 0;            ///< first int field
    int reserved1 = 0;            ///< second int field
    QString market;               ///< market of the instrument ("SH", "SZ")
    QString code;                 ///< instrument code within the market
    qint64 period = 0;            ///< bar period in milliseconds
    QString formula;              ///< formula source text, or the Python file path
    qint64 startTime = 0;         ///< window start, ms since the epoch
    qint64 startReserved = 0;     ///< 64-bit word after the start
    qint64 endTime = 0;           ///< window end, ms since the epoch
    qint64 endReserved = 0;       ///< 64-bit word after the end
    int barCount = 0;             ///< bars wanted; the largest int means no limit
    bool barCountFlag = false;    ///< flag after the bar count
    int dataDemand = 0;           ///< 1 = history of a closed window, 3 = history and live bars
    std::string requestId;        ///< IdGenerator::genId
    int requestReserved = 0;      ///< int field after the request id
    int formulaKind = 0;          ///< CFormulaDetail::kind, 1 = Python
    QMap<QString, QString> params; ///< formula parameters, name -> value text
    int level = 0;                ///< quote level
    std::vector<std::string> extraCodes; ///< further instrument codes
};
