// SPDX-License-Identifier: MIT
// Opening the stock list of a rise/fall bucket of 1,000 stocks, from the
// click's call to the end of the list's first paint, against a plain
// QTableWidget filled item by item and sorted the same way. Both in one
// process, interleaved; medians of single openings and their ratio.
#include "risedown/CRiseDownStockListModel.h"
#include "risedown/CRiseDownStockListWindow.h"
#include "risedown/RiseDownStatistics.h"

#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int stocks = 1000;
constexpr int rounds = 31;

// Stocks up 5 % .. 6 %: all in bar 16.
QV::RiseDownFigures thousandRises()
{
    QV::SnapshotList list;
    for (int i = 0; i < stocks; ++i) {
        auto quote = std::make_shared<QuoterAllData>();
        quote->preClose = 10;
        quote->lastPrice = 10.5 + (i % 97) * 0.001;
        quote->name = "样本" + std::to_string(i);
        char code[8];
        std::snprintf(code, sizeof code, "600%03d", i);
        list.emplace_back(std::string(code) + ".SH", quote);
    }
    StockTypeCenter types;
    QV::RiseDownRun run = calcRiseDown(list, types, {}, QV::RiseDownLists::With);
    QV::RiseDownFigures figures = run.groups.front();
    figures.table = run.table;
    figures.date = QStringLiteral("2026-12-25");
    return figures;
}

// Ends the wait at the first paint of a viewport.
class FirstPaint : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool result = QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Paint)
            painted = true;
        return result;
    }
};

void waitForPaint(QWidget* viewport, FirstPaint& probe)
{
    viewport->installEventFilter(&probe);
    while (!probe.painted)
        QApplication::processEvents();
    // The paint event has been delivered when painted turns true; one more
    // round lets the backing store flush it.
    QApplication::processEvents();
    viewport->removeEventFilter(&probe);
}

double openOurs(const QV::RiseDownFigures& figures)
{
    QElapsedTimer timer;
    timer.start();
    QV::CRiseDownStockListWindow window(nullptr);
    window.showBucket(figures, QV::RiseDownBucket::bar(16));
    FirstPaint probe;
    window.tableView()->viewport()->installEventFilter(&probe);
    window.show();
    waitForPaint(window.tableView()->viewport(), probe);
    return timer.nsecsElapsed() / 1e6;
}

double openPeer(const QV::RiseDownFigures& figures)
{
    QElapsedTimer timer;
    timer.start();
    QTableWidget table(0, 5);
    table.setHorizontalHeaderLabels({"代码", "名称", "最新价", "涨跌幅", "昨收"});
    const std::vector<int>& rows = figures.stocks->bars[16];
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const int p = rows[r];
        table.setItem(r, 0, new QTableWidgetItem(figures.table->code(p)));
        table.setItem(r, 1, new QTableWidgetItem(figures.table->name(p)));
        for (int c = 2; c < 5; ++c) {
            auto* item = new QTableWidgetItem;
            const double value = c == 2 ? figures.table->lastPrice(p) : c == 3 ? figures.table->changePercent(p) : figures.table->preClose(p);
            item->setData(Qt::DisplayRole, value);
            table.setItem(r, c, item);
        }
    }
    table.setSortingEnabled(true);
    table.sortByColumn(3, Qt::DescendingOrder);
    table.resize(460, 480);
    FirstPaint probe;
    table.viewport()->installEventFilter(&probe);
    table.show();
    waitForPaint(table.viewport(), probe);
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QV::RiseDownFigures figures = thousandRises();
    // One opening each first: fonts and styles are loaded once per process.
    openOurs(figures);
    openPeer(figures);
    std::vector<double> ours;
    std::vector<double> peer;
    for (int i = 0; i < rounds; ++i) {
        ours.push_back(openOurs(figures));
        peer.push_back(openPeer(figures));
    }
    const double a = median(ours);
    const double b = median(peer);
    std::printf("stock list of %zu stocks, open to first paint, median of %d: list %.2f ms, QTableWidget %.2f ms, ratio %.2f\n",
                figures.stocks->bars[16].size(), rounds, a, b, a / b);
    return 0;
}
