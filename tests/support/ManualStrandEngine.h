// SPDX-License-Identifier: MIT
#pragma once
// A strand engine that runs no threads: its handlers run only when the test
// runs the queue (runReady(), runOne(), runFor() on the test's thread), so
// timing is the test's to decide.
#include "RPCEngine.h"

#include <mutex>
#include <string>
#include <vector>

class ManualStrandEngine : public RPCEngine
{
public:
    ManualStrandEngine();

    std::shared_ptr<Strand> getStrand(const std::string& name) override;

    // Runs handlers until `ms` of wall time passed or none is pending.
    std::size_t runFor(int ms) { return RPCEngine::runFor(std::chrono::milliseconds(ms)); }
    // The name of each getStrand() call, in call order.
    std::vector<std::string> strandNames() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_strandNames;
};
