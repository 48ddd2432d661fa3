// SPDX-License-Identifier: MIT
#pragma once
// Runs the event loop until a condition holds or a time limit passes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace DemoWait {
inline bool until(qint64 limitMs, const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}
} // namespace DemoWait
