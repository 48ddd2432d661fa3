#pragma once
// The network engine's strands: one strand per name, all on one io_context
// that the engine runs on its own threads. The threads start on the first
// getStrand() and are stopped and joined when the engine ends. A strand asked
// for while a stop is joining is handed out but does not restart the threads:
// its work runs once getStrand() is called after the stop has finished. stop()
// is not to be called from an engine thread (it joins them).
#include "wdv_host_export.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/io_context_strand.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WDV_HOST_EXPORT RPCEngine
{
public:
    using Strand = boost::asio::io_context::strand;

    RPCEngine();
    virtual ~RPCEngine();

    RPCEngine(const RPCEngine&) = delete;
    RPCEngine& operator=(const RPCEngine&) = delete;

    virtual std::shared_ptr<Strand> getStrand(const std::string& name);

    // Stops the threads and joins them; later getStrand() calls start them again.
    void stop();

private:
    void startLocked();

    std::mutex m_mutex;
    boost::asio::io_context m_context;
    bool m_running = false;
    bool m_stopping = false;            // a stop() is joining the threads
    std::condition_variable m_stopDone;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work;
    std::vector<std::thread> m_threads;
    std::map<std::string, std::shared_ptr<Strand>> m_strands;
};
