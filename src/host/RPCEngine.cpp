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
    if (m_running)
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
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return;
        m_running = false;
        m_work.reset();
        m_context.stop();
        threads.swap(m_threads);
    }
    for (std::thread& t : threads)
        t.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_context.restart();
}
