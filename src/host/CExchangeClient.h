#pragma once
/// @file
/// The exchange client: announces the start of a new trading date.
#include "wdv_host_export.h"

#include <QObject>

#include <string>

/// The exchange client: announces the start of a new trading date.
class WDV_HOST_EXPORT CExchangeClient : public QObject
{
    Q_OBJECT
public:
    /// The built-in client, which never announces a date.
    explicit CExchangeClient(QObject* parent = nullptr);
    ~CExchangeClient() override;

Q_SIGNALS:
    /// The new date as "yyyyMMdd".
    void sigNewTradingDate(std::string date);
};
