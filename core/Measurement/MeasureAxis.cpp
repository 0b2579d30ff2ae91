#include "core/Measurement/MeasureAxis.h"

#include "core/Settings/RawValue.h"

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
    return caseWithRawValue<MeasureAxis>(allMeasureAxes, raw);
}

} // namespace kelvra
