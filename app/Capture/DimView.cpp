#include "app/Capture/DimView.h"

#include "app/Capture/HoleEdges.h"
#include "app/Capture/HoleShadow.h"
#include "app/Capture/OverlayFill.h"
#include "app/Capture/PicturePixels.h"
#include "app/Support/Theme.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRgba64>
#include <QTransform>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kelvra {

namespace {

// The flat outline's own shadow (black at 0.4, blur 2) is drawn as two
// wider translucent strokes beneath it: a blur per drag step would cost a
// blur of the whole area.
constexpr double outlineShadowReach = 3;

Rect interpolated(const Rect& a, const Rect& b, double p)
{
    const Rect from = a.standardized();
    const Rect to = b.standardized();
    return Rect(interpolate(from.minX(), to.minX(), p), interpolate(from.minY(), to.minY(), p),
                interpolate(from.width(), to.width(), p), interpolate(from.height(), to.height(), p));
}

CornerRadii interpolated(const CornerRadii& a, const CornerRadii& b, double p)
{
    return {interpolate(a.topLeft, b.topLeft, p), interpolate(a.topRight, b.topRight, p),
            interpolate(a.bottomLeft, b.bottomLeft, p), interpolate(a.bottomRight, b.bottomRight, p)};
}

double largestRadius(const CornerRadii& r) { return std::max({r.topLeft, r.topRight, r.bottomLeft, r.bottomRight}); }

} // namespace

