// SPDX-License-Identifier: MIT
// The rise/fall panel: its group strip, the events of both button rows, the
// layout of its children, and a rendering of a whole market day.
#include "RiseDownFixture.h"

#include "risedown/CRiseDownWidget.h"

#include "CPushButton.h"
#include "CUiResource.h"
#include "CPushButtonGroup.h"
#include "CRadioButtonGroup.h"

#include <QtTest>

#include <QImage>

using namespace QV;
using namespace QV::RiseDown;

// Drives a real CRiseDownWidget by calls to handleEvent and by mouse clicks, and reads the outcome
// back from the histogram and the button strip it owns. Event 5 carries a group id and event 94 a
// day; both end in the histogram, whose group, labels and bars the tests compare. Each test
// declares RiseDownServices before the panel, so the fakes exist when the panel is built and
// outlive it. The last test runs a recorded market day through the same path and saves pictures of
// it.
class TestRiseDownPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startState();
    void groupStripHoldsSixWholeButtons();
    void bandBesideTheStripTakesItsGround_data();
    void bandBesideTheStripTakesItsGround();
    void layoutOf300PixelPanel_data();
    void layoutOf300PixelPanel();
    void groupEvents_data();
    void groupEvents();
    void yesterdayWithChiNext();
    void dayEventOutOfRangeIsHandled();
    void otherEventsGoToBase();
    void clickingAButtonSelectsItsGroup();
    void renderMarketDay();
};

void TestRiseDownPanel::initTestCase()
{
    // The C library reads TZ when tzset is called, so both steps are needed, and they come before
    // the first panel: local times are then Shanghai's on any machine.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TestRiseDownPanel::startState()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    panel.resize(520, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.panelType(), 1);
    QCOMPARE(panel.checkedGroup(), 0);
    // The panel and the strip are asked separately, because a strip with no button checked would
    // still go with a panel that reports group 0.
    QCOMPARE(panel.groupStrip()->checkedId(), 0);
    QCOMPARE(panel.histogram()->labels(), tenPercentLabels());
    QCOMPARE(panel.histogram()->group(), 0);
    QVERIFY(!panel.histogram()->isShowingYesterday());
    QCOMPARE(panel.histogram()->pos(), QPoint(0, 22));
    QCOMPARE(panel.histogram()->parentWidget(), &panel);
    QCOMPARE(panel.groupStrip()->parentWidget(), &panel);
}

