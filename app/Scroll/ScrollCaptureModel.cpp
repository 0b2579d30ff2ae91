#include "app/Scroll/ScrollCaptureModel.h"

namespace kelvra {

void ScrollCaptureModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void ScrollCaptureModel::setHeight(std::int64_t height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged();
}

const char* name(ScrollCaptureModel::Phase phase)
{
    switch (phase) {
    case ScrollCaptureModel::Phase::waiting:
        return "waiting";
    case ScrollCaptureModel::Phase::growing:
        return "growing";
    case ScrollCaptureModel::Phase::lost:
        return "lost";
    case ScrollCaptureModel::Phase::full:
        return "full";
    }
    return "";
}

} // namespace kelvra
