// SPDX-License-Identifier: MIT
// Layout of a CWidgetList: shares of stretch children, fixed children and
// spaces, margins, both orientations, hidden and removed children.
#include "CWidgetList.h"

#include <QPointer>
#include <QtTest>

using UF::CWidgetList;

// Checks where CWidgetList puts its children, in exact pixels. Each layout row describes the
// children as short strings, build turns these into widgets in the list, and the resulting
// geometries are compared with the expected rectangles. The other tests change a list after the
// first layout by hiding, resizing, deleting or reparenting, and read the geometry straight away,
// so the list must lay out again without waiting for events. The declaration here lets QMargins
// serve as a test data column.
Q_DECLARE_METATYPE(QMargins)

namespace {

// One item of a row: "sN" stretch N (anchor 3), "spN" a fixed space of N,
// "fWxH" a fixed child of W x H (along x across for either orientation),
// with options ":fixed" (setFixedSize), ":fill", ":start", ":end" (anchor)
// and ":hidden" (hidden after it was added).
struct Built
{
    // The list is their parent and owns them; spaces get no entry, so indexes count widgets alone.
    QVector<QWidget*> widgets;  // every child, in order
    // Runs parallel to widgets, one flag for each.
    QVector<bool> hidden;
};

// Adds the items in string order, which is the layout order. An item matching neither "sp" nor "s"
// is read as a fixed child.
Built build(CWidgetList& list, const QStringList& items)
{
    const bool horizontal = list.orientation() == Qt::Horizontal;
    Built built;
    for (const QString& item : items) {
        QStringList parts = item.split(QLatin1Char(':'));
        const QString kind = parts.takeFirst();
        // Must come before the test for "s", which "sp2" would also match and then be added as a
        // stretch child.
        if (kind.startsWith(QLatin1String("sp"))) {
            list.addFixedSpace(kind.mid(2).toInt());
            continue;
        }
        auto* w = new QWidget;
        if (kind.startsWith(QLatin1Char('s'))) {
            list.addStretchWidget(w, kind.mid(1).toInt(), 3, false);
        } else {
            const QStringList dims = kind.mid(1).split(QLatin1Char('x'));
            const int along = dims.value(0).toInt();
            const int across = dims.value(1).toInt();
            // "f20x10" becomes 20 wide and 10 high in a row, but 10 wide and 20 high in a column.
            const QSize size = horizontal ? QSize(along, across) : QSize(across, along);
            // setFixedSize also pins the minimum and maximum size, whereas resize leaves them
            // open.
            if (parts.contains(QLatin1String("fixed")))
                w->setFixedSize(size);
            else
                w->resize(size);
            UF::EWidgetAnchor anchor = UF::AnchorCenter;
            if (parts.contains(QLatin1String("fill")))
                anchor = UF::AnchorFill;
            else if (parts.contains(QLatin1String("start")))
                anchor = UF::AnchorStart;
            else if (parts.contains(QLatin1String("end")))
                anchor = UF::AnchorEnd;
            list.addFixedWidget(w, anchor);
        }
        const bool hide = parts.contains(QLatin1String("hidden"));
        // An explicit hide() makes Qt leave the child hidden when the list itself is shown later.
        if (hide)
            w->hide();
        built.widgets.append(w);
        built.hidden.append(hide);
    }
    return built;
}

} // namespace

class tst_WidgetList : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void followsResizeAndVisibility();
    void removedChildLeavesTheList_data();
    void removedChildLeavesTheList();
    void reparentedChildShowsWithTheList();
};

