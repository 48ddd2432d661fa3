// SPDX-License-Identifier: MIT
#include "StderrCapture.h"

#include <cstdio>
#include <unistd.h>

// Points descriptor 2 at a temporary file and keeps a duplicate of the old one to put back.
// Flushing stderr before each switch sends buffered text to the side it was written for.
StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    if (!m_file.open())
        return;
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    if (m_saved >= 0) {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
}

QByteArray StderrCapture::text()
{
    std::fflush(stderr);
    QFile reader(m_file.fileName());
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
}
