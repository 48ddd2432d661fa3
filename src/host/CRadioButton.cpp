// SPDX-License-Identifier: MIT
#include "CRadioButton.h"

#include "CPushButton.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "ScopedPainterSave.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace UF {

namespace {
// Looks the key up on each call and caches nothing, so a repaint takes the colour the service
// holds at that moment.
const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}
const QFont& radioFont()
{
    return *CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_radio_button_text"));
}
constexpr int ringDiameter = 10;
constexpr int dotDiameter = 4;
constexpr int ringTextGap = 4;
constexpr int sidePadding = 4;
constexpr int compactPadding = 1;
} // namespace

CRadioButton::CRadioButton(const QString& text, int id, QWidget* parent)
    : QRadioButton(text, parent)
    , m_id(id)
{
    setCursor(Qt::PointingHandCursor);
    // Kept for size hints only; painting looks the font up again.
    setFont(radioFont());
}

CRadioButton::~CRadioButton() = default;

// Adds up the same offsets paintLabel() uses, plus sidePadding on the right: a text 40 pixels wide
// gives 4 + 10 + 4 + 40 + 4 = 62. isCompact() compares against this width, so a change here also
// moves the point where the ring disappears.
QSize CRadioButton::sizeHint() const
{
    const QFontMetrics fm(radioFont());
    return QSize(sidePadding + ringDiameter + ringTextGap + fm.horizontalAdvance(text()) + sidePadding,
                 std::max(fm.height(), ringDiameter) + 4);
}

bool CRadioButton::isTextElided() const
{
    // Each branch must measure with the font and room paintLabel() draws with, or the tooltip and
    // the visible text disagree.
    if (isCompact()) {
        const int room = width() - 2 * compactPadding;
        return QFontMetrics(CPushButton::fittedFont(radioFont(), text(), room)).horizontalAdvance(text()) > room;
    }
    return QFontMetrics(radioFont()).horizontalAdvance(text()) > width() - (sidePadding + ringDiameter + ringTextGap);
}

bool CRadioButton::event(QEvent* event)
{
    // An elided text is shown whole in a tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isTextElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled in both cases; the base class sees a tooltip event only when an explicit tooltip
        // is set.
        return true;
    }
    return QRadioButton::event(event);
}

bool CRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// Strictly narrower: with a hint of 62, a width of 62 keeps the ring and 61 drops it. The text
// then has 61 - 2 = 59 pixels, so dropping the ring gains room before the font has to shrink.
bool CRadioButton::isCompact() const
{
    return width() < sizeHint().width();
}

void CRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Too narrow for ring and text: the text stays, and the chosen one
    // still reads as chosen by its accent colour.
    if (!isCompact())
        paintIndicator(&painter);
    paintLabel(&painter);
}

void CRadioButton::paintIndicator(QPainter* painter)
{
    UF::ScopedPainterSave saved(painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel offset and the size of 9 keep the one-pixel pen inside a 10-pixel box: at
    // height 20 the ring runs from y 5.5 to 14.5, and its stroke covers 5 to 15.
    const QRectF ring(sidePadding + 0.5, (height() - ringDiameter) / 2 + 0.5, ringDiameter - 1, ringDiameter - 1);
    painter->setPen(QPen(isChecked() ? color("clr_radio_button_dot") : m_hover ? color("clr_radio_button_text_hover") : color("clr_radio_button_ring"), 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    if (isChecked()) {
        // With the ring's pen still set, the outline would make the dot wider than dotDiameter.
        painter->setPen(Qt::NoPen);
        painter->setBrush(color("clr_radio_button_dot"));
        painter->drawEllipse(ring.center(), dotDiameter / 2.0, dotDiameter / 2.0);
    }
}

void CRadioButton::paintLabel(QPainter* painter)
{
    UF::ScopedPainterSave saved(painter);
    const QFont& font = radioFont();
    painter->setFont(font);
    // The first match wins: disabled hides checked, and checked hides hover.
    painter->setPen(!isEnabled() ? color("clr_push_button_text_disable")
                    : isChecked() ? color("clr_radio_button_text_checked")
                    : m_hover     ? color("clr_radio_button_text_hover")
                                  : color("clr_radio_button_text"));
    if (isCompact()) {
        const QRect textRect = rect().adjusted(compactPadding, 0, -compactPadding, 0);
        // Shrinking stops at fittedFont()'s smallest size, so the result can still be too wide;
        // elidedText() below cuts what remains.
        const QFont fitted = CPushButton::fittedFont(font, text(), textRect.width());
        painter->setFont(fitted);
        painter->drawText(textRect, Qt::AlignCenter, QFontMetrics(fitted).elidedText(text(), Qt::ElideRight, textRect.width()));
        return;
    }
    const int left = sidePadding + ringDiameter + ringTextGap;
    const QRect textRect(left, 0, std::max(0, width() - left), height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text(), Qt::ElideRight, textRect.width()));
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
void CRadioButton::enterEvent(QEnterEvent* event)
#else
void CRadioButton::enterEvent(QEvent* event)
#endif
{
    m_hover = true;
    // The hover flag is read only while painting, so each change needs a repaint to show.
    update();
    QRadioButton::enterEvent(event);
}

void CRadioButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QRadioButton::leaveEvent(event);
}

} // namespace UF
