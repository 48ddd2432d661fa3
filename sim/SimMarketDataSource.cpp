// SPDX-License-Identifier: MIT
#include "SimMarketDataSource.h"

#include "SimMarket.h"
#include "SimTradingClock.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

#include <boost/asio/post.hpp>

namespace {
// Serves quotes from loaded snapshot rows where there are any and from the simulated market
// otherwise. Whole-market quotes are filled in on the caller's thread, while past-day requests
// become jobs that the source's own io_context thread runs, or that wait in a list while
// deliveries are held. One mutex guards the loaded rows, the dates and the held jobs; it is not
// recursive, so the helpers that lock it are called before a method takes it itself.
constexpr double centsPerYuan = 100.0;

std::shared_ptr<QuoterAllData> makeQuote(const std::string& market, const std::string& code, const std::string& name,
                                         double preClose, double last, bool suspended)
{
    auto q = std::make_shared<QuoterAllData>();
    q->market = market;
    q->code = code;
    q->name = name;
    q->preClose = preClose;
    q->lastPrice = last;
    q->suspendStatus = suspended ? QuoterAllData::Suspended : QuoterAllData::Trading;
    return q;
}
std::shared_ptr<QuoterAllData> quoteOf(const SimSnapshotRow& r)
{
    auto q = makeQuote(r.market(), r.code(), r.name(), r.preClose, r.close, r.suspended());
    q->open = r.open();
    q->high = r.high();
    q->low = r.low();
    q->volume = r.volume();
    q->amount = r.amount();
    return q;
}
// A negative open marks a day without trades, so the price fields are left as makeQuote() created
// them.
std::shared_ptr<QuoterAllData> withRange(std::shared_ptr<QuoterAllData> q, const SimMarketDay::DayRange& range)
{
    // Without a trade the prices of the day stay missing.
    if (range.openCents >= 0) {
        q->open = range.openCents / centsPerYuan;
        q->high = range.highCents / centsPerYuan;
        q->low = range.lowCents / centsPerYuan;
    }
    q->volume = range.volume;
    q->amount = range.amount;
    return q;
}
// An empty code set stands for the whole market, while a market missing from the map yields
// nothing.
bool wanted(const UF::CMarketDataSource::MarketCodes& markets, const std::string& market, const std::string& code)
{
    const auto it = markets.find(market);
    return it != markets.end() && (it->second.empty() || it->second.count(code) > 0);
}
} // namespace

SimMarketDataSource::SimMarketDataSource(SimMarket& market, SimTradingClock& clock)
    : m_market(market)
    , m_clock(clock)
    , m_work(m_io.get_executor())
{
    // The thread starts in the body, after every member is built. The work guard keeps run() from
    // returning while no job is queued.
    m_thread = std::thread([this] { m_io.run(); });
}

SimMarketDataSource::~SimMarketDataSource()
{
    // stop() drops the jobs still queued, and join() waits for one already running, so a callback
    // in progress finishes before the members it uses are destroyed.
    m_work.reset();
    m_io.stop();
    m_thread.join();
    // Held and queued answers go unanswered.
}

long long SimMarketDataSource::requestTodayAsync(EProxyType, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback)
{
    const std::string market = meta.market;
    const bool snapshot = meta.dataKind == dataKindDaySnapshot;
    // No start: the previous trading day.
    const QDate date = region.start > 0 ? UF::ExchangeTime::dateOf(region.start) : QDate();
    // The job runs after this call has returned, so it takes copies of the callback and of the
    // request's fields instead of the references.
    DataCallback answer = callback;
    deliver([this, market, snapshot, date, answer] {
        // Other kinds of data are answered too, with an empty map, so the receiver still hears
        // back.
        const QuoteMap quotes = snapshot ? quotesOf(market, date) : QuoteMap();
        if (answer)
            answer(0, 0, quotes);
        // Counted once the receiver is done with it.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_delivered;
    });
    return 0;
}

void SimMarketDataSource::deliver(const std::function<void()>& job)
{
    // The flag is tested and the job filed under one lock, so a release cannot slip in between and
    // leave a job stranded in the held list.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hold)
        m_held.push_back(job);
    else
        boost::asio::post(m_io, job);
}

void SimMarketDataSource::holdDeliveries(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
    if (hold)
        return;
    // Held jobs go out in the order they came. The lock is kept throughout, so a newer request
    // cannot overtake them, and post() does not run a job inside the call.
    for (const auto& job : m_held)
        boost::asio::post(m_io, job);
    m_held.clear();
}

int SimMarketDataSource::deliveredCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delivered;
}

UF::CMarketDataSource::QuoteMap SimMarketDataSource::quotesOf(const std::string& market, const QDate& date) const
{
    // previousTradeDate() locks the mutex itself, so this test has to stay ahead of the lock
    // below.
    if (!date.isValid() || date == previousTradeDate(1))
        return previousDayQuotes(market);
    QuoteMap quotes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once files are loaded they alone decide: a date without a file gives an empty answer,
        // not a simulated day.
        if (!m_history.empty()) {
            const auto day = m_history.find(date);
            if (day != m_history.end()) {
                for (const SimSnapshotRow& r : day->second) {
                    if (r.market() == market)
                        quotes[r.code()].push_back(quoteOf(r));
                }
            }
            return quotes;
        }
        // A real snapshot has no simulated days before it.
        if (m_useCurrent || m_usePrevious)
            return quotes;
    }
    const std::shared_ptr<const SimClosingHistory> history = m_market.history();
    const SimClosingHistory::Day* day = history->dayOf(date);
    if (!day)
        return quotes;
    const auto& stocks = m_market.universe().stocks();
    // Stock i of the universe is entry i of the day's arrays; the second bound stops at the
    // shorter list. The quotes built here get a close and a previous close, but no range or
    // volume.
    for (int i = 0; i < int(stocks.size()) && i < int(day->closeCents.size()); ++i) {
        const SimInstrument& s = stocks[i];
        if (s.market == market)
            quotes[s.code].push_back(makeQuote(s.market, s.code, s.name, day->preCloseCents[i] / centsPerYuan,
                                               day->closeCents[i] / centsPerYuan, day->suspended[i] != 0));
    }
    return quotes;
}

