/*
 * Builds one window with a grid of palette controls, a row for each kind and a column for each
 * state, and saves a single enlarged picture of it. Small helpers make the controls, and a row
 * helper places them and remembers which ones to hover. Selected and disabled states are set while
 * building, but hovering and pressing are sent as events, so they come after the window is on
 * screen and just before the grab.
 */
#pragma once

#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Support/LucideIcon.h"
#include "tests/support/PointerEvents.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QGridLayout>
#include <QMouseEvent>

#include <memory>

namespace kelvra::preview {

// Every palette control in each of its states (normal, hovered, selected or
// on, disabled) on the palette's dark surface, in a real window.
inline void writePaletteGallery(const QString& out)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    fillWithColor(window, QColor(31, 31, 31));
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(14);
    const QStringList states = {"normal", "hovered", "selected / on", "disabled"};
    for (int column = 0; column < states.size(); ++column)
        grid->addWidget(new SmallLabel(states[column]), 0, column + 1, Qt::AlignLeft);
    // Plain pointers to widgets the window owns; they stay valid until the window is destroyed on
    // return.
    std::vector<QWidget*> toHover;
    int row = 1;
    // Cell i goes to grid column i + 1, because column 0 holds the row's name. A null cell leaves
    // its column empty: {a, nullptr, c, nullptr} fills columns 1 and 3. The cells come without a
    // parent, and adding them to the grid makes them children of the window.
    const auto addRow = [&](const QString& name, std::vector<QWidget*> cells) {
        grid->addWidget(new SmallLabel(name), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i])
                grid->addWidget(cells[i], row, int(i) + 1, Qt::AlignLeft | Qt::AlignVCenter);
        // The second cell stands under "hovered". It looks like the first until the enter event is
        // sent after showing, so rows with a null there have nothing to hover.
        if (cells.size() > 1 && cells[1])
            toHover.push_back(cells[1]);
        ++row;
    };

    const auto iconButton = [](bool selected, bool disabled, std::optional<QColor> tint = std::nullopt) {
        auto* button = new IconButton(Lucide::pencil, QStringLiteral("Pen"), {QStringLiteral("P")}, [] {});
        button->setSelected(selected);
        button->setEnabled(!disabled);
        button->setTint(tint);
        return button;
    };
    // The disabled button here carries the tint too, and the tinted row below leaves its disabled
    // column empty.
    addRow("IconButton", {iconButton(false, false), iconButton(false, false), iconButton(true, false),
                          iconButton(false, true, QColor(255, 90, 31))});
    addRow("IconButton, tint",
           {iconButton(false, false, QColor(255, 90, 31)), iconButton(false, false, QColor(255, 90, 31)),
            iconButton(true, false, QColor(255, 90, 31)), nullptr});
    const auto pill = [](bool large, bool disabled) {
        auto* button = new PillButton(QStringLiteral("Reset"), large, [] {});
        button->setEnabled(!disabled);
        return button;
    };
    addRow("PillButton", {pill(false, false), pill(false, false), nullptr, pill(false, true)});
    addRow("PillButton, large", {pill(true, false), pill(true, false), nullptr, pill(true, true)});

    // Static, so the binding's lambdas can use it without capturing it and it outlives the
    // controls. The pickers share it: the value 1 selects "Blur", "Pixels" and "Both". A change
    // made through one of them would also change what the others read, and would last into a
    // second call.
    static int chosen = 1;
    const Binding<int> choice{[] { return chosen; }, [](int v) { chosen = v; }};
    addRow("PillPicker", {new PillPicker<int>(choice, {{0, "Pixelate"}, {1, "Blur"}, {2, "Solid"}}, false), nullptr,
                          new PillPicker<int>(choice, {{0, "Points"}, {1, "Pixels"}}, true), nullptr});
    addRow("IconPillPicker", {new IconPillPicker<int>(choice,
                                                      {{0, Lucide::moveHorizontal, "Horizontal"},
                                                       {1, Lucide::move, "Both"},
                                                       {2, Lucide::moveVertical, "Vertical"}},
                                                      {"M"}),
                              nullptr, nullptr, nullptr});
    // Two variables, so that one toggle can show off and the other on at the same time; with a
    // shared one both would read the same state.
    static bool off = false, on = true;
    addRow("PillToggle", {new PillToggle("Shadow", Binding<bool>{[] { return off; }, [](bool v) { off = v; }}), nullptr,
                          new PillToggle("Shadow", Binding<bool>{[] { return on; }, [](bool v) { on = v; }}), nullptr});

    static double size = 6;
    const auto slider = [] {
        auto* glyph = new LucideIcon(Lucide::slidersHorizontal, 13);
        // Changes a copy of the glyph's own palette in its foreground role alone, so the muted
        // colour stays with this icon and the other controls keep theirs.
        QPalette palette = glyph->palette();
        palette.setColor(glyph->foregroundRole(), Palette::textMuted());
        glyph->setPalette(palette);
        return new PropertySlider(glyph, Binding<double>{[] { return size; }, [](double v) { size = v; }}, 1, 20,
                                  QStringLiteral("6 pt"), 36);
    };
    // Kept in a variable because the press is sent to it after the window is shown. Both sliders
    // are bound to the same size, which starts at 6.
    PropertySlider* held = slider();
    addRow("PropertySlider", {slider(), nullptr, held, nullptr});

    const auto swatch = [](QColor color, bool selected) {
        auto* s = new Swatch(color, color.name(), [] {});
        s->setSelected(selected);
        return s;
    };
    // Made ahead of the row because the dot and the icon each need a setter the helper does not
    // call.
    auto* dotted = swatch(QColor(40, 120, 220), false);
    dotted->setCenter(Qt::white);
    auto* withIcon = swatch(QColor(60, 60, 64), false);
    withIcon->setIcon(Lucide::slash);
    addRow("Swatch", {swatch(QColor(255, 90, 31), false), swatch(QColor(255, 90, 31), false),
                      swatch(QColor(255, 90, 31), true), nullptr});
    addRow("Swatch, dot, icon", {dotted, nullptr, withIcon, nullptr});
    addRow("SmallLabel", {new SmallLabel("Drag to measure"), nullptr, nullptr, nullptr});

    showAndWait(window);
    // The enter events are sent by hand because the real pointer can be over one control at a
    // time, while the picture shows several hovered at once.
    for (QWidget* widget : toHover)
        test::sendEnter(*widget);
    // Hold the second slider's knob.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 11), held->slider().mapToGlobal(QPointF(60, 11)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // No release follows, so the slider is still pressed when the window is grabbed. The global
    // position was mapped from the slider's own coordinates, which is why the window had to be in
    // its place first.
    QCoreApplication::sendEvent(&held->slider(), &press);
    // Gives the controls time to repaint after the events; without it the grab could show them as
    // they were before.
    settle(300);
    write(magnified(screenshot(window), 2), out, QStringLiteral("palette-controls.png"));
}

} // namespace kelvra::preview
