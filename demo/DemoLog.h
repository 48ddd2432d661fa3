// SPDX-License-Identifier: MIT
#pragma once
// Sets up log4cxx for the demo. Without a log file the module's INFO lines
// are off and warnings go to standard error; with one ("-" for standard
// error) the module's logger "KQStdFile" writes its INFO lines there.
#include <QString>

namespace DemoLog {
// False with `error` set when the file cannot be written.
bool configure(const QString& file, QString& error);
} // namespace DemoLog
