// SPDX-License-Identifier: MIT
// Theme colours and fonts by key: the two built-in themes, switching, the
// change handlers and unknown keys.
#include "CSingletonT.h"
#include "CUiResource.h"
#include "CUiResourceChangeHandler.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

// Exercises the CUiResource singleton: key lookups in both themes, the colours' mutual contrast,
// change notification and lookups from a second thread. The singleton outlives each test, so a
// theme set in one would carry into the next; tests that switch hold a ThemeRestorer, which puts
// the dark theme back. Colour tests go from key to QColor to luminance to contrast ratio.
// Notification tests create CountingHandler objects, call setTheme and read what the handlers
// recorded.
CUiResource* resource()
{
    return CSingletonT<CUiResource>::instance();
}

// Every key the module paints with.
const char* const colourKeys[] = {
    "clr_order_operation_background",
    "ic_clr_account_report_timeline_bg",
    "ic_clr_index_default_fall",
    "ic_clr_index_default_rise",
    "ic_clr_realtime_axis_default_text",
    "ic_clr_realtime_axis_line",
    "ic_clr_realtime_axis_line_border",
    "ic_clr_realtime_axis_text",
    "ic_clr_realtime_cross_line",
    "ic_clr_realtime_cross_line_bg",
    "ic_clr_realtime_cross_line_text",
    "ic_clr_realtime_graph_bg",
    "ic_clr_risedown_widget_bg",
    "ic_clr_risedown_widget_bottom_group_btn_disable",
    "ic_clr_risedown_widget_bottom_group_btn_hover",
    "ic_clr_risedown_widget_bottom_group_btn_normal",
    "ic_clr_risedown_widget_bottom_group_btn_press",
    "ic_clr_risedown_widget_bottom_group_btn_txt_disable",
    "ic_clr_risedown_widget_bottom_group_btn_txt_hover",
    "ic_clr_risedown_widget_bottom_group_btn_txt_nomal",
    "ic_clr_risedown_widget_bottom_group_btn_txt_press",
    "ic_clr_risedown_widget_down",
    "ic_clr_risedown_widget_gray_text",
    "ic_clr_risedown_widget_rise",
    "ic_clr_timeline_text",
    "ic_clr_timeline_time_scale",
    "ic_clr_wide_data_item_widet_graph_bg",
    "ic_clr_wide_data_item_widet_graph_index_1",
    "ic_clr_wide_data_item_widet_graph_index_2",
    "ic_clr_wide_data_item_widet_graph_index_3",
    "ic_clr_wide_data_item_widet_graph_index_4",
    "ic_clr_wide_data_item_widet_title_cancel",
    "ic_clr_wide_data_item_widet_title_fall",
    "ic_clr_wide_data_item_widet_title_graph_bg",
    "ic_clr_wide_data_item_widet_title_rise",
    "ic_clr_wide_data_item_widet_title_text",
    "ic_img_arrow_up",
};
// Kept apart from the colours because these go through getFont and are checked for family and
// pixel size.
const char* const fontKeys[] = {
    "fnt_graph_axis_text",
    "fnt_quote_list_name",
    "fnt_timeline_text_default",
    "fnt_wide_data_item_widet_title_text",
    "fnt_wide_data_item_widet_title_text1",
    "fnt_wide_data_item_widet_title_text2",
};

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before weighting, so pure red gives 0.2126 and pure green 0.7152.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The lighter colour goes on top, so argument order does not matter. Equal colours give 1, black
// with white gives 1.05 / 0.05 = 21, and the added 0.05 keeps the divisor above zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns a copy from the theme current at the call, so a test must set the theme first.
QColor colour(const char* key)
{
    return *resource()->getColor(QString::fromLatin1(key));
}

