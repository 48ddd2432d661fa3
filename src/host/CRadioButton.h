#pragma once
// A radio button painted from the theme: a ring, a dot when checked, the
// text; the chosen one also shows its text in the accent colour.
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

protected:
    // The whole button is the click target, as it is painted.
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void paintIndicator(QPainter* painter);
    void paintLabel(QPainter* painter);
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_id;
    bool m_hover = false;
};

} // namespace UF
