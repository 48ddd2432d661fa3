// SPDX-License-Identifier: MIT
// Push buttons and radio buttons: exclusive groups, the events they send to
// their owner on a user's click, and how each state is painted.
#include "CBaseWidget.h"
#include "CPushButton.h"
#include "CPushButtonGroup.h"
#include "CRadioButton.h"
#include "CRadioButtonGroup.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "TestPaths.h"

#include <QPainter>
#include <QtTest>
#include <QToolTip>

using namespace UF;

namespace {

// Checks push-button and radio-button groups placed in an owner widget that records the events
// sent to it. Shared builders make the strip of six buttons and the choice of two days, so the
// sizes and positions the tests expect derive from the numbers in those builders. Painting is
// checked by grabbing a widget into an image and comparing pixels with the colours of the current
// theme. The theme belongs to a singleton that outlives a single test, so a test that switches it
// has to put it back.
const char* const groupTexts[] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};

// The owning panel: records every framework event it is handed.
class Owner : public CBaseWidget
{
public:
    Owner() : CBaseWidget(QStringLiteral("Owner"), false, nullptr) {}
    bool handleEvent(int event, int a, int, QString, void*) override
    {
        // Keeps the event code and the first number, where the tests expect the button's id; the
        // other arguments are dropped.
        events.append(qMakePair(event, a));
        return true;
    }
    // In order of arrival and with repeats, so that clicking the same button twice can be told
    // from clicking it once.
    QVector<QPair<int, int>> events;
};

// Passes the keys of the four states, not colours, which lets a button follow a theme switch
// without being rebuilt.
CButtonColor groupBackground()
{
    return CButtonColor(QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_normal"),
                        QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_hover"),
                        QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_press"),
                        QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_disable"));
}

// The caption repeats after six: id 3 gives "中小板", and id 8 would give the same text as id 2. The
// button belongs to the parent passed in until a group takes it over.
CPushButton* makeGroupButton(int id, QWidget* parent)
{
    auto* button = new CPushButton(groupBackground(), id, parent);
    button->setTextColorKey("ic_clr_risedown_widget_bottom_group_btn_txt_nomal", "ic_clr_risedown_widget_bottom_group_btn_txt_hover",
                            "ic_clr_risedown_widget_bottom_group_btn_txt_press", "ic_clr_risedown_widget_bottom_group_btn_txt_disable");
    button->setText(QString::fromUtf8(groupTexts[id % 6]));
    // The 80 x 25 pixels on which the strip's widths and the painting tests' sample points are
    // based.
    button->setFixedSize(80, 25);
    return button;
}

// Six group buttons as the rise/fall panel builds them: made with the panel
// as parent, a 2-pixel space before each, the strip fixed at 480 x 25.
CPushButtonGroup* makePushStrip(QWidget* owner)
{
    auto* strip = new CPushButtonGroup(Qt::Horizontal, 0, QStringLiteral("clr_order_operation_background"), owner);
    for (int id = 0; id < 6; ++id) {
        CPushButton* button = makeGroupButton(id, owner);
        strip->addFixedSpace(2);
        strip->addPushButton(button, false);
    }
    // Narrower than the contents want: six times 2 + 80 makes 492. At 480 the spaces have to give
    // way, as stripKeepsAllSixButtonsWhole() checks.
    strip->setFixedSize(480, 25);
    // Gives the strip its initial choice; being made from code, it must not reach the owner as an
    // event.
    strip->setCheckedByID(0);
    return strip;
}

CRadioButtonGroup* makeDayChoice(QWidget* owner)
{
    auto* group = new CRadioButtonGroup(owner, 0, 0, false);
    group->addButton(QStringLiteral("今日"), 0, true, false);
    group->addButton(QStringLiteral("昨日"), 1, false, false);
    // 100 pixels leave two buttons of 49 with 2 between them, the geometry
    // radioButtonShowsTheChoice() expects.
    group->setFixedSize(100, 22);
    return group;
}

// The colour in the theme set at the time of the call. It is a reference, so a test that compares
// two themes has to copy the first colour before switching. The key must be one for which
// getColor() gives a non-null pointer.
const QColor& colour(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}

// Counts exact matches, so the blended edge pixels of smoothed text are left out; this is why the
// tests on text ask for at least 5 pixels and not for a full shape. The area must lie inside the
// image. QRect's bottom() and right() are the last row and column, hence the <= in both loops.
int pixelsOf(const QImage& image, const QColor& c, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y).rgb() == c.rgb();
    return n;
}

