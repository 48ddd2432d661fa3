// SPDX-License-Identifier: MIT
#include "RPCEngine.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class AsioStrand final : public UF::RPCStrand, public std::enable_shared_from_this<AsioStrand>
{
public:
    explicit AsioStrand(boost::asio::io_context& context) : strand(context) {}

    void post(std::function<void()> job) override { boost::asio::post(strand, std::move(job)); }
    std::unique_ptr<UF::RPCTimer> createTimer() override;

    boost::asio::io_context::strand strand;
};

class AsioTimer final : public UF::RPCTimer
{
public:
    // Keeps the strand: a timer may outlive the caller's reference to it.
    explicit AsioTimer(std::shared_ptr<AsioStrand> owner) : strand(std::move(owner)), timer(strand->strand.context()) {}
    ~AsioTimer() override { cancel(); }

    void wait(std::chrono::milliseconds delay, std::function<void(bool)> handler) override
    {
        // A new expiry cancels the wait still pending.
        timer.expires_after(delay);
        timer.async_wait(boost::asio::bind_executor(
            strand->strand, [handler = std::move(handler)](const boost::system::error_code& error) { handler(bool(error)); }));
    }
    void cancel() override
    {
        boost::system::error_code ignored;
        timer.cancel(ignored);
    }

private:
    std::shared_ptr<AsioStrand> strand;
    boost::asio::steady_timer timer;
};

std::unique_ptr<UF::RPCTimer> AsioStrand::createTimer()
{
    return std::make_unique<AsioTimer>(shared_from_this());
}

} // namespace

UF::RPCStrand::~RPCStrand() = default;
UF::RPCTimer::~RPCTimer() = default;

// Hidden: a private type of an exported class would otherwise be exported with it.
struct WDV_HOST_NO_EXPORT RPCEngine::Private
{
    explicit Private(unsigned count) : threadCount(count) {}

    void startLocked();

    const unsigned threadCount;
    std::mutex mutex;
    boost::asio::io_context context;
    bool running = false;
    bool stopping = false; // a stop() is joining the threads
    std::condition_variable stopDone;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    // After the context: strands go before the context they belong to.
    std::map<std::string, std::shared_ptr<AsioStrand>> strands;
};

RPCEngine::RPCEngine(unsigned threadCount) : d(std::make_unique<Private>(threadCount)) {}

RPCEngine::~RPCEngine()
{
    stop();
    d->strands.clear();
}

void RPCEngine::Private::startLocked()
{
    // Threads started while a stop is joining would run a stopped context,
    // return at once and leave the engine marked running with nobody to run it.
    if (running || stopping || threadCount == 0)
        return;
    running = true;
    work = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(context.get_executor());
    for (unsigned i = 0; i < threadCount; ++i)
        threads.emplace_back([this] { context.run(); });
}

std::shared_ptr<RPCEngine::Strand> RPCEngine::getStrand(const std::string& name)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->startLocked();
    std::shared_ptr<AsioStrand>& strand = d->strands[name];
    if (!strand)
        strand = std::make_shared<AsioStrand>(d->context);
    return strand;
}

void RPCEngine::stop()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        // A second stop() returns only once the threads are joined.
        d->stopDone.wait(lock, [this] { return !d->stopping; });
        if (!d->running)
            return;
        d->running = false;
        d->stopping = true;
        d->work.reset();
        d->context.stop();
        threads.swap(d->threads);
    }
    // Joined without the lock: a handler still running may ask for a strand.
    for (std::thread& t : threads)
        t.join();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->context.restart();
        d->stopping = false;
    }
    d->stopDone.notify_all();
}

std::size_t RPCEngine::runReady()
{
    d->context.restart();
    return d->context.poll();
}

bool RPCEngine::runOne()
{
    d->context.restart();
    return d->context.run_one() > 0;
}

std::size_t RPCEngine::runFor(std::chrono::milliseconds time)
{
    d->context.restart();
    return d->context.run_for(time);
}
