#pragma once
// Saves a painter's state for one scope and restores it at the end.
#include <QPainter>

class ScopedPainterSave
{
public:
    explicit ScopedPainterSave(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    ~ScopedPainterSave() { m_painter->restore(); }
    ScopedPainterSave(const ScopedPainterSave&) = delete;
    ScopedPainterSave& operator=(const ScopedPainterSave&) = delete;

private:
    QPainter* m_painter;
};