// Being constructed is all a test does to subscribe one, and destroying it ends the subscription.
// The fields are plain, not atomic: tests read them on the main thread, where the calls are
// expected too.
class CountingHandler : public CUiResourceChangeHandler
{
public:
    // Records the call before deleting the victim, and clears the pointer afterwards so that a
    // second notification cannot delete it twice.
    void themeChanged() override
    {
        ++calls;
        thread = QThread::currentThread();
        if (victim) {
            delete victim;
            victim = nullptr;
        }
    }
    ~CountingHandler() override
    {
        // Tells the test which handler has gone without reading the freed object.
        if (alive)
            *alive = false;
    }
    int calls = 0;
    // Thread of the latest call, null until the first one.
    QThread* thread = nullptr;
    // Belongs to the test and must outlive the handler; null when nobody asks.
    bool* alive = nullptr;
    CountingHandler* victim = nullptr;  // deleted by this handler's reaction
};

// Works from its destructor because a failing QVERIFY or QCOMPARE returns from the test at once.
// Declared first in a test, it is destroyed last, so handlers on the stack are gone before the
// theme goes back.
struct ThemeRestorer
{
    ~ThemeRestorer() { resource()->setTheme(CUiResource::ThemeDark); }
};

} // namespace

class tst_UiResource : public QObject
{
    Q_OBJECT
private slots:
    void everyModuleKeyIsInBothThemes_data();
    void everyModuleKeyIsInBothThemes();
    void themesAreCoherent_data();
    void themesAreCoherent();
    void switchNotifiesLiveHandlersAndAnswersFromTheNewTable();
    void handlerDestroyedDuringNotificationIsSkipped();
    void switchFromAWorkerNotifiesOnTheGuiThread();
    void unknownKeyGivesFallbackAndOneWarning();
    void lookupsDuringSwitchesFromAWorker();
};

void tst_UiResource::everyModuleKeyIsInBothThemes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isFont");
    for (const char* key : colourKeys)
        QTest::newRow(key) << QString::fromLatin1(key) << false;
    for (const char* key : fontKeys)
        QTest::newRow(key) << QString::fromLatin1(key) << true;
}

// Checks each key for membership as well as lookup, because an unknown key also gives a valid
// colour, the fallback, and a lookup alone would pass.
void tst_UiResource::everyModuleKeyIsInBothThemes()
{
    QFETCH(QString, key);
    QFETCH(bool, isFont);
    ThemeRestorer restore;
    LogCapture warnings("UiResource");
    for (CUiResource::Theme theme : {CUiResource::ThemeDark, CUiResource::ThemeLight}) {
        resource()->setTheme(theme);
        if (isFont) {
            QVERIFY(resource()->fontKeys().contains(key));
            const QFont* font = resource()->getFont(key);
            QVERIFY(font);
            QCOMPARE(font->family(), QStringLiteral("Noto Sans CJK SC"));
            // pixelSize() is -1 for a font sized in points, so this also demands a size set in
            // pixels.
            QVERIFY(font->pixelSize() >= 10);
        } else {
            QVERIFY(resource()->colorKeys().contains(key));
            QVERIFY(resource()->getColor(key)->isValid());
        }
    }
    // Covers both passes of the loop: a lookup that fell back in either theme would have logged a
    // line.
    QCOMPARE(warnings.lines().size(), 0);
}

void tst_UiResource::themesAreCoherent_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("dark") << int(CUiResource::ThemeDark);
    QTest::newRow("light") << int(CUiResource::ThemeLight);
}

