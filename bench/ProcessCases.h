// SPDX-License-Identifier: MIT
#pragma once
// The cases that need a fresh process: dashboard construction and first
// paint, memory above a bare window (and after the pointer swept the panels), the demo's GUI-thread load, and the
// feed silence. The benchmark runs itself again with --child NAME; the child
// prints its result as one JSON line.
#include "BenchHarness.h"

#include <QStringList>

namespace Bench {

// The parent's side: runs the children and folds their results into rows.
Row runFirstPaintCase(bool quick);
QVector<Row> runMemoryCase(bool quick);
Row runPanelMemoryCase(bool quick);
Row runDemoLoadCase(bool quick);
Row runFeedCase(bool quick);

// The child's side: true when `args` asked for a child, with its exit code.
bool runChild(const QStringList& args, int& exitCode);

} // namespace Bench
