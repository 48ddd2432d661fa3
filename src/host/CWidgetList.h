#pragma once
// A row or column of child widgets.
//
// Children are placed along the orientation in insertion order, separated by
// the spacing and by any fixed spaces added before them. Stretch children
// share the length left after fixed children, spaces, spacing and margins in
// proportion to their stretch (equal shares for equal stretch, the remainder
// pixels one each to the first ones) and take the full thickness. Fixed
// children keep their size (their size hint until they are resized) and sit
// across the list as their anchor says. A hidden child takes no room, nor do
// the fixed spaces added just before it. When fixed children do not fit, the
// fixed spaces shrink first so that the children stay whole. A child that is
// deleted or moved to another parent leaves the list.
#include "wdv_host_export.h"

#include "CBaseWidget.h"

#include <QVector>

namespace UF {

enum EWidgetAnchor {
    AnchorStart = 0,
    AnchorCenter = 1,
    AnchorEnd = 2,
    AnchorFill = 3,   // full thickness
};

// Nine-patch background of a list; plain fill of a colour key here.
class WDV_HOST_EXPORT CJiuGongBackgroundPainter
{
public:
    virtual ~CJiuGongBackgroundPainter();
    virtual void drawBackground(QPainter* painter, const QRect& rect);
    virtual void setState(int state);

    void setBackgroundKey(const QString& key) { m_backgroundKey = key; }
    QString backgroundKey() const { return m_backgroundKey; }

private:
    QString m_backgroundKey;
    int m_state = 0;
};

class WDV_HOST_EXPORT CWidgetList : public CBaseWidget, public CJiuGongBackgroundPainter
{
    Q_OBJECT
public:
    CWidgetList(Qt::Orientation orientation, QWidget* parent);
    ~CWidgetList() override;

    Qt::Orientation orientation() const { return m_orientation; }
    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    void setMargin(int left, int top, int right, int bottom);

    // Returns the child's position in the list.
    int addStretchWidget(QWidget* widget, int stretch, EWidgetAnchor anchor, bool);
    int addStretchWidget(QWidget* widget, int stretch, int anchor, bool flag)
    {
        return addStretchWidget(widget, stretch, static_cast<EWidgetAnchor>(anchor), flag);
    }
    // A child of its own size along the orientation.
    int addFixedWidget(QWidget* widget, EWidgetAnchor anchor = AnchorCenter);
    void addFixedSpace(int pixels);

    int count() const { return m_items.size(); }

    QSize minimumSizeHint() const override;
    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    void scaleChanged() override;

    // Lays the children out now (also done on every resize).
    void relayoutChildren();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    struct Item
    {
        QWidget* widget = nullptr;  // null for a fixed space
        int stretch = 0;            // 0 = fixed size
        int space = 0;              // fixed space in pixels
        EWidgetAnchor anchor = AnchorFill;
        QSize natural;              // a fixed child's own size when it was added
    };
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