void tst_WidgetList::layout_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("listSize");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QVector<QRect>>("expected");  // the shown children, in order

    const int H = Qt::Horizontal;
    const int V = Qt::Vertical;
    const QMargins none;
    // Two gaps of 2 leave 900, so 300 each.
    QTest::newRow("three stretch-1 in a 904 row, spacing 2")
        << H << QSize(904, 30) << 2 << none << QStringList{"s1", "s1", "s1"}
        << QVector<QRect>{{0, 0, 300, 30}, {302, 0, 300, 30}, {604, 0, 300, 30}};
    QTest::newRow("three stretch-1 in a 904 column, spacing 2")
        << V << QSize(50, 904) << 2 << none << QStringList{"s1", "s1", "s1"}
        << QVector<QRect>{{0, 0, 50, 300}, {0, 302, 50, 300}, {0, 604, 50, 300}};
    // 905 less 4 is 901, or three times 300 with one pixel over.
    QTest::newRow("remainder pixel to the first child")
        << H << QSize(905, 30) << 2 << none << QStringList{"s1", "s1", "s1"}
        << QVector<QRect>{{0, 0, 301, 30}, {303, 0, 300, 30}, {605, 0, 300, 30}};
    QTest::newRow("two remainder pixels to the first two")
        << H << QSize(11, 5) << 0 << none << QStringList{"s1", "s1", "s1"}
        << QVector<QRect>{{0, 0, 4, 5}, {4, 0, 4, 5}, {8, 0, 3, 5}};
    QTest::newRow("stretch 1 and 2 share one to two")
        << H << QSize(300, 20) << 0 << none << QStringList{"s1", "s2"}
        << QVector<QRect>{{0, 0, 100, 20}, {100, 0, 200, 20}};
    // Dividing by the stretch total first would give 10 / 6 = 1 pixel per unit with 4 left over;
    // the shares must still come out equal.
    QTest::newRow("equal stretch above 1, length not divisible")
        << H << QSize(10, 20) << 0 << none << QStringList{"s3", "s3"}
        << QVector<QRect>{{0, 0, 5, 20}, {5, 0, 5, 20}};
    QTest::newRow("fixed child leaves the rest to the stretch child")
        << H << QSize(400, 30) << 2 << none << QStringList{"f100x30", "s1"}
        << QVector<QRect>{{0, 0, 100, 30}, {102, 0, 298, 30}};
    QTest::newRow("fixed spaces before children, no spacing")
        << H << QSize(200, 25) << 0 << none << QStringList{"sp2", "f80x25", "sp2", "f80x25"}
        << QVector<QRect>{{2, 0, 80, 25}, {84, 0, 80, 25}};
    // The gap is 2 + 2 = 4, which leaves 96 for two children of 48.
    QTest::newRow("fixed space adds to the spacing")
        << V << QSize(40, 100) << 2 << none << QStringList{"s1", "sp2", "s1"}
        << QVector<QRect>{{0, 0, 40, 48}, {0, 52, 40, 48}};
    // Inner width is 204 - 20 = 184; less the spacing of 4, that is 90 each. The second starts at
    // 10 + 90 + 4 = 104.
    QTest::newRow("margins shrink the inner area")
        << H << QSize(204, 40) << 4 << QMargins(10, 5, 10, 5) << QStringList{"s1", "s1"}
        << QVector<QRect>{{10, 5, 90, 30}, {104, 5, 90, 30}};
    // The hidden child's spacing goes too: one gap of 2 leaves 902, or 451 each.
    QTest::newRow("hidden stretch child takes no room")
        << H << QSize(904, 30) << 2 << none << QStringList{"s1", "s1:hidden", "s1"}
        << QVector<QRect>{{0, 0, 451, 30}, {453, 0, 451, 30}};
    // A space belongs to the child after it. The last child starts at 5 + 50 + 5 = 60, with one
    // space before it and not two.
    QTest::newRow("hidden fixed child takes its space along")
        << H << QSize(300, 20) << 0 << none
        << QStringList{"sp5", "f50x20", "sp5", "f50x20:hidden", "sp5", "f50x20"}
        << QVector<QRect>{{5, 0, 50, 20}, {60, 0, 50, 20}};
    // Six buttons of 80 already fill the 480, so each space shrinks to 0.
    QTest::newRow("overflow: spaces give way, fixed buttons stay whole")
        << H << QSize(480, 25) << 0 << none
        << QStringList{"sp2", "f80x25:fixed", "sp2", "f80x25:fixed", "sp2", "f80x25:fixed",
                       "sp2", "f80x25:fixed", "sp2", "f80x25:fixed", "sp2", "f80x25:fixed"}
        << QVector<QRect>{{0, 0, 80, 25}, {80, 0, 80, 25}, {160, 0, 80, 25},
                          {240, 0, 80, 25}, {320, 0, 80, 25}, {400, 0, 80, 25}};
    // The children take 100 of 106, leaving 6 for spaces that want 8, so each 4 becomes 3 and the
    // second child starts at 53. The trailing space counts too.
    QTest::newRow("overflow: spaces shrink in proportion")
        << H << QSize(106, 10) << 0 << none << QStringList{"f50x10", "sp4", "f50x10", "sp4"}
        << QVector<QRect>{{0, 0, 50, 10}, {53, 0, 50, 10}};
    // The spacing gives way as well: the empty child sits at 100, not 102.
    QTest::newRow("no room left: stretch child gets nothing")
        << H << QSize(100, 10) << 2 << none << QStringList{"f100x10", "s1"}
        << QVector<QRect>{{0, 0, 100, 10}, {100, 0, 0, 10}};
    // In a height of 30, a child 10 high goes to y 10 when centred, 0 at the start and 20 at the
    // end, while fill stretches it to 30. The stretch child gets 200 - 80 = 120.
    QTest::newRow("anchors of fixed children across a row")
        << H << QSize(200, 30) << 0 << none
        << QStringList{"f20x10", "f20x10:start", "f20x10:end", "f20x10:fill", "s1"}
        << QVector<QRect>{{0, 10, 20, 10}, {20, 0, 20, 10}, {40, 20, 20, 10}, {60, 0, 20, 30}, {80, 0, 120, 30}};
    QTest::newRow("anchors of fixed children across a column")
        << V << QSize(30, 100) << 0 << none << QStringList{"f20x10", "f20x10:end"}
        << QVector<QRect>{{10, 0, 10, 20}, {20, 20, 10, 20}};
}

