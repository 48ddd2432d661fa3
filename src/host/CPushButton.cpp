// SPDX-License-Identifier: MIT
#include "CPushButton.h"

#include "CPushButtonGroup.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "ScopedPainterSave.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace UF {

namespace {
const QColor& color(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}
const QFont& buttonFont()
{
    return *CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_push_button_text"));
}
constexpr int checkedMarkHeight = 2;
// A narrow button gives up its padding before its text is elided.
constexpr int textPadding = 4;
constexpr int minTextPadding = 1;
// Smallest pixel size a text is set in before it is elided.
constexpr int minTextPixelSize = 9;
constexpr int stripSeam = 1;
} // namespace

IHelpWidget::~IHelpWidget() = default;

CPushButton::CPushButton(const CButtonColor& colors, int id, QWidget* parent)
    : CEventWidgetT<QPushButton>(parent)
    , m_background(colors)
    , m_text(QStringLiteral("clr_push_button_text"), QStringLiteral("clr_push_button_text"),
             QStringLiteral("clr_push_button_text"), QStringLiteral("clr_push_button_text_disable"))
    , m_id(id)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Kept for size hints only; painting looks the font up again.
    setFont(buttonFont());
    connect(this, &QAbstractButton::clicked, this, &CPushButton::slotClicked);
}

CPushButton::~CPushButton() = default;

void CPushButton::setTextColorKey(const char* normal, const char* hover, const char* press, const char* disable)
{
    m_text = CButtonColor(QString::fromUtf8(normal), QString::fromUtf8(hover), QString::fromUtf8(press), QString::fromUtf8(disable));
    update();
}

void CPushButton::themeChanged()
{
    setFont(buttonFont());
    update();
}

void CPushButton::slotClicked(bool checked)
{
    if (checked)
        Q_EMIT sigChecked(m_id);
}

QString CPushButton::stateKey(const CButtonColor& colors) const
{
    if (!isEnabled())
        return colors.disable;
    // isDown() follows the pointer off and back onto a held button.
    if (isChecked() || isDown())
        return colors.press;
    if (m_hover)
        return colors.hover;
    return colors.normal;
}

QRect CPushButton::faceRect() const
{
    // In a strip the buttons touch; a one-pixel seam of the strip's own
    // background keeps them apart.
    if (qobject_cast<const CPushButtonGroup*>(parentWidget()))
        return rect().adjusted(0, 0, -stripSeam, 0);
    return rect();
}

void CPushButton::paintBackground(QPainter* painter)
{
    const QRect face = faceRect();
    painter->fillRect(face, color(stateKey(m_background)));
    if (isChecked()) {
        // A bar under the checked button tells it apart from a hovered one.
        painter->fillRect(QRect(face.left(), face.bottom() + 1 - checkedMarkHeight, face.width(), checkedMarkHeight), color(m_text.press));
    }
}

void CPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(&painter);
    paintText(&painter);
}

QFont CPushButton::fittedFont(const QFont& font, const QString& text, int width)
{
    // A few pixels smaller reads better than a text cut to one character.
    const int base = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont fitted = font;
    for (int size = base; size >= minTextPixelSize; --size) {
        fitted.setPixelSize(size);
        if (QFontMetrics(fitted).horizontalAdvance(text) <= width)
            return fitted;
    }
    return fitted;
}

void CPushButton::paintText(QPainter* painter)
{
    UF::ScopedPainterSave saved(painter);
    const QRect area = textArea();
    const QFont font = fittedFont(buttonFont(), text(), area.width());
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width());
    painter->setFont(font);
    painter->setPen(color(stateKey(m_text)));
    painter->drawText(area, Qt::AlignCenter, shown);
}

QRect CPushButton::textArea() const
{
    const QFontMetrics metrics(buttonFont());
    const QRect face = faceRect();
    const int padding = metrics.horizontalAdvance(text()) + 2 * textPadding <= face.width() ? textPadding : minTextPadding;
    return face.adjusted(padding, 0, -padding, isChecked() ? -checkedMarkHeight : 0);
}

bool CPushButton::isTextElided() const
{
    const int width = textArea().width();
    return QFontMetrics(fittedFont(buttonFont(), text(), width)).horizontalAdvance(text()) > width;
}

bool CPushButton::event(QEvent* event)
{
    // An elided text is shown whole in a tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isTextElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return CEventWidgetT<QPushButton>::event(event);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
void CPushButton::enterEvent(QEnterEvent* event)
#else
void CPushButton::enterEvent(QEvent* event)
#endif
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void CPushButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void CPushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QPushButton::mousePressEvent(event);
}

void CPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    update();
    QPushButton::mouseReleaseEvent(event);
}

} // namespace UF
