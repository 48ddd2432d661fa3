// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A row or column of child widgets.
///
/// Children are placed along the orientation in insertion order, separated by
/// the spacing and by any fixed spaces added before them. Stretch children
/// share the length left after fixed children, spaces, spacing and margins in
/// proportion to their stretch (equal shares for equal stretch, the remainder
/// pixels one each to the first ones) and take the full thickness. Fixed
/// children keep their size (their size hint until they are resized) and sit
/// across the list as their anchor says. A hidden child takes no room, nor do
/// the fixed spaces added just before it. When fixed children do not fit, the
/// fixed spaces shrink first so that the children stay whole. A child that is
/// deleted or moved to another parent leaves the list.
#include "wdv_host_export.h"

#include "CBaseWidget.h"

#include <QVector>

namespace UF {

/// Where a child sits across the list's orientation.
enum EWidgetAnchor {
    /// At the left or top edge.
    AnchorStart = 0,
    /// Centred.
    AnchorCenter = 1,
    /// At the right or bottom edge.
    AnchorEnd = 2,
    AnchorFill = 3,   ///< full thickness
};

/// Nine-patch background of a list; plain fill of a colour key here.
/// Paints a list's background from a colour key.
class WDV_HOST_EXPORT CJiuGongBackgroundPainter
{
public:
    /// Ends the painter.
    virtual ~CJiuGongBackgroundPainter();
    /// Fills @p rect with the colour of backgroundKey() (nothing when the key is empty).
    virtual void drawBackground(QPainter* painter, const QRect& rect);
    /// Sets the painter's state number (one image per state).
    virtual void setState(int state);

    /// Sets the background colour key.
    void setBackgroundKey(const QString& key) { m_backgroundKey = key; }
    /// The background colour key.
    QString backgroundKey() const { return m_backgroundKey; }

private:
    QString m_backgroundKey;
    int m_state = 0;
};

/// A row or column of child widgets.
class WDV_HOST_EXPORT CWidgetList : public CBaseWidget, public CJiuGongBackgroundPainter
{
    Q_OBJECT
public:
    /// An empty list along @p orientation, as a child of @p parent.
    CWidgetList(Qt::Orientation orientation, QWidget* parent);
    /// Ends the list; its children go with it.
    ~CWidgetList() override;

    /// The list's orientation.
    Qt::Orientation orientation() const { return m_orientation; }
    /// The gap between children, in pixels.
    void setSpacing(int spacing);
    /// The gap between children.
    int spacing() const { return m_spacing; }
    /// The margin around the children, in pixels.
    void setMargin(int left, int top, int right, int bottom);

    /// Returns the child's position in the list.
    /// Adds @p widget with @p stretch: children share the free length in proportion to it;
    /// returns its index. The list takes the widget as a child.
    int addStretchWidget(QWidget* widget, int stretch, EWidgetAnchor anchor, bool);
    /// addStretchWidget() with the anchor as an int.
    int addStretchWidget(QWidget* widget, int stretch, int anchor, bool flag)
    {
        return addStretchWidget(widget, stretch, static_cast<EWidgetAnchor>(anchor), flag);
    }
    /// A child of its own size along the orientation.
    /// Adds @p widget at its own size; returns its index.
    int addFixedWidget(QWidget* widget, EWidgetAnchor anchor = AnchorCenter);
    /// Adds a fixed gap of @p pixels before the next child.
    void addFixedSpace(int pixels);

    /// Number of children and spaces.
    int count() const { return static_cast<int>(m_items.size()); }

    /// The fixed children and spaces with the margin.
    QSize minimumSizeHint() const override;
    /// Events of the children go up to the nearest framework ancestor.
    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    /// Lays the children out again.
    void scaleChanged() override;

    /// Lays the children out now (also done on every resize).
    /// Places the children along the list.
    void relayoutChildren();

protected:
    /// Follows the size and visibility of its children.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Forgets a child that is removed.
    void childEvent(QChildEvent* event) override;
    /// Paints the background between and behind the children.
    void paintEvent(QPaintEvent* event) override;
    /// Lays the children out again.
    void resizeEvent(QResizeEvent* event) override;

    /// One child or fixed space of the list.
    struct Item
    {
        QWidget* widget = nullptr;  ///< null for a fixed space
        int stretch = 0;            ///< 0 = fixed size
        int space = 0;              ///< fixed space in pixels
        /// Where the child sits across the list.
        EWidgetAnchor anchor = AnchorFill;
        QSize natural;              ///< a fixed child's own size when it was added
    };
    /// The children and spaces in list order.
    QVector<Item> m_items;

private:
    int appendWidget(QWidget* widget, int stretch, EWidgetAnchor anchor);
    bool takesRoom(const Item& item) const;
    QSize fixedSize(const Item& item) const;

    Qt::Orientation m_orientation;
    int m_spacing = 0;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

} // namespace UF
