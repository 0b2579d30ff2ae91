/*
 * Sets the stroke colour of the editor's style from a row of swatches or from the shared colour
 * panel. Both paths end alike: they copy the state's current style, replace its strokeColor and
 * hand the copy to setStyle. A click does not mark its swatch here; sync works the marks out
 * afresh from the state, so it must run again after a later change of colour for them to follow.
 */
#include "app/Editor/Palettes/ColorSwatches.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/ColorPanelBridge.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Support/Tooltip.h"
#include "core/Annotations/AnnotationStyle.h"
#include "core/Color/ColorFormatter.h"
#include "core/Geometry/Rounding.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

QColor qColor(RGBA8 color) { return QColor(color.r, color.g, color.b, color.a); }

bool sameRgb(RGBA8 a, RGBA8 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// One channel of a panel colour as a byte; none when it is no number.
std::optional<std::uint8_t> channel(double value)
{
    // A NaN would pass through std::clamp unchanged, and converting it to a byte is undefined, so
    // it is refused before the arithmetic.
    if (!std::isfinite(value))
        return std::nullopt;
    // A wide-gamut colour can lie outside 0…1; a byte holds only 0…255.
    return std::uint8_t(std::clamp(roundHalfAwayFromZero(value * 255), 0.0, 255.0));
}

} // namespace

ColorSwatches::ColorSwatches(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (std::size_t i = 0; i < AnnotationStyle::palette.size(); ++i) {
        const RGBA8 color = AnnotationStyle::palette[i];
        // The colour is captured by value because the loop's variable is gone by the time of a
        // click. m_palette has nine slots and is indexed unchecked, so a longer palette needs a
        // larger array.
        m_palette[i] = new Swatch(qColor(color), swatchName(int(i), color), [this, color] {
            AnnotationStyle style = m_state.style();
            style.strokeColor = color;
            m_state.setStyle(style);
        });
        row->addWidget(m_palette[i], 0, Qt::AlignVCenter);
    }
    m_custom = new Swatch(wheel(), QStringLiteral("Custom color"), [this] { openPanel(); });
    tooltip(*m_custom, QStringLiteral("Custom color"));
    row->addWidget(m_custom, 0, Qt::AlignVCenter);
    sync();
}

bool ColorSwatches::isCustom(RGBA8 color)
{
    return std::ranges::none_of(AnnotationStyle::palette, [color](RGBA8 entry) { return sameRgb(entry, color); });
}

QString ColorSwatches::swatchName(int index, RGBA8 color)
{
    return QStringLiteral("Color %1, %2")
        .arg(index + 1)
        .arg(ColorFormatter::format(SampledColor(color), ColorFormat::hex, false));
}

QConicalGradient ColorSwatches::wheel()
{
    // The dark appearance's system colours: the palette is always dark.
    const QColor colors[] = {QColor(255, 69, 58),  QColor(255, 214, 10), QColor(48, 209, 88), QColor(100, 210, 255),
                             QColor(10, 132, 255), QColor(191, 90, 242), QColor(255, 69, 58)};
    // Qt's conical gradient turns counter-clockwise from the right; the
    // wheel turns clockwise, so the stops run backwards.
    QConicalGradient gradient(0.5, 0.5, 0);
    // In object mode the centre (0.5, 0.5) is a fraction of the painted shape, so one gradient
    // fits any swatch size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    constexpr int last = int(std::size(colors)) - 1;
    // Seven colours make last 6: the first lands at 1, the second at 5/6 and the seventh at 0.
    // Both ends meet at the right, and they are the same red, so no seam shows.
    for (int i = 0; i <= last; ++i)
        gradient.setColorAt(1.0 - double(i) / last, colors[i]);
    return gradient;
}

std::optional<RGBA8> ColorSwatches::pickedColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // An extended colour is read as it is, and other forms such as HSV are first converted. With
    // extended values, 0.5 gives 127.5 and becomes 128, while 1.2 gives about 306 and is held at
    // 255.
    const QColor srgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    const auto r = channel(srgb.redF()), g = channel(srgb.greenF()), b = channel(srgb.blueF());
    if (!r || !g || !b)
        return std::nullopt;
    return RGBA8{*r, *g, *b, 255};
}

void ColorSwatches::sync()
{
    const RGBA8 current = m_state.style().strokeColor;
    const bool custom = isCustom(current);
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const bool selected = !custom && sameRgb(AnnotationStyle::palette[i], current);
        if (m_palette[i]->isSelected() != selected)
            m_palette[i]->setSelected(selected);
    }
    if (m_custom->isSelected() != custom)
        m_custom->setSelected(custom);
    // Passed on every sync, not only when the selection flips: one custom colour can follow
    // another while the swatch stays selected.
    m_custom->setCenter(custom ? std::optional<QColor>(qColor(current)) : std::nullopt);
}

void ColorSwatches::openPanel()
{
    const RGBA8 current = m_state.style().strokeColor;
    // The shared panel may keep the function longer than this widget or the state exists, so the
    // function captures no `this`, and the QPointer turns null once the state is destroyed.
    QPointer<EditorState> state(&m_state);
    // Every colour the panel reports is applied at once, each its own step
    // on a selected annotation; a pick after the editor closed does nothing.
    ColorPanelBridge::shared().show(QColor(current.r, current.g, current.b), window(), [state](const QColor& color) {
        if (!state)
            return;
        const std::optional<RGBA8> picked = pickedColor(color);
        if (!picked)
            return;
        // The style is read at the moment of the pick, so other style settings changed while the
        // panel was open are kept.
        AnnotationStyle style = state->style();
        style.strokeColor = *picked;
        state->setStyle(style);
    });
}

} // namespace kelvra
