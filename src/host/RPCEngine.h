// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// RPCEngine, UF::RPCStrand and UF::RPCTimer: the network engine contract.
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
///
/// @since 0.3
class WDV_HOST_EXPORT RPCStrand
{
public:
    /// Ends the strand.
    virtual ~RPCStrand();

    /// Runs a job on the strand later, never inside this call. Any thread.
    /// @param job the work to run
    virtual void post(std::function<void()> job) = 0;
    /// A new timer of this strand.
    /// @return a timer whose handlers run on this strand
    virtual std::unique_ptr<RPCTimer> createTimer() = 0;
};

/// One wait at a time on a strand.
///
/// @since 0.3
class WDV_HOST_EXPORT RPCTimer
{
public:
    /// Cancels the pending wait.
    virtual ~RPCTimer();

    /// Starts a wait; a later wait() or cancel() ends this one.
    /// @param delay how long to wait
    /// @param handler called on the strand with false once @p delay has passed, or with
    ///        true (cancelled) when a later wait() or cancel() came first
    virtual void wait(std::chrono::milliseconds delay, std::function<void(bool cancelled)> handler) = 0;
    /// Cancels the pending wait, if any.
    virtual void cancel() = 0;
};

} // namespace UF

/// The host's network engine: named strands on one event loop.
///
/// One strand per name, all on one event loop that the engine runs on its own
/// threads. The threads start on the first getStrand() and are stopped and
/// joined when the engine ends. A strand asked for while a stop is joining is
/// handed out but does not restart the threads: its work runs once getStrand()
/// is called after the stop has finished. stop() is not to be called from an
/// engine thread (it joins them). The event loop stays inside this library:
/// clients see only UF::RPCStrand and UF::RPCTimer. The built-in engine is
/// usually kept; a host with a loop of its own installs one without threads:
///
/// @code
/// RPCEngine engine(0);                        // no threads of its own
/// CSingletonT<RPCEngine>::setInstance(&engine);
/// QTimer pump;                                // runs the strands' work on the GUI thread
/// QObject::connect(&pump, &QTimer::timeout, [&engine] { engine.runReady(); });
/// pump.start(20);
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT RPCEngine
{
public:
    /// The strand type getStrand() hands out.
    using Strand = UF::RPCStrand;
    /// Threads of an engine made with the default constructor.
    static constexpr unsigned defaultThreadCount = 2;

    /// An engine with its threads.
    /// @param threadCount the threads it runs its strands on; with 0 it starts none, and its
    ///        owner runs the work (runReady(), runOne(), runFor())
    explicit RPCEngine(unsigned threadCount = defaultThreadCount);
    /// Stops and joins the threads.
    virtual ~RPCEngine();

    RPCEngine(const RPCEngine&) = delete;
    RPCEngine& operator=(const RPCEngine&) = delete;

    /// A strand by name. Any thread.
    /// @param name the strand's name; the module asks for "make_money"
    /// @return the strand of that name, the same object for the same name
    virtual std::shared_ptr<Strand> getStrand(const std::string& name);

    /// Stops the threads and joins them; later getStrand() calls start them again.
    void stop();

    /// For an engine without threads: runs the jobs that are ready now.
    /// @return how many ran
    std::size_t runReady();
    /// For an engine without threads: waits for one job (a timer's included) and runs it.
    /// @return false when none is pending
    bool runOne();
    /// For an engine without threads: runs jobs until @p time has passed or none is pending.
    /// @param time how long to run
    /// @return how many ran
    std::size_t runFor(std::chrono::milliseconds time);

private:
    struct Private;
    const std::unique_ptr<Private> d;
};
