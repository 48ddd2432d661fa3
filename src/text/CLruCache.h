// SPDX-License-Identifier: MIT
#pragma once
// A map that keeps at most a fixed number of entries and a fixed total cost,
// letting go of the least recently used ones first: what a panel keeps of the
// texts it paints stays the same size whatever the pointer visits.
#include <QHash>

#include <list>
#include <utility>

namespace QV {

template <typename Key, typename Value>
class CLruCache
{
public:
    CLruCache(int maxEntries, qint64 maxCost)
        : maxEntries(maxEntries)
        , maxCost(maxCost)
    {
    }

    // The entry of `key`, now the most recently used; null when there is none.
    Value* find(const Key& key)
    {
        const auto it = index.constFind(key);
        if (it == index.cend())
            return nullptr;
        order.splice(order.begin(), order, *it);
        return &order.front().value;
    }

    // Keeps `value` for `key` as the most recently used entry, then lets go of
    // the least recently used ones beyond the bounds (never of this one).
    Value& insert(const Key& key, Value value, qint64 cost = 1)
    {
        const auto it = index.constFind(key);
        if (it != index.cend())
            erase(*it);
        order.push_front(Node{key, std::move(value), cost});
        index.insert(key, order.begin());
        totalCost += cost;
        while (order.size() > 1 && (int(order.size()) > maxEntries || totalCost > maxCost))
            erase(std::prev(order.end()));
        return order.front().value;
    }

    int size() const { return int(order.size()); }
    qint64 cost() const { return totalCost; }

    void clear()
    {
        order.clear();
        index.clear();
        totalCost = 0;
    }

private:
    struct Node
    {
        Key key;
        Value value;
        qint64 cost;
    };
    using Iterator = typename std::list<Node>::iterator;

    void erase(Iterator it)
    {
        totalCost -= it->cost;
        index.remove(it->key);
        order.erase(it);
    }

    std::list<Node> order; // most recently used first
    QHash<Key, Iterator> index;
    const int maxEntries;
    const qint64 maxCost;
    qint64 totalCost = 0;
};

} // namespace QV
