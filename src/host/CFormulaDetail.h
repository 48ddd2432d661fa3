// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A formula known to the formula store.
#include <QString>
#include <QStringList>
#include <QVector>

/// A formula known to the formula store.
///
/// @since 0.3
struct CFormulaDetail
{
    /// What source holds: formula text or the path of a Python file.
    enum Kind { KindScript = 0, KindPython = 1 };

    /// The formula name, as the panels ask for it.
    QString name;
    QString source;                  ///< source text
    /// A Kind value.
    int kind = KindScript;
    QStringList numberParamNames;    ///< numeric parameters ...
    QVector<double> numberDefaults;  ///< ... and their defaults (may be shorter)
    QStringList textParamNames;      ///< text parameters ...
    QStringList textDefaults;        ///< ... and their defaults (may be shorter)
};
