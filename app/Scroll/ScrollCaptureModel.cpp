/*
 * Keeps the phase and the height of a capture and turns them into the text to show. A setter
 * stores its value before it emits, so a slot that calls status() already reads the new state.
 */
#include "app/Scroll/ScrollCaptureModel.h"

#include <QLocale>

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

QString ScrollCaptureModel::status() const
{
    switch (m_phase) {
    case Phase::waiting:
        return QStringLiteral("Scroll down to capture");
    case Phase::growing:
        // In a US English locale 12500 reads "12,500 pt". The other phases do not show the height.
        return QLocale().toString(qlonglong(m_height)) + QStringLiteral(" pt");
    case Phase::lost:
        return QStringLiteral("Too fast: scroll back a little");
    case Phase::full:
        return QStringLiteral("Maximum length reached");
    }
    // Reached only by a value outside the enum. Having no default case lets compilers warn when a
    // new phase is not handled.
    return {};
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
