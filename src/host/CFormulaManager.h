#pragma once
// The formula service: subscriptions of formulas on instruments.
//
// requestFormulas() may call back before it returns and keeps calling back on
// its own threads: the history callback once per request id, then the live
// callback per bar (mode 1 = append a new bar, mode 2 = new state of the last
// bar). unrequestFormulas()/unrequestFormula() stop delivery for those ids and
// release the callbacks. Callers must not hold a lock that a callback takes
// while they call in. The built-in default knows no formulas: it subscribes
// nothing and never calls back.
#include "wdv_host_export.h"

#include "CFormulaParam.h"
#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <QString>
#include <QVector>

#include <boost/function.hpp>

#include <memory>

class WDV_HOST_EXPORT CFormulaManager
{
public:
    // (meta, result, request id, data type, extra text, flag)
    using HistoryCallback = boost::function<void(const std::shared_ptr<RPCFormulaMetaResult>&,
                                                 const std::shared_ptr<RPCFormulaResult>&,
                                                 const QString&, int, const QString&, bool)>;
    // (mode, request id, bar)
    using InstantCallback = boost::function<void(int, const QString&, const std::shared_ptr<RPCFormulaInstantResult>&)>;

    enum InstantMode { ModeAppend = 1, ModeUpdateLast = 2 };

    virtual ~CFormulaManager();

    virtual void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant);
    virtual void unrequestFormulas(QVector<QString> ids);
    virtual void unrequestFormula(QString id);
};
