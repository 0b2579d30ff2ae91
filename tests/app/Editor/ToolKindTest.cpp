/*
 * Pins down the table of editor tools and the mapping from annotations to tools. The first test
 * walks allToolKinds and a hand-written table side by side, so adding, removing or reordering a
 * tool has to be matched here. The second builds one annotation of each listed kind and asks which
 * tool it belongs to.
 */
#include "app/Editor/ToolKind.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

TEST(ToolKind, TheFourteenToolsInOrder)
{
    struct Row {
        const char* raw;
        const char* title;
        char key;
        Lucide icon;
        bool stroke, color, font;
    };
    const std::vector<Row> rows = {
        {"select", "Select", 'v', Lucide::mousePointer2, false, false, false},
        {"rect", "Rectangle", 'r', Lucide::square, true, true, false},
        {"ellipse", "Ellipse", 'o', Lucide::circle, true, true, false},
        {"arrow", "Arrow", 'a', Lucide::moveUpRight, true, true, false},
        {"line", "Line", 'l', Lucide::slash, true, true, false},
        {"pen", "Pen", 'p', Lucide::pencil, true, true, false},
        {"highlighter", "Highlighter", 'h', Lucide::highlighter, true, true, false},
        {"text", "Text", 't', Lucide::type, false, true, true},
        {"counter", "Number", 'n', Lucide::listOrdered, false, true, true},
        {"mosaic", "Blur / Pixelate", 'm', Lucide::grid2x2, false, false, false},
        {"crop", "Crop", 'k', Lucide::crop, false, false, false},
        {"backdrop", "Background", 'b', Lucide::squareSquare, false, false, false},
        {"measure", "Measure", 'd', Lucide::ruler, false, false, false},
        {"colorPicker", "Color Picker", 'i', Lucide::pipette, false, false, false},
    };
    // Has to stop the test on a mismatch: the loop below uses one index for both lists and would
    // run past the end of the shorter one.
    ASSERT_EQ(rows.size(), allToolKinds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ToolKind kind = allToolKinds[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(rawValue(kind), QLatin1StringView(row.raw));
        // The raw value has to lead back to the same kind, so the text form loses nothing.
        EXPECT_EQ(toolKindFromRawValue(QString::fromLatin1(row.raw)), kind);
        EXPECT_EQ(title(kind), QLatin1StringView(row.title));
        EXPECT_EQ(shortcut(kind), QLatin1Char(row.key));
        EXPECT_EQ(icon(kind), row.icon);
        EXPECT_EQ(usesStroke(kind), row.stroke);
        EXPECT_EQ(usesColor(kind), row.color);
        EXPECT_EQ(usesFont(kind), row.font);
    }
    // The lookup is exact: different case, a leading space, an empty text and an unknown name all
    // give no tool, and none falls back to a default.
    for (const char* other : {"Select", "colorpicker", "", " rect", "eraser"})
        EXPECT_EQ(toolKindFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(ToolKind, EachAnnotationKindHasItsTool)
{
    // The shapes are left without real geometry, since the kind of annotation alone has to decide
    // the tool. Ten of the fourteen tools appear; select, crop, backdrop and colorPicker have no
    // row.
    const AnnotationStyle style = AnnotationStyle::defaultStyle();
    const QUuid id = QUuid::createUuid();
    const struct {
        Annotation annotation;
        ToolKind tool;
    } rows[] = {
        {Annotation::rect(RectShape{id, {}, style, 0}), ToolKind::rect},
        {Annotation::ellipse(RectShape{id, {}, style, 0}), ToolKind::ellipse},
        {Annotation::line(LineShape{id, {}, {}, style}), ToolKind::line},
        {Annotation::arrow(LineShape{id, {}, {}, style}), ToolKind::arrow},
        {Annotation::pen(PathShape{id, {}, style}), ToolKind::pen},
        {Annotation::highlighter(PathShape{id, {}, style}), ToolKind::highlighter},
        {Annotation::text(TextShape{id, {}, QString(), style, {}}), ToolKind::text},
        {Annotation::counter(CounterShape{id, {}, 1, style}), ToolKind::counter},
        {Annotation::mosaic(MosaicShape{id, {}, MosaicMode::blur, 3}), ToolKind::mosaic},
        {Annotation::measure(PinnedMeasurement::rect(id, {}, 0, 0)), ToolKind::measure},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolKind(row.annotation), row.tool);
}
