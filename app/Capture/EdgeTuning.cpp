/*
 * Holds two optional tunings, one for rays and one for an area, each a threshold with a signed
 * level and an anchor. trackArea has to run before stepArea can do anything, while stepRays starts
 * from level 0 by itself. Every change is written in full before changed() goes out, so a slot
 * reads the new state.
 */
#include "app/Capture/EdgeTuning.h"

#include "core/Measurement/ObjectSnapper.h"

#include <cstdlib>

namespace kelvra {

namespace {

bool beyondReach(Point anchor, Point point, double reach) { return length(point - anchor) > reach; }

} // namespace

int EdgeTuning::level() const
{
    if (m_area)
        return m_area->level;
    return m_rays ? m_rays->level : 0;
}

QString EdgeTuning::label(int level)
{
    if (level == 0)
        return QStringLiteral("Auto");
    // The typographic minus, never the hyphen, so that "+2" and "−2" line up.
    const QString sign = level > 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    // The sign is already in front, so the number goes in without its own: −3 gives "−" and "3".
    return sign + QString::number(std::abs(level));
}

void EdgeTuning::reset()
{
    m_rays.reset();
    m_area.reset();
    emit changed();
}

void EdgeTuning::cursorMoved(Point point, double reach)
{
    bool wrote = false;
    if (m_rays && beyondReach(m_rays->anchor, point, reach)) {
        m_rays.reset();
        wrote = true;
    }
    if (m_area && beyondReach(m_area->anchor, point, reach)) {
        m_area.reset();
        wrote = true;
    }
    if (wrote)
        emit changed();
}

std::optional<double> EdgeTuning::rayThreshold() const
{
    return m_rays ? std::optional<double>(m_rays->threshold) : std::nullopt;
}

void EdgeTuning::stepRays(double threshold, Point anchor, bool looser)
{
    // From level 1 a finer step gives 0, which drops the rays and ignores the threshold passed in.
    const int newLevel = (m_rays ? m_rays->level : 0) + (looser ? 1 : -1);
    if (newLevel == 0)
        m_rays.reset();
    else
        m_rays = Rays{anchor, threshold, newLevel};
    emit changed();
}

void EdgeTuning::trackArea(const QUuid& id, const PixelRect& drag, double autoThreshold, Point anchor)
{
    m_rays.reset();
    m_area = Area{id, drag, autoThreshold, autoThreshold, 0, anchor};
    emit changed();
}

std::optional<PixelRect> EdgeTuning::stepArea(const PixelImage& image, bool looser)
{
    if (!m_area)
        return std::nullopt;
    // Steps from the original drag, not the last snapped rectangle, so repeated steps don't build
    // on each other's results.
    const std::optional<ObjectSnapper::Step> step = ObjectSnapper::step(image, m_area->drag, m_area->threshold, looser);
    if (!step)
        return std::nullopt;
    m_area->level += looser ? 1 : -1;
    // Back at level 0 the automatic threshold itself returns, not the step's
    // neighbour of it.
    m_area->threshold = m_area->level == 0 ? m_area->autoThreshold : step->threshold;
    emit changed();
    return step->result;
}

} // namespace kelvra
