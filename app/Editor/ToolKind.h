#pragma once

#include "app/Support/Lucide.h"
#include "core/Annotations/Annotation.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// The editor's fourteen tools. The raw values are what "--tool" names; the
// settings' shortcuts pane lists the tools too, so this header stays free of
// the rest of the editor.
enum class ToolKind {
    select,
    rect,
    ellipse,
    arrow,
    line,
    pen,
    highlighter,
    text,
    counter,
    mosaic,
    crop,
    backdrop,
    measure,
    colorPicker,
};

// In the tools' order: the palette and the shortcut list follow it.
inline constexpr std::array<ToolKind, 14> allToolKinds = {
    ToolKind::select, ToolKind::rect,        ToolKind::ellipse, ToolKind::arrow,       ToolKind::line,
    ToolKind::pen,    ToolKind::highlighter, ToolKind::text,    ToolKind::counter,     ToolKind::mosaic,
    ToolKind::crop,   ToolKind::backdrop,    ToolKind::measure, ToolKind::colorPicker,
};

QString rawValue(ToolKind kind);
// Exactly the fourteen raw values, letter case included.
std::optional<ToolKind> toolKindFromRawValue(QStringView raw);

QString title(ToolKind kind);
// The one lower-case key that picks the tool.
QChar shortcut(ToolKind kind);
// The tool's built-in icon.
Lucide icon(ToolKind kind);
// Whether the property row shows a stroke width, the colour swatches or a
// font size for the tool.
bool usesStroke(ToolKind kind);
bool usesColor(ToolKind kind);
bool usesFont(ToolKind kind);

// The tool that draws an annotation of this kind.
ToolKind toolKind(const Annotation& annotation);

} // namespace kelvra
