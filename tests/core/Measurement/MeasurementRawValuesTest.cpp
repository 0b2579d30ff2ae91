/*
 * Checks that units and axes survive conversion to their raw strings and back, and that unknown
 * strings give nullopt rather than a default.
 */
#include "core/Measurement/MeasureAxis.h"
#include "core/Measurement/MeasurementUnit.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(MeasurementRawValues, UnitsRoundTripAndRejectOtherStrings)
{
    for (MeasurementUnit unit : allMeasurementUnits)
        EXPECT_EQ(measurementUnitFromRawValue(rawValue(unit)), unit);
    // The literals pin the strings themselves; a round trip alone would still pass if a raw value
    // were renamed.
    EXPECT_EQ(rawValue(MeasurementUnit::points), "points");
    EXPECT_EQ(rawValue(MeasurementUnit::pixels), "pixels");
    EXPECT_EQ(title(MeasurementUnit::points), "pt");
    EXPECT_EQ(title(MeasurementUnit::pixels), "px");
    // Matching is exact: different case, a leading space or the display title "pt" is rejected.
    for (const char* other : {"Points", "PIXELS", "", "pt", " points"})
        EXPECT_EQ(measurementUnitFromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(MeasurementRawValues, AxesRoundTripAndRejectOtherStrings)
{
    EXPECT_EQ(measureAxisFromRawValue(u"both"), MeasureAxis::both);
    EXPECT_EQ(measureAxisFromRawValue(u"horizontal"), MeasureAxis::horizontal);
    EXPECT_EQ(measureAxisFromRawValue(u"vertical"), MeasureAxis::vertical);
    for (MeasureAxis axis : allMeasureAxes)
        EXPECT_EQ(measureAxisFromRawValue(rawValue(axis)), axis);
    for (const char* other : {"Both", "", "diagonal"})
        EXPECT_EQ(measureAxisFromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
}