// grab() paints the widget with its children at the moment of the call, so a test sees the current
// state without waiting for a paint event.
QImage render(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct ThemeRestorer
{
    // Done in a destructor because a failing QCOMPARE or QVERIFY returns from the test at once and
    // would skip a reset at its end.
    ~ThemeRestorer() { CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark); }
};

} // namespace

class tst_ButtonGroups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void userChoicesReachTheOwner_data();
    void userChoicesReachTheOwner();
    void stripKeepsAllSixButtonsWhole();
    void narrowStripShrinksButtonsAlike_data();
    void narrowStripShrinksButtonsAlike();
    void narrowRadioRowKeepsEveryChoice_data();
    void narrowRadioRowKeepsEveryChoice();
    void pushButtonStatePainting_data();
    void pushButtonStatePainting();
    void radioButtonShowsTheChoice();
    void themeSwitchShowsAtTheNextPaint();
    void renderControls_data();
    void renderControls();
};

void tst_ButtonGroups::initTestCase()
{
    // Runs once before the first test, so that all start from a known theme.
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark);
}

void tst_ButtonGroups::userChoicesReachTheOwner_data()
{
    // Steps: "click:N" a mouse click on button N, "key:N" the space key on
    // button N (push) or an arrow key from the chosen one towards N (radio),
    // "set:N" a check from code.
    QTest::addColumn<bool>("radio");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QVector<int>>("reportedIds");
    QTest::addColumn<int>("checkedAfter");

    // Shows that the setCheckedByID(0) in makePushStrip() is not reported.
    QTest::newRow("push: start checked 0, nothing sent") << false << QStringList{} << QVector<int>{} << 0;
    QTest::newRow("push: clicks send event 5 with the id")
        << false << QStringList{"click:3", "click:5", "click:1"} << QVector<int>{3, 5, 1} << 1;
    QTest::newRow("push: clicking the checked one reports it again")
        << false << QStringList{"click:4", "click:4"} << QVector<int>{4, 4} << 4;
    QTest::newRow("push: setCheckedByID sends nothing")
        << false << QStringList{"set:2", "set:5"} << QVector<int>{} << 5;
    // 42 is outside the ids 0 to 5: the choice made by the step before, 2, has to stay, rather
    // than the strip ending with none checked.
    QTest::newRow("push: unknown id leaves the choice") << false << QStringList{"set:2", "set:42"} << QVector<int>{} << 2;
    QTest::newRow("push: space key is a user click") << false << QStringList{"key:2"} << QVector<int>{2} << 2;

    QTest::newRow("radio: choosing sends event 94 with the id")
        << true << QStringList{"click:1", "click:0"} << QVector<int>{1, 0} << 0;
    QTest::newRow("radio: clicking the chosen one sends nothing")
        << true << QStringList{"click:0", "click:1", "click:1"} << QVector<int>{1} << 1;
    // "set:1" is silent, "click:1" then hits the button already chosen and is silent too, so only
    // the 0 of the last click is reported.
    QTest::newRow("radio: check from code sends nothing, next click does")
        << true << QStringList{"set:1", "click:1", "click:0"} << QVector<int>{0} << 0;
    QTest::newRow("radio: arrow key is a user choice") << true << QStringList{"key:1"} << QVector<int>{1} << 1;
}

