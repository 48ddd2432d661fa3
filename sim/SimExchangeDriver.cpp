// SPDX-License-Identifier: MIT
#include "SimExchangeDriver.h"

#include "SimMarket.h"
#include "SimTradingClock.h"

#include "CExchangeClient.h"

// Rolls the market on a timer and tells the client's listeners about each new trading date.
SimExchangeDriver::SimExchangeDriver(SimMarket& market, SimTradingClock& clock, CExchangeClient& client, QObject* parent)
    : QObject(parent)
    , m_market(market)
    , m_clock(clock)
    , m_client(client)
{
    connect(&m_timer, &QTimer::timeout, this, &SimExchangeDriver::poll);
    m_timer.start(pollMs);
}

bool SimExchangeDriver::poll()
{
    const QDate date = m_clock.tradingDate();
    if (!m_market.rollTo(date))
        return false;
    // Emitted after the roll, so that directly connected slots already find the market on the new
    // date.
    Q_EMIT m_client.sigNewTradingDate(date.toString(QStringLiteral("yyyyMMdd")).toStdString());
    return true;
}