// Takes the first source that exists: the loaded previous snapshot, then the latest history file,
// then the simulated day before the current one. A loaded source ends the search even when it has
// no row of this market.
UF::CMarketDataSource::QuoteMap SimMarketDataSource::previousDayQuotes(const std::string& market) const
{
    QuoteMap quotes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<SimSnapshotRow>* rows = nullptr;
        if (m_usePrevious) {
            rows = &m_previous;
        } else if (!m_history.empty()) {
            // The last file before the snapshot's day is its previous day.
            rows = &m_history.rbegin()->second;
        }
        if (rows) {
            for (const SimSnapshotRow& r : *rows) {
                if (r.market() == market)
                    quotes[r.code()].push_back(quoteOf(r));
            }
            return quotes;
        }
    }
    // The shared pointer keeps this day alive and unchanged even if the market rolls over during
    // the loop.
    const std::shared_ptr<const SimMarketDay> day = m_market.day();
    const auto& stocks = day->universe().stocks();
    for (int i = 0; i < int(stocks.size()); ++i) {
        const SimInstrument& s = stocks[i];
        if (s.market != market)
            continue;
        // One day back, today's previous close is the last price, and the close before that is the
        // previous close.
        quotes[s.code].push_back(withRange(makeQuote(s.market, s.code, s.name, day->previousPreCloseCents(i) / centsPerYuan,
                                                     day->preCloseCents(i) / centsPerYuan, day->previousSuspended(i)),
                                           day->previousRange(i)));
    }
    return quotes;
}

void SimMarketDataSource::getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes)
{
    quotes.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A loaded snapshot replaces the simulation entirely: markets it lacks stay out of the
        // result.
        if (m_useCurrent) {
            for (const SimSnapshotRow& r : m_current) {
                if (wanted(markets, r.market(), r.code()))
                    quotes.emplace_back(r.code() + "." + r.market(), quoteOf(r));
            }
            return;
        }
    }
    const std::shared_ptr<const SimMarketDay> day = m_market.day();
    const QDateTime now = m_clock.now();
    // When the clock's trading date differs from the market's day, as it can until rollTo() has
    // run, the day is shown at its last slot, its close.
    const int slot = SimTradingClock::tradingDateOf(now) == day->date() ? SimTradingClock::slotAt(now) : SimMarketDay::slotCount - 1;
    const auto& stocks = day->universe().stocks();
    quotes.reserve(stocks.size());
    for (int i = 0; i < int(stocks.size()); ++i) {
        const SimInstrument& s = stocks[i];
        if (!wanted(markets, s.market, s.code))
            continue;
        // The key is code first, such as "600000.SH", unlike the "SH600000" form of the instrument
        // directory.
        quotes.emplace_back(s.code + "." + s.market,
                            withRange(makeQuote(s.market, s.code, s.name, day->preCloseCents(i) / centsPerYuan,
                                                day->priceCents(i, slot) / centsPerYuan, day->suspended(i)),
                                      day->rangeAt(i, slot)));
    }
}

QDate SimMarketDataSource::lastTradeDate() const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tradeDate.isValid())
            return m_tradeDate;
    }
    return m_market.day()->date();
}

long long SimMarketDataSource::getMarketLastTradeDate(const std::string&)
{
    return SimTradingClock::midnightMs(lastTradeDate());
}

// Steps back n trading days from the last one, first over the file dates, then by calendar. With
// the last date a Friday and files for Wednesday and Tuesday, n = 1 gives Wednesday, and n = 3
// gives the trading day before Tuesday: two steps from files, one from the calendar.
QDate SimMarketDataSource::previousTradeDate(unsigned n) const
{
    const QDate last = lastTradeDate();
    if (n == 0)
        return last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The files' dates before the day, latest first; the calendar beyond them.
        unsigned counted = 0;
        QDate earliest = last;
        for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
            // Files dated on or after the last trading date are not previous days and do not count
            // as steps.
            if (it->first >= last)
                continue;
            earliest = it->first;
            if (++counted == n)
                return it->first;
        }
        // Here counted is below n, since reaching n returns inside the loop, so the unsigned
        // difference is at least 1.
        if (counted > 0)
            return SimTradingClock::previousTradingDate(earliest, n - counted);
    }
    return SimTradingClock::previousTradingDate(last, n);
}

long long SimMarketDataSource::getMarketPreviousTradeDate(const std::string&, unsigned n)
{
    return SimTradingClock::midnightMs(previousTradeDate(n));
}

void SimMarketDataSource::setHistory(std::map<QDate, std::vector<SimSnapshotRow>> days)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_history = std::move(days);
}

void SimMarketDataSource::setTradeDate(const QDate& date)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tradeDate = date;
}

void SimMarketDataSource::setCurrentSnapshot(std::vector<SimSnapshotRow> rows, bool use)
{
    // Rows and flag change under one lock, so a reader cannot see new rows with the old flag.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = std::move(rows);
    m_useCurrent = use;
}

void SimMarketDataSource::setPreviousSnapshot(std::vector<SimSnapshotRow> rows, bool use)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_previous = std::move(rows);
    m_usePrevious = use;
}