void tst_ButtonGroups::userChoicesReachTheOwner()
{
    QFETCH(bool, radio);
    QFETCH(QStringList, steps);
    QFETCH(QVector<int>, reportedIds);
    QFETCH(int, checkedAfter);

    Owner owner;
    owner.resize(500, 80);
    // Exactly one of the two groups is built, and the other pointer stays null, so the code below
    // has to branch on radio before it uses either.
    CPushButtonGroup* strip = radio ? nullptr : makePushStrip(&owner);
    CRadioButtonGroup* day = radio ? makeDayChoice(&owner) : nullptr;
    QWidget* group = radio ? static_cast<QWidget*>(day) : strip;
    group->move(0, 40);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // Gives both kinds of button as their common Qt base, so that the steps can be written once.
    auto button = [&](int id) -> QAbstractButton* {
        return radio ? static_cast<QAbstractButton*>(day->button(id)) : strip->button(id);
    };
    for (const QString& step : steps) {
        const QString what = step.section(QLatin1Char(':'), 0, 0);
        // "click:3" splits into "click" and 3.
        const int id = step.section(QLatin1Char(':'), 1).toInt();
        if (what == QLatin1String("set")) {
            // A radio button is checked directly and not through its group, so the group has to
            // notice the change and still send nothing.
            if (radio)
                day->button(id)->setChecked(true);
            else
                strip->setCheckedByID(id);
        } else if (what == QLatin1String("click")) {
            QTest::mouseClick(button(id), Qt::LeftButton, Qt::NoModifier, button(id)->rect().center());
        } else if (radio) {
            // An arrow key acts from the button that has the focus, so the chosen one gets it
            // first. One press moves one place, which is enough with two choices.
            QAbstractButton* from = button(day->checkedId());
            from->setFocus();
            QTest::keyClick(from, id > day->checkedId() ? Qt::Key_Right : Qt::Key_Left);
        } else {
            button(id)->setFocus();
            QTest::keyClick(button(id), Qt::Key_Space);
        }
    }

    const int expectedEvent = radio ? int(CRadioButtonGroup::EVT_RADIO_CHOSEN) : int(CPushButtonGroup::EVT_BUTTON_CHECKED);
    QVector<int> ids;
    // An event with any other code fails the test, so a stray one cannot slip in among the
    // reported ids.
    for (const auto& e : owner.events) {
        QCOMPARE(e.first, expectedEvent);
        ids.append(e.second);
    }
    QCOMPARE(ids, reportedIds);
    QCOMPARE(radio ? day->checkedId() : strip->checkedId(), checkedAfter);
    // Counted from the buttons themselves and not from checkedId(), which proves that the earlier
    // choice was really cleared.
    int checked = 0;
    for (int id = 0; id < (radio ? 2 : 6); ++id)
        checked += button(id)->isChecked();
    QCOMPARE(checked, 1);
}

void tst_ButtonGroups::narrowStripShrinksButtonsAlike_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttonWidth"); // each button, the remainder pixels aside
    QTest::addColumn<bool>("elided");
    QTest::newRow("own size: 492") << 492 << 80 << false;
    // Without the spaces, six buttons of 80 fill 480 exactly, so the buttons need not shrink yet.
    QTest::newRow("the six buttons without spaces: 480") << 480 << 80 << false;
    // 454 / 6 is 75 with 4 pixels left over; likewise 340 gives 56 and 265 gives 44.
    QTest::newRow("1366 dashboard: 454") << 454 << 75 << false;
    QTest::newRow("1024 dashboard: 340") << 340 << 56 << false;
    // Too narrow at the theme size: the texts are set smaller, still whole.
    QTest::newRow("800 dashboard: 265") << 265 << 44 << false;
    QTest::newRow("tiny: 120") << 120 << 20 << true;
}

