#include "RPCEngine.h"

namespace {
constexpr unsigned engineThreads = 2;
}

RPCEngine::RPCEngine() = default;

RPCEngine::~RPCEngine()
{
    stop();
    // Strands go before the context they belong to.
    m_strands.clear();
}

void RPCEngine::startLocked()
{
    // Threads started while a stop is joining would run a stopped context,
    // return at once and leave the engine marked running with nobody to run it.
    if (m_running || m_stopping)
        return;
    m_running = true;
    m_work = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(m_context.get_executor());
    for (unsigned i = 0; i < engineThreads; ++i)
        m_threads.emplace_back([this] { m_context.run(); });
}

std::shared_ptr<RPCEngine::Strand> RPCEngine::getStrand(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    startLocked();
    std::shared_ptr<Strand>& strand = m_strands[name];
    if (!strand)
        strand = std::make_shared<Strand>(m_context);
    return strand;
}

void RPCEngine::stop()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A second stop() returns only once the threads are joined.
        m_stopDone.wait(lock, [this] { return !m_stopping; });
        if (!m_running)
            return;
        m_running = false;
        m_stopping = true;
        m_work.reset();
        m_context.stop();
        threads.swap(m_threads);
    }
    // Joined without the lock: a handler still running may ask for a strand.
    for (std::thread& t : threads)
        t.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_context.restart();
        m_stopping = false;
    }
    m_stopDone.notify_all();
}
