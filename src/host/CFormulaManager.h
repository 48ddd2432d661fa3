#pragma once
/// @file
/// The formula service: subscriptions of formulas on instruments.
///
/// requestFormulas() may call back before it returns and keeps calling back on
/// its own threads: the history callback once per request id, then the live
/// callback per bar (mode 1 = append a new bar, mode 2 = new state of the last
/// bar). unrequestFormulas()/unrequestFormula() stop delivery for those ids and
/// release the callbacks. Callers must not hold a lock that a callback takes
/// while they call in. The built-in default knows no formulas: it subscribes
/// nothing and never calls back.
#include "wdv_host_export.h"

#include "CFormulaParam.h"
#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <QString>
#include <QVector>

#include <boost/function.hpp>

#include <memory>

/// The formula service: subscriptions of formulas on instruments.
class WDV_HOST_EXPORT CFormulaManager
{
public:
    /// (meta, result, request id, data type, extra text, flag)
    using HistoryCallback = boost::function<void(const std::shared_ptr<RPCFormulaMetaResult>&,
                                                 const std::shared_ptr<RPCFormulaResult>&,
                                                 const QString&, int, const QString&, bool)>;
    /// (mode, request id, bar)
    using InstantCallback = boost::function<void(int, const QString&, const std::shared_ptr<RPCFormulaInstantResult>&)>;

    /// The mode of a live bar.
    enum InstantMode { ModeAppend = 1, ModeUpdateLast = 2 };

    /// Ends the service.
    virtual ~CFormulaManager();

    /// Subscribes every request of @p params; calls @p history once per request id and then
    /// @p instant per live bar, on the service's own threads (docs/integrating.md, section 3).
    /// Called on the GUI thread with no lock held; returns at once.
    virtual void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant);
    /// Ends the subscriptions of @p ids and releases their callbacks; must not wait for
    /// a callback that is running.
    virtual void unrequestFormulas(QVector<QString> ids);
    /// Ends the subscription of @p id, as unrequestFormulas() does.
    virtual void unrequestFormula(QString id);
};
