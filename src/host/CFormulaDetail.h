#pragma once
// A formula known to the formula store.
#include <QString>
#include <QStringList>
#include <QVector>

struct CFormulaDetail
{
    enum Kind { KindScript = 0, KindPython = 1 };

    QString name;
    QString source;                  // source text
    int kind = KindScript;
    QStringList numberParamNames;    // numeric parameters ...
    QVector<double> numberDefaults;  // ... and their defaults (may be shorter)
    QStringList textParamNames;      // text parameters ...
    QStringList textDefaults;        // ... and their defaults (may be shorter)
};
