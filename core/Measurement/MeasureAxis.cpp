/*
 * Gives each axis its raw string through one switch and finds an axis from a string by a lookup
 * over allMeasureAxes, so a new axis has to go into both.
 */
#include "core/Measurement/MeasureAxis.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

CaseTexts texts(MeasureAxis axis)
{
    switch (axis) {
    case MeasureAxis::both:
        return {"both"};
    case MeasureAxis::horizontal:
        return {"horizontal"};
    case MeasureAxis::vertical:
        return {"vertical"};
    }
    return {};
}

} // namespace

QString rawValue(MeasureAxis axis) { return QString::fromLatin1(texts(axis).rawValue); }

std::optional<MeasureAxis> measureAxisFromRawValue(QStringView raw)
{
    return caseWithRawValue<MeasureAxis>(allMeasureAxes, raw);
}

} // namespace kelvra
