// SPDX-License-Identifier: MIT
#pragma once
// Drives the exchange client: when the trading clock reaches a new trading
// date, rolls the market over to it and emits sigNewTradingDate. Lives on
// the GUI thread; polls with a timer.
#include <QObject>
#include <QTimer>

class CExchangeClient;
class SimMarket;
class SimTradingClock;

class SimExchangeDriver : public QObject
{
    Q_OBJECT
public:
    static constexpr int pollMs = 250;

    SimExchangeDriver(SimMarket& market, SimTradingClock& clock, CExchangeClient& client, QObject* parent = nullptr);

    // One poll now: true when the day rolled over.
    bool poll();

private:
    SimMarket& m_market;
    SimTradingClock& m_clock;
    CExchangeClient& m_client;
    QTimer m_timer;
};