// Judges the colours by their relations, not by exact values, so a palette can be retuned as long
// as these limits hold.
void tst_UiResource::themesAreCoherent()
{
    QFETCH(int, theme);
    ThemeRestorer restore;
    resource()->setTheme(static_cast<CUiResource::Theme>(theme));
    const bool dark = theme == CUiResource::ThemeDark;

    // Grounds: dark on the terminal theme, light on the other.
    for (const char* key : {"ic_clr_realtime_graph_bg", "ic_clr_wide_data_item_widet_graph_bg", "ic_clr_risedown_widget_bg",
                            "ic_clr_wide_data_item_widet_title_graph_bg", "ic_clr_account_report_timeline_bg",
                            "clr_order_operation_background"}) {
        // For a neutral grey the limits mean at most 48 per channel on the dark theme and at least
        // 232 on the light one.
        const double l = luminance(colour(key));
        QVERIFY2(dark ? l < 0.03 : l > 0.8, key);
    }
    // Rise red, fall green, as the markets read them.
    for (const char* key : {"ic_clr_index_default_rise", "ic_clr_wide_data_item_widet_title_rise", "ic_clr_risedown_widget_rise",
                            "ic_img_arrow_up"}) {
        const QColor c = colour(key);
        // Red must be more than twice each other channel: (220, 100, 100) passes, the orange (220,
        // 120, 60) does not, as 220 is below 240.
        QVERIFY2(c.red() > 2 * c.green() && c.red() > 2 * c.blue(), key);
    }
    for (const char* key : {"ic_clr_index_default_fall", "ic_clr_wide_data_item_widet_title_fall", "ic_clr_risedown_widget_down"}) {
        const QColor c = colour(key);
        // Looser on blue than the red test: a bluish green such as (0, 180, 120) passes.
        QVERIFY2(c.green() > 2 * c.red() && c.green() > c.blue(), key);
    }
    // Text readable on the ground it is drawn on.
    const struct
    {
        const char* text;
        const char* ground;
        // Lowest accepted contrast ratio. WCAG asks 4.5 for normal text and 3.0 for large text at
        // level AA, and 7.0 for normal text at level AAA.
        double least;
    } pairs[] = {
        {"ic_clr_realtime_axis_text", "ic_clr_realtime_graph_bg", 4.5},
        {"ic_clr_realtime_axis_default_text", "ic_clr_realtime_graph_bg", 4.5},
        {"ic_clr_realtime_cross_line_text", "ic_clr_realtime_cross_line_bg", 4.5},
        {"ic_clr_wide_data_item_widet_title_text", "ic_clr_wide_data_item_widet_title_graph_bg", 7.0},
        {"ic_clr_timeline_text", "ic_clr_account_report_timeline_bg", 4.5},
        {"ic_clr_risedown_widget_gray_text", "ic_clr_risedown_widget_bg", 4.5},
        {"ic_clr_risedown_widget_rise", "ic_clr_risedown_widget_bg", 3.0},
        {"ic_clr_risedown_widget_down", "ic_clr_risedown_widget_bg", 3.0},
        {"ic_clr_index_default_rise", "ic_clr_realtime_graph_bg", 3.0},
        {"ic_clr_index_default_fall", "ic_clr_realtime_graph_bg", 3.0},
        {"ic_clr_risedown_widget_bottom_group_btn_txt_nomal", "ic_clr_risedown_widget_bottom_group_btn_normal", 4.5},
        {"ic_clr_risedown_widget_bottom_group_btn_txt_hover", "ic_clr_risedown_widget_bottom_group_btn_hover", 4.5},
        {"ic_clr_risedown_widget_bottom_group_btn_txt_press", "ic_clr_risedown_widget_bottom_group_btn_press", 3.0},
        {"ic_clr_wide_data_item_widet_graph_index_1", "ic_clr_wide_data_item_widet_graph_bg", 3.0},
        {"ic_clr_wide_data_item_widet_graph_index_2", "ic_clr_wide_data_item_widet_graph_bg", 3.0},
        {"ic_clr_wide_data_item_widet_graph_index_3", "ic_clr_wide_data_item_widet_graph_bg", 3.0},
        {"ic_clr_wide_data_item_widet_graph_index_4", "ic_clr_wide_data_item_widet_graph_bg", 3.0},
    };
    for (const auto& p : pairs) {
        const double ratio = contrast(colour(p.text), colour(p.ground));
        // One loop covers the whole table, so the message has to name the pair and its measured
        // ratio.
        QVERIFY2(ratio >= p.least, qPrintable(QStringLiteral("%1 on %2: %3").arg(p.text, p.ground).arg(ratio)));
    }
    // A disabled label reads weaker than a normal one, on the same ground.
    QVERIFY(contrast(colour("ic_clr_risedown_widget_bottom_group_btn_txt_disable"), colour("ic_clr_risedown_widget_bottom_group_btn_disable"))
            < contrast(colour("ic_clr_risedown_widget_bottom_group_btn_txt_nomal"), colour("ic_clr_risedown_widget_bottom_group_btn_normal")));
}

