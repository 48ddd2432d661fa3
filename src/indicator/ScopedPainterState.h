#pragma once
// Saves a painter's state on construction and restores it on destruction.
#include <QPainter>

namespace QV {

class ScopedPainterState
{
public:
    explicit ScopedPainterState(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    ~ScopedPainterState() { m_painter->restore(); }
    ScopedPainterState(const ScopedPainterState&) = delete;
    ScopedPainterState& operator=(const ScopedPainterState&) = delete;

private:
    QPainter* m_painter;
};

} // namespace QV
