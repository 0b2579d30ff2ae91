/*
 * Fills a settings page with tables of keys and gestures. The fixed lists and the rows made from
 * the tool kinds meet in tables(), and the constructor turns each section into a form section with
 * one KeyRow per shortcut. The texts are for display only: editing one changes what the page says
 * and binds no key.
 */
#include "app/Settings/ShortcutsPane.h"

#include "app/Editor/ToolKind.h"
#include "app/Settings/KeyRow.h"

namespace kelvra {

namespace {

// Two spaces in a row separate two key caps. Keys are written as Qt writes
// them on this desktop ("Ctrl+Shift+C", "Return", "Backspace"), the same
// words the menus and the shortcut fields use.
// clang-format off
const std::vector<ShortcutsPane::Shortcut> capture{
    {"Click", "Capture window"}, {"Drag", "Capture area"}, {"Space", "Whole display"},
    {"C", "Copy color under cursor"}, {"F", "Next color format"}, {"X", "Capture mode"},
    {"D", "Measure mode"}, {"T", "Text mode"}, {"S", "Scroll mode"}, {"Esc", "Cancel"},
};
const std::vector<ShortcutsPane::Shortcut> measuring{
    {"Click", "Pin measurement"}, {"Drag", "Measure area (Ctrl: no snapping)"},
    {"Tab", "Measure axis"}, {"[  ]", "Previous / next edge"}, {"Return", "Copy size"},
    {"Backspace", "Remove last"}, {"X", "Back to capture"},
};
// Two caps in a row can be alternatives for one action, as Return and Ctrl+A are here, or a pair
// matched in order to a label with a slash, as "[  ]" is to "Previous / next edge".
const std::vector<ShortcutsPane::Shortcut> textMode{
    {"Click", "Copy the paragraph"}, {"Drag", "Copy the words in an area"},
    {"Return  Ctrl+A", "Copy all text on the display"}, {"X", "Back to capture"},
};
const std::vector<ShortcutsPane::Shortcut> scrolling{
    {"Drag", "Pick the area that scrolls"}, {"Return", "Finish"}, {"Esc", "Cancel"},
};
// "Space + drag" has single spaces and so stays one cap, while "Ctrl+C  Return" makes two.
const std::vector<ShortcutsPane::Shortcut> editor{
    {"Ctrl+C  Return", "Copy"}, {"Ctrl+Shift+C", "Copy text"},
    {"Ctrl+S", "Save"}, {"Ctrl+Shift+S", "Save as"},
    {"Ctrl+P", "Pin to screen"}, {"Ctrl+Z  Ctrl+Shift+Z", "Undo / redo"},
    {"Scroll", "Zoom"}, {"Space + drag", "Pan"}, {"Tab", "Measure axis"},
    {"[  ]", "Measure: previous / next edge"}, {"Backspace", "Delete"},
};
const std::vector<ShortcutsPane::Shortcut> thumbnail{
    {"Click", "Edit"}, {"Drag", "Drop into another app"}, {"Swipe right", "Close"},
    {"Ctrl+C", "Copy"}, {"Ctrl+S", "Save"},
    {"Ctrl+Shift+S", "Save as"}, {"Ctrl+E", "Edit"},
    {"Ctrl+P", "Pin to screen"}, {"Right-click", "More actions"},
    {"Ctrl+W  Esc", "Close"},
};
const std::vector<ShortcutsPane::Shortcut> pinned{
    {"Drag", "Move"}, {"Scroll", "Resize"}, {"Alt+Scroll", "Opacity"},
    {"Arrow keys", "Nudge"}, {"Ctrl+E", "Edit"},
    {"Right-click", "More actions"}, {"Double-click  Esc", "Close"},
};
// clang-format on

std::vector<ShortcutsPane::Shortcut> tools()
{
    std::vector<ShortcutsPane::Shortcut> rows;
    // Key and title come from the tool kind itself, so a kind added to allToolKinds gets its row
    // here without an edit.
    for (const ToolKind kind : allToolKinds)
        rows.push_back({QString(shortcut(kind)).toUpper(), title(kind)});
    return rows;
}

} // namespace

ShortcutsPane::ShortcutsPane(QWidget* parent) : SettingsPage(parent)
{
    // The loop keeps the returned vector alive until it ends, so the references to sections and
    // rows stay valid throughout.
    for (const Section& section : tables()) {
        FormSection* shown = addSection(section.header);
        for (const Shortcut& row : section.shortcuts)
            shown->addRow(new KeyRow(row.keys, row.action));
        // A section given {} as its footer has a null string, which counts as empty, and gets no
        // footer.
        if (!section.footer.isEmpty())
            shown->setFooter(section.footer);
    }
}

std::vector<ShortcutsPane::Section> ShortcutsPane::tables()
{
    // The lists are copied into the result, so a caller may change what it gets without altering
    // them.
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
