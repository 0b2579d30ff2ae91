#pragma once

#include <QPainterPath>

#include <functional>
#include <mutex>
#include <optional>

namespace kelvra {

// The outline the renderer strokes an annotation into, flattened for the
// scale it was drawn at, kept in the annotation's shared storage. Every copy
// of the annotation (the document's, its undo snapshots', an export's)
// shares it, and a changed annotation, being a new value, starts without
// one; a redraw at the same scale fills it instead of stroking and
// flattening curves again. Any thread.
class StrokeOutlineCache {
public:
    StrokeOutlineCache() = default;
    StrokeOutlineCache(const StrokeOutlineCache&) = delete;
    StrokeOutlineCache& operator=(const StrokeOutlineCache&) = delete;

    // Whether an outline for the scale is kept.
    bool holds(double scale) const
    {
        const std::lock_guard lock(m_mutex);
        return m_scale == scale;
    }

    // The outline kept for the scale, or make()'s, kept in its place.
    QPainterPath outline(double scale, const std::function<QPainterPath()>& make) const
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_scale == scale)
                return m_outline;
        }
        QPainterPath made = make();
        const std::lock_guard lock(m_mutex);
        m_scale = scale;
        m_outline = made;
        return made;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::optional<double> m_scale;
    mutable QPainterPath m_outline;
};

} // namespace kelvra
