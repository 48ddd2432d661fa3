// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CEventDeliverer: framework events between a child and its parent.
#include "wdv_host_export.h"

#include <QString>

#include <memory>
#include <mutex>

/// Framework events between a child and its parent deliverer.
///
/// A deliverer knows its parent through a guard, not a raw pointer, because
/// data objects outlive the panels they report to: deliverEvent() may be
/// called on any thread, the parent's handleEvent() always runs on the GUI
/// thread (directly when called there, queued otherwise), and a delivery whose
/// receiver has died in between is dropped.
///
/// @since 0.3
class WDV_HOST_EXPORT CEventDeliverer
{
public:
    /// A deliverer whose events go to @p parent. Any thread.
    /// @param parent the receiver of deliverEvent(), or null for none
    explicit CEventDeliverer(CEventDeliverer* parent = nullptr);
    /// Later deliveries to this object are dropped.
    virtual ~CEventDeliverer();

    CEventDeliverer(const CEventDeliverer&) = delete;
    CEventDeliverer& operator=(const CEventDeliverer&) = delete;

    /// Receives an event a child delivered, on the GUI thread.
    /// @param event the event code (5, 94, 3029, 3151, ...)
    /// @param a the first number the event carries
    /// @param b the second number
    /// @param text the text the event carries
    /// @param data a pointer the event carries, owned by the sender
    /// @return whether the event was handled; false by default
    virtual bool handleEvent(int event, int a, int b, QString text, void* data);

    /// Hands the five values to the parent's handleEvent() on the GUI thread.
    /// The result is not reported back: a queued delivery has none yet.
    /// @param event the event code
    /// @param a the first number
    /// @param b the second number
    /// @param text the text
    /// @param data a pointer, not owned by the receiver
    void deliverEvent(int event, int a, int b, const QString& text, void* data);

    /// Sets the receiver of later deliveries.
    /// @param parent the new receiver; null detaches, so later deliveries go nowhere
    void setParentDeliverer(CEventDeliverer* parent);
    /// Whether a parent is set.
    /// @return true while deliveries have a receiver
    bool hasParentDeliverer() const;

private:
    struct Life
    {
        std::mutex mutex;
        CEventDeliverer* target = nullptr;
    };

    struct QueuedDelivery;
    class QueueRunner;

    static void dispatch(const std::weak_ptr<Life>& receiver, int event, int a, int b, const QString& text, void* data);
    /// Queued deliveries wait in a queue of ours, under a lock of ours, and
    /// the GUI thread is sent a plain event that carries nothing: the
    /// hand-over of the values is then ordered by that lock, not only by
    /// Qt's event queue.
    static void dispatchQueued();

    std::shared_ptr<Life> m_life;
    mutable std::mutex m_parentMutex;
    std::weak_ptr<Life> m_parent;
};
