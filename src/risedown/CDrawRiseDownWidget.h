// SPDX-License-Identifier: MIT
#pragma once
// The rise/fall histogram: its data side and its painting.
//
// Ownership: the widget owns both data sets, the shown fields and the
// refresh timer; the strand is shared with the host, the quotes with the
// market-data source. Host callbacks and timer handlers reach the widget only
// through `guard`, which the destructor clears after waiting for a handler
// that is running.
//
// Order of calls: the constructor asks for the previous day of "SH" and "SZ";
// onDataCallBack() (data-source threads) collects them and, once both
// markets reported, runs the yesterday statistics. showEvent() starts the
// today refresh on the strand "make_money": onRefreshTimer() fetches the whole
// market, runs the statistics and waits 10 s again until hideEvent().
// The statistics (RiseDownStatistics.h) run on those threads; publishRun()
// emits sigUpdateData() per group, which reaches slotUpdateData() on the GUI
// thread together with the group's stock lists; refreshShown() copies the
// chosen group into the shown fields and repaints. slotNewTradingDate() rolls
// today over to yesterday; results of runs begun before it are dropped.
#include "WideDataViewExport.h"

#include "risedown/CRiseDownHistogramLayout.h"
#include "risedown/RiseDownBucket.h"
#include "risedown/RiseDownClassCache.h"
#include "risedown/RiseDownFigures.h"
#include "risedown/RiseDownPreviousDays.h"
#include "risedown/RiseDownStatistics.h"
#include "risedown/RiseDownStreaks.h"
#include "risedown/RiseDownTypes.h"

#include "CBaseWidget.h"
#include "CMarketDataSource.h"
#include "RPCEngine.h"

#include <QFont>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <boost/thread/recursive_mutex.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

namespace QV {

// Internal to the module (not exported): reached through CRiseDownWidget::histogram().
class CDrawRiseDownWidget : public UF::CBaseWidget
{
    Q_OBJECT
public:
    explicit CDrawRiseDownWidget(QWidget* parent);
    ~CDrawRiseDownWidget() override;

    // Called by the panel on the GUI thread.
    void resetAxisLabels(bool twentyPercent);
    void selectGroup(int group);
    void setShowYesterday(bool yesterday);

    // Statistics of list on the calling thread, with the stock lists; results
    // leave only through sigUpdateData().
    void calcDistribution(const SnapshotList& list, bool isYesterday);
    bool isHs300Member(const QString& marketCode);
    bool isChiNextStock(const std::string& market, const std::string& code);
    // The "沪深300" members as market + code, fetched once per run.
    static QSet<QString> hs300MemberSet();

    // Stores a group's figures of a day as a run delivers them (GUI thread):
    // the shown fields, the lists and ladder that follow them, the repaint.
    void storeFigures(RiseDownFigures figures);

    // Read-only views of the shown fields and the data sets.
    const QStringList& labels() const { return axisLabels; }
    const QFont& labelFont() const { return textFont; }
    int group() const { return currentGroup; }
    const BarMap& bars() const { return shownBars; }
    const std::array<int, RiseDown::CountTotal>& counts() const { return shownCounts; }
    const QString& lastDate() const { return lastTradeDate; }
    const QString& previousDate() const { return previousTradeDate; }
    bool isShowingYesterday() const { return showYesterday; }
    bool isActive() const { return active.load(); }
    int pendingRefreshWaits() const { return guard->pendingWaits.load(); }
    // The figures stored for a data set, with the stock lists behind them
    // (GUI thread; the lists are immutable and may be kept).
    RiseDownDay figures(bool yesterday) const;
    bool hasFigures(bool yesterday) const { return !(yesterday ? yesterdayFigures : todayFigures).isEmpty(); }
    // The figures of the current group in the chosen data set.
    const RiseDownFigures& shownFigures() const { return shownFigureSet; }
    const QMap<int, BarMap>& barsOf(bool yesterday) const { return yesterday ? yesterdayBars : todayBars; }
    int countOf(bool yesterday, int index, int group) const;
    // Geometry of what a paint at the current size draws.
    CRiseDownHistogramLayout histogramLayout() const;
    // The bar or header count painted at pos, and its tooltip text.
    RiseDownBucket bucketAt(const QPoint& pos) const;
    QString toolTipAt(const QPoint& pos) const;
    // "日期 yyyy-MM-dd" of the shown data set.
    QString dateLabel() const;
    SnapshotList yesterdaySnapshotCopy() const;
    // The streaks through yesterday the today runs use; null until the
    // previous days' closes are in (or where they are missing).
    std::shared_ptr<const RiseDownStreaks> ladderStreaks() const;
    // Bytes the previous days' closes hold while they are collected.
    std::size_t previousDaysBytes() const;

Q_SIGNALS:
    void sigUpdateData(bool isYesterday, int group, QMap<int, int> bars, int rise, int limitUp, int fall, int limitDown,
                       int flat, int suspended, int maxBar);
    // On the GUI thread, after a group's figures were stored.
    void sigFiguresChanged(bool isYesterday, int group);
    // A click on a bar or a header count (RiseDownBucket kind and index).
    void sigBucketClicked(int kind, int index);
    // A click on 最高 in the header: the ladder of the shown group and day.
    void sigLadderClicked();

protected Q_SLOTS:
    void slotUpdateData(bool isYesterday, int group, QMap<int, int> bars, int rise, int limitUp, int fall, int limitDown,
                        int flat, int suspended, int maxBar);
    void slotNewTradingDate(std::string date);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What host callbacks hold instead of the widget: the widget while it
    // lives. Handlers hold `lock` shared while they run; the destructor takes
    // it exclusively, so it waits for them and later ones find null.
    struct Guard
    {
        std::shared_mutex lock;
        CDrawRiseDownWidget* widget = nullptr;
        // Timer waits not yet completed; the refresh chain keeps it at most 1.
        std::atomic<int> pendingWaits{0};
    };
    using CountMaps = std::array<QMap<int, int>, RiseDown::CountTotal>;

