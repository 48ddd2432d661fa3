// SPDX-License-Identifier: MIT
#pragma once
// Fixtures of the indicator data tests: the fake services installed for one
// test, a recording event receiver and builders of formula results.
#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"
#include "CStockManager.h"
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "FakeStockManager.h"
#include "ScopedService.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"

#include <QThread>
#include <QVector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>

namespace IndicatorTest {

// Formula service, formula store and instrument directory of one test; the
// catalogue formulas of every panel type are known as plain formulas.
struct Services
{
    FakeFormulaManager formulas;
    FakeFormulaOperateManager store;
    FakeStockManager stocks;
    ScopedService<CFormulaManager> formulasSlot{&formulas};
    ScopedService<CFormulaOperateManager> storeSlot{&store};
    ScopedService<CStockManager> stocksSlot{&stocks};

    Services()
    {
        for (int type = 0; type < QV::PanelTypeCount; ++type)
            store.addPlainFormula(QV::panelFormulaName(type));
        stocks.addInstrument(QStringLiteral("SH000300"), "SH", "000300");
    }
};

// Records the events a data object delivers, with the thread they ran on.
class EventRecorder : public CEventDeliverer
{
public:
    struct Event
    {
        int event = 0;
        int a = 0;
        int b = 0;
        QString text;
        void* data = nullptr;
        QThread* thread = nullptr;
    };

    bool handleEvent(int event, int a, int b, QString text, void* data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.append(Event{event, a, b, text, data, QThread::currentThread()});
        return true;
    }
    QVector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int count() const { return events().size(); }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    QVector<Event> m_events;
};

inline std::shared_ptr<RPCFormulaMetaResult> meta(const QStringList& names, const QVector<int>& styles = {})
{
    auto m = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < names.size(); ++i) {
        RPCFormulaOutput o;
        o.name = names[i];
        o.style = i < styles.size() ? styles[i] : 0;
        o.columns = {i};
        m->outputs.append(o);
    }
    return m;
}

// One value series per output, bar times one minute apart from 9:30, and
// the column tables that name series i for column i.
inline std::shared_ptr<RPCFormulaResult> result(const QVector<QVector<double>>& series, int bars = -1)
{
    auto r = std::make_shared<RPCFormulaResult>();
    const int n = bars >= 0 ? bars : (series.isEmpty() ? 0 : series.first().size());
    const qint64 base = 1771896600000LL;
    for (int b = 0; b < n; ++b) {
        r->times.append(base + b * 60000LL);
        r->barFlags.append(0);
    }
    for (int i = 0; i < series.size(); ++i) {
        r->values.append(series[i]);
        r->texts.append(QVector<QString>(series[i].size()));
        r->auxA.append(QVector<double>(series[i].size(), 0.0));
        r->auxB.append(QVector<double>(series[i].size(), 0.0));
        r->columnKinds.append(0);
        r->columnSeries.append(i);
    }
    return r;
}

inline std::shared_ptr<RPCFormulaInstantResult> bar(qint64 time, const QVector<double>& values)
{
    auto b = std::make_shared<RPCFormulaInstantResult>();
    b->time = time;
    b->values = values;
    b->texts = QVector<QString>(values.size(), QStringLiteral("t"));
    b->auxA = QVector<double>(values.size(), 7.0);
    b->auxB = QVector<double>(values.size(), 8.0);
    return b;
}

inline qint64 timeOfBar(int b)
{
    return 1771896600000LL + b * 60000LL;
}

inline boost::shared_ptr<QV::CWideDataViewData> makeData(int type, CEventDeliverer* receiver,
                                                         const QString& code = QStringLiteral("SH000300"))
{
    auto data = boost::make_shared<QV::CWideDataViewData>(type, receiver);
    data->setCode(code);
    return data;
}

// Subscribes and answers the id of the newest request.
inline QString requestOne(Services& services, const boost::shared_ptr<QV::CWideDataViewData>& data)
{
    data->request();
    const FakeFormulaManager::Subscription s = services.formulas.subscription(services.formulas.requestCount() - 1);
    return s.params.isEmpty() ? QString() : QString::fromStdString(s.params.last().requestId);
}

} // namespace IndicatorTest
