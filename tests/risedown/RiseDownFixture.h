// SPDX-License-Identifier: MIT
#pragma once
// Fakes and helpers shared by the rise/fall tests: every host service the
// histogram widget reaches, installed for the fixture's lifetime, and a
// collector of the statistics results.
#include "FakeMarketDataSource.h"
#include "FakeSectorManager.h"
#include "ManualStrandEngine.h"
#include "ScopedService.h"
#include "TestPaths.h"

#include "risedown/CDrawRiseDownWidget.h"

#include "CExchangeClient.h"
#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <QVector>

#include <mutex>

// The built-in classifier plus the name-based types it cannot know:
// risk-warning stocks and new listings without a price limit.
class NamedStockTypes : public StockTypeCenter
{
public:
    bool isTypedStock(int type, const std::string& market, const std::string& code) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_calls;
            if (type == TypeRiskWarning || type == TypeNoPriceLimit)
                return m_named.value(type).contains(QString::fromStdString(market + code));
        }
        return StockTypeCenter::isTypedStock(type, market, code);
    }
    unsigned long long revision() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_revision;
    }
    void addRiskWarning(const std::string& market, const std::string& code) { add(TypeRiskWarning, market, code); }
    void addNoPriceLimit(const std::string& market, const std::string& code) { add(TypeNoPriceLimit, market, code); }
    // Classifier calls so far, to see what a run asks.
    int calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void add(int type, const std::string& market, const std::string& code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_named[type].insert(QString::fromStdString(market + code));
        ++m_revision;
    }

    mutable std::mutex m_mutex;
    QMap<int, QSet<QString>> m_named;
    unsigned long long m_revision = 0;
    int m_calls = 0;
};

struct RiseDownServices
{
    FakeMarketDataSource source;
    FakeSectorManager sectors;
    NamedStockTypes types;
    ManualStrandEngine engine;
    CExchangeClient exchange;
    ScopedService<UF::CMarketDataSource> sourceSlot{&source};
    ScopedService<CSectorManager> sectorSlot{&sectors};
    ScopedService<StockTypeCenter> typeSlot{&types};
    ScopedService<RPCEngine> engineSlot{&engine};
    ScopedService<CExchangeClient, CManualSingletonT> exchangeSlot{&exchange};
};

struct GroupResult
{
    bool isYesterday = false;
    QMap<int, int> bars;
    QVector<int> counts; // count-index order, largest bar last
};

// Collects every sigUpdateData of a widget, in emission order.
class ResultCollector
{
public:
    explicit ResultCollector(QV::CDrawRiseDownWidget* widget)
    {
        QObject::connect(
            widget, &QV::CDrawRiseDownWidget::sigUpdateData, widget,
            [this](bool y, int group, QMap<int, int> bars, int rise, int lu, int fall, int ld, int flat, int susp, int maxBar) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_order.append(group);
                m_results[group] = GroupResult{y, bars, {rise, lu, fall, ld, flat, susp, maxBar}};
            },
            Qt::DirectConnection);
    }
    QVector<int> groups() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }
    GroupResult result(int group) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results.value(group);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_order.clear();
        m_results.clear();
    }

private:
    mutable std::mutex m_mutex;
    QVector<int> m_order;
    QMap<int, GroupResult> m_results;
};

inline std::pair<std::string, std::shared_ptr<QuoterAllData>> stock(const std::string& key, double preClose, double last,
                                                                    int suspended = 0)
{
    return {key, FakeMarketDataSource::quote(preClose, last, suspended)};
}

// The whole-market day of the shared data folder; risk-warning stocks are
// registered with `types` from their names.
inline QV::SnapshotList loadMarketDay(NamedStockTypes& types, int* rows = nullptr)
{
    QV::SnapshotList list;
    QFile file(TestPaths::sharedDataFile(QStringLiteral("a-share-day.csv")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    QTextStream in(&file);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    in.setCodec("UTF-8"); // Qt 6 streams are UTF-8 unless told otherwise
#endif
    in.readLine(); // header: code,market,name,pre_close,close,suspended
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(','));
        if (f.size() != 6)
            continue;
        const std::string code = f[0].toStdString();
        const std::string market = f[1].toStdString();
        if (f[2].contains(QLatin1String("ST")))
            types.addRiskWarning(market, code);
        if (f[2].startsWith(QLatin1Char('N')) || f[2].startsWith(QLatin1Char('C')))
            types.addNoPriceLimit(market, code);
        list.push_back(stock(code + "." + market, f[3].toDouble(), f[4].toDouble(), f[5].toInt()));
    }
    if (rows)
        *rows = static_cast<int>(list.size());
    return list;
}
