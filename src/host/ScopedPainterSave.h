// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Saves a painter's state for one scope and restores it at the end.
#include <QPainter>

namespace UF {

/// Saves a painter's state for one scope and restores it at the end.
class ScopedPainterSave
{
public:
    /// Saves the state of @p painter, which must outlive this object.
    explicit ScopedPainterSave(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    /// Restores the saved state.
    ~ScopedPainterSave() { m_painter->restore(); }
    ScopedPainterSave(const ScopedPainterSave&) = delete;
    ScopedPainterSave& operator=(const ScopedPainterSave&) = delete;

private:
    QPainter* m_painter;
};

} // namespace UF
