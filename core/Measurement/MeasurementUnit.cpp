#include "MeasurementUnit.h"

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
    for (MeasurementUnit unit : allMeasurementUnits) {
        if (raw == rawValue(unit))
            return unit;
    }
    return std::nullopt;
}

} // namespace kelvra
