// SPDX-License-Identifier: MIT
#include "SoakRun.h"

#include "SimHost.h"
#include "SimTradingClock.h"

#include "dashboard/CWideDataView.h"
#include "risedown/CDrawRiseDownWidget.h"

#include "CMarketDataSource.h"
#include "CSingletonT.h"
#include "ExchangeTime.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Three timers on one event loop drive the run: one writes memory samples, one moves a synthetic
// mouse, and one looks for a finished close or rollover and stops at the end time. A queued
// connection to the histogram notes when results arrive, and check() waits on those times before
// comparing. Figures computed afresh at a close are kept, because the next rollover's previous-day
// figures are compared with them. Failed comparisons and memory verdicts add to m_failures, from
// which run() takes its result once the loop ends.
constexpr int simulatedMinuteS = 60;
constexpr int mouseStepMs = 40;
constexpr int checkMs = 200;
// All groups of one refresh arrive in one burst; it is over when none came for this long.
constexpr int settleMs = 300;
// The histogram's refresh period, real seconds.
constexpr int refreshPeriodS = 10;
// Real seconds a rollover's previous-day fetch may take.
constexpr int rolloverWaitS = 5;
constexpr int mousePathSteps = 400;
constexpr double kiBPerMiB = 1024.0;
const char* const markets[] = {"SH", "SZ"};

QString rowText(const QVector<int>& row)
{
    QStringList parts;
    for (int value : row)
        parts.append(QString::number(value));
    return parts.join(QLatin1Char(' '));
}

// Stocks a group's figures cover: rising, falling, flat and suspended.
int stocksIn(const QVector<int>& row)
{
    using namespace QV::RiseDown;
    // A missing group arrives here as an empty row and counts as 0 stocks; the size test also
    // keeps the indexing below in range.
    if (row.size() != BarCount + CountTotal)
        return 0;
    return row[BarCount + CountRise] + row[BarCount + CountFall] + row[BarCount + CountFlat] + row[BarCount + CountSuspended];
}

QDateTime closeOf(const QDate& day)
{
    // The close is held as minutes of the day: 900, for example, would give 15:00.
    return UF::ExchangeTime::at(day, QTime(SimTradingClock::closeMinute / 60, SimTradingClock::closeMinute % 60));
}
} // namespace

SoakRun::SoakRun(SimHost& host, QV::CWideDataView& dashboard, const Options& options)
    : m_host(host)
    , m_dashboard(dashboard)
    , m_histogram(dashboard.findChild<QV::CDrawRiseDownWidget*>())
    , m_reference(std::make_unique<QV::CDrawRiseDownWidget>(nullptr))
    , m_options(options)
{
    const double speed = std::max(host.clock().speed(), 1.0);
    // One simulated minute in real milliseconds: 60 * 1000 / 600 = 100 at speed 600. At 100000 it
    // is 0.6, rounded to 1, so samples are then at least 100 simulated seconds apart. The lower
    // bound of 1 avoids a zero interval, which would fire on each pass of the event loop.
    m_sampleTimer.setInterval(std::max(1, int(std::lround(simulatedMinuteS * 1000 / speed))));
    m_mouseTimer.setInterval(mouseStepMs);
    m_checkTimer.setInterval(checkMs);
    connect(&m_sampleTimer, &QTimer::timeout, this, &SoakRun::sampleMemory);
    connect(&m_mouseTimer, &QTimer::timeout, this, &SoakRun::moveMouse);
    connect(&m_checkTimer, &QTimer::timeout, this, &SoakRun::check);
    if (m_histogram) {
        // Queued behind the histogram's own slot, so the figures are stored when this runs.
        connect(m_histogram, &QV::CDrawRiseDownWidget::sigUpdateData, this, [this](bool yesterday, int, QMap<int, int>, int, int, int, int, int, int, int) {
            (yesterday ? m_lastYesterdayUpdate : m_lastTodayUpdate) = m_host.clock().now();
            // Restarted by every group of either day, so check() sees quiet only when both bursts
            // are over.
            m_sinceUpdate.restart();
        }, Qt::QueuedConnection);
    }
    m_csv.setFileName(options.memoryCsv);
}

// Defined here, where the histogram class is complete, since the unique_ptr must be able to delete
// it.
SoakRun::~SoakRun() = default;

