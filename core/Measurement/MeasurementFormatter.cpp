/*
 * Builds measurement texts from pixel counts. Point lengths go through pointsOf, which divides by
 * the scale, and then formatPoints, which picks the number of decimals; either can give nothing,
 * and format and formatSize pass that on. Pixel texts skip this path and need no scale.
 */
#include "core/Measurement/MeasurementFormatter.h"

#include "core/Geometry/ImageSpace.h"
#include "core/Geometry/Rounding.h"
#include "core/Text/NumberText.h"

#include <cmath>

namespace kelvra::MeasurementFormatter {

namespace {

QString integerText(std::int64_t value) { return QString::fromStdString(NumberText::integer(value)); }

bool usableScale(double scale) { return ImageSpace{scale, 0, 0}.hasValidScale(); }

std::optional<QString> pointsOf(std::int64_t pixels, double scale)
{
    if (!usableScale(scale))
        return std::nullopt;
    return formatPoints(static_cast<double>(pixels) / scale);
}

} // namespace

std::optional<QString> formatPoints(double points)
{
    if (!std::isfinite(points))
        return std::nullopt;
    // The test is on the unrounded value: 25 pixels at scale 2 give 12.5 and take the one-decimal
    // branch below, while 24 give 12 and no decimals.
    if (points == roundHalfAwayFromZero(points)) {
        // All digits of a whole value, however large; 0 rather than "-0".
        return QString::fromStdString(NumberText::fixed(points == 0 ? 0.0 : points, 0));
    }
    return QString::fromStdString(NumberText::fixed(points, 1));
}

std::optional<QString> format(std::int64_t pixels, double scale, MeasurementUnit unit, bool showBoth)
{
    if (unit == MeasurementUnit::pixels)
        return integerText(pixels) + QStringLiteral(" px");
    const std::optional<QString> points = pointsOf(pixels, scale);
    if (!points)
        return std::nullopt;
    // At scale 1 both numbers would be the same, so 25 pixels read just "25 pt" even with
    // showBoth.
    if (showBoth && scale != 1)
        return *points + QStringLiteral(" pt (") + integerText(pixels) + QStringLiteral(" px)");
    return *points + QStringLiteral(" pt");
}

std::optional<QString> formatSize(std::int64_t widthPixels, std::int64_t heightPixels, double scale,
                                  MeasurementUnit unit)
{
    static const QString times = QStringLiteral(" \u00D7 ");
    if (unit == MeasurementUnit::pixels)
        return integerText(widthPixels) + times + integerText(heightPixels) + QStringLiteral(" px");
    const std::optional<QString> width = pointsOf(widthPixels, scale);
    const std::optional<QString> height = pointsOf(heightPixels, scale);
    // A size with one side that has no text gets none at all, rather than half of one.
    if (!width || !height)
        return std::nullopt;
    return *width + times + *height + QStringLiteral(" pt");
}

} // namespace kelvra::MeasurementFormatter