void TestRiseDownPanel::groupStripHoldsSixWholeButtons()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    panel.resize(520, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    UF::CPushButtonGroup* strip = panel.groupStrip();
    // Six buttons of 80 pixels take 480, so 12 of the 492 are left for the space between and
    // around them.
    QCOMPARE(strip->size(), QSize(492, 25));
    // The index is the group id, which is also the button id. The loop runs to GroupCount, so a
    // new group needs its text here or the read goes past the array.
    const char* const texts[] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};
    for (int id = 0; id < GroupCount; ++id) {
        UF::CPushButton* button = strip->button(id);
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8(texts[id]));
        QCOMPARE(button->size(), QSize(80, 25));
        // mapTo gives the button's corner in strip coordinates whatever widgets lie between them.
        // contains needs the whole rectangle inside, so a button cut off at the edge fails.
        const QRect inStrip(button->mapTo(strip, QPoint(0, 0)), button->size());
        QVERIFY2(strip->rect().contains(inStrip), qPrintable(QString::number(id)));
        // Colours are compared by resource name, not by value, so these checks hold in either
        // theme.
        QCOMPARE(button->backgroundColors().normal, QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_normal"));
        QCOMPARE(button->backgroundColors().disable, QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_disable"));
        QCOMPARE(button->textColors().normal, QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_txt_nomal"));
        QCOMPARE(button->textColors().press, QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_txt_press"));
    }
}

void TestRiseDownPanel::bandBesideTheStripTakesItsGround_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("dark") << int(CUiResource::ThemeDark);
    QTest::newRow("light") << int(CUiResource::ThemeLight);
}

// A panel wider than its six buttons: the rest of the bottom band is the
// strip's ground in either theme, not a block of the window's grey.
void TestRiseDownPanel::bandBesideTheStripTakesItsGround()
{
    QFETCH(int, theme);
    RiseDownServices services;
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    // The resource object is a singleton, and the theme is set before the panel is built so that
    // the panel never sees another one.
    resources->setTheme(static_cast<CUiResource::Theme>(theme));
    CRiseDownWidget panel(nullptr);
    panel.setGraphVisible(false); // as the dashboard has it
    panel.resize(640, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage image = panel.grab().toImage();
    const QColor ground = *resources->getColor(QStringLiteral("clr_order_operation_background"));
    const QRect strip = panel.groupStrip()->geometry();
    // Makes sure there is a band to sample: if the strip grew to the panel's width, the points
    // below would test the buttons instead.
    QVERIFY(strip.right() < 600);
    // With a 492 pixel strip, right() is 491, so the samples lie at x 492, 565 and 639: the first
    // pixel of the band, its middle and the panel's last pixel.
    for (int x : {strip.right() + 1, (strip.right() + 640) / 2, 639}) {
        for (int y : {strip.top(), strip.center().y(), strip.bottom()})
            QVERIFY2(image.pixelColor(x, y).rgb() == ground.rgb(),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
    }
    // The singleton outlives this test, so the dark theme is set for the tests that follow.
    resources->setTheme(CUiResource::ThemeDark);
}

void TestRiseDownPanel::layoutOf300PixelPanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("histogram");
    QTest::addColumn<QPoint>("strip");
    QTest::addColumn<int>("stripWidth");
    // The height splits into 22 above the histogram, 253 for it and 25 for the strip, which
    // therefore starts at 275. The histogram is 2 pixels narrower than the panel.
    QTest::newRow("520 x 300") << QSize(520, 300) << QRect(0, 22, 518, 253) << QPoint(0, 275) << 492;
    // Narrower than the strip: the strip takes the panel's width.
    QTest::newRow("400 x 200") << QSize(400, 200) << QRect(0, 22, 398, 153) << QPoint(0, 175) << 400;
}

void TestRiseDownPanel::layoutOf300PixelPanel()
{
    QFETCH(QSize, size);
    QFETCH(QRect, histogram);
    QFETCH(QPoint, strip);
    QFETCH(int, stripWidth);
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    panel.resize(size);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.histogram()->geometry(), histogram);
    QCOMPARE(panel.groupStrip()->pos(), strip);
    QCOMPARE(panel.groupStrip()->size(), QSize(stripWidth, 25));
}

void TestRiseDownPanel::groupEvents_data()
{
    // Event-5 ids in order; after each, the scale (20 = twenty percent) and
    // whether the labels were built anew.
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<QVector<int>>("scales");
    QTest::addColumn<QVector<bool>>("reset");
    // The panel starts on the ten percent scale, so ChiNext changes the scale and SME changes it
    // back: two rebuilds.
    QTest::newRow("ChiNext then SME") << QVector<int>{4, 3} << QVector<int>{20, 10} << QVector<bool>{true, true};
    QTest::newRow("Shanghai then Shenzhen") << QVector<int>{1, 2} << QVector<int>{10, 10} << QVector<bool>{false, false};
    QTest::newRow("ChiNext twice") << QVector<int>{4, 4} << QVector<int>{20, 20} << QVector<bool>{true, false};
    // Only a change of scale rebuilds the labels: 10 to 20, then 20 to 10, while the step from
    // HS300 to all stays on 10.
    QTest::newRow("ChiNext, HS300, all") << QVector<int>{4, 5, 0} << QVector<int>{20, 10, 10} << QVector<bool>{true, true, false};
    QTest::newRow("current group again") << QVector<int>{0} << QVector<int>{10} << QVector<bool>{false};
}

void TestRiseDownPanel::groupEvents()
{
    QFETCH(QVector<int>, ids);
    QFETCH(QVector<int>, scales);
    QFETCH(QVector<bool>, reset);
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    CDrawRiseDownWidget* histogram = panel.histogram();
    for (int i = 0; i < ids.size(); ++i) {
        // A reset builds a new label list; without one the list stays shared with this copy.
        const QStringList before = histogram->labels();
        QVERIFY(panel.handleEvent(UF::CPushButtonGroup::EVT_BUTTON_CHECKED, ids[i], 0, QString(), nullptr));
        QCOMPARE(histogram->group(), ids[i]);
        QCOMPARE(panel.checkedGroup(), ids[i]);
        QCOMPARE(histogram->labels(), scales[i] == 20 ? twentyPercentLabels() : tenPercentLabels());
        // Comparing the texts could not show this, since a rebuilt list of the same scale equals
        // the old one.
        QCOMPARE(!histogram->labels().isSharedWith(before), reset[i]);
    }
}

void TestRiseDownPanel::yesterdayWithChiNext()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    CDrawRiseDownWidget* histogram = panel.histogram();
    services.source.answer(0, {});
    // 10 to 12 is exactly +20 percent, a ChiNext limit-up, hence the count and the bar of 1 below.
    // Answer 0 is empty, so the stock can only come from this one.
    services.source.answer(1, {{"300001", {FakeMarketDataSource::quote(10, 12)}}});
    QMap<int, int> today{{11, 7}};
    // Emitted by hand in place of a calculation: seven stocks in bar 11, so the rise count and the
    // largest bar are both 7. Yesterday's bars differ, which lets the end of the test tell the two
    // days apart.
    Q_EMIT histogram->sigUpdateData(false, GroupChiNext, today, 7, 0, 0, 0, 0, 0, 7);

    // The group is chosen before the day, to show that a change of day keeps both the group and
    // its scale.
    panel.handleEvent(5, GroupChiNext, 0, QString(), nullptr);
    QVERIFY(panel.handleEvent(94, 1, 0, QString(), nullptr));
    QVERIFY(histogram->isShowingYesterday());
    QCOMPARE(histogram->group(), int(GroupChiNext));
    QCOMPARE(histogram->labels(), twentyPercentLabels());
    QCOMPARE(histogram->counts()[CountLimitUp], 1);
    QCOMPARE(histogram->bars().value(BarLimitUp), 1);

    // No new figures are sent before the comparison below, so today's bars must have survived the
    // display of yesterday.
    QVERIFY(panel.handleEvent(94, 0, 0, QString(), nullptr));
    QVERIFY(!histogram->isShowingYesterday());
    QCOMPARE(histogram->group(), int(GroupChiNext));
    QCOMPARE(histogram->labels(), twentyPercentLabels());
    QCOMPARE(histogram->bars(), today);
}