int SoakRun::run()
{
    if (!m_histogram) {
        std::fprintf(stderr, "soak: the dashboard has no rise/fall histogram\n");
        return 1;
    }
    if (!m_csv.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "soak: cannot write %s\n", qPrintable(m_options.memoryCsv));
        return 1;
    }
    m_csvOut.setDevice(&m_csv);
    m_csvOut << "simulated_time,resident_kib,heap_in_use_kib\n";
    // Set before the timers start: sampleMemory() and expectedChecks() measure from it.
    m_start = m_host.clock().now();
    m_sampleTimer.start();
    m_mouseTimer.start();
    m_checkTimer.start();
    // Returns when finish() calls exit(); the result comes from m_failures, not from the loop's
    // exit code.
    QCoreApplication::exec();
    return m_failures == 0 ? 0 : 1;
}

long SoakRun::residentKiB()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    // The second field of statm counts resident pages, so 1000 pages of 4096 bytes give 4000 KiB.
    // A failed read gives -1, which a Spread also uses for "no value yet".
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// What the C library's heap holds in live blocks: resident memory growing while this stays
// level is memory freed but not given back.
long SoakRun::heapInUseKiB()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use in the arenas plus those in blocks mapped directly by mmap, which the first
    // figure leaves out. The int fields of the older mallinfo() could overflow, hence the version
    // test above.
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return -1;
#endif
}

void SoakRun::sampleMemory()
{
    const QDateTime now = m_host.clock().now();
    const long kib = residentKiB();
    // Kept as a running spread, not sample by sample: the tool's own records must not grow.
    ++m_sampleCount;
    m_lastResident = kib;
    if (now >= m_start.addSecs(3600))
        m_afterFirstHour.add(kib);
    // Set by the first checkClose(), so samples taken while the first day fills up stay out of
    // this spread.
    if (m_flatFrom.isValid())
        m_afterFirstClose.add(kib);
    m_csvOut << now.toString(Qt::ISODate) << ',' << kib << ',' << heapInUseKiB() << '\n';
}

// A slow figure-eight over the whole dashboard, entering and leaving every panel.
void SoakRun::moveMouse()
{
    // One round takes 400 steps of 40 ms, 16 real seconds. At step 100 t is a quarter turn: the
    // sines are 1 and 0, so the point lies at 98% of the width and half the height. The factor
    // 0.48 keeps it inside the dashboard.
    const double t = 2 * M_PI * (m_mouseStep++ % mousePathSteps) / mousePathSteps;
    const QPoint at(int((0.5 + 0.48 * std::sin(t)) * m_dashboard.width()), int((0.5 + 0.48 * std::sin(2 * t)) * m_dashboard.height()));
    QWidget* target = m_dashboard.childAt(at);
    if (!target)
        target = &m_dashboard;
    if (target != m_hovered) {
        // The QPointer turns null if the widget was deleted since the last step, so no Leave goes
        // to a dead object. Enter and Leave are sent by hand because these moves do not come from
        // the window system.
        if (m_hovered) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_hovered, &leave);
        }
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(target, &enter);
        m_hovered = target;
    }
    const QPoint local = target->mapFrom(&m_dashboard, at);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

void SoakRun::check()
{
    const QDateTime now = m_host.clock().now();
    const QDate day = SimTradingClock::tradingDateOf(now);
    // Not settled before the first result. At speed 600 the 300 ms of quiet amount to 180
    // simulated seconds.
    const bool settled = m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() > settleMs;
    // After the close, once a refresh ran on the closing prices and all its groups arrived.
    if (settled && now.date() == day && m_checkedClose != day && m_lastTodayUpdate >= closeOf(day))
        checkClose(day);
    // After a rollover, once the previous day's snapshot was fetched and classified again.
    const QDate previous = SimTradingClock::previousTradingDate(day, 1);
    // Without a checked close of the previous trading day there is nothing to compare with, so the
    // first day of a run has no rollover check.
    if (settled && m_checkedRollover != day && m_closeFigures.contains(previous)
        && m_lastYesterdayUpdate >= UF::ExchangeTime::at(day, QTime(0, 0)))
        checkRollover(day);
    // Tested last, so a check that becomes due on the final tick still runs and is counted.
    if (now >= m_options.end)
        finish();
}

SoakRun::Figures SoakRun::stored(const QV::CDrawRiseDownWidget& histogram, bool yesterday)
{
    Figures figures;
    const QMap<int, QV::BarMap>& bars = histogram.barsOf(yesterday);
    for (auto it = bars.cbegin(); it != bars.cend(); ++it) {
        QVector<int> row;
        // A bar with no entry reads as 0. The row must have the layout fresh() builds, bars first
        // and then the counts by index, because compare() tests whole rows for equality.
        for (int bar = 0; bar < QV::RiseDown::BarCount; ++bar)
            row.append(it.value().value(bar));
        for (int index = 0; index < QV::RiseDown::CountTotal; ++index)
            row.append(histogram.countOf(yesterday, index, it.key()));
        figures.insert(it.key(), row);
    }
    return figures;
}

