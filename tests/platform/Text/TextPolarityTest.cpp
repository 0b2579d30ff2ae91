#include "platform/Text/TextPolarity.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kelvra;

namespace {

constexpr int light = 240, dark = 30;

QImage page(int width, int height, int ground)
{
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(QColor(ground, ground, ground));
    return grey;
}

void fill(QImage& grey, QRect area, int value) { QPainter(&grey).fillRect(area, QColor(value, value, value)); }

int at(const QImage& grey, int x, int y) { return grey.constScanLine(y)[x]; }

TEST(TextPolarityTest, DarkRegionsTurnLightWithTheirTextDark)
{
    QImage grey = page(400, 200, light);
    fill(grey, QRect(0, 0, 400, 40), dark);   // a bar across the top
    fill(grey, QRect(20, 12, 30, 14), light); // light "text" in it
    fill(grey, QRect(20, 100, 4, 14), dark);  // dark text on the page
    fill(grey, QRect(300, 150, 60, 3), dark); // a rule
    TextPolarity::makeTextDarkOnLight(grey, 1);
    EXPECT_EQ(at(grey, 200, 5), 255 - dark);
    EXPECT_EQ(at(grey, 30, 18), 255 - light);
    EXPECT_EQ(at(grey, 21, 105), dark);
    EXPECT_EQ(at(grey, 330, 151), dark);
    EXPECT_EQ(at(grey, 200, 120), light);
}

TEST(TextPolarityTest, ALightPanelOnADarkPageKeepsItsDarkText)
{
    QImage grey = page(600, 400, dark);
    fill(grey, QRect(20, 20, 40, 12), light);     // light text on the page
    fill(grey, QRect(100, 100, 300, 200), light); // a light panel...
    fill(grey, QRect(120, 120, 40, 12), dark);    // ...with dark text
    TextPolarity::makeTextDarkOnLight(grey, 1);
    EXPECT_EQ(at(grey, 5, 5), 255 - dark);
    EXPECT_EQ(at(grey, 30, 25), 255 - light);
    EXPECT_EQ(at(grey, 200, 200), light);
    EXPECT_EQ(at(grey, 130, 125), dark);
}

TEST(TextPolarityTest, RegionsTooSmallOrHollowForTextStay)
{
    QImage grey = page(400, 200, light);
    fill(grey, QRect(10, 10, 30, 30), dark); // an icon narrower than a line of text
    {
        QPainter painter(&grey);
        painter.setPen(QColor(dark, dark, dark));
        painter.drawRect(QRect(100, 50, 250, 120)); // a frame
    }
    const QImage before = grey;
    TextPolarity::makeTextDarkOnLight(grey, 1);
    EXPECT_EQ(grey, before);

    // At scale 2 the same icon is 60 pixels across, still 30 points.
    QImage twice = page(800, 400, light);
    fill(twice, QRect(20, 20, 60, 60), dark);
    const QImage twiceBefore = twice;
    TextPolarity::makeTextDarkOnLight(twice, 2);
    EXPECT_EQ(twice, twiceBefore);
}

} // namespace
