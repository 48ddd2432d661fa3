// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A push button painted from colour keys: background and text per state
/// (normal, hover, press, disable). A checked button paints with the press
/// keys and a bar along its bottom edge in the press text colour, so it reads
/// as chosen even while another button is hovered or held down. Narrower than
/// its text, it gives up its padding, then sets the text a little smaller,
/// and elides it only when even that does not fit.
#include "wdv_host_export.h"

#include "CButtonColor.h"
#include "CEventWidgetT.h"
#include "CUiResourceChangeHandler.h"

#include <QPushButton>

namespace UF {

/// A widget with a help text.
class WDV_HOST_EXPORT IHelpWidget
{
public:
    /// Ends the widget.
    virtual ~IHelpWidget();
    /// The help text; empty by default.
    virtual QString helpText() const { return QString(); }
};

/// A push button painted from colour keys: background and text per state.
class WDV_HOST_EXPORT CPushButton : public CEventWidgetT<QPushButton>, public IHelpWidget, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    /// A checkable button of @p id with the background keys @p colors, as a child of @p parent.
    CPushButton(const CButtonColor& colors, int id, QWidget* parent);
    /// Ends the button.
    ~CPushButton() override;

    /// The id reported when the button is checked.
    int id() const { return m_id; }
    /// The text colour keys per state.
    void setTextColorKey(const char* normal, const char* hover, const char* press, const char* disable);
    /// The background colour keys.
    const CButtonColor& backgroundColors() const { return m_background; }
    /// The text colour keys.
    const CButtonColor& textColors() const { return m_text; }

    /// Repaints in the new theme.
    void themeChanged() override;
    /// Whether the text does not fit the button at its current width, even
    /// in the smaller font a narrow button uses.
    bool isTextElided() const;
    /// font, or a smaller size of it (down to 9 pixels) in which text fits width.
    static QFont fittedFont(const QFont& font, const QString& text, int width);

Q_SIGNALS:
    /// Emitted when the user checks this button (not when it is unchecked).
    /// The user checked the button.
    void sigChecked(int id);

protected Q_SLOTS:
    /// Emits sigChecked() when the click checked the button.
    void slotClicked(bool checked);

protected:
    /// Paints the face in the state's background colour.
    virtual void paintBackground(QPainter* painter);
    /// Paints the text in the state's text colour, smaller or elided when it does not fit.
    void paintText(QPainter* painter);
    /// paintBackground(), then paintText().
    void paintEvent(QPaintEvent* event) override;
    /// Shows the whole text as a tooltip when it is elided.
    bool event(QEvent* event) override;
    /// Hover state on.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
    /// Hover state off.
    void leaveEvent(QEvent* event) override;
    /// Pressed state while the button is held.
    void mousePressEvent(QMouseEvent* event) override;
    /// Pressed state off.
    void mouseReleaseEvent(QMouseEvent* event) override;

    /// Where the face is painted: the whole button, less a seam in a strip.
    /// The painted face.
    QRect faceRect() const;
    /// Where the text goes: the face less its padding and the checked mark.
    /// Where the text goes.
    QRect textArea() const;
    /// Key of the state the button is in now.
    /// The key of @p colors for the current state.
    QString stateKey(const CButtonColor& colors) const;

private:
    CButtonColor m_background;
    CButtonColor m_text;
    int m_id;
    bool m_hover = false;
    bool m_pressed = false;
};

} // namespace UF