    static void registerMetaTypes();
    static QString dateText(long long ms);

    void requestYesterdayData(qint64 tradeDate);
    // Once a trading day: the closes of the days before for the ladder.
    void requestPreviousDays();
    void onPreviousDayCallBack(int age, const std::string& market, const UF::CMarketDataSource::QuoteMap& data,
                               int generation);
    void onDataCallBack(const int, const int, const UF::CMarketDataSource::QuoteMap& data, const std::string& market,
                        int generation);
    void onRefreshTimer();
    void runStatistics(const SnapshotList& list, bool isYesterday, int generation);
    // Emits the run's groups unless the data set rolled over since generation.
    void publishRun(RiseDownRun run, bool isYesterday, int generation);
    int generationOf(bool yesterday) const;
    void startWait(std::chrono::milliseconds delay);
    void refreshShown();
    // bars: the bar map as delivered, which keeps the keys it was given.
    void storeFigures(RiseDownFigures figures, const BarMap& bars);

    // Tooltips of the header figures that open no list.
    QString figureToolTipAt(const QPoint& pos) const;
    QString sealRateToolTip() const;
    QString highestToolTip() const;
    QString previousLimitUpToolTip() const;
    bool isLadderAt(const QPoint& pos) const;

    // Painting helpers.
    void paintHeader(QPainter& painter, const CRiseDownHistogramLayout& layout);
    void paintAxisAndBars(QPainter& painter, const CRiseDownHistogramLayout& layout);

    // Members in declaration order.
    QStringList axisLabels;
    QFont textFont;
    std::shared_ptr<RPCEngine::Strand> refreshStrand;
    std::unique_ptr<UF::RPCTimer> refreshTimer;
    int currentGroup = RiseDown::GroupAllA;
    QMap<int, BarMap> todayBars;
    CountMaps todayCounts;
    QMap<int, BarMap> yesterdayBars;
    CountMaps yesterdayCounts;
    BarMap shownBars;
    std::array<int, RiseDown::CountTotal> shownCounts{};
    QString lastTradeDate;
    QString previousTradeDate;
    bool showYesterday = false;
    mutable boost::recursive_mutex snapshotMutex;
    std::set<std::string> reportedMarkets;
    SnapshotList yesterdaySnapshot;
    // Shadows the base's flag of the same name; this one is read by the strand.
    std::atomic<bool> active{false};

    // Position of each instrument in yesterdaySnapshot, so a repeated report replaces.
    std::map<std::string, std::size_t> yesterdayIndex;
    // Answers to an earlier previous-day request are dropped.
    int yesterdayGeneration = 0;
    // Ms of the today date: the previous trading date after a rollover.
    long long lastTradeDateMs = 0;

    // A published group on its way to slotUpdateData(), in emission order.
    struct PendingFigures
    {
        int generation;
        RiseDownFigures figures;
    };
    // Guards pendingFigures and todayGeneration; taken after snapshotMutex.
    mutable boost::recursive_mutex resultMutex;
    std::deque<PendingFigures> pendingFigures;
    // Bumped by the rollover: today runs begun before it publish nothing.
    int todayGeneration = 0;
    // The stored figures with their stock lists (GUI thread).
    QMap<int, RiseDownFigures> todayFigures;
    QMap<int, RiseDownFigures> yesterdayFigures;
    RiseDownFigures shownFigureSet;
    // Classification kept between today runs; cleared at a new trading day.
    std::mutex classMutex;
    RiseDownClassCache todayClasses;
    int todayClassesDay = 0;
    std::atomic<int> tradingDay{0};

    // The ladder's previous days (market-data threads, the strand, the GUI
    // thread); no host service is called under it.
    mutable std::mutex ladderMutex;
    std::unique_ptr<RiseDownPreviousDays> previousDays;
    std::set<std::pair<int, std::string>> previousDaysReported;
    int previousDaysGeneration = 0;
    // tradingDay of the last request; -1 before the first.
    int previousDaysDay = -1;
    std::shared_ptr<const RiseDownStreaks> streaks;

    std::shared_ptr<Guard> guard;
};

} // namespace QV
