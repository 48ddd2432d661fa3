#pragma once
/// @file
/// The network engine's strands: one strand per name, all on one event loop
/// that the engine runs on its own threads. The threads start on the first
/// getStrand() and are stopped and joined when the engine ends. A strand asked
/// for while a stop is joining is handed out but does not restart the threads:
/// its work runs once getStrand() is called after the stop has finished. stop()
/// is not to be called from an engine thread (it joins them).
///
/// The event loop stays inside this library: clients see only RPCStrand and
/// RPCTimer, so every piece of the loop's per-process state has one copy.
#include "wdv_host_export.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace UF {

class RPCTimer;

/// Runs jobs one at a time, in the order they were posted, on threads of the
/// engine that made it.
class WDV_HOST_EXPORT RPCStrand
{
public:
    virtual ~RPCStrand();

    /// Runs @p job on the strand later, never inside this call. Any thread.
    virtual void post(std::function<void()> job) = 0;
    /// A timer whose handlers run on this strand.
    virtual std::unique_ptr<RPCTimer> createTimer() = 0;
};

/// One wait at a time on a strand.
class WDV_HOST_EXPORT RPCTimer
{
public:
    /// Cancels the pending wait.
    virtual ~RPCTimer();

    /// Calls @p handler on the strand with false once @p delay has passed; a
    /// later wait() or cancel() calls it with true (cancelled) instead.
    virtual void wait(std::chrono::milliseconds delay, std::function<void(bool cancelled)> handler) = 0;
    /// Cancels the pending wait, if any.
    virtual void cancel() = 0;
};

} // namespace UF

/// The host's network engine: named strands on one event loop.
class WDV_HOST_EXPORT RPCEngine
{
public:
    /// The strand type getStrand() hands out.
    using Strand = UF::RPCStrand;
    /// Threads of an engine made with the default constructor.
    static constexpr unsigned defaultThreadCount = 2;

    /// An engine that runs its strands on @p threadCount threads of its own;
    /// with 0 it starts none, and its owner runs the work (runReady(), runOne(), runFor()).
    explicit RPCEngine(unsigned threadCount = defaultThreadCount);
    virtual ~RPCEngine();

    RPCEngine(const RPCEngine&) = delete;
    RPCEngine& operator=(const RPCEngine&) = delete;

    /// The strand of @p name, the same object for the same name. Any thread.
    virtual std::shared_ptr<Strand> getStrand(const std::string& name);

    /// Stops the threads and joins them; later getStrand() calls start them again.
    void stop();

    /// For an engine without threads: runs the jobs that are ready now and
    /// returns how many ran.
    std::size_t runReady();
    /// For an engine without threads: waits for one job (a timer's included) and
    /// runs it; false when none is pending.
    bool runOne();
    /// For an engine without threads: runs jobs until @p time has passed or none is pending.
    std::size_t runFor(std::chrono::milliseconds time);

private:
    struct Private;
    const std::unique_ptr<Private> d;
};
