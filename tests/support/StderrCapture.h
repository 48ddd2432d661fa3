// SPDX-License-Identifier: MIT
#pragma once
// Sends what the process writes to standard error (file descriptor 2) to a
// file while it lives, so a test can read what a user would see.
#include <QByteArray>
#include <QTemporaryFile>

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far.
    QByteArray text();

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
