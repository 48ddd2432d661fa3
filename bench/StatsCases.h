// SPDX-License-Identifier: MIT
#pragma once
// The rise/fall statistics on the simulated whole market and on the real-day
// snapshot, against the literal per-stock member walk, in ns a stock.
#include "BenchHarness.h"

namespace Bench {

QVector<Row> runStatsCases(bool quick);
// Where the real-day snapshot is: $WDV_SHARED_DATA_DIR, data/, ../shared/data
// or the folder configured at build time; empty when none has it.
QString realDaySnapshotPath();

} // namespace Bench
