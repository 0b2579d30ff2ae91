/*
 * Holds the fixed facts about each editor tool and converts between tools, their raw names and the
 * annotations they draw. Names, titles, shortcut keys and property flags come from one switch in
 * row; the small accessors each build that row and pick one field from it. The reverse lookup
 * compares against the same rows, so both directions agree on the spelling. Icons and annotation
 * kinds have switches of their own.
 */
#include "app/Editor/ToolKind.h"

namespace kelvra {

namespace {

// The two strings point at literals, which last for the whole run, so a row can be returned by
// value without owning them.
struct ToolRow {
    const char* raw;
    const char* title;
    char shortcut;
    bool stroke;
    bool color;
    bool font;
};

// Without a default branch, a compiler with switch warnings on can point out a tool that has no
// case. A value outside the enumerators gets the select row after the switch.
ToolRow row(ToolKind kind)
{
    switch (kind) {
    case ToolKind::select:
        return {"select", "Select", 'v', false, false, false};
    case ToolKind::rect:
        return {"rect", "Rectangle", 'r', true, true, false};
    case ToolKind::ellipse:
        return {"ellipse", "Ellipse", 'o', true, true, false};
    case ToolKind::arrow:
        return {"arrow", "Arrow", 'a', true, true, false};
    case ToolKind::line:
        return {"line", "Line", 'l', true, true, false};
    case ToolKind::pen:
        return {"pen", "Pen", 'p', true, true, false};
    case ToolKind::highlighter:
        return {"highlighter", "Highlighter", 'h', true, true, false};
    case ToolKind::text:
        return {"text", "Text", 't', false, true, true};
    case ToolKind::counter:
        return {"counter", "Number", 'n', false, true, true};
    case ToolKind::mosaic:
        return {"mosaic", "Blur / Pixelate", 'm', false, false, false};
    case ToolKind::crop:
        return {"crop", "Crop", 'k', false, false, false};
    case ToolKind::backdrop:
        return {"backdrop", "Background", 'b', false, false, false};
    case ToolKind::measure:
        return {"measure", "Measure", 'd', false, false, false};
    case ToolKind::colorPicker:
        return {"colorPicker", "Color Picker", 'i', false, false, false};
    }
    return {"select", "Select", 'v', false, false, false};
}

} // namespace

QString rawValue(ToolKind kind) { return QString::fromLatin1(row(kind).raw); }

// Tries the tools in order and compares whole strings: "pen" gives ToolKind::pen, while "Pen" or
// an empty name matches no row and gives nullopt. A tool left out of allToolKinds can't be found
// here even if it has a row.
std::optional<ToolKind> toolKindFromRawValue(QStringView raw)
{
    for (ToolKind kind : allToolKinds)
        if (raw == QLatin1StringView(row(kind).raw))
            return kind;
    return std::nullopt;
}

Lucide icon(ToolKind kind)
{
    switch (kind) {
    case ToolKind::select:
        return Lucide::mousePointer2;
    case ToolKind::rect:
        return Lucide::square;
    case ToolKind::ellipse:
        return Lucide::circle;
    case ToolKind::arrow:
        return Lucide::moveUpRight;
    case ToolKind::line:
        return Lucide::slash;
    case ToolKind::pen:
        return Lucide::pencil;
    case ToolKind::highlighter:
        return Lucide::highlighter;
    case ToolKind::text:
        return Lucide::type;
    case ToolKind::counter:
        return Lucide::listOrdered;
    case ToolKind::mosaic:
        return Lucide::grid2x2;
    case ToolKind::crop:
        return Lucide::crop;
    case ToolKind::backdrop:
        return Lucide::squareSquare;
    case ToolKind::measure:
        return Lucide::ruler;
    case ToolKind::colorPicker:
        return Lucide::pipette;
    }
    return Lucide::mousePointer2;
}

QString title(ToolKind kind) { return QString::fromLatin1(row(kind).title); }

QChar shortcut(ToolKind kind) { return QChar::fromLatin1(row(kind).shortcut); }

bool usesStroke(ToolKind kind) { return row(kind).stroke; }

bool usesColor(ToolKind kind) { return row(kind).color; }

bool usesFont(ToolKind kind) { return row(kind).font; }

// Select, crop, backdrop and colorPicker have no annotation kind among these cases; select doubles
// as the answer for a value outside them.
ToolKind toolKind(const Annotation& annotation)
{
    switch (annotation.kind()) {
    case Annotation::Kind::rect:
        return ToolKind::rect;
    case Annotation::Kind::ellipse:
        return ToolKind::ellipse;
    case Annotation::Kind::line:
        return ToolKind::line;
    case Annotation::Kind::arrow:
        return ToolKind::arrow;
    case Annotation::Kind::pen:
        return ToolKind::pen;
    case Annotation::Kind::highlighter:
        return ToolKind::highlighter;
    case Annotation::Kind::text:
        return ToolKind::text;
    case Annotation::Kind::counter:
        return ToolKind::counter;
    case Annotation::Kind::mosaic:
        return ToolKind::mosaic;
    case Annotation::Kind::measure:
        return ToolKind::measure;
    }
    return ToolKind::select;
}

} // namespace kelvra