DimView::DimView(QWidget* parent)
    : QWidget(parent), m_glide(this, [this] { glideStep(); }), m_fade(this, [this] { fadeStep(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void DimView::setHole(const std::optional<Rect>& hole, const CornerRadii& radii, bool lifted, bool animated)
{
    const bool sized = m_builtFor == size();
    if (sized && hole == m_hole && radii == m_radii && lifted == m_lifted)
        return;
    const bool glide = animated && m_hole && hole;
    if (glide)
        m_glideFrom = *shownHole();
    m_hole = hole;
    m_radii = radii;
    m_lifted = lifted;
    m_builtFor = size();
    if (glide) {
        const HoleShape to{*hole, radii};
        if (onGlide)
            onGlide(m_glideFrom, to);
        m_glide.start(glideDuration, TimingCurve::easeOut());
    } else {
        m_glide.stop();
    }
    if (!sized) {
        update();
        m_drawn = shownHole();
        m_drawnLifted = m_lifted;
        return;
    }
    repaintChange();
}

QPainterPath DimView::outlinePath(const std::optional<Rect>& hole, const CornerRadii& radii, bool lifted)
{
    if (!hole)
        return {};
    const double d = lifted ? -0.5 : 0.5;
    const Rect r = hole->standardized();
    return radii.outset(d).path(Rect(r.minX() - d, r.minY() - d, r.width() + 2 * d, r.height() + 2 * d));
}

std::optional<DimView::HoleShape> DimView::shownHole() const
{
    if (!m_hole)
        return std::nullopt;
    const HoleShape target{*m_hole, m_radii};
    if (!m_glide.isRunning())
        return target;
    const double p = m_glide.progress();
    return HoleShape{interpolated(m_glideFrom.rect, target.rect, p), interpolated(m_glideFrom.radii, target.radii, p)};
}

void DimView::setAlpha(double alpha, double duration)
{
    if (alpha == m_alpha && !m_fade.isRunning())
        return;
    m_alphaFrom = shownAlpha();
    m_alpha = alpha;
    m_fade.start(duration, TimingCurve::easeInEaseOut());
}

double DimView::shownAlpha() const
{
    return m_fade.isRunning() ? interpolate(m_alphaFrom, m_alpha, m_fade.progress()) : m_alpha;
}

double DimView::reach() { return std::max(HoleShadow::reach(), 1 + outlineShadowReach) + 1; }

void DimView::glideStep() { repaintChange(); }

void DimView::fadeStep() { update(); }

void DimView::repaintChange()
{
    const std::optional<HoleShape> now = shownHole();
    QRegion region = changedRegion(m_drawn, now);
    if (m_drawnLifted != m_lifted)
        region += changedRegion(now, now);
    if (!region.isEmpty())
        update(region);
    m_drawn = now;
    m_drawnLifted = m_lifted;
}

QRegion DimView::changedRegion(const std::optional<HoleShape>& before, const std::optional<HoleShape>& after) const
{
    const double margin = reach();
    QRegion region;
    for (const auto& shape : {before, after})
        if (shape)
            region += shape->rect.insetBy(-margin, -margin).toQRectF().toAlignedRect();
    if (before && after) {
        // Deep inside both holes nothing changes: the window shows there
        // before and after.
        const auto inside = [](const HoleShape& s) {
            const double inset = largestRadius(s.radii) + 2;
            return s.rect.insetBy(inset, inset);
        };
        const Rect both = inside(*before).intersection(inside(*after));
        if (!both.isNull() && !both.isEmpty()) {
            const int left = int(std::ceil(both.minX()));
            const int top = int(std::ceil(both.minY()));
            const int right = int(std::floor(both.maxX()));
            const int bottom = int(std::floor(both.maxY()));
            if (right > left && bottom > top)
                region -= QRect(left, top, right - left, bottom - top);
        }
    }
    return region & rect();
}

void DimView::setPlainDimBeneath(bool beneath)
{
    if (beneath == m_plainDimBeneath)
        return;
    m_plainDimBeneath = beneath;
    update();
}

QRect DimView::shownBox() const
{
    const std::optional<HoleShape> shape = shownHole();
    return shape ? shape->rect.toQRectF().toAlignedRect() : QRect();
}

bool DimView::paintPictureDimmed(QPainter& painter, const QImage& picture, double scale, const QRegion& region,
                                 const std::vector<PicturePixels::Line>& lines) const
{
    const double alpha = std::min(shownAlpha(), 1.0);
    const std::optional<PicturePixels::Target> target = PicturePixels::target(painter, picture, scale);
    if (!target || (alpha > 0 && alpha < 1)) {
        // A buffer of another kind, or the dim fading: the painter copies,
        // then blends the dim over the copy.
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale), true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& dirty : region) {
            const QRect pixels = QRectF(dirty.x() * scale, dirty.y() * scale, dirty.width() * scale,
                                        dirty.height() * scale).toAlignedRect() & picture.rect();
            if (pixels.isEmpty())
                continue;
            // A clip of one rectangle: within a clip of many Qt copies span
            // by span instead of row by row.
            painter.setClipRect(pixels);
            painter.drawImage(pixels.topLeft(), picture, pixels);
        }
        painter.restore();
        paintPlainDim(painter, region);
        return false;
    }
    // The dirty pixels of the picture, dimmed outside the hole's box unless
    // the dim is faded out.
    const QRect box = shownBox();
    const QRect boxPixels =
        box.isEmpty() ? QRect() : QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale).toAlignedRect();
    // The painter's dirty area, less what the caller left out of `region`
    // (grown to whole pixels: painting a pixel too many is harmless).
    QRegion wanted = region;
    if (scale != 1) {
        wanted = QRegion();
        for (const QRect& r : region)
            wanted += QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toAlignedRect();
    }
    const QRgb colour = qPremultiply(Theme::captureDim().rgba64()).toArgb32();
    PicturePixels::paint(picture, wanted, boxPixels, alpha > 0 ? std::optional<QRgb>(colour) : std::nullopt, lines,
                         *target);
    return true;
}

void DimView::paintPlainDim(QPainter& painter, const QRegion& region) const
{
    const double alpha = shownAlpha();
    if (!(alpha > 0))
        return;
    painter.save();
    painter.setOpacity(std::min(alpha, 1.0));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect& r : region - shownBox()) {
        painter.setClipRect(r);
        OverlayFill::fillRect(painter, r, Theme::captureDim());
    }
    painter.restore();
}

DimView::Area DimView::edgeArea(const HoleShape& shape) const
{
    const QRect box = shape.rect.toQRectF().toAlignedRect();
    const int margin = int(reach());
    Area area{box.adjusted(-margin, -margin, margin, margin), {}};
    // Deep inside the hole the window shows as it is: no dim, no shadow, no
    // outline there (the pointer moving over a window repaints mostly that).
    const double inset = largestRadius(shape.radii) + 2;
    const Rect inner = shape.rect.insetBy(inset, inset);
    if (!inner.isNull() && !inner.isEmpty())
        area.except = QRect(QPoint(int(std::ceil(inner.minX())), int(std::ceil(inner.minY()))),
                            QPoint(int(std::floor(inner.maxX())) - 1, int(std::floor(inner.maxY())) - 1));
    return area;
}

