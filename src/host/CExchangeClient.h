#pragma once
// The exchange client: announces the start of a new trading date.
#include "wdv_host_export.h"

#include <QObject>

#include <string>

class WDV_HOST_EXPORT CExchangeClient : public QObject
{
    Q_OBJECT
public:
    explicit CExchangeClient(QObject* parent = nullptr);
    ~CExchangeClient() override;

Q_SIGNALS:
    // The new date as "yyyyMMdd".
    void sigNewTradingDate(std::string date);
};
