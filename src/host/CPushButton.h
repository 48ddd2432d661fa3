#pragma once
// A push button painted from colour keys: background and text per state
// (normal, hover, press, disable). A checked button paints with the press
// keys and a bar along its bottom edge in the press text colour, so it reads
// as chosen even while another button is hovered or held down. Narrower than
// its text, it gives up its padding, then sets the text a little smaller,
// and elides it only when even that does not fit.
#include "wdv_host_export.h"

#include "CButtonColor.h"
#include "CEventWidgetT.h"
#include "CUiResourceChangeHandler.h"

#include <QPushButton>

namespace UF {

class WDV_HOST_EXPORT IHelpWidget
{
public:
    virtual ~IHelpWidget();
    virtual QString helpText() const { return QString(); }
};

class WDV_HOST_EXPORT CPushButton : public CEventWidgetT<QPushButton>, public IHelpWidget, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    CPushButton(const CButtonColor& colors, int id, QWidget* parent);
    ~CPushButton() override;

    int id() const { return m_id; }
    void setTextColorKey(const char* normal, const char* hover, const char* press, const char* disable);
    const CButtonColor& backgroundColors() const { return m_background; }
    const CButtonColor& textColors() const { return m_text; }

    void themeChanged() override;
    // Whether the text does not fit the button at its current width, even
    // in the smaller font a narrow button uses.
    bool isTextElided() const;
    // font, or a smaller size of it (down to 9 pixels) in which text fits width.
    static QFont fittedFont(const QFont& font, const QString& text, int width);

Q_SIGNALS:
    // Emitted when the user checks this button (not when it is unchecked).
    void sigChecked(int id);

protected Q_SLOTS:
    void slotClicked(bool checked);

protected:
    virtual void paintBackground(QPainter* painter);
    void paintText(QPainter* painter);
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Where the face is painted: the whole button, less a seam in a strip.
    QRect faceRect() const;
    // Where the text goes: the face less its padding and the checked mark.
    QRect textArea() const;
    // Key of the state the button is in now.
    QString stateKey(const CButtonColor& colors) const;

private:
    CButtonColor m_background;
    CButtonColor m_text;
    int m_id;
    bool m_hover = false;
    bool m_pressed = false;
};

} // namespace UF
