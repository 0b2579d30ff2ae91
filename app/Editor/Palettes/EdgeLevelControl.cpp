/*
 * Draws the edge-detection level as a pill and resets the tuning when clicked. The level is not
 * owned here: text, colours, weight and size are each derived from the state's tuning when asked
 * for. A click only changes the tuning; its changed signal then brings sync, which renews the
 * tooltip, size and picture.
 */
#include "app/Editor/Palettes/EdgeLevelControl.h"

#include "app/Capture/EdgeTuning.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/Palette.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Tooltip.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr double glyphSize = 13;
constexpr double gap = 6;
constexpr double padding = 10;

} // namespace

EdgeLevelControl::EdgeLevelControl(EditorState& state, QWidget* parent) : PaletteControl(parent), m_state(state)
{
    setAccessibleName(QStringLiteral("Edge detection"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_state.resetEdgeTuning(); });
    connect(&m_state.edgeTuning(), &EdgeTuning::changed, this, &EdgeLevelControl::sync);
    sync();
}

int EdgeLevelControl::level() const { return m_state.edgeTuning().level(); }

QString EdgeLevelControl::labelText() const { return EdgeTuning::label(level()); }

QColor EdgeLevelControl::fillColor() const
{
    if (level() != 0)
        return Palette::selected();
    return hovered() ? Palette::hover() : Palette::track();
}

QColor EdgeLevelControl::textColor() const { return level() != 0 ? Palette::icon() : Palette::textMuted(); }

QFont::Weight EdgeLevelControl::textWeight() const { return level() != 0 ? QFont::DemiBold : QFont::Normal; }

QSize EdgeLevelControl::sizeHint() const
{
    const double text = OverlayText::font(11, textWeight(), false).typographicWidth(labelText());
    // A text 30.2 wide gives 13 + 6 + 31 + 20 = 70; one 20 wide gives 59, which the minimum raises
    // to 62. The weight counts too, as semibold text is measured in its own font.
    const double content = glyphSize + gap + std::ceil(text) + 2 * padding;
    return {std::max(minimumWidth, int(std::ceil(content))), fixedHeight};
}

void EdgeLevelControl::sync()
{
    // The palette's row syncs it with every change it follows; only a new
    // level changes the pill.
    if (m_shownLevel == level())
        return;
    m_shownLevel = level();
    tooltip(*this, level() != 0 ? QStringLiteral("Edge detection · click for Auto") : QStringLiteral("Edge detection"),
            {QStringLiteral("["), QStringLiteral("]")});
    if (size() != sizeHint()) {
        setFixedSize(sizeHint());
        updateGeometry();
    }
    update();
}

void EdgeLevelControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule(QRectF(rect())), fillColor());
    const AttributedText text{labelText(), OverlayText::font(11, textWeight(), false), textColor()};
    const double content = glyphSize + gap + text.width();
    // Icon and text are centred as one block, which matters when the minimum width leaves room to
    // spare: a text 20 wide makes a block of 39, starting at 11.5 in a pill of 62.
    const double left = (width() - content) / 2;
    Lucide(Lucide::slidersHorizontal)
        .image()
        .paint(painter, QRectF(left, (height() - glyphSize) / 2, glyphSize, glyphSize), Palette::icon());
    text.draw(painter, QPointF(left + glyphSize + gap, (height() - text.height()) / 2));
}

} // namespace kelvra
