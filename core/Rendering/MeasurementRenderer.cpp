/*
 * Draws one pinned measurement with a painter: its lines first, then a text pill on top. draw()
 * checks the view scale, picks the area or the rays, and hands over to a short-lived painter
 * object that holds this view's sizes. Lengths written here are screen points and pass through
 * points() to become image points. A text goes through label() to be measured, then the shape's
 * own method chooses its place from that size, and drawLabel() paints it.
 */
#include "core/Rendering/MeasurementRenderer.h"

#include "core/Measurement/MeasurementFormatter.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Rendering/DeviceLayer.h"
#include "core/Text/TextLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelvra {

namespace {

constexpr double labelFontSize = 11;
constexpr double dimmedAlpha = 0.7;
constexpr double tintAlpha = 0.14;

// One measurement being drawn: the renderer's settings turned into the
// sizes of this view, and the steps every shape shares.
class MeasurementPainter {
public:
    // Divides by the view scale, so draw() must have ruled out zero and non-finite values first.
    // The renderer and painter are held by reference and must outlive this object.
    MeasurementPainter(const MeasurementRenderer& renderer, QPainter& painter, const Rect& bounds, bool dimmed)
        : m_renderer(renderer), m_painter(painter), m_bounds(bounds), m_s(1 / renderer.viewScale),
          m_alpha(dimmed ? dimmedAlpha : 1)
    {
    }

    void drawArea(const PinnedMeasurement::Area& area) const;
    void drawHorizontalRay(const Rect& ray, std::int64_t pixels) const;
    void drawVerticalRay(const Rect& ray, std::int64_t pixels) const;

private:
    struct Label {
        QString text;
        double width;
        double height;
    };

    // Screen points in image points.
    double points(double screenPoints) const { return screenPoints * m_s; }
    QColor lineColor(double alpha) const { return cgColor(m_renderer.color, alpha); }
    QPen linePen() const;
    Label label(const std::optional<QString>& text) const;
    void drawLabel(const Label& label, double x, double y) const;
    std::optional<QString> lengthText(std::int64_t pixels) const
    {
        return MeasurementFormatter::format(pixels, m_renderer.scale, m_renderer.unit, false);
    }

