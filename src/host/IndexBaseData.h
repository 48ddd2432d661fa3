// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Base of an indicator data object.
///
/// Owns the recursive mutex that guards the derived object's request and
/// result state (taken again on the same thread by operations that call each
/// other), the request registry and the painter slot, which the derived class
/// fills in its constructor and empties in its destructor. Events sent with
/// deliverEvent() reach the parent deliverer given here, on the GUI thread.
#include "wdv_host_export.h"

#include "CEventDeliverer.h"
#include "IndexBaseDataReq.h"
#include "RPCFormulaResultCache.h"

#include <QObject>
#include <QString>

#include <boost/thread/recursive_mutex.hpp>

class CDrawStyle;

/// Base of an indicator data object.
class WDV_HOST_EXPORT IndexBaseData : public QObject, public CEventDeliverer
{
public:
    /// A data object whose events go to @p parent (the panel).
    explicit IndexBaseData(CEventDeliverer* parent);
    /// Ends the data object.
    ~IndexBaseData() override;

    /// Whether @p name is a main-graph formula; false in this implementation.
    virtual bool isMainGraph(QString name) const;

    /// True when output `index` shares the panel's value range; false when it
    /// is scaled to its own (styles drawn over the full height, such as the
    /// boolean line, or an output whose meta flag is 0).
    static bool isNeedYAxis(const RPCFormulaResultCache& cache, int index);

protected:
    /// Guards the request registry, the results and the derived state; taken again by nested calls on the same thread.
    mutable boost::recursive_mutex mutex;
    /// The request ids of this object and their keys.
    IndexBaseDataReq requests;
    /// The graph painters; the derived class creates and deletes them.
    CDrawStyle* drawStyle = nullptr;
};
