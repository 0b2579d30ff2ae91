#include "MeasureAxis.h"

namespace kelvra {

QString rawValue(MeasureAxis axis)
{
    switch (axis) {
    case MeasureAxis::both:
        return QStringLiteral("both");
    case MeasureAxis::horizontal:
        return QStringLiteral("horizontal");
    case MeasureAxis::vertical:
        return QStringLiteral("vertical");
    }
    return {};
}

std::optional<MeasureAxis> measureAxisFromRawValue(QStringView raw)
{
    for (MeasureAxis axis : allMeasureAxes) {
        if (raw == rawValue(axis))
            return axis;
    }
    return std::nullopt;
}

} // namespace kelvra