    const MeasurementRenderer& m_renderer;
    QPainter& m_painter;
    Rect m_bounds;
    // Image points per screen point: at a view scale of 2 it is 0.5, so the 11 point label font is
    // laid out at 5.5 image points.
    double m_s;
    double m_alpha;
};

// One screen point wide at any zoom. Flat caps end a line exactly at its end point, so strokes do
// not stick out past the measured length.
QPen MeasurementPainter::linePen() const
{
    QPen pen(lineColor(m_alpha), m_s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Measures with the same font size drawLabel() paints with; the two must change together. The
// padding is 5 screen points left and right, 1 above and below. Without a text the label is empty
// with zero size, which drawLabel() skips.
MeasurementPainter::Label MeasurementPainter::label(const std::optional<QString>& text) const
{
    if (!text)
        return {};
    const Size size = TextLayout::measure(*text, points(labelFontSize));
    return {*text, size.width + points(10), size.height + points(2)};
}

void MeasurementPainter::drawLabel(const Label& label, double x, double y) const
{
    const Rect frame(x, y, label.width, label.height);
    if (label.text.isEmpty() || !frame.isFinite())
        return;
    m_painter.save();
    QPainterPath pill;
    pill.addRoundedRect(frame.toQRectF(), points(4), points(4));
    m_painter.fillPath(pill, cgColor(m_renderer.color));
    TextLayout::drawCentered(label.text, frame, points(labelFontSize), Qt::white, m_painter);
    m_painter.restore();
}

void MeasurementPainter::drawArea(const PinnedMeasurement::Area& area) const
{
    const Rect rect = area.rect.standardized();
    m_painter.save();
    // The two alphas multiply: 0.14 normally, 0.14 × 0.7 = 0.098 when dimmed.
    const QColor tint = lineColor(tintAlpha * m_alpha);
    DeviceLayer::paintShape(m_painter, rect, tint,
                            [&](QPainter& layerPainter) { layerPainter.fillRect(rect.toQRectF(), tint); });
    // The outline lies just inside the rectangle.
    const Rect outline = rect.insetBy(points(0.5), points(0.5));
    if (!outline.isNull()) {
        QPainterPath path;
        path.addRect(outline.toQRectF());
        m_painter.strokePath(path, linePen());
    }

    const Label text =
        label(MeasurementFormatter::formatSize(area.widthPixels, area.heightPixels, m_renderer.scale, m_renderer.unit));
    // Leaves at least 4 screen points free at each side and 2 above and below. At view scale 1, a
    // pill of 60 by 16 needs a rectangle of at least 68 by 20.
    const bool fitsInside = text.width <= rect.width() - points(8) && text.height <= rect.height() - points(4);
    double y = rect.midY() - text.height / 2;
    if (!fitsInside) {
        y = rect.maxY() + points(6);
        // With bounds ending at 100 and a rectangle from 80 to 90, a pill 16 high would span 96 to
        // 112, so it goes above, at 80 - 6 - 16 = 58.
        if (y + text.height > m_bounds.maxY())
            y = rect.minY() - points(6) - text.height;
    }
    // Kept inside the bounds, at their left edge when wider than them.
    const double x = std::min(std::max(m_bounds.minX(), m_bounds.maxX() - text.width),
                              std::max(rect.midX() - text.width / 2, m_bounds.minX()));
    drawLabel(text, x, y);
    m_painter.restore();
}

void MeasurementPainter::drawHorizontalRay(const Rect& ray, std::int64_t pixels) const
{
    // The stroke is centred on its path, so half a width of offset makes it cover the one screen
    // point that starts at the ray's middle.
    const double y = ray.midY() + points(0.5);
    const double x1 = ray.minX();
    const double x2 = ray.maxX();
    QPainterPath path;
    path.moveTo(x1, y);
    path.lineTo(x2, y);
    // End ticks are moved inwards by half their width, so their outer edges are flush with the
    // ray's ends: at view scale 1, a ray starting at 10 gets a tick covering 10 to 11.
    path.moveTo(x1 + points(0.5), y - points(4));
    path.lineTo(x1 + points(0.5), y + points(4));
    path.moveTo(x2 - points(0.5), y - points(4));
    path.lineTo(x2 - points(0.5), y + points(4));
    m_painter.strokePath(path, linePen());

    const Label text = label(lengthText(pixels));
    const double gap = points(6);
    const Point anchor = ray.center();
    // Below the line unless that crosses the bottom of the bounds and above
    // stays inside them.
    double labelY = anchor.y + gap;
    if (labelY + text.height > m_bounds.maxY())
        labelY = anchor.y - gap - text.height;
    if (labelY < m_bounds.minY())
        labelY = anchor.y + gap;
    double x = std::max(anchor.x - text.width / 2, m_bounds.minX());
    // Checked after the left edge, so it wins when the pill is wider than the bounds: the pill
    // then ends at their right edge.
    if (x + text.width > m_bounds.maxX())
        x = m_bounds.maxX() - text.width;
    drawLabel(text, x, labelY);
}

void MeasurementPainter::drawVerticalRay(const Rect& ray, std::int64_t pixels) const
{
    const double x = ray.midX() + points(0.5);
    const double y1 = ray.minY();
    const double y2 = ray.maxY();
    QPainterPath path;
    path.moveTo(x, y1);
    path.lineTo(x, y2);
    path.moveTo(x - points(4), y1 + points(0.5));
    path.lineTo(x + points(4), y1 + points(0.5));
    path.moveTo(x - points(4), y2 - points(0.5));
    path.lineTo(x + points(4), y2 - points(0.5));
    m_painter.strokePath(path, linePen());

    const Label text = label(lengthText(pixels));
    const double gap = points(6);
    const Point anchor = ray.center();
    // Right of the line, else left of it; never moved vertically.
    double labelX = anchor.x + gap;
    // With bounds ending at 100, a line at 80 and a pill 40 wide, the right side would reach 126,
    // so the pill starts at 80 - 6 - 40 = 34.
    if (labelX + text.width > m_bounds.maxX())
        labelX = anchor.x - gap - text.width;
    labelX = std::max(labelX, m_bounds.minX());
    if (labelX + text.width > m_bounds.maxX())
        labelX = m_bounds.maxX() - text.width;
    drawLabel(text, labelX, anchor.y - text.height / 2);
}

} // namespace

void MeasurementRenderer::draw(const PinnedMeasurement& measurement, QPainter& painter, const Rect& bounds,
                               bool dimmed) const
{
    // Written as a negated comparison so that NaN is caught too; infinity needs the second test.
    if (!(viewScale > 0) || !std::isfinite(viewScale))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const MeasurementPainter measurementPainter(*this, painter, bounds, dimmed);
    if (const PinnedMeasurement::Area* area = measurement.asRect()) {
        measurementPainter.drawArea(*area);
    } else if (const PinnedMeasurement::Rays* rays = measurement.asRays()) {
        // Each ray is tested on its own, so a measurement can show one line, both or none.
        if (rays->horizontalPixels > 0)
            measurementPainter.drawHorizontalRay(rays->horizontal, rays->horizontalPixels);
        if (rays->verticalPixels > 0)
            measurementPainter.drawVerticalRay(rays->vertical, rays->verticalPixels);
    }
    painter.restore();
}

} // namespace kelvra
