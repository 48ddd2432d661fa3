// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CExchangeClient: the exchange client contract.
#include "wdv_host_export.h"

#include <QObject>

#include <string>

/// The exchange client: announces the start of a new trading date, at which the
/// rise/fall panel rolls today's figures over to yesterday. Reached through
/// CManualSingletonT.
///
/// @code
/// CExchangeClient exchange;
/// CManualSingletonT<CExchangeClient>::setInstance(&exchange);
/// // ... when the exchange opens a new day, from any thread:
/// Q_EMIT exchange.sigNewTradingDate("20260225");
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CExchangeClient : public QObject
{
    Q_OBJECT
public:
    /// The built-in client, which never announces a date.
    /// @param parent the QObject parent, or none
    explicit CExchangeClient(QObject* parent = nullptr);
    /// Ends the client.
    ~CExchangeClient() override;

Q_SIGNALS:
    /// A trading date began. Emitted from any thread; the module ignores the text and
    /// asks the market-data source for the dates again.
    /// @param date the new date as "yyyyMMdd"
    void sigNewTradingDate(std::string date);
};