// A strip narrower than its buttons keeps all of them, side by side inside
// it, each shrunk alike; the text is elided only where it no longer fits.
void tst_ButtonGroups::narrowStripShrinksButtonsAlike()
{
    QFETCH(int, width);
    QFETCH(int, buttonWidth);
    QFETCH(bool, elided);
    Owner owner;
    CPushButtonGroup* strip = makePushStrip(&owner);
    // The length the contents ask for, 6 * (2 + 80), which does not change with the fixed width of
    // 480.
    QCOMPARE(strip->preferredLength(), 492);
    // Replaces the 480 set by makePushStrip().
    strip->setFixedWidth(width);
    owner.resize(600, 100);
    owner.show();
    int right = 0;
    int anyElided = 0;
    for (int id = 0; id < 6; ++id) {
        CPushButton* button = strip->button(id);
        QVERIFY(button->isVisible());
        const QRect g = button->geometry();
        QVERIFY2(strip->rect().contains(g), qPrintable(QString::number(id)));
        QVERIFY2(g.left() >= right, "buttons do not overlap");
        // The first free column after this button: right() is its last own column, so the next may
        // start one further on.
        right = g.right() + 1;
        // One pixel of tolerance for the remainder: at 454 the 4 spare pixels may make some
        // buttons 76 wide.
        QVERIFY2(std::abs(g.width() - buttonWidth) <= 1, qPrintable(QString("%1: %2").arg(id).arg(g.width())));
        anyElided += button->isTextElided();
        // Where the text fits the button, it is shown whole.
        const int textWidth = QFontMetrics(*CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_push_button_text")))
                                  .horizontalAdvance(button->text());
        // Checked in one direction only: a text too wide at the theme's font may still be whole in
        // a smaller one. At a width of 80 the condition covers texts of up to 77 pixels.
        if (textWidth + 2 <= g.width() - 1)
            QVERIFY2(!button->isTextElided(), qPrintable(button->text()));
        if (button->isTextElided()) {
            // The whole text in a tooltip.
            QHelpEvent help(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
            // Sent directly to the button, so the test does not depend on a resting mouse pointer
            // or a delay.
            QApplication::sendEvent(button, &help);
            // The tooltip text is global to the application, so it is hidden afterwards; otherwise
            // the next button could be judged by this one's tooltip.
            QTRY_COMPARE(QToolTip::text(), button->text());
            QToolTip::hideText();
        }
    }
    // One elided caption is enough, since the texts differ in length and shorter ones may still
    // fit.
    QCOMPARE(anyElided > 0, elided);
}

void tst_ButtonGroups::narrowRadioRowKeepsEveryChoice_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    QTest::newRow("own size: 290") << 290 << false;
    // Below the row's own 290 pixels all four buttons are expected to turn compact together, not
    // just those that run out of room.
    QTest::newRow("1024 dashboard: 240") << 240 << true;
    QTest::newRow("800 dashboard: 165") << 165 << true;
}

// The index selector's four choices stay inside their row at any width.
void tst_ButtonGroups::narrowRadioRowKeepsEveryChoice()
{
    QFETCH(int, width);
    QFETCH(bool, compact);
    Owner owner;
    auto* group = new CRadioButtonGroup(&owner, 0, 0, false);
    const QStringList texts{QStringLiteral("沪深全A"), QStringLiteral("上证指数"), QStringLiteral("深圳成指"), QStringLiteral("创业板指")};
    // The first choice starts checked, so the click on id 2 at the end is a real change.
    for (int id = 0; id < texts.size(); ++id)
        group->addButton(texts[id], id, id == 0, false);
    group->setFixedSize(width, 22);
    owner.resize(600, 100);
    owner.show();
    int right = 0;
    for (int id = 0; id < texts.size(); ++id) {
        CRadioButton* button = group->button(id);
        const QRect g = button->geometry();
        QVERIFY2(group->rect().contains(g), qPrintable(texts[id]));
        QVERIFY(g.left() >= right);
        // The same running edge as in the strip test: the next button may not start before this
        // column.
        right = g.right() + 1;
        QCOMPARE(button->isCompact(), compact);
    }
    // Choosing still works on a shrunk row.
    QTest::mouseClick(group->button(2), Qt::LeftButton, Qt::NoModifier, group->button(2)->rect().center());
    QCOMPARE(group->checkedId(), 2);
}

void tst_ButtonGroups::stripKeepsAllSixButtonsWhole()
{
    // 480 pixels hold the six 80-pixel buttons but not their 2-pixel spaces.
    Owner owner;
    CPushButtonGroup* strip = makePushStrip(&owner);
    owner.resize(600, 100);
    owner.show();
    for (int id = 0; id < 6; ++id) {
        // makePushStrip() creates the buttons with the owner as parent, so adding them has to move
        // them into the strip.
        QCOMPARE(strip->button(id)->parentWidget(), strip);
        QVERIFY(strip->button(id)->isVisible());
        // Left edges at 0, 80, 160 and so on up to 400, the last button ending at 480: the spaces
        // are given up, not the widths.
        QCOMPARE(strip->button(id)->geometry(), QRect(80 * id, 0, 80, 25));
    }
}

void tst_ButtonGroups::pushButtonStatePainting_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("backgroundKey");
    QTest::addColumn<QString>("textKey");
    QTest::addColumn<bool>("checkedBar");
    const QString p = QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_");
    QTest::newRow("normal") << "normal" << p + "normal" << p + "txt_nomal" << false;
    QTest::newRow("hover") << "hover" << p + "hover" << p + "txt_hover" << false;
    QTest::newRow("press") << "press" << p + "press" << p + "txt_press" << false;
    QTest::newRow("disable") << "disable" << p + "disable" << p + "txt_disable" << false;
    // The colours are those of a pressed button; the bar along the bottom is what tells the two
    // states apart.
    QTest::newRow("checked") << "checked" << p + "press" << p + "txt_press" << true;
    // Hovering must not bring back the hover colours while the button is checked.
    QTest::newRow("checked and hovered stays checked") << "checked+hover" << p + "press" << p + "txt_press" << true;
}

