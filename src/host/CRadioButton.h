// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A radio button painted from the theme: a ring, a dot when checked, the
/// text; the chosen one also shows its text in the accent colour. Narrower
/// than its size hint, it drops the ring and centres its text, set a little
/// smaller where needed, and elides it only when even that does not fit.
#include "wdv_host_export.h"

#include <QRadioButton>

namespace UF {

/// A radio button painted from the theme.
class WDV_HOST_EXPORT CRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    /// A radio button of @p id with @p text, as a child of @p parent.
    CRadioButton(const QString& text, int id, QWidget* parent);
    /// Ends the button.
    ~CRadioButton() override;

    /// The id reported when the button is chosen.
    int id() const { return m_id; }
    /// Ring and whole text.
    QSize sizeHint() const override;
    /// Whether the button is narrower than its size hint.
    bool isCompact() const;
    /// Whether the text is shown elided.
    bool isTextElided() const;

protected:
    /// The whole button is the click target, as it is painted.
    /// The whole button reacts, not only the ring.
    bool hitButton(const QPoint& pos) const override;
    /// Shows the whole text as a tooltip when it is elided.
    bool event(QEvent* event) override;
    /// paintIndicator(), then paintLabel().
    void paintEvent(QPaintEvent* event) override;
    /// The ring, with a dot when checked.
    void paintIndicator(QPainter* painter);
    /// The text, smaller or elided when it does not fit.
    void paintLabel(QPainter* painter);
    /// Hover state on.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
    /// Hover state off.
    void leaveEvent(QEvent* event) override;

private:
    int m_id;
    bool m_hover = false;
};

} // namespace UF