void tst_UiResource::switchNotifiesLiveHandlersAndAnswersFromTheNewTable()
{
    ThemeRestorer restore;
    resource()->setTheme(CUiResource::ThemeDark);
    const QString key = QStringLiteral("ic_clr_risedown_widget_bg");
    // The pointer is kept across both switches on purpose: it must stay readable under the light
    // theme and come back as the answer under the dark one.
    const QColor* before = resource()->getColor(key);
    // A copy, so that the later check on the old pointer has something independent to compare
    // with.
    const QColor darkValue = *before;

    CountingHandler first;
    CountingHandler second;
    auto gone = std::make_unique<CountingHandler>();
    gone.reset();  // unregistered: must not be called

    resource()->setTheme(CUiResource::ThemeLight);
    QCOMPARE(resource()->theme(), CUiResource::ThemeLight);
    // Read straight after setTheme with no event loop in between: a switch made on the main thread
    // has to call its handlers before it returns.
    QCOMPARE(first.calls, 1);
    QCOMPARE(second.calls, 1);
    const QColor* after = resource()->getColor(key);
    QVERIFY(*after != darkValue);
    // Being different is not enough; the light theme's ground must also be the brighter one.
    QVERIFY(luminance(*after) > luminance(darkValue));
    QCOMPARE(*before, darkValue);  // a pointer taken before still reads the old table

    resource()->setTheme(CUiResource::ThemeLight);  // no change, no calls
    QCOMPARE(first.calls, 1);
    resource()->setTheme(CUiResource::ThemeDark);
    QCOMPARE(first.calls, 2);
    QCOMPARE(resource()->getColor(key), before);  // the same table answers again
}

void tst_UiResource::handlerDestroyedDuringNotificationIsSkipped()
{
    ThemeRestorer restore;
    resource()->setTheme(CUiResource::ThemeDark);
    // Each deletes the other, whichever is called first: the other one must
    // then be skipped, not called after it was freed.
    bool aliveA = true;
    bool aliveB = true;
    // On the heap because either may be deleted by the other. If a is called first, it counts 1,
    // deletes b, and b's destructor sets aliveB to false; b's own call must then not happen.
    auto* a = new CountingHandler;
    auto* b = new CountingHandler;
    a->alive = &aliveA;
    b->alive = &aliveB;
    a->victim = b;
    b->victim = a;
    resource()->setTheme(CUiResource::ThemeLight);
    // A sum of 2 would mean that no handler ran its deletion, 0 that both were deleted.
    QCOMPARE(int(aliveA) + int(aliveB), 1);
    CountingHandler* survivor = aliveA ? a : b;
    QCOMPARE(survivor->calls, 1);
    // The survivor's victim is null by now, and its destructor does not touch victim in any case.
    delete survivor;
}

void tst_UiResource::switchFromAWorkerNotifiesOnTheGuiThread()
{
    ThemeRestorer restore;
    resource()->setTheme(CUiResource::ThemeDark);
    CountingHandler handler;
    std::thread worker([] { resource()->setTheme(CUiResource::ThemeLight); });
    // Joining first means the switch is complete before the theme is read, and keeps the main
    // thread from running events meanwhile.
    worker.join();
    QCOMPARE(resource()->theme(), CUiResource::ThemeLight);  // lookups switch at once
    // The call has to wait for the main thread's event loop, which QTRY_COMPARE runs while it
    // polls; a plain compare could still see 0.
    QTRY_COMPARE(handler.calls, 1);
    QCOMPARE(handler.thread, QCoreApplication::instance()->thread());
}

