// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The exported dashboard, QV::CWideDataView.
#include "WideDataViewExport.h"

#include "CBaseWidget.h"
#include "RiseDownFigures.h"

#include <QMap>
#include <QSize>
#include <QString>

#include <memory>

namespace UF {
class CWidgetList;
}

namespace QV {

class CWideDataViewItemWidget;

/// The exported dashboard: a fixed grid of eight panels in three rows.
///
/// The host creates it on the GUI thread, after installing its services
/// (CSingletonT), and drives it with request(), unRequest() and setParam(),
/// each forwarded to every panel in type order 0 to 7. Nothing is requested at
/// construction, and the destructor withdraws nothing itself: each panel's data
/// object withdraws its subscriptions when it ends.
///
/// Ownership: the dashboard owns its lists and panels as Qt children. Results
/// arrive on the host's service threads and reach the panels on the GUI
/// thread; hasData(), panelHasData() and their signals follow them there.
///
/// @code
/// CSingletonT<CFormulaOperateManager>::setInstance(&store);   // the host's services, first
/// CSingletonT<CFormulaManager>::setInstance(&formulas);
/// auto* dashboard = new QV::CWideDataView(window);
/// QObject::connect(dashboard, &QV::CWideDataView::panelHasDataChanged, [](int type, bool has) {
///     qInfo("panel %d %s", type, has ? "ready" : "empty");
/// });
/// dashboard->request();   // subscribes every panel
/// @endcode
///
/// @since 0.3
class WIDEDATAVIEW_EXPORT CWideDataView : public UF::CBaseWidget
{
    Q_OBJECT
    /// Every panel holds data; see hasData().
    Q_PROPERTY(bool hasData READ hasData NOTIFY hasDataChanged)
public:
    /// Builds the grid of eight panels; requests nothing yet. GUI thread.
    /// @param parent the host's widget that owns the dashboard, or none
    explicit CWideDataView(QWidget* parent = nullptr);
    /// Ends the panels; each data object withdraws its subscriptions as it ends.
    ~CWideDataView() override;

    /// unRequest(), then request().
    /// @param param not read
    virtual void setParam(const QString& param);
    /// The dashboard's parameter.
    /// @return an empty string, always
    virtual QString param() const;

    /// The size the panels are designed for.
    /// @return 1600 x 900
    QSize sizeHint() const override;
    /// The smallest size at which every button, count and bar of the panels fits.
    /// @return 560 x 440
    QSize minimumSizeHint() const override;

    /// Starts the subscriptions of every panel, in type order 0 to 7.
    void request();
    /// Cancels the subscriptions of every panel and clears their results.
    void unRequest();

    /// The rise/fall figures of a day for every group, with the stocks behind
    /// each bar and count. GUI thread.
    /// @param yesterday the previous trading day's figures rather than today's
    /// @return the figures, empty until the first statistics run of that day
    RiseDownDay riseDownFigures(bool yesterday) const;
    /// Whether every panel holds data: bars for the seven indicator panels,
    /// today's figures for the rise/fall panel. A host that serves only some
    /// formulas never sees it true: it asks panelHasData() instead.
    /// @return true once hasDataChanged(true) was emitted, until hasDataChanged(false)
    bool hasData() const;
    /// Whether one panel holds data.
    /// @param type the panel type, 0 to 7 (1 is the rise/fall panel)
    /// @return true once panelHasDataChanged(type, true) was emitted, until it is emitted with false
    bool panelHasData(int type) const;

Q_SIGNALS:
    /// A stock was chosen in the rise/fall panel's stock list (double-click or Enter), for the host to open.
    /// @param market the stock's market, "SH" or "SZ"
    /// @param code the stock's code, such as "600000"
    /// @param name the stock's name as the quotes give it
    void stockActivated(QString market, QString code, QString name);
    /// The rise/fall panel stored a group's figures of a day (GUI thread).
    /// @param isYesterday the previous trading day's figures rather than today's
    /// @param group the market group, 0 to 5 ("沪深A股" ... "沪深300")
    void riseDownFiguresChanged(bool isYesterday, int group);
    /// hasData() changed (GUI thread).
    /// @param hasData its new value
    void hasDataChanged(bool hasData);
    /// panelHasData() of one panel changed (GUI thread): with true when the panel's first
    /// data arrived, with false when unRequest() or setParam() cleared it.
    /// @param type the panel type, 0 to 7
    /// @param hasData its new value
    void panelHasDataChanged(int type, bool hasData);

protected:
    /// Builds the grid; called once, by the constructor.
    void createUi();

private:
    UF::CWidgetList* createRow(UF::CWidgetList* top);
    void addPanel(UF::CWidgetList* row, CWideDataViewItemWidget* panel);
    void followPanelData(CWideDataViewItemWidget* panel);

    QMap<int, CWideDataViewItemWidget*> panels;

    struct Private;
    const std::unique_ptr<Private> d;
};

} // namespace QV