DimView::Area DimView::paintedArea() const
{
    if (!(m_alpha > 0) && !m_fade.isRunning())
        return {};
    const std::optional<HoleShape> shape = shownHole();
    if (m_glide.isRunning() || (!shape && !m_plainDimBeneath))
        return {rect(), {}};
    if (!shape)
        return {};
    Area area = edgeArea(*shape);
    // The plain dim outside the box, and the edge inside it: all but the
    // inside.
    if (!m_plainDimBeneath)
        area.within = rect();
    area.within &= rect();
    return area;
}

void DimView::paintEvent(QPaintEvent* event)
{
    const double alpha = shownAlpha();
    if (!(alpha > 0))
        return;
    QPainter painter(this);
    painter.setOpacity(std::min(alpha, 1.0));
    const QColor dim = Theme::captureDim();
    const std::optional<HoleShape> shape = shownHole();
    // Rectangle by rectangle, each the painter's only clip: within a clip of
    // many rectangles (the dirty region) Qt fills span by span.
    const auto fillPlain = [&](const QRegion& region) {
        if (m_plainDimBeneath)
            return;
        for (const QRect& r : region) {
            painter.setClipRect(r);
            OverlayFill::fillRect(painter, r, dim);
        }
    };
    if (!shape) {
        fillPlain(event->region());
        return;
    }
    // The dim is the bounds with the hole cut out (even-odd). Away from the
    // hole's box that is plain rectangles; only the box needs the path, for
    // the rounded corners.
    fillPlain(event->region() - QRegion(shownBox()));
    const Area edge = edgeArea(*shape);
    const QRegion edges = (event->region() & edge.within) - edge.except;
    if (edges.isEmpty())
        return;
    if (!m_edges || m_edgesShape != *shape || m_edgesLifted != m_lifted) {
        std::vector<HoleEdges::Stroke> strokes;
        if (m_lifted) {
            strokes.push_back({1, QColor::fromRgbF(1, 1, 1, 0.22f)});
        } else {
            strokes.push_back({1 + 2 * outlineShadowReach, QColor::fromRgbF(0, 0, 0, 0.4f * 0.12f)});
            strokes.push_back({3, QColor::fromRgbF(0, 0, 0, 0.4f * 0.3f)});
            strokes.push_back({1, QColor::fromRgbF(1, 1, 1, 0.95f)});
        }
        m_edges.emplace(shape->rect, shape->radii, outlinePath(shape->rect, shape->radii, m_lifted),
                        m_lifted ? -0.5 : 0.5, std::move(strokes));
        m_edgesShape = *shape;
        m_edgesLifted = m_lifted;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Along the straight sides of a hole on whole device pixels, the shadow
    // and the strokes are laid straight into the buffer: a mouse move
    // repaints a few short strips across them (where the crosshair crosses
    // the edge), each costing the painter's setup several times over.
    const QTransform toDevice = painter.deviceTransform();
    const double ratio = toDevice.m11();
    std::optional<PicturePixels::Target> direct;
    if (alpha >= 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        toDevice.type() <= QTransform::TxScale && toDevice.m22() == ratio && ratio >= 1 &&
        ratio == std::round(ratio) && shape->rect.toQRectF() == QRectF(shownBox()))
        direct = PicturePixels::buffer(painter);
    // Rectangle by rectangle: a repaint of a few strips (a crosshair line
    // crossing the hole) then draws only the rows they hold.
    const auto paintByPainter = [&](const QRect& r) {
        painter.setClipRect(r);
        m_edges->paintDim(painter, r, dim);
        if (m_lifted)
            HoleShadow::paint(painter, shape->rect, shape->radii, r);
        m_edges->paintStrokes(painter, r);
    };
    for (const QRect& r : edges) {
        if (!direct) {
            paintByPainter(r);
            continue;
        }
        // Each pixel is drawn one way or the other, the same either way.
        const QRegion straight = m_edges->straightPart(r);
        for (const QRect& part : straight) {
            const QRect pixels(part.topLeft() * ratio, part.size() * ratio);
            // The dim inside the box: none, the hole filling it.
            if (m_lifted)
                HoleShadow::blend(*direct, ratio, shape->rect, shape->radii, pixels);
            if (m_edges->blendStrokes(*direct, ratio, part))
                continue;
            // Strokes off whole pixels: nothing drawn of this part yet but
            // the shadow, which the painter must not draw again.
            painter.setClipRect(part);
            m_edges->paintStrokes(painter, part);
        }
        if (straight.rectCount() != 1 || straight.boundingRect() != r)
            for (const QRect& rest : QRegion(r) - straight)
                paintByPainter(rest);
    }
}

} // namespace kelvra
