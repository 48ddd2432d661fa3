// SPDX-License-Identifier: MIT
#include "CWidgetList.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace UF {

// Places child widgets in one row or column over a themed background. The items, widgets or plain
// spaces, are kept in the order they were added, and a change to them, to the margins, spacing or
// size, or to a child's visibility ends in relayoutChildren(), which works out all positions
// afresh. Fixed items get their own length and stretch items share what is left; when room runs
// out, the stretch items are down to nothing before the gaps shrink. Event handlers keep the items
// in step with children that are hidden, moved away or deleted from outside.
CJiuGongBackgroundPainter::~CJiuGongBackgroundPainter() = default;

void CJiuGongBackgroundPainter::drawBackground(QPainter* painter, const QRect& rect)
{
    if (m_backgroundKey.isEmpty())
        return;
    // The colour is looked up at each call, so a theme switch shows with the next paint.
    painter->fillRect(rect, *CSingletonT<CUiResource>::instance()->getColor(m_backgroundKey));
}

void CJiuGongBackgroundPainter::setState(int state)
{
    m_state = state;
}

CWidgetList::CWidgetList(Qt::Orientation orientation, QWidget* parent)
    : CBaseWidget(QStringLiteral("CWidgetList"), false, parent)
    , m_orientation(orientation)
{
    // The gaps between children and any area a child leaves unpainted show
    // the theme, not the window's own palette.
    setBackgroundKey(QStringLiteral("clr_widget_list_background"));
}

CWidgetList::~CWidgetList() = default;

void CWidgetList::setSpacing(int spacing)
{
    m_spacing = std::max(0, spacing);
    relayoutChildren();
}

void CWidgetList::setMargin(int left, int top, int right, int bottom)
{
    m_left = std::max(0, left);
    m_top = std::max(0, top);
    m_right = std::max(0, right);
    m_bottom = std::max(0, bottom);
    relayoutChildren();
}

// Returns the index of the new item, or -1 for null, the list itself or a widget it already holds.
// Spaces count in the index too, and removing an earlier child shifts it.
int CWidgetList::appendWidget(QWidget* widget, int stretch, EWidgetAnchor anchor)
{
    if (!widget || widget == this)
        return -1;
    for (const Item& item : m_items) {
        if (item.widget == widget)
            return -1;
    }
    // Reparenting hides a widget that was shown; it shows again with the list.
    const bool explicitlyHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // If the widget comes from another CWidgetList, setParent() sends that list a ChildRemoved
    // event, which drops its item there.
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->installEventFilter(this);
    Item item;
    item.widget = widget;
    item.stretch = stretch;
    item.anchor = anchor;
    // A size the widget was explicitly given is kept as its natural one; otherwise the hint
    // counts, but no less than the minimum. This has to be read before the layout below, after
    // which size() would be the laid-out size.
    item.natural = widget->testAttribute(Qt::WA_Resized) ? widget->size() : widget->sizeHint().expandedTo(widget->minimumSize());
    m_items.append(item);
    relayoutChildren();
    if (isVisible() && !explicitlyHidden)
        widget->show();
    return m_items.size() - 1;
}

int CWidgetList::addStretchWidget(QWidget* widget, int stretch, EWidgetAnchor anchor, bool)
{
    // Stretch 0 is what marks a fixed item, so a stretch widget gets at least 1.
    return appendWidget(widget, std::max(1, stretch), anchor);
}

int CWidgetList::addFixedWidget(QWidget* widget, EWidgetAnchor anchor)
{
    return appendWidget(widget, 0, anchor);
}

void CWidgetList::addFixedSpace(int pixels)
{
    Item item;
    item.space = std::max(0, pixels);
    m_items.append(item);
    relayoutChildren();
}

