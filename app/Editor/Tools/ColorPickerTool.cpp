/*
 * Samples the image under the pointer, shares the result through the editor state and turns it
 * into loupe updates, a format menu or copied text. Moves and drags go through hover, which stores
 * the point, colour and pixel before updateLoupe reads all three back. Leaving the canvas or the
 * tool clears them again.
 */
#include "app/Editor/Tools/ColorPickerTool.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/CanvasHost.h"
#include "app/Settings/SettingsStore.h"
#include "core/Color/ColorFormatter.h"
#include "core/Settings/CarbonModifiers.h"
#include "platform/Pasteboard/Pasteboard.h"

#include <QColor>

namespace kelvra {

QString ColorPickerTool::text(const SampledColor& color) const
{
    return ColorFormatter::format(color, m_state.colorFormat(), m_state.settings().lowercaseHex());
}

void ColorPickerTool::hover(Point point)
{
    m_cursorPoint = point;
    m_state.setHoverColor(m_state.sampleColor(point));
    const ImageSpace& space = m_state.space();
    m_state.setHoverPixel(space.pointBounds().contains(point) ? std::optional(space.clampedPixel(point))
                                                              : std::nullopt);
    updateLoupe();
}

// Needs the point, the pixel and the colour together; with one missing, as outside the image, the
// loupe is hidden rather than left at its last place.
void ColorPickerTool::updateLoupe()
{
    if (!m_host)
        return;
    const std::optional<SampledColor>& color = m_state.hoverColor();
    if (!m_cursorPoint || !m_state.hoverPixel() || !color) {
        m_host->hideLoupe();
        return;
    }
    m_host->showLoupe(*m_cursorPoint, *m_state.hoverPixel(), text(*color), cgColor(color->rgba));
}

void ColorPickerTool::clearHover()
{
    m_cursorPoint.reset();
    m_state.setHoverColor(std::nullopt);
    m_state.setHoverPixel(std::nullopt);
    if (m_host)
        m_host->hideLoupe();
}

void ColorPickerTool::mouseDown(const PointerEvent& event)
{
    // Sampled anew at the click, so the result doesn't depend on an earlier hover.
    const std::optional<SampledColor> color = m_state.sampleColor(event.position);
    if (!color)
        return;
    // Meta-click, as the stored modifiers name it; the right button says the same.
    if (event.has(CarbonModifiers::control) || event.button == Qt::RightButton) {
        if (m_host)
            m_host->showColorFormatMenu(*color, event.position);
        return;
    }
    const QString copied = text(*color);
    m_pasteboard.replaceContents({PasteboardItem::plainText(copied)});
    m_state.showToast(QStringLiteral("Copied ") + copied);
}

} // namespace kelvra
