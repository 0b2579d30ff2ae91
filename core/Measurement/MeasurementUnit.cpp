/*
 * Maps each unit to its raw string and its short label through one switch; the way back is a
 * lookup over allMeasurementUnits, so a new unit has to go into both.
 */
#include "core/Measurement/MeasurementUnit.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

CaseTexts texts(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::points:
        return {"points", "pt"};
    case MeasurementUnit::pixels:
        return {"pixels", "px"};
    }
    return {};
}

} // namespace

QString rawValue(MeasurementUnit unit) { return QString::fromLatin1(texts(unit).rawValue); }

QString title(MeasurementUnit unit) { return QString::fromLatin1(texts(unit).title); }

std::optional<MeasurementUnit> measurementUnitFromRawValue(QStringView raw)
{
    return caseWithRawValue<MeasurementUnit>(allMeasurementUnits, raw);
}

} // namespace kelvra
