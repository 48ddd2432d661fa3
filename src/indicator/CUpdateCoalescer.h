// SPDX-License-Identifier: MIT
#pragma once
// The update events of one data object, folded: at most one event on its way
// to the panel, the merges that came while it was, the idle repaint armed
// once, and a refit asked for. Not locked: its owner's mutex guards it.
namespace QV {

class CUpdateCoalescer
{
public:
    // Folds a merge's flags in; true when the caller must raise an event
    // (none was on its way). The serial names that event.
    bool fold(int flags);
    unsigned long long serial() const { return raised; }
    // The receiver takes every merge folded in since the last take.
    int take();
    // An event raised on the GUI thread has been delivered by the time it returns.
    void delivered(unsigned long long serial);
    bool isPending() const { return pending; }

    // The panel's repaint when the feed goes quiet: armed once until it runs.
    bool arm();
    void disarm() { armed = false; }

    void requestRefit() { refit = true; }
    // True once per request.
    bool takeRefit();
    bool isRefitRequested() const { return refit; }

private:
    int flags = 0;                 // merges folded since the last take
    bool pending = false;          // an update event is on its way
    unsigned long long raised = 0; // events raised so far
    bool armed = false;
    bool refit = false;
};

} // namespace QV
