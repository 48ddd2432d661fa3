// SPDX-License-Identifier: MIT
#include "CWideDataView.h"

#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"
#include "risedown/CRiseDownWidget.h"

#include "CWidgetList.h"

#include <QSet>

namespace QV {

namespace {
// Lays out the panels in three rows and keeps one record of which of them hold data. A panel
// enters a map under its type as it is placed; request() and unRequest() walk that map. A panel's
// dataChanged signal leads to followPanelData(), which updates the set in Private and emits the
// dashboard's own signals. hasData() and panelHasData() read that set, not the panels, so their
// answers agree with the signals sent.
constexpr int listSpacing = 2;
constexpr int equalStretch = 1;
constexpr int fillAnchor = UF::AnchorFill;
// The size the panels are designed for.
constexpr QSize designedSize(1600, 900);
// The smallest at which every button, count and bar still fits (measured at
// 525 x 434 with four-digit counts), with a little room for wider texts.
constexpr QSize smallestFittingSize(560, 440);
} // namespace

struct WIDEDATAVIEW_NO_EXPORT CWideDataView::Private
{
    // The panel types whose data the host was told of, as it was told.
    QSet<int> panelsWithData;
};

CWideDataView::CWideDataView(QWidget* parent)
    : UF::CBaseWidget(QStringLiteral("CWideDataView"), false, parent)
    , d(std::make_unique<Private>())
{
    createUi();
}

// Defined here, where Private is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
CWideDataView::~CWideDataView() = default;

UF::CWidgetList* CWideDataView::createRow(UF::CWidgetList* top)
{
    auto* row = new UF::CWidgetList(Qt::Horizontal, top);
    row->setSpacing(listSpacing);
    row->setMargin(0, 0, 0, 0);
    return row;
}

// The type is the map key, so panels must differ in type: a second one of the same type would
// replace the first, which request() would then no longer reach.
void CWideDataView::addPanel(UF::CWidgetList* row, CWideDataViewItemWidget* panel)
{
    row->addStretchWidget(panel, equalStretch, fillAnchor, false);
    panels.insert(panel->panelType(), panel);
    connect(panel, &CWideDataViewItemWidget::dataChanged, this, [this, panel]() { followPanelData(panel); });
}

void CWideDataView::followPanelData(CWideDataViewItemWidget* panel)
{
    const int type = panel->panelType();
    const bool has = panel->hasData();
    if (has == d->panelsWithData.contains(type))
        return;
    // Taken before the set changes. With seven of eight panels recorded, the eighth turns false
    // into true, and hasDataChanged(true) follows its panelHasDataChanged().
    const bool before = hasData();
    if (has)
        d->panelsWithData.insert(type);
    else
        d->panelsWithData.remove(type);
    // The set is already up to date here, so a slot that calls panelHasData() or hasData() gets
    // the new state.
    Q_EMIT panelHasDataChanged(type, has);
    const bool after = hasData();
    if (after != before)
        Q_EMIT hasDataChanged(after);
}

void CWideDataView::createUi()
{
    auto* top = new UF::CWidgetList(Qt::Vertical, this);
    top->setSpacing(listSpacing);
    top->setMargin(0, 0, 0, 0);

    UF::CWidgetList* row1 = createRow(top);
    addPanel(row1, new CWideDataViewItemWidget(PanelScaleVane, row1));
    auto* riseDown = new CRiseDownWidget(row1);
    // The inherited panel painting stays off under the histogram.
    riseDown->setGraphVisible(false);
    connect(riseDown, &CRiseDownWidget::stockActivated, this, &CWideDataView::stockActivated);
    connect(riseDown, &CRiseDownWidget::figuresChanged, this, &CWideDataView::riseDownFiguresChanged);
    addPanel(row1, riseDown);
    addPanel(row1, new CWideDataViewItemWidget(PanelStrongStocks, row1));
    top->addStretchWidget(row1, equalStretch, fillAnchor, false);

    UF::CWidgetList* row2 = createRow(top);
    addPanel(row2, new CWideDataViewItemWidget(PanelRiseFallCount, row2));
    addPanel(row2, new CWideDataViewItemWidget(PanelFundFlow, row2));
    addPanel(row2, new CWideDataViewItemWidget(PanelBullBear, row2));
    top->addStretchWidget(row2, equalStretch, fillAnchor, false);

    UF::CWidgetList* row3 = createRow(top);
    addPanel(row3, new CWideDataViewItemWidget(PanelNorthbound, row3));
    addPanel(row3, new CWideDataViewItemWidget(PanelSouthbound, row3));
    top->addStretchWidget(row3, equalStretch, fillAnchor, false);

    // The base class's fitContent() sizes this widget to the dashboard; without it the grid would
    // not follow a resize.
    contentWidget = top;
    contentAux1 = nullptr;
    contentAux2 = nullptr;
    contentFlag = true;
    top->setParent(this);
}

void CWideDataView::request()
{
    // QMap iterates in ascending key order, so the panels are reached by type, whatever order
    // createUi() placed them in.
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        if (it.value())
            it.value()->request();
    }
}

void CWideDataView::unRequest()
{
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        if (it.value())
            it.value()->unRequest();
    }
}

void CWideDataView::setParam(const QString&)
{
    unRequest();
    request();
}

QString CWideDataView::param() const
{
    return QString();
}

QSize CWideDataView::sizeHint() const
{
    return designedSize;
}

QSize CWideDataView::minimumSizeHint() const
{
    return smallestFittingSize;
}

RiseDownDay CWideDataView::riseDownFigures(bool yesterday) const
{
    // The rise/fall panel is found by its class, not its type number; other panels cast to null
    // and are passed over.
    for (const CWideDataViewItemWidget* panel : panels) {
        if (auto* riseDown = qobject_cast<const CRiseDownWidget*>(panel))
            return riseDown->figures(yesterday);
    }
    return RiseDownDay();
}

bool CWideDataView::hasData() const
{
    // Without this test the loop would find no panel lacking data and report true for an empty
    // grid.
    if (panels.isEmpty())
        return false;
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        if (!panelHasData(it.key()))
            return false;
    }
    return true;
}

bool CWideDataView::panelHasData(int type) const
{
    return d->panelsWithData.contains(type);
}

} // namespace QV
