#include "core/Measurement/MeasurementUnit.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

QString rawValue(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::points:
        return QStringLiteral("points");
    case MeasurementUnit::pixels:
        return QStringLiteral("pixels");
    }
    return {};
}

QString title(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::points:
        return QStringLiteral("pt");
    case MeasurementUnit::pixels:
        return QStringLiteral("px");
    }
    return {};
}

std::optional<MeasurementUnit> measurementUnitFromRawValue(QStringView raw)
{
    return caseWithRawValue<MeasurementUnit>(allMeasurementUnits, raw);
}

} // namespace kelvra
