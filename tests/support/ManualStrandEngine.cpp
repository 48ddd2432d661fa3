#include "ManualStrandEngine.h"

#include <chrono>

ManualStrandEngine::ManualStrandEngine() = default;

ManualStrandEngine::~ManualStrandEngine()
{
    m_strands.clear();
}

std::shared_ptr<RPCEngine::Strand> ManualStrandEngine::getStrand(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strandNames.push_back(name);
    std::shared_ptr<Strand>& s = m_strands[name];
    if (!s)
        s = std::make_shared<Strand>(m_context);
    return s;
}

std::vector<std::string> ManualStrandEngine::strandNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strandNames;
}

std::size_t ManualStrandEngine::runReady()
{
    m_context.restart();
    return m_context.poll();
}

bool ManualStrandEngine::runOne()
{
    m_context.restart();
    return m_context.run_one() > 0;
}

std::size_t ManualStrandEngine::runFor(int ms)
{
    m_context.restart();
    return m_context.run_for(std::chrono::milliseconds(ms));
}
