#pragma once
// A strand engine that runs no threads: its handlers run only when the test
// runs the queue (on the test's thread), so timing is the test's to decide.
#include "RPCEngine.h"

#include <boost/asio/io_context.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

class ManualStrandEngine : public RPCEngine
{
public:
    ManualStrandEngine();
    ~ManualStrandEngine() override;

    std::shared_ptr<Strand> getStrand(const std::string& name) override;

    boost::asio::io_context& context() { return m_context; }
    // Runs the handlers that are ready now; returns how many ran.
    std::size_t runReady();
    // Waits for and runs one handler (timers included); false when none is pending.
    bool runOne();
    // Runs handlers until `ms` of wall time passed or none is pending.
    std::size_t runFor(int ms);
    // The name of each getStrand() call, in call order.
    std::vector<std::string> strandNames() const;

private:
    boost::asio::io_context m_context;
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Strand>> m_strands;
    std::vector<std::string> m_strandNames;
};