void TestRiseDownPanel::dayEventOutOfRangeIsHandled()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    // Yesterday is chosen first, because a fall back to today on the value 2 could not be seen
    // from the starting state.
    panel.handleEvent(94, 1, 0, QString(), nullptr);
    QVERIFY(panel.handleEvent(94, 2, 0, QString(), nullptr));
    QVERIFY(panel.histogram()->isShowingYesterday());
    QCOMPARE(panel.histogram()->group(), 0);
}

// The return value tells who took the event: true for 5 and 94 in the tests above, false for these
// ids.
void TestRiseDownPanel::otherEventsGoToBase()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    // Top level: the base finds no framework ancestor and answers false.
    QVERIFY(!panel.handleEvent(3029, 0, 0, QString(), nullptr));
    QVERIFY(!panel.handleEvent(3151, 0, 0, QString(), nullptr));
    QCOMPARE(panel.histogram()->group(), 0);
}

void TestRiseDownPanel::clickingAButtonSelectsItsGroup()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    panel.resize(520, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTest::mouseClick(panel.groupStrip()->button(GroupChiNext), Qt::LeftButton);
    // The click has to reach the histogram through the strip's own event; no pass of the event
    // loop is asked for in between.
    QCOMPARE(panel.histogram()->group(), int(GroupChiNext));
    QCOMPARE(panel.histogram()->labels(), twentyPercentLabels());
    QTest::mouseClick(panel.groupStrip()->button(GroupSme), Qt::LeftButton);
    QCOMPARE(panel.histogram()->group(), int(GroupSme));
    QCOMPARE(panel.histogram()->labels(), tenPercentLabels());
}

void TestRiseDownPanel::renderMarketDay()
{
    RiseDownServices services;
    services.source.setWholeQuote(loadMarketDay(services.types));
    // The panel paints nothing itself: show it over a backdrop as the grid would.
    QWidget backdrop;
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, *CSingletonT<CUiResource>::instance()->getColor(QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg")));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.resize(520, 300);
    // The backdrop is the parent, yet both live on the stack. The panel is declared later and so
    // destroyed first, which takes it off the parent's child list before the parent deletes its
    // children.
    CRiseDownWidget panel(&backdrop);
    panel.setGraphVisible(false);
    panel.resize(520, 300);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    // The engine has to run before there are figures to show; processEvents then delivers what is
    // still queued.
    services.engine.runFor(30);
    QCoreApplication::processEvents();
    // The same rise count as in the whole-market test of the classifier. It proves the day has
    // arrived, so the pictures below are not of an empty panel.
    QCOMPARE(panel.histogram()->counts()[CountRise], 3763);

    const QString names[] = {QStringLiteral("risedown-panel-all.png"), QStringLiteral("risedown-panel-chinext.png")};
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            QTest::mouseClick(panel.groupStrip()->button(GroupChiNext), Qt::LeftButton);
        QCoreApplication::processEvents();
        const QImage image = backdrop.grab().toImage();
        QCOMPARE(image.size(), QSize(520, 300));
        // A pass means that a picture of the right size was written; what it shows is for a person
        // to judge.
        QVERIFY(image.save(TestPaths::outputFile(names[i])));
    }
}

// QTEST_MAIN supplies the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRiseDownPanel)
#include "tst_risedownpanel.moc"
