/*
 * Builds the backdrop controls and ties them to the EditorState, which holds the one current
 * backdrop. Clicks and slider moves write only to the state: each handler copies the backdrop,
 * changes one part and sets the whole again. The other direction is sync(), which marks the
 * swatches, shows or hides the sliders and the toggle and refreshes their values; it has to run
 * after the state's backdrop changes, or the controls keep showing the old one. The handlers do
 * not call it themselves.
 */
#include "app/Editor/Palettes/BackdropGroup.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/PropertyValues.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Tooltip.h"

#include <QHBoxLayout>

namespace kelvra {

namespace {

// Reads a length of the backdrop (0 without one); writes it as a whole
// number in place, and nothing without a backdrop.
Binding<double> backdropBinding(EditorState& state, double BackdropStyle::*field)
{
    // The member pointer lets one function serve both padding and corner radius. The state is held
    // by reference and has to outlive the slider that uses the binding.
    return Binding<double>{[&state, field] { return state.backdrop() ? *state.backdrop().*field : 0.0; },
                           [&state, field](double value) {
                               // Works on a copy, so that the fill, the shadow and the other
                               // length go back unchanged with the new value.
                               std::optional<BackdropStyle> backdrop = state.backdrop();
                               if (!backdrop)
                                   return;
                               (*backdrop).*field = sliderWholeNumber(value);
                               state.setBackdrop(backdrop);
                           }};
}

} // namespace

BackdropGroup::BackdropGroup(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* presets = new QWidget;
    auto* strip = new QHBoxLayout(presets);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    // Taking the backdrop off also hides the sliders and the toggle at the next sync().
    m_none = new Swatch(Palette::track(), QStringLiteral("No background"), [this] { m_state.setBackdrop(std::nullopt); });
    m_none->setIcon(Lucide::slash);
    tooltip(*m_none, QStringLiteral("None"));
    strip->addWidget(m_none, 0, Qt::AlignVCenter);
    for (const BackdropFill fill : allBackdropFills) {
        auto* swatch = new Swatch(presetFill(fill), title(fill), [this, fill] { choose(fill); });
        tooltip(*swatch, title(fill));
        // The fill's enum value is the index, here and in presetSwatch(), so the fills have to
        // number from 0 without gaps up to the array's size.
        m_presets[std::size_t(fill)] = swatch;
        strip->addWidget(swatch, 0, Qt::AlignVCenter);
    }

    // Gives the text each slider starts with; later texts come from sync().
    const auto lengthText = [this](double BackdropStyle::*field) {
        return wholeNumberText(m_state.backdrop() ? *m_state.backdrop().*field : 0.0);
    };
    m_padding = new PropertySlider(propertyGlyph(Lucide::squareSquare, 14),
                                   backdropBinding(m_state, &BackdropStyle::padding),
                                   BackdropStyle::paddingRange.lowerBound, BackdropStyle::paddingRange.upperBound,
                                   lengthText(&BackdropStyle::padding), 24);
    m_padding->setObjectName(QStringLiteral("padding"));
    tooltip(*m_padding, QStringLiteral("Padding"));
    m_corner = new PropertySlider(propertyGlyph(Lucide::square, 14),
                                  backdropBinding(m_state, &BackdropStyle::cornerRadius),
                                  BackdropStyle::cornerRange.lowerBound, BackdropStyle::cornerRange.upperBound,
                                  lengthText(&BackdropStyle::cornerRadius), 24);
    m_corner->setObjectName(QStringLiteral("cornerRadius"));
    tooltip(*m_corner, QStringLiteral("Corner radius"));
    m_shadow = new PillToggle(QStringLiteral("Shadow"),
                              Binding<bool>{[this] { return m_state.backdrop() && m_state.backdrop()->shadow; },
                                            [this](bool on) {
                                                // With no backdrop there is nothing to carry a
                                                // shadow, so the toggle must not create one.
                                                std::optional<BackdropStyle> backdrop = m_state.backdrop();
                                                if (!backdrop)
                                                    return;
                                                backdrop->shadow = on;
                                                m_state.setBackdrop(backdrop);
                                            }});

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // The casts give the list a single element type, which the differing widget classes would not.
    // Adding the items to this layout also makes the group their parent, including the strip
    // created without one.
    for (QWidget* item : {presets, static_cast<QWidget*>(m_padding), static_cast<QWidget*>(m_corner),
                          static_cast<QWidget*>(m_shadow)})
        row->addWidget(item, 0, Qt::AlignVCenter);
    // Comes last, since it uses the swatches, the sliders and the toggle made above.
    sync();
}

QLinearGradient BackdropGroup::presetFill(BackdropFill fill)
{
    QLinearGradient gradient(0, 0, 1, 1);
    // In this mode 0 to 1 spans the painted shape, so the same gradient fits a swatch of any size,
    // corner to corner.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    const std::vector<RGBA8> stops = colors(fill);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Spreads the colours evenly: three land at 0, 0.5 and 1. A single one is put at 0, as the
        // division would be 0 by 0.
        const double at = stops.size() == 1 ? 0 : double(i) / double(stops.size() - 1);
        gradient.setColorAt(at, QColor(stops[i].r, stops[i].g, stops[i].b, stops[i].a));
    }
    // Gives a lone colour the far end as well, so both corners carry the same one.
    if (stops.size() == 1)
        gradient.setColorAt(1, QColor(stops[0].r, stops[0].g, stops[0].b, stops[0].a));
    return gradient;
}

void BackdropGroup::choose(BackdropFill fill)
{
    // Only the fill is replaced below, so switching between presets keeps lengths and shadow that
    // were already adjusted.
    BackdropStyle style = m_state.backdrop() ? *m_state.backdrop() : m_state.settings().backdropStyle();
    style.fill = fill;
    m_state.setBackdrop(style);
}

void BackdropGroup::sync()
{
    const std::optional<BackdropStyle>& backdrop = m_state.backdrop();
    // Touches only a swatch whose state differs, so a sync() that changes nothing sets nothing.
    const auto mark = [](Swatch* swatch, bool selected) {
        if (swatch->isSelected() != selected)
            swatch->setSelected(selected);
    };
    mark(m_none, !backdrop);
    // At most one preset is marked, and none while the none swatch is.
    for (const BackdropFill fill : allBackdropFills)
        mark(presetSwatch(fill), backdrop && backdrop->fill == fill);
    for (QWidget* control : {static_cast<QWidget*>(m_padding), static_cast<QWidget*>(m_corner),
                             static_cast<QWidget*>(m_shadow)})
        if (control->isVisibleTo(this) != backdrop.has_value())
            control->setVisible(backdrop.has_value());
    // Without a backdrop there are no values to read, and the controls that would show them are
    // hidden by now.
    if (!backdrop)
        return;
    m_padding->refresh(wholeNumberText(backdrop->padding));
    m_corner->refresh(wholeNumberText(backdrop->cornerRadius));
    m_shadow->refresh();
}

} // namespace kelvra
