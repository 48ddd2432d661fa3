#pragma once
/// @file
/// The exported dashboard: a fixed grid of eight panels in three rows.
///
/// Ownership: the dashboard owns its top-level list (a Qt child, also kept as
/// the base's content widget), each list its row widgets, each row its
/// panels; `panels` only points at them, keyed by panel type. The host calls
/// request() / unRequest() / setParam() on the GUI thread; each is forwarded
/// to every panel in type order 0 to 7. Nothing is requested at construction,
/// and the destructor withdraws nothing itself: each panel's data object does
/// when it ends.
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
class WIDEDATAVIEW_EXPORT CWideDataView : public UF::CBaseWidget
{
    Q_OBJECT
    /// Every panel holds data; see hasData().
    Q_PROPERTY(bool hasData READ hasData NOTIFY hasDataChanged)
public:
    /// Builds the grid of eight panels as a child of @p parent; requests nothing yet. GUI thread.
    explicit CWideDataView(QWidget* parent = nullptr);
    /// Ends the panels; each data object withdraws its subscriptions as it ends.
    ~CWideDataView() override;

    /// unRequest(), then request(); @p param is not read.
    virtual void setParam(const QString& param);
    /// An empty string, always.
    virtual QString param() const;

    /// 1600 x 900: the size the panels are designed for.
    QSize sizeHint() const override;
    /// 560 x 440: below it the histogram's bars, counts or buttons no longer fit.
    QSize minimumSizeHint() const override;

    /// Starts the subscriptions of every panel, in type order 0 to 7.
    void request();
    /// Cancels the subscriptions of every panel and clears their results.
    void unRequest();

    /// The rise/fall figures of a day for every group, with the stocks behind
    /// each bar and count (GUI thread; empty until the first statistics run).
    RiseDownDay riseDownFigures(bool yesterday) const;
    /// Every panel holds data: bars for the indicator panels, today's figures
    /// for the rise/fall panel.
    bool hasData() const;
    /// The panel of @p type holds data.
    bool panelHasData(int type) const;

Q_SIGNALS:
    /// A stock chosen in the rise/fall panel's stock list, for the host to open.
    void stockActivated(QString market, QString code, QString name);
    /// The rise/fall panel stored a group's figures of a day.
    void riseDownFiguresChanged(bool isYesterday, int group);
    /// hasData() changed to @p hasData.
    void hasDataChanged(bool hasData);
    /// panelHasData(@p type) changed to @p hasData: true when the panel's first data arrived.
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
