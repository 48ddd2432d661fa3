// SPDX-License-Identifier: MIT
#include "ManualStrandEngine.h"

// Notes every strand name asked for, then lets the base class supply the strand. The lock covers
// the name list, not the base call.
ManualStrandEngine::ManualStrandEngine() : RPCEngine(0) {}

std::shared_ptr<RPCEngine::Strand> ManualStrandEngine::getStrand(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strandNames.push_back(name);
    }
    return RPCEngine::getStrand(name);
}

std::vector<std::string> ManualStrandEngine::strandNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strandNames;
}