void tst_ButtonGroups::pushButtonStatePainting()
{
    QFETCH(QString, state);
    QFETCH(QString, backgroundKey);
    QFETCH(QString, textKey);
    QFETCH(bool, checkedBar);

    Owner owner;
    // Made without a group, so each state can be put on the button directly.
    CPushButton* button = makeGroupButton(0, &owner);
    owner.show();
    if (state.contains(QLatin1String("hover"))) {
        // Sent by hand, so the hover look does not depend on where the real mouse pointer is.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
    }
    // The button is held down while the image is taken and released only at the end of the test.
    if (state == QLatin1String("press"))
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    if (state == QLatin1String("disable"))
        button->setEnabled(false);
    // Matches both "checked" and "checked+hover"; in the latter the enter event has already been
    // sent.
    if (state.startsWith(QLatin1String("checked")))
        button->setChecked(true);

    const QImage image = render(button);
    QCOMPARE(image.size(), QSize(80, 25));
    // Both samples, one near the top left corner and one by the right edge, lie outside the area
    // searched for the label below, so they show plain background.
    QCOMPARE(image.pixelColor(1, 1).rgb(), colour(backgroundKey).rgb());
    QCOMPARE(image.pixelColor(78, 12).rgb(), colour(backgroundKey).rgb());
    // The label is drawn in the state's text colour.
    QVERIFY2(pixelsOf(image, colour(textKey), QRect(10, 4, 60, 16)) >= 5, qPrintable(textKey));
    const QColor barColour = colour(QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_txt_press"));
    // The bar fills the bottom two rows, 23 and 24: 80 * 2 = 160 pixels. A partly filled bar does
    // not count, and the rows without a bar must not reach that number.
    QCOMPARE(pixelsOf(image, barColour, QRect(0, 23, 80, 2)) == 160, checkedBar);
    if (state == QLatin1String("press"))
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
}

void tst_ButtonGroups::radioButtonShowsTheChoice()
{
    Owner owner;
    CRadioButtonGroup* day = makeDayChoice(&owner);
    owner.show();
    const QImage image = render(day);
    QCOMPARE(image.size(), QSize(100, 22));
    const QRect first = day->button(0)->geometry();
    const QRect second = day->button(1)->geometry();
    // 49 + 2 + 49 fills the 100 pixels given by makeDayChoice().
    QCOMPARE(first, QRect(0, 0, 49, 22));
    QCOMPARE(second, QRect(51, 0, 49, 22));
    const QColor dot = colour(QStringLiteral("clr_radio_button_dot"));
    const QColor chosenText = colour(QStringLiteral("clr_radio_button_text_checked"));
    const QColor plainText = colour(QStringLiteral("clr_radio_button_text"));
    // Dot and accent text on the chosen button only.
    QVERIFY(pixelsOf(image, dot, QRect(first.left(), 6, 16, 10)) > 0);
    // The dot is looked for in the 16 pixels at the left end of a button, rows 6 to 15. Here even
    // one matching pixel would be wrong.
    QCOMPARE(pixelsOf(image, dot, QRect(second.left(), 6, 16, 10)), 0);
    // Moving the left edge in by 18 leaves out the dot's area, so the matches come from the text.
    QVERIFY(pixelsOf(image, chosenText, first.adjusted(18, 0, 0, 0)) >= 5);
    QVERIFY(pixelsOf(image, plainText, second.adjusted(18, 0, 0, 0)) >= 5);
}

void tst_ButtonGroups::themeSwitchShowsAtTheNextPaint()
{
    // Declared first and so destroyed last: the dark theme comes back after the widgets have gone,
    // even when a check fails halfway.
    ThemeRestorer restore;
    Owner owner;
    CPushButtonGroup* strip = makePushStrip(&owner);
    owner.show();
    const QString normal = QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_normal");
    // A copy, not a reference, as it has to keep the dark value after the switch.
    const QColor darkNormal = colour(normal);
    // Column 85 lies in button 1, which covers 80 to 159. Button 0 is checked and would show the
    // pressed colour.
    QCOMPARE(render(strip).pixelColor(80 + 5, 5).rgb(), darkNormal.rgb());
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeLight);
    const QColor lightNormal = colour(normal);
    // If both themes had the same colour here, the last comparison would pass without a repaint in
    // the new theme.
    QVERIFY(lightNormal != darkNormal);
    // Nothing is rebuilt after the switch: painting the same strip again has to be enough.
    QCOMPARE(render(strip).pixelColor(80 + 5, 5).rgb(), lightNormal.rgb());
}

