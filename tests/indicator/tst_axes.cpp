// SPDX-License-Identifier: MIT
// The axes of a chart: the value axis's ticks, and the time axis's bar
// times, grid and strip labels over the two sessions of a trading day.
#include "indicator/CTimeAxis.h"
#include "indicator/CValueAxis.h"

#include <QtTest>

using QV::CTimeAxis;
using QV::CValueAxis;
using Range = QPair<double, double>;
using Ticks = QVector<QPair<double, int>>;

namespace {
const CTimeAxis::Sessions day{{9 * 60 + 30, 11 * 60 + 30}, {13 * 60 + 1, 15 * 60}};
constexpr int dayBars = 241;
constexpr int charWidth = 7; // every character of a clock text, for the layouts

// Bars spread over `plot` pixels from x 50, as the panel spreads them.
std::function<int(int)> spread(int plot)
{
    return [plot](int bar) { return 50 + (plot - 2) * bar / (dayBars - 1); };
}

int advance(const QString& text)
{
    return charWidth * text.size();
}
} // namespace

class TestAxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valueTicks_data();
    void valueTicks();
    void barTimes_data();
    void barTimes();
    void grid();
    void stripLabels_data();
    void stripLabels();
};

void TestAxes::valueTicks_data()
{
    QTest::addColumn<Range>("range");
    QTest::addColumn<int>("height");
    QTest::addColumn<Ticks>("ticks");
    using T = Ticks;
    QTest::newRow("flat range: one zero line") << qMakePair(0.0, 0.0) << 200 << T{{0.0, 100}};
    QTest::newRow("room for one label: the middle") << qMakePair(10.0, -30.0) << 40 << T{{-10.0, 20}};
    // 200 / (10 * 3.2) = 6 rows.
    QTest::newRow("an even count from the top")
        << qMakePair(60.0, -60.0) << 200 << T{{60.0, 0}, {40.0, 33}, {20.0, 66}, {0.0, 100}, {-20.0, 133}, {-40.0, 166}};
    // 230 / 32 = 7, made even.
    QTest::newRow("an odd count made even")
        << qMakePair(60.0, -60.0) << 230 << T{{60.0, 0}, {40.0, 38}, {20.0, 76}, {0.0, 115}, {-20.0, 153}, {-40.0, 191}};
}

void TestAxes::valueTicks()
{
    QFETCH(Range, range);
    QFETCH(int, height);
    QFETCH(Ticks, ticks);
    QCOMPARE(CValueAxis::ticks(range, height, 10), ticks);
}

void TestAxes::barTimes_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("clock");
    QTest::newRow("open") << 0 << "09:30";
    QTest::newRow("last morning bar") << 120 << "11:30";
    QTest::newRow("first afternoon bar") << 121 << "13:01";
    QTest::newRow("close") << 240 << "15:00";
    QTest::newRow("beyond the day: the close") << 1000 << "15:00";
    QTest::newRow("before the day") << -1 << "00:00";
}

void TestAxes::barTimes()
{
    QFETCH(int, bar);
    QFETCH(QString, clock);
    const CTimeAxis axis(day, dayBars);
    QCOMPARE(axis.clockText(bar), clock);
    QCOMPARE(axis.timeAt(bar).toString(QStringLiteral("hh:mm")), clock);
}

void TestAxes::grid()
{
    const CTimeAxis axis(day, dayBars);
    // Half hours, the lunch break between 11:30 and 13:00 counted once; no line at the open or the close.
    QCOMPARE(axis.gridX([](int bar) { return bar; }), (QVector<int>{30, 60, 90, 120, 150, 180, 210}));
}

void TestAxes::stripLabels_data()
{
    QTest::addColumn<int>("plot");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("wide: every half hour")
        << 900 << QStringList{"09:30", "10:00", "10:30", "11:00", "11:30", "13:30", "14:00", "14:30", "15:00"};
    QTest::newRow("narrower: every other") << 450 << QStringList{"09:30", "10:30", "11:30", "14:00", "15:00"};
    // The close comes before an inner label that would crowd it out.
    QTest::newRow("narrow: the close kept") << 360 << QStringList{"09:30", "11:00", "13:30", "15:00"};
    QTest::newRow("only the open and the close") << 150 << QStringList{"09:30", "15:00"};
    QTest::newRow("no room for the close") << 80 << QStringList{"09:30"};
}

void TestAxes::stripLabels()
{
    QFETCH(int, plot);
    QFETCH(QStringList, labels);
    const CTimeAxis axis(day, dayBars);
    const CTimeAxis::Layout layout = axis.layOut(QRect(0, 280, 50 + plot, 20), 50, spread(plot), advance);
    QStringList texts;
    int right = 0;
    for (const CTimeAxis::Label& label : layout.labels) {
        texts << label.text;
        // Left to right, never touching.
        QVERIFY2(label.rect.left() >= right, qPrintable(label.text));
        right = label.rect.right() + 1;
    }
    QCOMPARE(texts, labels);
    // A tick at the open, each half hour and the close, whatever is labelled.
    QCOMPARE(layout.ticks.size(), 9);
}

QTEST_GUILESS_MAIN(TestAxes)
#include "tst_axes.moc"