void tst_UiResource::unknownKeyGivesFallbackAndOneWarning()
{
    LogCapture warnings("UiResource");
    // These names appear in no other test here. The warning comes once per key, so an earlier
    // lookup could have used it up and upset the counts.
    const QColor* c1 = resource()->getColor(QStringLiteral("clr_no_such_key"));
    const QColor* c2 = resource()->getColor(QStringLiteral("clr_no_such_key"));
    const QFont* f1 = resource()->getFont(QStringLiteral("fnt_no_such_key"));
    const QFont* f2 = resource()->getFont(QStringLiteral("fnt_no_such_key"));
    QVERIFY(c1 && c1->isValid());
    // Compares pointers: repeated misses get the same fallback object, not a new one each time.
    QCOMPARE(c2, c1);
    QVERIFY(f1);
    QCOMPARE(f2, f1);
    // Four lookups of two keys give two lines, the colour's first because it was asked for first.
    QCOMPARE(warnings.lines().size(), 2);  // one per key, not per lookup
    QVERIFY(warnings.messages().at(0).contains(QLatin1String("clr_no_such_key")));
    QVERIFY(warnings.messages().at(1).contains(QLatin1String("fnt_no_such_key")));

    // A third missing key still warns, so the limit is per key and not one for the whole run.
    resource()->getColor(QStringLiteral("clr_another_missing_key"));
    QCOMPARE(warnings.lines().size(), 3);
}

void tst_UiResource::lookupsDuringSwitchesFromAWorker()
{
    // A painting worker keeps looking keys up while the GUI thread switches.
    ThemeRestorer restore;
    resource()->setTheme(CUiResource::ThemeDark);
    const QString key = QStringLiteral("ic_clr_index_default_rise");
    // Both legal values are collected before the worker starts, as it may see either theme at any
    // moment.
    const QColor darkValue = *resource()->getColor(key);
    resource()->setTheme(CUiResource::ThemeLight);
    const QColor lightValue = *resource()->getColor(key);
    // The loop below begins with a switch to light. Starting from light would make that first call
    // no change and leave 199 notifications, not 200.
    resource()->setTheme(CUiResource::ThemeDark);

    CountingHandler handler;
    std::atomic<bool> stop{false};
    // The worker counts bad results instead of using QVERIFY, which would merely return from the
    // lambda.
    std::atomic<int> strange{0};
    std::atomic<int> lookups{0};
    std::thread painter([&] {
        while (!stop.load()) {
            const QColor* c = resource()->getColor(key);
            const QFont* f = resource()->getFont(QStringLiteral("fnt_graph_axis_text"));
            // Copied once, so both comparisons judge the same value.
            const QColor copy = *c;
            if ((copy != darkValue && copy != lightValue) || f->pixelSize() <= 0)
                ++strange;
            ++lookups;
        }
    });
    constexpr int switches = 200;
    // Even steps go to light and odd ones to dark, so each call is a real change and the last, at
    // 199, ends on dark.
    for (int i = 0; i < switches; ++i)
        resource()->setTheme(i % 2 ? CUiResource::ThemeDark : CUiResource::ThemeLight);
    // The switches may be over before the worker has done much; this makes sure it really looped.
    QTRY_VERIFY(lookups.load() > 100);
    stop = true;
    // The lambda refers to locals of this test, so the thread must end before they do, and the
    // count is final only now.
    painter.join();
    QCOMPARE(strange.load(), 0);
    QCOMPARE(handler.calls, switches);
}

// A QCoreApplication is enough, as nothing is painted; its thread stands for the GUI thread in
// these tests.
QTEST_GUILESS_MAIN(tst_UiResource)
#include "tst_uiresource.moc"