SoakRun::Figures SoakRun::fresh()
{
    UF::CMarketDataSource::MarketCodes wanted;
    for (const char* market : markets)
        wanted[market];
    QV::SnapshotList list;
    CSingletonT<UF::CMarketDataSource>::instance()->getWholeQuoter(wanted, list);
    Figures figures;
    // The lambda writes to a local through a reference, so the connection must be gone before this
    // method returns. A direct connection runs it during the emit, with no event loop needed. The
    // separate m_reference widget keeps this computation out of the figures the dashboard stored.
    const QMetaObject::Connection collect = connect(
        m_reference.get(), &QV::CDrawRiseDownWidget::sigUpdateData, m_reference.get(),
        [&figures](bool, int group, QMap<int, int> bars, int rise, int limitUp, int fall, int limitDown, int flat, int suspended, int maxBar) {
            QVector<int> row;
            for (int bar = 0; bar < QV::RiseDown::BarCount; ++bar)
                row.append(bars.value(bar));
            // Same order as the count indexes stored() walks through; a swap here would make equal
            // figures differ.
            row << rise << limitUp << fall << limitDown << flat << suspended << maxBar;
            figures.insert(group, row);
        },
        Qt::DirectConnection);
    m_reference->calcDistribution(list, false);
    disconnect(collect);
    return figures;
}

bool SoakRun::compare(const char* what, const QDate& day, const Figures& got, const Figures& want)
{
    // Two empty maps are equal but prove nothing, so an empty expectation fails.
    const bool same = got == want && !want.isEmpty();
    std::printf("soak: %s %s: %s (%d groups, %d stocks in 沪深A股)\n", what, qPrintable(day.toString(Qt::ISODate)),
                same ? "figures match" : "FIGURES DIFFER", int(want.size()), stocksIn(want.value(QV::RiseDown::GroupAllA)));
    if (!same) {
        for (auto it = want.cbegin(); it != want.cend(); ++it) {
            if (got.value(it.key()) != it.value())
                std::printf("  group %d: stored %s\n           want   %s\n", it.key(), qPrintable(rowText(got.value(it.key()))),
                            qPrintable(rowText(it.value())));
        }
        ++m_failures;
    }
    std::fflush(stdout);
    return same;
}

void SoakRun::checkClose(const QDate& day)
{
    // Marked before comparing, so a failed close is reported once and not again on every tick.
    m_checkedClose = day;
    ++m_closesChecked;
    const Figures want = fresh();
    compare("close", day, stored(*m_histogram, false), want);
    // The fresh figures are kept, not the stored ones, so an error in the dashboard at the close
    // cannot become the standard for the rollover check.
    m_closeFigures.insert(day, want);
    m_closeResident.append(residentKiB());
    if (!m_flatFrom.isValid())
        m_flatFrom = m_host.clock().now();
    std::printf("soak: resident at the close of %s, after %d rollovers: %.1f MiB (heap in use %.1f MiB)\n",
                qPrintable(day.toString(Qt::ISODate)), int(m_closeResident.size()) - 1, m_closeResident.last() / kiBPerMiB,
                heapInUseKiB() / kiBPerMiB);
    std::fflush(stdout);
}

void SoakRun::checkRollover(const QDate& day)
{
    m_checkedRollover = day;
    ++m_rolloversChecked;
    const QDate previous = SimTradingClock::previousTradingDate(day, 1);
    compare("rollover, yesterday of", day, stored(*m_histogram, true), m_closeFigures.value(previous));
}

// Closes and rollovers of the run with time for their check before the end: a refresh period
// after a close (before the next midnight), a few seconds after a rollover.
void SoakRun::expectedChecks(int& closes, int& rollovers) const
{
    const double speed = m_host.clock().speed();
    // At speed 600 this is 11 * 600 = 6600 simulated seconds, 1 h 50 min after the close; the
    // rollover margin is 5 * 600 = 3000 seconds, 50 minutes after midnight. The faster the run,
    // the fewer checks are due.
    const qint64 closeMargin = qint64((refreshPeriodS + 1) * speed);
    const qint64 rolloverMargin = qint64(rolloverWaitS * speed);
    for (QDate day = m_start.date(); day <= m_options.end.date(); day = day.addDays(1)) {
        // Noon stands for the day: if its trading date is another day, this one has no close or
        // rollover to expect.
        if (SimTradingClock::tradingDateOf(UF::ExchangeTime::at(day, QTime(12, 0))) != day)
            continue;
        const QDateTime checkedBy = closeOf(day).addSecs(closeMargin);
        // The condition adds 1 or 0 to the caller's count, which must start at 0.
        closes += closeOf(day) >= m_start && checkedBy <= m_options.end && checkedBy < UF::ExchangeTime::at(day.addDays(1), QTime(0, 0));
        const QDate previous = SimTradingClock::previousTradingDate(day, 1);
        rollovers += closeOf(previous) >= m_start && UF::ExchangeTime::at(day, QTime(0, 0)).addSecs(rolloverMargin) <= m_options.end;
    }
}