void tst_ButtonGroups::renderControls_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("file");
    // A row has its own file name, so the second image does not overwrite the first.
    QTest::newRow("dark") << int(CUiResource::ThemeDark) << "framework_controls_dark.png";
    QTest::newRow("light") << int(CUiResource::ThemeLight) << "framework_controls_light.png";
}

// A panel-like window with the day choice in its title strip and the group
// strip along the bottom, for a person to look at.
void tst_ButtonGroups::renderControls()
{
    QFETCH(int, theme);
    QFETCH(QString, file);
    ThemeRestorer restore;
    CSingletonT<CUiResource>::instance()->setTheme(static_cast<CUiResource::Theme>(theme));

    // Adds a painted background to the recording owner, so that the controls are seen against the
    // colours of a panel.
    class Panel : public Owner
    {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), colour(QStringLiteral("ic_clr_risedown_widget_bg")));
            // The title strip is 22 pixels high, the same as the day choice that is laid over its
            // right end.
            painter.fillRect(QRect(0, 0, width(), 22), colour(QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg")));
            painter.setFont(*CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
            painter.setPen(colour(QStringLiteral("ic_clr_wide_data_item_widet_title_text")));
            painter.drawText(QRect(8, 0, 200, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("涨跌分布"));
        }
    };
    Panel panel;
    panel.resize(520, 140);
    CRadioButtonGroup* day = makeDayChoice(&panel);
    // 520 - 100 = 420 places the choice flush with the right edge.
    day->move(520 - 100, 0);
    CPushButtonGroup* strip = makePushStrip(&panel);
    // 140 - 25 = 115 places the strip flush with the bottom edge.
    strip->move(0, 140 - 25);
    strip->setCheckedByID(4);
    // One more button in a separate row shows the hovered and disabled looks.
    CPushButton* hovered = makeGroupButton(2, &panel);
    hovered->move(8, 60);
    // The event alone produces the hovered look, which has to last until the image is taken.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(hovered, &enter);
    CPushButton* disabled = makeGroupButton(3, &panel);
    disabled->move(96, 60);
    disabled->setEnabled(false);
    panel.show();

    const QImage image = render(&panel);
    QCOMPARE(image.size(), QSize(520, 140));
    // save() answers false when the file cannot be written, and that fails the test. The picture's
    // contents are not compared with anything.
    QVERIFY(image.save(TestPaths::outputFile(file)));
}

QTEST_MAIN(tst_ButtonGroups)
#include "tst_buttongroups.moc"