void tst_WidgetList::layout()
{
    QFETCH(int, orientation);
    QFETCH(QSize, listSize);
    QFETCH(int, spacing);
    QFETCH(QMargins, margins);
    QFETCH(QStringList, items);
    QFETCH(QVector<QRect>, expected);

    CWidgetList list(static_cast<Qt::Orientation>(orientation), nullptr);
    list.setSpacing(spacing);
    list.setMargin(margins.left(), margins.top(), margins.right(), margins.bottom());
    const Built built = build(list, items);
    list.resize(listSize);
    list.show();

    QVector<QRect> actual;
    for (int i = 0; i < built.widgets.size(); ++i) {
        // Hidden children are checked here too, though they add no rectangle.
        QCOMPARE(built.widgets[i]->parentWidget(), &list);
        if (!built.hidden[i])
            actual.append(built.widgets[i]->geometry());
    }
    QCOMPARE(actual, expected);
}

void tst_WidgetList::followsResizeAndVisibility()
{
    CWidgetList list(Qt::Horizontal, nullptr);
    list.setSpacing(2);
    const Built built = build(list, {"s1", "s1", "s1"});
    list.resize(904, 30);
    list.show();
    QWidget* middle = built.widgets[1];

    middle->hide();
    QCOMPARE(built.widgets[2]->geometry(), QRect(453, 0, 451, 30));
    middle->show();
    QCOMPARE(middle->geometry(), QRect(302, 0, 300, 30));
    QCOMPARE(built.widgets[2]->geometry(), QRect(604, 0, 300, 30));

    list.resize(602, 40);
    // 602 less two gaps leaves 598, and the odd pixel goes to the first child, so the third starts
    // at 200 + 2 + 199 + 2 = 403.
    QCOMPARE(built.widgets[2]->geometry(), QRect(403, 0, 199, 40));  // 200, 199, 199
}

void tst_WidgetList::removedChildLeavesTheList_data()
{
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("deleted") << true;
    QTest::newRow("moved to another parent") << false;
}

void tst_WidgetList::removedChildLeavesTheList()
{
    QFETCH(bool, deleteIt);
    // Declared before the list, so it outlives it; it owns the moved child from then on.
    QWidget elsewhere;
    CWidgetList list(Qt::Horizontal, nullptr);
    list.setSpacing(2);
    const Built built = build(list, {"s1", "s1", "s1"});
    list.resize(904, 30);
    list.show();

    if (deleteIt)
        delete built.widgets[1];
    else
        built.widgets[1]->setParent(&elsewhere);
    QCOMPARE(list.count(), 2);
    // After the deletion widgets[1] dangles, so the checks use index 2 alone.
    QCOMPARE(built.widgets[2]->geometry(), QRect(453, 0, 451, 30));
    list.resize(400, 30);  // lays out again without touching the removed child
    // One gap leaves 398, so 199 each and the second starts at 201.
    QCOMPARE(built.widgets[2]->geometry(), QRect(201, 0, 199, 30));
}

void tst_WidgetList::reparentedChildShowsWithTheList()
{
    // Module panels make their children with the panel as parent and hand
    // them to a list afterwards.
    QWidget panel;
    // Starts as the panel's child; adding it to the strip must change its parent, which is checked
    // at the end.
    auto* button = new QWidget(&panel);
    button->resize(80, 25);
    auto* strip = new CWidgetList(Qt::Horizontal, &panel);
    strip->resize(480, 25);
    strip->addFixedWidget(button);
    panel.show();
    QVERIFY(button->isVisible());

    // Added while the list is already shown.
    auto* late = new QWidget(&panel);
    late->resize(40, 25);
    strip->addFixedWidget(late);
    // Qt hides a widget when its parent changes, so a list already on screen has to show the
    // newcomer itself.
    QVERIFY(late->isVisible());
    // Directly after the 80 pixel button: no spacing was set, so the default has to be 0.
    QCOMPARE(late->geometry(), QRect(80, 0, 40, 25));
    QCOMPARE(button->parentWidget(), strip);
    QCOMPARE(button->geometry(), QRect(0, 0, 80, 25));
}

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_WidgetList)
#include "tst_widgetlist.moc"
