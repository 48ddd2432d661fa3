// SPDX-License-Identifier: MIT
#include "CExchangeClient.h"

#include <QMetaType>

CExchangeClient::CExchangeClient(QObject* parent)
    : QObject(parent)
{
    // Receivers on other threads get the date queued.
    qRegisterMetaType<std::string>("std::string");
}

CExchangeClient::~CExchangeClient() = default;
