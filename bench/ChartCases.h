// SPDX-License-Identifier: MIT
#pragma once
// The chart cases: the cross move (event + paint, and at a 60 Hz user pace)
// and the full repaint, ours against the peer in one process.
#include "BenchHarness.h"

namespace Bench {

QVector<Row> runCrossMoveCases(bool quick);
QVector<Row> runFullRepaintCases(bool quick);

} // namespace Bench
