// SPDX-License-Identifier: MIT
#pragma once
// One soak run: the dashboard on the simulated host at high speed, the mouse
// moving over it. Samples the resident memory each simulated minute and,
// after each close, compares the rise/fall figures the dashboard stored with
// a fresh computation over the same whole-market quote; after each rollover,
// compares the previous day's figures with those of the close before.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <memory>

class SimHost;
class QWidget;

namespace QV {
class CDrawRiseDownWidget;
class CWideDataView;
}

class SoakRun : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QDateTime end;               // simulated
        QString memoryCsv;           // simulated time, resident KiB
        double flatLimitMiB = 5;     // allowed spread from the first checked close on (or after the first hour)
        double rolloverLimitMiB = 2; // allowed growth from the close after the second rollover to any later close
    };
    // A group's figures: 22 bars, then the seven counts.
    using Figures = QMap<int, QVector<int>>;

    SoakRun(SimHost& host, QV::CWideDataView& dashboard, const Options& options);
    ~SoakRun() override;

    // Runs the event loop until the end time; 0 when every check passed.
    int run();

private:
    void sampleMemory();
    void moveMouse();
    void check();
    void checkClose(const QDate& day);
    void checkRollover(const QDate& day);
    void finish();
    bool reportRollovers() const;
    bool closeMemoryFile();
    void expectedChecks(int& closes, int& rollovers) const;

    static long residentKiB();
    static long heapInUseKiB();
    static Figures stored(const QV::CDrawRiseDownWidget& histogram, bool yesterday);
    Figures fresh();
    bool compare(const char* what, const QDate& day, const Figures& got, const Figures& want);

    SimHost& m_host;
    QV::CWideDataView& m_dashboard;
    QV::CDrawRiseDownWidget* m_histogram = nullptr;
    std::unique_ptr<QV::CDrawRiseDownWidget> m_reference; // never shown: computes the fresh figures
    Options m_options;
    QTimer m_sampleTimer;
    QTimer m_mouseTimer;
    QTimer m_checkTimer;
    QFile m_csv;
    QTextStream m_csvOut;
    QDateTime m_start;
    struct Spread
    {
        long first = -1, low = -1, high = -1; // KiB
        void add(long kib)
        {
            first = first < 0 ? kib : first;
            low = low < 0 ? kib : std::min(low, kib);
            high = std::max(high, kib);
        }
    };
    int m_sampleCount = 0;
    long m_lastResident = -1;
    Spread m_afterFirstHour;
    Spread m_afterFirstClose;
    QDateTime m_lastTodayUpdate;     // simulated time of the newest today result
    QDateTime m_lastYesterdayUpdate; // and of the newest previous-day result
    QElapsedTimer m_sinceUpdate;     // real time since the newest result
    QDate m_checkedClose;
    QDate m_checkedRollover;
    QMap<QDate, Figures> m_closeFigures;
    QDateTime m_flatFrom;            // simulated time of the first checked close
    QVector<long> m_closeResident;   // KiB at each checked close, in order: after 0, 1, 2 ... rollovers
    QPointer<QWidget> m_hovered;
    int m_mouseStep = 0;
    int m_closesChecked = 0;
    int m_rolloversChecked = 0;
    int m_failures = 0;
};
