#include "CWidgetList.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace UF {

CJiuGongBackgroundPainter::~CJiuGongBackgroundPainter() = default;

void CJiuGongBackgroundPainter::drawBackground(QPainter* painter, const QRect& rect)
{
    if (m_backgroundKey.isEmpty())
        return;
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
}

CWidgetList::~CWidgetList() = default;

void CWidgetList::setSpacing(int spacing)
{
    m_spacing = std::max(0, spacing);
    relayoutChildren();
}

void CWidgetList::setMargin(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    relayoutChildren();
}

int CWidgetList::addStretchWidget(QWidget* widget, int stretch, EWidgetAnchor anchor, bool)
{
    if (!widget)
        return -1;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->installEventFilter(this);
    Item item;
    item.widget = widget;
    item.stretch = std::max(1, stretch);
    item.anchor = anchor;
    m_items.append(item);
    relayoutChildren();
    if (isVisible())
        widget->show();
    return m_items.size() - 1;
}

int CWidgetList::addFixedWidget(QWidget* widget, EWidgetAnchor anchor)
{
    if (!widget)
        return -1;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->installEventFilter(this);
    Item item;
    item.widget = widget;
    item.anchor = anchor;
    m_items.append(item);
    relayoutChildren();
    if (isVisible())
        widget->show();
    return m_items.size() - 1;
}

void CWidgetList::addFixedSpace(int pixels)
{
    Item item;
    item.space = std::max(0, pixels);
    m_items.append(item);
    relayoutChildren();
}

QSize CWidgetList::minimumSizeHint() const
{
    int along = 0;
    int across = 0;
    bool first = true;
    for (const Item& item : m_items) {
        if (!item.widget) {
            along += item.space;
            continue;
        }
        if (!first)
            along += m_spacing;
        first = false;
        const QSize s = item.stretch ? item.widget->minimumSizeHint().expandedTo(QSize(0, 0)) : item.widget->size();
        along += m_orientation == Qt::Horizontal ? s.width() : s.height();
        across = std::max(across, m_orientation == Qt::Horizontal ? s.height() : s.width());
    }
    return m_orientation == Qt::Horizontal ? QSize(along + m_left + m_right, across + m_top + m_bottom)
                                           : QSize(across + m_left + m_right, along + m_top + m_bottom);
}

void CWidgetList::relayoutChildren()
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const QRect inner = rect().adjusted(m_left, m_top, -m_right, -m_bottom);
    const int length = horizontal ? inner.width() : inner.height();
    const int thickness = horizontal ? inner.height() : inner.width();

    int fixedLength = 0;
    int totalStretch = 0;
    int widgets = 0;
    for (const Item& item : m_items) {
        if (!item.widget) {
            fixedLength += item.space;
            continue;
        }
        if (item.widget->isHidden() && item.widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        ++widgets;
        if (item.stretch)
            totalStretch += item.stretch;
        else
            fixedLength += horizontal ? item.widget->width() : item.widget->height();
    }
    fixedLength += std::max(0, widgets - 1) * m_spacing;
    const int free = std::max(0, length - fixedLength);

    // Integer shares; the remainder goes one pixel each to the first stretch children.
    int remainder = totalStretch ? free - (free / totalStretch) * totalStretch : 0;
    int pos = horizontal ? inner.left() : inner.top();
    bool first = true;
    for (const Item& item : m_items) {
        if (!item.widget) {
            pos += item.space;
            continue;
        }
        QWidget* w = item.widget;
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        if (!first)
            pos += m_spacing;
        first = false;
        int along = 0;
        if (item.stretch) {
            along = free * item.stretch / totalStretch;
            if (remainder > 0) {
                ++along;
                --remainder;
            }
        } else {
            along = horizontal ? w->width() : w->height();
        }
        int across = thickness;
        int offset = 0;
        if (item.anchor != AnchorFill && !item.stretch) {
            across = std::min(thickness, horizontal ? w->height() : w->width());
            if (item.anchor == AnchorCenter)
                offset = (thickness - across) / 2;
            else if (item.anchor == AnchorEnd)
                offset = thickness - across;
        }
        if (horizontal)
            w->setGeometry(pos, inner.top() + offset, along, across);
        else
            w->setGeometry(inner.left() + offset, pos, across, along);
        pos += along;
    }
}

bool CWidgetList::handleEvent(int event, int a, int b, QString text, void* data)
{
    return CBaseWidget::handleEvent(event, a, b, text, data);
}

void CWidgetList::scaleChanged()
{
    relayoutChildren();
}

bool CWidgetList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        for (const Item& item : m_items) {
            if (item.widget == watched) {
                relayoutChildren();
                break;
            }
        }
    }
    return CBaseWidget::eventFilter(watched, event);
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
