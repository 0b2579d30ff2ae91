#include "app/Support/TangentArc.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>

using namespace kelvra;

namespace {

// Every point of the path after its first `skip` percent lies on the
// circle.
void expectOnCircle(const QPainterPath& path, double from, double to, QPointF centre, double radius)
{
    for (double t = from; t <= to; t += 0.01) {
        const QPointF p = path.pointAtPercent(t);
        // Qt draws arcs as cubic curves, within 0.03 % of the radius.
        EXPECT_NEAR(QLineF(centre, p).length(), radius, 4e-4 * radius) << "t " << t;
    }
}

} // namespace

TEST(TangentArc, ARightAngleCornerIsAQuarterCircle)
{
    // From (0, 10) up to the corner (0, 0), then right: the circle of radius
    // 5 centred at (5, 5) touches both lines at (0, 5) and (5, 0).
    QPainterPath path;
    path.moveTo(0, 10);
    addTangentArc(path, QPointF(0, 0), QPointF(10, 0), 5);
    EXPECT_NEAR(path.currentPosition().x(), 5, 1e-9);
    EXPECT_NEAR(path.currentPosition().y(), 0, 1e-9);
    // The line to (0, 5) is 5 long, the quarter arc 2.5 π: the arc begins
    // after 5 / (5 + 2.5 π) of the length.
    const double lineShare = 5 / (5 + 2.5 * M_PI);
    EXPECT_NEAR(path.pointAtPercent(lineShare / 2).x(), 0, 1e-6);
    expectOnCircle(path, lineShare + 0.01, 1, QPointF(5, 5), 5);
    // The arc's middle lies on the diagonal towards the corner.
    const QPointF middle = path.pointAtPercent(lineShare + (1 - lineShare) / 2);
    EXPECT_NEAR(middle.x(), 5 - 5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(middle.y(), 5 - 5 / std::sqrt(2.0), 0.01);
}

TEST(TangentArc, AnObtuseCornerTurningTheOtherWay)
{
    // Along the x axis to the corner (10, 0), then up and to the right at
    // 45°. The corner turns left on screen (counter-clockwise); the lines
    // meet at 135°, so the tangent points lie r · tan(22.5°) from the corner.
    QPainterPath path;
    path.moveTo(0, 0);
    const double radius = 4;
    addTangentArc(path, QPointF(10, 0), QPointF(20, -10), radius);
    const double distance = radius * std::tan(M_PI / 8);
    const QPointF end = path.currentPosition();
    EXPECT_NEAR(end.x(), 10 + distance / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(end.y(), -distance / std::sqrt(2.0), 1e-9);
    // Centre above the first line, at the tangent point's x.
    const QPointF centre(10 - distance, -radius);
    const double lineLength = 10 - distance;
    const double arcLength = radius * M_PI / 4;
    expectOnCircle(path, lineLength / (lineLength + arcLength) + 0.01, 1, centre, radius);
}

TEST(TangentArc, CollinearPointsOrNoRadiusGiveAStraightLine)
{
    const std::vector<std::pair<QPointF, double>> cases = {
        {QPointF(20, 0), 5},  // straight on
        {QPointF(-5, 0), 5},  // straight back
        {QPointF(10, 10), 0}, // no radius
        {QPointF(10, 10), -3}, {QPointF(10, 10), std::nan("")},
    };
    for (const auto& [towards, radius] : cases) {
        QPainterPath path;
        path.moveTo(0, 0);
        addTangentArc(path, QPointF(10, 0), towards, radius);
        EXPECT_EQ(path.elementCount(), 2);
        EXPECT_EQ(path.currentPosition(), QPointF(10, 0));
    }
    QPainterPath empty;
    addTangentArc(empty, QPointF(3, 4), QPointF(10, 0), 2);
    EXPECT_EQ(empty.currentPosition(), QPointF(3, 4));
}
