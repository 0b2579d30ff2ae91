/*
 * Stores each changed value before signalling, so a slot that reads the model back sees the new
 * one; both sizes share one signal.
 */
#include "app/Capture/CaptureChromeModel.h"

namespace kelvra {

void CaptureChromeModel::setMode(CaptureMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void CaptureChromeModel::setSwitchSize(QSizeF size)
{
    if (size == m_switchSize)
        return;
    m_switchSize = size;
    emit sizesChanged();
}

void CaptureChromeModel::setHintsSize(QSizeF size)
{
    if (size == m_hintsSize)
        return;
    m_hintsSize = size;
    emit sizesChanged();
}

} // namespace kelvra