// Resident memory at each close from the one after the second rollover on: what a rollover
// leaves behind grows it step by step. True when it stays within the limit.
bool SoakRun::reportRollovers() const
{
    constexpr int from = 2;
    // Growth needs the close at index 2 and at least one later, so runs with up to three checked
    // closes pass without a verdict.
    if (m_closeResident.size() <= from + 1)
        return true;
    QStringList steps;
    for (int i = 1; i < m_closeResident.size(); ++i)
        steps.append(QString::asprintf("%+.1f", (m_closeResident[i] - m_closeResident[i - 1]) / kiBPerMiB));
    // The range includes the base close itself, so growth is never negative. Closes at 100, 104,
    // 105, 106 and 105.5 MiB give 106 - 105 = 1 MiB.
    const long highest = *std::max_element(m_closeResident.cbegin() + from, m_closeResident.cend());
    const double growthMiB = (highest - m_closeResident[from]) / kiBPerMiB;
    const bool flat = growthMiB <= m_options.rolloverLimitMiB;
    std::printf("soak: resident change from close to close, MiB: %s; after rollover %d .. %d: %.1f MiB more at most (%s, limit %.1f)\n",
                qPrintable(steps.join(QLatin1Char(' '))), from, int(m_closeResident.size()) - 1, growthMiB,
                flat ? "flat" : "GROWING AT ROLLOVERS", m_options.rolloverLimitMiB);
    return flat;
}

bool SoakRun::closeMemoryFile()
{
    m_csvOut.flush();
    // The stream's buffer must reach the file before the file's own buffer is flushed. Closing can
    // fail too, so the error is read again after it.
    const bool written = m_csvOut.status() == QTextStream::Ok && m_csv.flush() && m_csv.error() == QFileDevice::NoError;
    m_csv.close();
    if (!written || m_csv.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "soak: cannot write %s: %s\n", qPrintable(m_options.memoryCsv), qPrintable(m_csv.errorString()));
        return false;
    }
    return true;
}

void SoakRun::finish()
{
    // Stopped before the file is closed, so no later sample is written to it.
    m_sampleTimer.stop();
    m_mouseTimer.stop();
    m_checkTimer.stop();
    if (!closeMemoryFile())
        ++m_failures;

    // The first day grows while its bars and lists fill; from its checked close on, memory is flat.
    const bool fromClose = m_flatFrom.isValid();
    const Spread& spread = fromClose ? m_afterFirstClose : m_afterFirstHour;
    const double spreadMiB = (spread.high - spread.low) / kiBPerMiB;
    // A low of -1 means that no usable sample was taken, and that is not accepted as flat. With
    // 208 MiB low and 212 MiB high the spread is 4 MiB, within the default limit of 5.
    const bool flat = spread.low >= 0 && spreadMiB <= m_options.flatLimitMiB;
    std::printf("soak: %d memory samples; after the first %s resident %.1f MiB at first, %.1f .. %.1f MiB, "
                "%.1f MiB at the end: spread %.1f MiB (%s, limit %.1f)\n",
                m_sampleCount, fromClose ? "close" : "hour", spread.first / kiBPerMiB, spread.low / kiBPerMiB, spread.high / kiBPerMiB,
                m_lastResident / kiBPerMiB, spreadMiB, flat ? "flat" : "GROWING", m_options.flatLimitMiB);
    int closesDue = 0, rolloversDue = 0;
    expectedChecks(closesDue, rolloversDue);
    std::printf("soak: %d closes (%d due) and %d rollovers (%d due) checked, %d failed\n", m_closesChecked, closesDue,
                m_rolloversChecked, rolloversDue, m_failures);
    if (!flat)
        ++m_failures;
    if (!reportRollovers())
        ++m_failures;
    // Comparisons that never ran are failures too, and a run without a single checked close cannot
    // pass.
    if (m_closesChecked < closesDue || m_rolloversChecked < rolloversDue || m_closesChecked == 0)
        ++m_failures;
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
