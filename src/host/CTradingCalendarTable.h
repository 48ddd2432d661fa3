// SPDX-License-Identifier: MIT
#pragma once
// The exchanges' published weekday closures as shipped (generated from
// data/cn-exchange-holidays.csv at configure time). Not installed.
extern const char* const tradingCalendarClosureTable;
