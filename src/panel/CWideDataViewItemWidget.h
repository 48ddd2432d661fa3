#pragma once
// One indicator panel of the dashboard.
//
// Ownership: the panel owns its selector (a Qt child) and shares its data
// object (viewData) with the formula callbacks. The dashboard calls
// request() / unRequest(); the data object reports merges with events 3029
// and 3151, which arrive in handleEvent() on the GUI thread; paintEvent()
// draws title, time axis, the cached chart, the cross line and the legend.
//
// Geometry for a panel W x H: title strip (0, 0, W, titleHeight), legend row
// below it, graph area down to the time axis strip of timelineHeight at the
// bottom; the cross area is the graph area plus the time axis strip.
#include "dashboard/WideDataViewExport.h"

#include "CBaseWidget.h"

#include <QMap>
#include <QRect>
#include <QString>

#include <boost/shared_ptr.hpp>

namespace UF {
class CRadioButtonGroup;
}

namespace QV {

class CWideDataViewData;

class WIDEDATAVIEW_EXPORT CWideDataViewItemWidget : public UF::CBaseWidget
{
public:
    enum Event {
        EVT_RADIO_CHOSEN = 94,
        EVT_DATA_UPDATED = 3029,
        EVT_RANGE_EXCEEDED = 3151,
    };

    CWideDataViewItemWidget(int type, QWidget* parent);
    ~CWideDataViewItemWidget() override;

    int panelType() const { return type; }
    void setGraphVisible(bool visible);
    bool isGraphVisible() const { return graphVisible; }

    bool handleEvent(int event, int a, int b, QString text, void* data) override;

    virtual void request();
    virtual void unRequest();
    virtual void setCode(const QString& code);

    static QString indexCodeFor(int id);

    // Geometry (panel coordinates).
    QRect titleRect() const;
    QRect legendRect() const;
    QRect graphArea() const;
    QRect crossArea() const;
    QRect timelineRect() const;

    const boost::shared_ptr<CWideDataViewData>& data() const { return viewData; }
    UF::CRadioButtonGroup* selector() const { return selectorGroup; }
    QMap<QString, QRect> legendHitRects() const { return legendRects; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void themeChanged() override;

    void relayout();
    void createSelector();
    void moveCross(bool left);
    void moveCrossToFirst();
    void moveCrossToLast();

    void drawTimeline(QPainter* painter, const QRect& strip);
    void drawCrossLine(QPainter* painter, const QRect& area);
    void drawLegend(QPainter* painter, const QRect& row);

    // Members in declaration order.
    int type;
    int titleHeight = 22;
    int legendHeight = 30;
    int timelineHeight = 20;
    UF::CRadioButtonGroup* selectorGroup = nullptr;
    boost::shared_ptr<CWideDataViewData> viewData;
    QMap<QString, QRect> legendRects;
    bool graphVisible = true;
};

} // namespace QV
