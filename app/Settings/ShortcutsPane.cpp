#include "app/Settings/ShortcutsPane.h"

#include "app/Editor/ToolKind.h"
#include "app/Settings/KeyRow.h"

namespace kelvra {

namespace {

// Two spaces in a row separate two key caps.
// clang-format off
const std::vector<ShortcutsPane::Shortcut> capture{
    {"Click", "Capture window"}, {"Drag", "Capture area"}, {"Space", "Whole display"},
    {"C", "Copy color under cursor"}, {"F", "Next color format"}, {"X", "Capture mode"},
    {"D", "Measure mode"}, {"T", "Text mode"}, {"S", "Scroll mode"}, {"Esc", "Cancel"},
};
const std::vector<ShortcutsPane::Shortcut> measuring{
    {"Click", "Pin measurement"}, {"Drag", QString::fromUtf8("Measure area (\u2318: no snapping)")},
    {"Tab", "Measure axis"}, {"[  ]", "Previous / next edge"}, {QString::fromUtf8("\u21a9"), "Copy size"},
    {QString::fromUtf8("\u232b"), "Remove last"}, {"X", "Back to capture"},
};
const std::vector<ShortcutsPane::Shortcut> textMode{
    {"Click", "Copy the paragraph"}, {"Drag", "Copy the words in an area"},
    {QString::fromUtf8("\u21a9  \u2318A"), "Copy all text on the display"}, {"X", "Back to capture"},
};
const std::vector<ShortcutsPane::Shortcut> scrolling{
    {"Drag", "Pick the area that scrolls"}, {QString::fromUtf8("\u21a9"), "Finish"}, {"Esc", "Cancel"},
};
const std::vector<ShortcutsPane::Shortcut> editor{
    {QString::fromUtf8("\u2318C  \u21a9"), "Copy"}, {QString::fromUtf8("\u21e7\u2318C"), "Copy text"},
    {QString::fromUtf8("\u2318S"), "Save"}, {QString::fromUtf8("\u21e7\u2318S"), "Save as"},
    {QString::fromUtf8("\u2318P"), "Pin to screen"}, {QString::fromUtf8("\u2318Z  \u21e7\u2318Z"), "Undo / redo"},
    {"Scroll", "Zoom"}, {"Space + drag", "Pan"}, {"Tab", "Measure axis"},
    {"[  ]", "Measure: previous / next edge"}, {QString::fromUtf8("\u232b"), "Delete"},
};
const std::vector<ShortcutsPane::Shortcut> thumbnail{
    {"Click", "Edit"}, {"Drag", "Drop into another app"}, {"Swipe right", "Close"},
    {QString::fromUtf8("\u2318C"), "Copy"}, {QString::fromUtf8("\u2318S"), "Save"},
    {QString::fromUtf8("\u21e7\u2318S"), "Save as"}, {QString::fromUtf8("\u2318E"), "Edit"},
    {QString::fromUtf8("\u2318P"), "Pin to screen"}, {"Right-click", "More actions"},
    {QString::fromUtf8("\u2318W  Esc"), "Close"},
};
const std::vector<ShortcutsPane::Shortcut> pinned{
    {"Drag", "Move"}, {"Scroll", "Resize"}, {QString::fromUtf8("\u2325 Scroll"), "Opacity"},
    {QString::fromUtf8("\u2190 \u2191 \u2193 \u2192"), "Nudge"}, {QString::fromUtf8("\u2318E"), "Edit"},
    {"Right-click", "More actions"}, {"Double-click  Esc", "Close"},
};
// clang-format on

std::vector<ShortcutsPane::Shortcut> tools()
{
    std::vector<ShortcutsPane::Shortcut> rows;
    for (const ToolKind kind : allToolKinds)
        rows.push_back({QString(shortcut(kind)).toUpper(), title(kind)});
    return rows;
}

} // namespace

ShortcutsPane::ShortcutsPane(QWidget* parent) : SettingsPage(parent)
{
    for (const Section& section : tables()) {
        FormSection* shown = addSection(section.header);
        for (const Shortcut& row : section.shortcuts)
            shown->addRow(new KeyRow(row.keys, row.action));
        if (!section.footer.isEmpty())
            shown->setFooter(section.footer);
    }
}

std::vector<ShortcutsPane::Section> ShortcutsPane::tables()
{
    return {
        {QStringLiteral("Capture"), capture, {}},
        {QStringLiteral("Measuring while capturing"), measuring, {}},
        {QStringLiteral("Text mode while capturing"), textMode, {}},
        {QStringLiteral("Scrolling capture"), scrolling, {}},
        {QStringLiteral("Editor"), editor, {}},
        {QStringLiteral("Floating thumbnail"), thumbnail,
         QStringLiteral("Keys work while the pointer is on the thumbnail.")},
        {QStringLiteral("Pinned image"), pinned, {}},
        {QStringLiteral("Tools"), tools(), {}},
    };
}

} // namespace kelvra
