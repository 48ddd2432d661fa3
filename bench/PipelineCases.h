// SPDX-License-Identifier: MIT
#pragma once
// The live pipeline: live-bar intake (modes 2 and 1) as a service thread
// pays it, and the GUI thread's worst silence under an unpaced feed of eight
// threads into the dashboard.
#include "BenchHarness.h"

namespace Bench {

QVector<Row> runIntakeCases(bool quick);
// Runs in a child process of its own: a swamped event queue dies with it.
Row runFeedSilenceCase(double feedSeconds);

} // namespace Bench
