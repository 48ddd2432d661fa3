// SPDX-License-Identifier: MIT
#include "CEventDeliverer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <deque>

struct CEventDeliverer::QueuedDelivery
{
    std::weak_ptr<Life> receiver;
    int event = 0;
    int a = 0;
    int b = 0;
    QString text;
    void* data = nullptr;
};

// Lives on the GUI thread and runs the queue when its event arrives.
class WDV_HOST_NO_EXPORT CEventDeliverer::QueueRunner : public QObject
{
public:
    static QEvent::Type eventType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != eventType())
            return QObject::event(event);
        CEventDeliverer::dispatchQueued();
        return true;
    }
};

namespace {
std::mutex& queueMutex()
{
    static std::mutex mutex;
    return mutex;
}

template <typename T>
std::deque<T>& queuedDeliveries()
{
    static std::deque<T> queue;
    return queue;
}
} // namespace

CEventDeliverer::CEventDeliverer(CEventDeliverer* parent)
    : m_life(std::make_shared<Life>())
{
    m_life->target = this;
    setParentDeliverer(parent);
}

CEventDeliverer::~CEventDeliverer()
{
    std::lock_guard<std::mutex> lock(m_life->mutex);
    m_life->target = nullptr;
}

bool CEventDeliverer::handleEvent(int, int, int, QString, void*)
{
    return false;
}

void CEventDeliverer::setParentDeliverer(CEventDeliverer* parent)
{
    std::lock_guard<std::mutex> lock(m_parentMutex);
    m_parent = parent ? std::weak_ptr<Life>(parent->m_life) : std::weak_ptr<Life>();
}

bool CEventDeliverer::hasParentDeliverer() const
{
    std::lock_guard<std::mutex> lock(m_parentMutex);
    return !m_parent.expired();
}

void CEventDeliverer::dispatch(const std::weak_ptr<Life>& receiver, int event, int a, int b, const QString& text, void* data)
{
    const std::shared_ptr<Life> life = receiver.lock();
    if (!life)
        return;
    CEventDeliverer* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(life->mutex);
        target = life->target;
    }
    // Receivers die on the GUI thread only, and this runs there too, so a
    // target seen alive here stays alive for the call.
    if (target)
        target->handleEvent(event, a, b, text, data);
}

void CEventDeliverer::deliverEvent(int event, int a, int b, const QString& text, void* data)
{
    std::weak_ptr<Life> receiver;
    {
        std::lock_guard<std::mutex> lock(m_parentMutex);
        receiver = m_parent;
    }
    if (receiver.expired())
        return;

    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        dispatch(receiver, event, a, b, text, data);
        return;
    }
    // Kept for the life of the process (it holds nothing), so that an event
    // posted to it never finds it gone.
    static QueueRunner* runner = nullptr;
    QueueRunner* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        queuedDeliveries<QueuedDelivery>().push_back(QueuedDelivery{receiver, event, a, b, text, data});
        if (!runner) {
            runner = new QueueRunner;
            runner->moveToThread(app->thread());
        }
        target = runner;
    }
    QCoreApplication::postEvent(target, new QEvent(QueueRunner::eventType()));
}

// Delivers everything queued so far, in order: an event that Qt drops
// leaves nothing behind, and the events that find the queue empty do nothing.
void CEventDeliverer::dispatchQueued()
{
    std::deque<QueuedDelivery> due;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        due.swap(queuedDeliveries<QueuedDelivery>());
    }
    for (const QueuedDelivery& d : due)
        dispatch(d.receiver, d.event, d.a, d.b, d.text, d.data);
}