// Expects an item with a widget; callers sort out the spaces first.
bool CWidgetList::takesRoom(const Item& item) const
{
    // Hidden explicitly, not merely because the list itself is not shown yet.
    return !(item.widget->isHidden() && item.widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

QSize CWidgetList::fixedSize(const Item& item) const
{
    // A size fixed later wins over the one the child had when it was added.
    const QWidget* w = item.widget;
    QSize size = item.natural;
    // Equal minimum and maximum is what setFixedWidth() and setFixedHeight() leave behind. Each
    // direction is judged alone: a child added at 80 x 20 and later fixed to height 30 counts as
    // 80 x 30.
    if (w->minimumWidth() == w->maximumWidth())
        size.setWidth(w->minimumWidth());
    if (w->minimumHeight() == w->maximumHeight())
        size.setHeight(w->minimumHeight());
    return size;
}

// Adds up the items by the same rules as relayoutChildren(), so the two must change together. In a
// row, two fixed children 50 wide with a space of 10 between them, spacing 4 and side margins of 2
// need 50 + 10 + 4 + 50 + 4 = 118.
QSize CWidgetList::minimumSizeHint() const
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    int along = 0;
    int across = 0;
    int pendingSpace = 0;
    bool first = true;
    for (const Item& item : m_items) {
        if (!item.widget) {
            pendingSpace += item.space;
            continue;
        }
        if (!takesRoom(item)) {
            // A hidden child takes the spaces before it along. With A, space 10, hidden B, space
            // 5, C, only the 5 remains between A and C.
            pendingSpace = 0;
            continue;
        }
        along += pendingSpace + (first ? 0 : m_spacing);
        pendingSpace = 0;
        first = false;
        // The last expandedTo() turns the -1 of an invalid size hint into 0.
        const QSize s = item.stretch ? item.widget->minimumSizeHint().expandedTo(item.widget->minimumSize()).expandedTo(QSize(0, 0))
                                     : fixedSize(item);
        along += horizontal ? s.width() : s.height();
        across = std::max(across, horizontal ? s.height() : s.width());
    }
    along += pendingSpace;
    return horizontal ? QSize(along + m_left + m_right, across + m_top + m_bottom)
                      : QSize(across + m_left + m_right, along + m_top + m_bottom);
}

void CWidgetList::relayoutChildren()
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const QRect inner = rect().adjusted(m_left, m_top, -m_right, -m_bottom);
    const int length = std::max(0, horizontal ? inner.width() : inner.height());
    const int thickness = std::max(0, horizontal ? inner.height() : inner.width());

    // Room each item takes along the list; spaces belong to the child after them.
    QVector<int> spaceBefore(m_items.size(), 0);
    int fixedTotal = 0;
    int spacesTotal = 0;
    int totalStretch = 0;
    int shown = 0;
    int pendingSpace = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.widget) {
            pendingSpace += item.space;
            continue;
        }
        if (!takesRoom(item)) {
            pendingSpace = 0;
            continue;
        }
        spaceBefore[i] = pendingSpace;
        spacesTotal += pendingSpace;
        pendingSpace = 0;
        ++shown;
        if (item.stretch)
            totalStretch += item.stretch;
        else
            fixedTotal += horizontal ? fixedSize(item).width() : fixedSize(item).height();
    }
    spacesTotal += pendingSpace;  // trailing spaces pad the end
    const int spacingTotal = std::max(0, shown - 1) * m_spacing;

    // Whole children before gaps: when the fixed parts overflow, spaces and
    // spacing give up what is missing, in proportion.
    const int gapsTotal = spacesTotal + spacingTotal;
    // With fixed parts of 90 and gaps of 20, a length of 200 leaves the gaps whole and 90 to
    // stretch; a length of 100 leaves 10 for the gaps and nothing to stretch. If the fixed parts
    // alone are too long, the gaps drop to 0 and the children run past the end.
    const int gapsRoom = std::max(0, std::min(gapsTotal, length - fixedTotal));
    const int freeLength = std::max(0, length - fixedTotal - gapsRoom);
    int gapsGiven = 0;
    int gapsSeen = 0;
    // Keeps running totals, so it must be called once for each shown child, in order. Three gaps
    // of 5 squeezed into 10 reach 3, 6 and 10 in total and so come out as 3, 3 and 4. Trailing
    // spaces are not asked for; their share stays empty at the end.
    auto scaledGap = [&](int gap) {
        // Cumulative rounding keeps the sum of the gaps exactly gapsRoom.
        gapsSeen += gap;
        const int upTo = gapsTotal ? static_cast<int>(static_cast<long long>(gapsSeen) * gapsRoom / gapsTotal) : 0;
        const int given = upTo - gapsGiven;
        gapsGiven = upTo;
        return given;
    };

    int pos = horizontal ? inner.left() : inner.top();
    int stretchSeen = 0;
    int stretchGiven = 0;
    bool first = true;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.widget || !takesRoom(item))
            continue;
        QWidget* w = item.widget;
        pos += scaledGap(spaceBefore[i] + (first ? 0 : m_spacing));
        first = false;
        int along = 0;
        if (item.stretch) {
            // Cumulative shares: equal stretch gets equal length, and the
            // remainder pixels go one each to the first children.
            stretchSeen += item.stretch;
            // Rounds the running total up: 100 pixels over three children of stretch 1 reach 34,
            // 67 and 100, giving 34, 33 and 33. The product is formed in long long so that it
            // cannot overflow an int.
            const int upTo = static_cast<int>((static_cast<long long>(stretchSeen) * freeLength + totalStretch - 1) / totalStretch);
            along = upTo - stretchGiven;
            stretchGiven = upTo;
        } else {
            along = horizontal ? fixedSize(item).width() : fixedSize(item).height();
        }
        int across = thickness;
        int offset = 0;
        // Anchors apply to fixed items only; a stretch item fills the whole thickness. A child 20
        // thick in a list 40 thick is offset by 10 when centred and by 20 at the end.
        if (!item.stretch && item.anchor != AnchorFill) {
            const QSize hint = fixedSize(item);
            across = std::min(thickness, horizontal ? hint.height() : hint.width());
            if (item.anchor == AnchorCenter)
                offset = (thickness - across) / 2;
            else if (item.anchor == AnchorEnd)
                offset = thickness - across;
        }
        const QRect geometry = horizontal ? QRect(pos, inner.top() + offset, along, across)
                                          : QRect(inner.left() + offset, pos, across, along);
        if (w->geometry() != geometry)
            w->setGeometry(geometry);
        // Advances by the computed length, not by the widget's actual one, which Qt holds within
        // its minimum and maximum size.
        pos += along;
    }
}

