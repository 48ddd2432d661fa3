// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CFormulaManager: the formula service contract.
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
///
/// requestFormulas() may call back before it returns and keeps calling back on
/// its own threads: the history callback once per request id, then the live
/// callback per bar (mode 1 = append a new bar, mode 2 = new state of the last
/// bar). unrequestFormulas()/unrequestFormula() stop delivery for those ids and
/// release the callbacks. Callers must not hold a lock that a callback takes
/// while they call in. The built-in default knows no formulas: it subscribes
/// nothing and never calls back.
///
/// The callbacks are `boost::function` objects, as the formula service's
/// contract has them; they hold strong references to the panel's data object,
/// so a service drops its copies when an id is withdrawn.
///
/// @code
/// class MyFormulas : public CFormulaManager
/// {
/// public:
///     void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history,
///                          const InstantCallback&) override
///     {
///         for (const CFormulaParam& p : params)   // answered later, on a thread of ours
///             post([history, id = QString::fromStdString(p.requestId), source = p.formula] {
///                 history(metaOf(source), resultOf(source), id, 0, QString(), true);
///             });
///     }
///     void unrequestFormulas(QVector<QString>) override {}
///     void unrequestFormula(QString) override {}
/// };
/// MyFormulas formulas;
/// CSingletonT<CFormulaManager>::setInstance(&formulas);
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CFormulaManager
{
public:
    /// The history of one request: (meta result, result, request id, data type, text, flag).
    /// The data type is only logged and the text is not read; the flag true keeps the
    /// subscription's recorded value range (this history extends what the panel holds),
    /// false measures it again from this history (a correction, a new day).
    using HistoryCallback = boost::function<void(const std::shared_ptr<RPCFormulaMetaResult>&,
                                                 const std::shared_ptr<RPCFormulaResult>&,
                                                 const QString&, int, const QString&, bool)>;
    /// One live bar: (mode, request id, bar); mode 1 appends a bar, 2 replaces the last one.
    using InstantCallback = boost::function<void(int, const QString&, const std::shared_ptr<RPCFormulaInstantResult>&)>;

    /// The mode of a live bar.
    enum InstantMode { ModeAppend = 1, ModeUpdateLast = 2 };

    /// Ends the service.
    virtual ~CFormulaManager();

    /// Subscribes every request of @p params. Called on the GUI thread with no lock held;
    /// returns at once.
    /// @param params one record per formula of a panel; `requestId` is the id to answer with
    /// @param history called once per request id, on the service's own threads
    /// @param instant called per live bar after the history, on the service's own threads
    virtual void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant);
    /// Ends subscriptions and releases their callbacks; must not wait for a callback that is
    /// running. Called on the GUI thread, or on whichever thread drops the last reference to
    /// a data object.
    /// @param ids the request ids to withdraw
    virtual void unrequestFormulas(QVector<QString> ids);
    /// Ends one subscription, as unrequestFormulas() does; called inside a history callback
    /// for an id the panel no longer knows.
    /// @param id the request id to withdraw
    virtual void unrequestFormula(QString id);
};
