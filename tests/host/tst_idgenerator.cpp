// SPDX-License-Identifier: MIT
#include "IdGenerator.h"

#include <QtTest>

#include <set>
#include <thread>
#include <vector>

// Checks that IdGenerator::genId gives no id twice when eight threads call it at once with the
// same arguments.
class TestIdGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uniqueAcrossThreads();
};

void TestIdGenerator::uniqueAcrossThreads()
{
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    // Sized up front, so each worker appends only to its own list and needs no lock.
    std::vector<std::vector<std::string>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(IdGenerator::genId(9999, "same formula", "SH000300"));
        });
    }
    for (std::thread& w : workers)
        w.join();

    // A set drops duplicates, so any repeated id leaves fewer than 8 * 2000 = 16000.
    std::set<std::string> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    QCOMPARE(int(all.size()), threads * perThread);
}

QTEST_GUILESS_MAIN(TestIdGenerator)
#include "tst_idgenerator.moc"
