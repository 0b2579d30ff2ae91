#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// The unit of every measurement text. The raw values are the stored strings
// of the "measure.unit" setting.
enum class MeasurementUnit { points, pixels };

inline constexpr std::array<MeasurementUnit, 2> allMeasurementUnits{MeasurementUnit::points, MeasurementUnit::pixels};

QString rawValue(MeasurementUnit unit);
// The short unit label: "pt" or "px".
QString title(MeasurementUnit unit);
// No unit for any other string (the match is exact, letter case included).
std::optional<MeasurementUnit> measurementUnitFromRawValue(QStringView raw);

} // namespace kelvra