bool CWidgetList::handleEvent(int event, int a, int b, QString text, void* data)
{
    return CBaseWidget::handleEvent(event, a, b, text, data);
}

void CWidgetList::scaleChanged()
{
    // The stored natural sizes stay as they are; sizes that children have fixed anew are picked up
    // by fixedSize().
    relayoutChildren();
}

bool CWidgetList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Unlike Show and Hide, these events also arrive while the list itself is not visible, so the
    // layout is up to date before it appears. The event is only observed and still goes to the
    // base class.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        for (const Item& item : m_items) {
            if (item.widget == watched) {
                relayoutChildren();
                break;
            }
        }
        break;
    default:
        break;
    }
    return CBaseWidget::eventFilter(watched, event);
}

// The event comes both when a child is deleted and when it moves to another parent, so a widget
// leaves the list without a separate call.
void CWidgetList::childEvent(QChildEvent* event)
{
    CBaseWidget::childEvent(event);
    if (event->type() != QEvent::ChildRemoved)
        return;
    // Only the address is compared: a deleted child is already half gone.
    QObject* gone = event->child();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].widget == gone) {
            // The item must be gone before the new layout, which would otherwise set the geometry
            // of a child that has left. One match is enough, as appendWidget() refuses duplicates.
            m_items.remove(i);
            relayoutChildren();
            return;
        }
    }
}

void CWidgetList::paintEvent(QPaintEvent* event)
{
    CBaseWidget::paintEvent(event);
    if (backgroundKey().isEmpty())
        return;
    QPainter painter(this);
    drawBackground(&painter, rect());
}

void CWidgetList::resizeEvent(QResizeEvent* event)
{
    CBaseWidget::resizeEvent(event);
    relayoutChildren();
}

} // namespace UF
