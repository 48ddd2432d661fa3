#include "CEventDeliverer.h"

#include <QCoreApplication>
#include <QMetaObject>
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
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        queuedDeliveries<QueuedDelivery>().push_back(QueuedDelivery{receiver, event, a, b, text, data});
    }
    QMetaObject::invokeMethod(app, &CEventDeliverer::dispatchQueued, Qt::QueuedConnection);
}

// Delivers everything queued so far, in order: a posted call that Qt drops
// leaves nothing behind, and the calls that find the queue empty do nothing.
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
