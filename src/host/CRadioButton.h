#pragma once
// A radio button painted from the theme: a ring, a dot when checked, the
// text; the chosen one also shows its text in the accent colour. Narrower
// than its size hint, it drops the ring and centres its text, set a little
// smaller where needed, and elides it only when even that does not fit.
#include "wdv_host_export.h"

#include <QRadioButton>

namespace UF {

class WDV_HOST_EXPORT CRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    CRadioButton(const QString& text, int id, QWidget* parent);
    ~CRadioButton() override;

    int id() const { return m_id; }
    QSize sizeHint() const override;
    bool isCompact() const;
    bool isTextElided() const;

protected:
    // The whole button is the click target, as it is painted.
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void paintIndicator(QPainter* painter);
    void paintLabel(QPainter* painter);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
    void leaveEvent(QEvent* event) override;

private:
    int m_id;
    bool m_hover = false;
};

} // namespace UF
