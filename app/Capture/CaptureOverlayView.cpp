/*
 * Draws and drives the interactive layer over one frozen display: hovering, dragging, clicking and
 * keys turn into captures, colour copies, measurements or text reads. Pointer events become view
 * points, updateHover or mouseDragged stores the new state, and refresh derives the dim, cut-out,
 * badge, crosshair, loupe and chrome from it. The mode and the measuring axis live in a session
 * shared with other overlays, so a change goes through its notify and comes back in
 * sessionChanged. Outlines and recognised text arrive later through callbacks, which check that
 * they are still wanted. Callbacks that end the capture are copied before the call, and little or
 * nothing of the view is touched after them.
 */
#include "app/Capture/CaptureOverlayView.h"

#include "app/Capture/DesktopPicture.h"
#include "app/Capture/MagnifierDrawing.h"
#include "app/Capture/PicturePixels.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/HUDToast.h"
#include "app/Support/Badge.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Theme.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Color/ColorFormatter.h"
#include "core/Geometry/Geometry.h"
#include "core/Geometry/ImageSpace.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Geometry/Rounding.h"
#include "core/Measurement/EdgeScanner.h"
#include "core/Measurement/MeasurementFormatter.h"
#include "core/Measurement/ObjectSnapper.h"
#include "core/Settings/KeyTable.h"
#include "platform/Pasteboard/Pasteboard.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "support/Log.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Compared with what KeyTable::keyCodeForQtKey gives, not with a Qt::Key value; the key numbers in
// modeKey are of the same kind.
constexpr std::uint32_t escapeKeyCode = 53;

// Titles come from other programs: control characters (a tab, a line
// break) would break the pill's one line, so they show as spaces.
QString oneLine(QString text)
{
    // Each offending character becomes one space, so the length stays the same and a tab followed
    // by a line break shows as two spaces. The two Unicode separators are tested by value because
    // their category is not the control one.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

// The text cut to `limit` characters as a user counts them (an emoji or an
// accented letter is one), the last one replaced by an ellipsis.
QString cutToCharacters(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The end of each user-visible character as an index into the UTF-16 text, in rising order.
    // The finder starts at 0, so the first boundary it reports is the end of the first character.
    std::vector<qsizetype> ends;
    while (finder.toNextBoundary() != -1)
        ends.push_back(finder.position());
    if (int(ends.size()) <= limit)
        return text;
    // With a limit of 5 and the text abcdefg, ends is 1 to 7 and ends[3] is 4: abcd and the
    // ellipsis make five characters. The index needs a limit of at least 2 once the text is too
    // long.
    return text.left(ends[std::size_t(limit - 2)]) + QChar(0x2026);
}

// The dark pill of the badge and the flash message.
void paintPill(QPainter& painter, const QRectF& r, const AttributedText& primary,
               const std::optional<AttributedText>& secondary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(r, 6, 6);
    painter.fillPath(body, Theme::panel());
    QPainterPath edge;
    // The stroke is half a point wide and centred on its path, so the path is moved in by a
    // quarter point: the light edge then ends exactly at the pill's border instead of spilling
    // over it.
    edge.addRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 0.5));
    painter.restore();
    // The 8 points before the text and between the two texts are the ones placeBadge and flash add
    // up when they size the pill. Changing them here alone would push the text out of its pill or
    // off centre.
    primary.draw(painter, QPointF(r.left() + 8, r.center().y() - primary.height() / 2));
    if (secondary)
        secondary->draw(painter, QPointF(r.left() + 8 + primary.width() + 8, r.center().y() - secondary->height() / 2));
}

// CGRectIntegral: grown outwards to whole points.
Rect integral(const Rect& r)
{
    // A null rectangle means there is none and must stay null, since callers test isNull
    // afterwards. Otherwise the edges are rounded, not the size: x 10.3 with width 5.2 ends at
    // 15.5, which gives 10 to 16 and so a width of 6.
    if (r.isNull())
        return r;
    const double minX = std::floor(r.minX());
    const double minY = std::floor(r.minY());
    return Rect(minX, minY, std::ceil(r.maxX()) - minX, std::ceil(r.maxY()) - minY);
}

// The rectangle between two corners given in whatever order, so a drag up and to the left works
// like one down and to the right: (720, 430) and (330, 200) give (330, 200, 390, 230).
Rect spanned(Point a, Point b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

QRectF interpolated(const QRectF& a, const QRectF& b, double p)
{
    return QRectF(interpolate(a.x(), b.x(), p), interpolate(a.y(), b.y(), p), interpolate(a.width(), b.width(), p),
                  interpolate(a.height(), b.height(), p));
}

// A crosshair line with its faint shadow, one device pixel each side: three
// pixels across, stretched along the line. Drawn as one stretched picture,
// it costs one pass over its rows instead of three translucent fills.
QImage makeCrosshairProfile(bool horizontal)
{
    const QColor shadow = QColor::fromRgbF(0, 0, 0, 0.35f * 0.3f);
    const QColor line = QColor::fromRgbF(1, 1, 1, 0.4f);
    // One pixel along the line and three across it: the drawing stretches the single pixel over
    // the length, while the three keep their order of shadow, line, shadow.
    QImage profile(horizontal ? 1 : 3, horizontal ? 3 : 1, QImage::Format_ARGB32_Premultiplied);
    const QColor pixels[] = {shadow, line, shadow};
    for (int i = 0; i < 3; ++i)
        profile.setPixelColor(horizontal ? 0 : i, horizontal ? i : 0, pixels[i]);
    return profile;
}

const QImage& crosshairProfile(bool horizontal)
{
    // Built on first use and kept until the program ends. linePixels reads the pixels through a
    // raw pointer, which needs the picture to outlive the call.
    static const QImage across = makeCrosshairProfile(true);
    static const QImage down = makeCrosshairProfile(false);
    return horizontal ? across : down;
}

// A crosshair line's pixels, device pixels of the view: whole pixels from
// the rounded edges of its frame (points), each taking the profile's pixel
// under its centre, as the painter's stretched picture of the profile puts
// them down.
struct LinePixels {
    // Half open in effect: its edges are the frame's rounded ones, so at a scale of 2 a frame from
    // 99.5 to 101 points covers the device rows 199, 200 and 201.
    QRect rect;
    // One per row (horizontal) or column (vertical) across, premultiplied.
    std::vector<QRgb> colours;
    // The frame lies on whole device pixels (a horizontal line's may lie
    // halfway between rows): only then are these the painter's own pixels,
    // which it otherwise picks by its own rounding.
    bool whole = false;
    // Every pixel the frame touches.
    QRect touched;
};

// Works out, without painting, which device pixels a crosshair layer covers and in which colour.
// The code that draws with the picture and the code that draws the layer both use it, so they
// agree on the same pixels.
LinePixels linePixels(const QRectF& frame, double scale, bool horizontal)
{
    const QRectF device(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale);
    const int left = qRound(device.left());
    const int top = qRound(device.top());
    const int right = qRound(device.right());
    const int bottom = qRound(device.bottom());
    // Both profiles can be read as a plain array of three: a row of 32-bit pixels has no padding,
    // so the pixels of the 1 by 3 picture follow each other just as those of the 3 by 1 one do.
    const auto* profile = reinterpret_cast<const QRgb*>(crosshairProfile(horizontal).constBits());
    const auto band = [](int pixel, double start, double length) {
        // Takes the pixel's centre to one of three bands. For a start of 199 and a length of 3,
        // pixel 199 gives 0.5 and band 0, pixel 200 band 1, pixel 201 band 2. The clamp keeps a
        // pixel at a rounded edge inside the profile.
        return std::clamp(int(std::floor((pixel + 0.5 - start) * 3 / length)), 0, 2);
    };
    // The tolerance absorbs the error of multiplying points by the scale: a value such as
    // 150.0000000001 still counts as whole.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    // A horizontal line halfway between device rows (at a ratio of 1.5, or
    // a pointer between pixels) takes the rows these give too, as the
    // painter's stretched picture of its profile does.
    const auto across = [&](double v) { return whole(v) || (horizontal && whole(v + 0.5)); };
    LinePixels pixels{QRect(left, top, right - left, bottom - top), {},
                      whole(device.left()) && across(device.top()) && whole(device.right()) && across(device.bottom()),
                      device.toAlignedRect()};
    if (horizontal) {
        // Halfway between rows, the profile is stretched over the rows
        // rounded to, not the frame.
        for (int y = top; y < bottom; ++y)
            pixels.colours.push_back(profile[band(y, top, bottom - top)]);
    } else {
        for (int x = left; x < right; ++x)
            pixels.colours.push_back(profile[band(x, device.left(), device.width())]);
    }
    return pixels;
}

using Stretches = std::vector<std::pair<int, int>>;

// [start, end) less the stretches taken (any order, overlapping or not).
Stretches without(int start, int end, Stretches taken)
{
    // Sorting lets one pass do: start moves past each taken stretch, and a gap before the next one
    // is kept. From 0 to 100 less (20, 30) and (25, 50), the pass keeps (0, 20), moves start to 30
    // and then 50, and leaves (50, 100).
    std::sort(taken.begin(), taken.end());
    Stretches left;
    for (const auto& [from, to] : taken) {
        if (from > start)
            left.emplace_back(start, std::min(from, end));
        // The maximum matters when a stretch lies inside an earlier one: start must not move back,
        // or pixels already taken would be given out again.
        start = std::max(start, to);
        if (start >= end)
            break;
    }
    if (start < end)
        left.emplace_back(start, end);
    return left;
}

// The stretches along a line (its rows if vertical, else its columns)
// where a pixel across it lies in `within` but not in `except`.
Stretches takenAlong(const QRect& line, bool vertical, const QRect& within, const QRect& except)
{
    // Everything below works on the part of the line that lies in `within`, so an `except` that
    // reaches beyond the line needs no trimming of its own.
    const QRect w = within & line;
    if (w.isEmpty())
        return {};
    const auto along = [vertical](const QRect& r) {
        // QRect's right and bottom name the last pixel inside, so one is added to get the
        // half-open ends that `without` works with.
        return vertical ? std::pair(r.top(), r.bottom() + 1) : std::pair(r.left(), r.right() + 1);
    };
    const auto across = [vertical](const QRect& r) {
        return vertical ? std::pair(r.left(), r.right() + 1) : std::pair(r.top(), r.bottom() + 1);
    };
    // Where all of it across lies inside `except`, nothing is taken.
    if (!except.isEmpty() && across(except).first <= across(w).first && across(w).second <= across(except).second)
        return without(along(w).first, along(w).second, {along(except)});
    // Where `except` covers just some of the line's three pixels across, the whole length counts
    // as taken. Rows 99 to 101 in a hole over rows 50 to 200 leave the hole's columns free; rows
    // 199 to 201 with a hole ending at row 200 leave none free.
    return {along(w)};
}

// The pixels of a line on the stretches along it (device pixels).
QRegion alongLine(const LinePixels& line, bool horizontal, const Stretches& stretches)
{
    QRegion region;
    for (const auto& [from, to] : stretches)
        region += horizontal ? QRect(from, line.rect.top(), to - from, line.rect.height())
                             : QRect(line.rect.left(), from, line.rect.width(), to - from);
    return region;
}

// Clips the painter to a region of device pixels from its widget's top
// left, whatever its transform.
void clipToDevicePixels(QPainter& painter, const QRegion& pixels, double scale)
{
    // The region is set under a transform that cancels the widget's scale, so one unit is one
    // device pixel. The old transform is put back at once because callers go on drawing in points.
    // The clip replaces the one the painter had, so callers wrap this in save and restore.
    const QTransform world = painter.worldTransform();
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter.setClipRegion(pixels);
    painter.setWorldTransform(world);
}

// Whether a mask is the rounded rectangle its corner radii (pixels) make,
// but for the anti-aliased rim along its edge.
bool isRoundedRect(const ShapeMask& mask, const CornerRadii& radii)
{
    const int width = int(mask.width());
    const int height = int(mask.height());
    QImage drawn(width, height, QImage::Format_Grayscale8);
    // With no picture to compare against, the mask counts as a rounded rectangle, and the caller
    // goes on with the corner radii instead of a cut-out.
    if (drawn.isNull())
        return true;
    drawn.fill(0);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(radii.path(Rect(0, 0, width, height)), Qt::white);
    }
    // A pixel or two of rim round the whole edge.
    const std::int64_t allowed = 2 * (std::int64_t(width) + height);
    std::int64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* row = drawn.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (std::abs(int(row[x]) - int(mask.at(x, y))) > 128 && ++differing > allowed)
                return false;
    }
    return true;
}

// The dim laid over what a mask leaves out: the overlay's dim colour where
// the mask is transparent, none where it is solid.
QImage dimOutside(const ShapeMask& mask)
{
    QImage dim(int(mask.width()), int(mask.height()), QImage::Format_ARGB32_Premultiplied);
    if (dim.isNull())
        return dim;
    const QColor colour = Theme::captureDim();
    for (int y = 0; y < dim.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dim.scanLine(y));
        for (int x = 0; x < dim.width(); ++x) {
            // The dim's own opacity scaled by how much the mask leaves out: a mask value of 255
            // gives 0, a value of 0 the full dim, and 51 gives four fifths of it. Partly covered
            // rim pixels therefore blend smoothly between the window and the dim around it.
            const double left = (255 - mask.at(x, y)) / 255.0 * colour.alphaF();
            // The picture's format holds colours already multiplied by their alpha; writing the
            // plain colour would make the half-transparent pixels too bright.
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(left * 255))));
        }
    }
    return dim;
}

} // namespace

// The parameters are moved into members, so the later initialisers read m_snapshot and m_session,
// not the parameters, which are empty by then. This relies on those members being declared before
// m_cgOrigin and m_chrome, as members are initialised in the order of their declaration.
CaptureOverlayView::CaptureOverlayView(DisplaySnapshot snapshot, std::vector<WindowInfo> windows,
                                       SettingsStore& settings, std::shared_ptr<CaptureSession> session)
    : m_snapshot(std::move(snapshot)), m_windows(std::move(windows)), m_settings(settings),
      m_session(std::move(session)), m_cgOrigin(CoordinateSpaces::cgOrigin(m_snapshot.screen)),
      m_dim(new DimView(this)), m_cutOut(new LayerView(this)), m_measureView(new DrawView(this)),
      m_crossH(new LayerView(this)), m_crossV(new LayerView(this)), m_badge(new LayerView(this)),
      m_loupe(new LayerView(this)), m_toast(new LayerView(this)), m_chrome(m_session->mode, *this),
      m_badgeMove(this, [this] { badgeStep(); })
{
    // Qt does not erase the widget before painting, so the picture beneath is not covered by a
    // background first.
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends moves only while a button is down, and the highlight, crosshair
    // and loupe would not follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    m_dim->setGeometry(rect());
    m_measureView->setGeometry(rect());
    m_measureView->onDraw = [this](QPainter& painter, const QRectF&) { drawMeasurements(painter); };
    // The snap animation owns no drawing: a step only asks for a repaint, and drawMeasurements
    // reads the current rectangle from it. The landing is what turns the rectangle into a pin.
    m_snap.onStep = [this] { m_measureView->update(); };
    m_snap.onFinish = [this](const Rect& area) { snapLanded(area); };
    m_crossH->onDraw = [this](QPainter& painter, const QRectF& bounds) { paintCrosshairLine(painter, bounds, true); };
    m_crossV->onDraw = [this](QPainter& painter, const QRectF& bounds) { paintCrosshairLine(painter, bounds, false); };
    for (QWidget* layer :
         {static_cast<QWidget*>(m_cutOut), static_cast<QWidget*>(m_crossH), static_cast<QWidget*>(m_crossV),
          static_cast<QWidget*>(m_badge), static_cast<QWidget*>(m_loupe), static_cast<QWidget*>(m_toast)})
        layer->hide();
    // The chrome above every other layer.
    m_chrome.modeSwitch().raise();
    m_chrome.hints().raise();
    // The observer stays in the session's list, and the session is shared, so it can be notified
    // after this view is gone. The guarded pointer turns the call into nothing then.
    QPointer<CaptureOverlayView> self(this);
    m_session->observers.push_back([self] {
        if (self)
            self->sessionChanged();
    });
}

// The reader holds a token of this stop source, so a read still running learns that its answer is
// no longer wanted.
CaptureOverlayView::~CaptureOverlayView() { m_textStop.request_stop(); }

Rect CaptureOverlayView::bounds() const { return Rect(0, 0, width(), height()); }

// MARK: - State

const PixelImage& CaptureOverlayView::pixelImage()
{
    // Converted on the first measurement and kept, because hovering in measure mode asks for it on
    // each move. When the conversion fails, one opaque black pixel stands in, so callers get an
    // image in any case; edgeProfile clamps its pixel to the image's size.
    if (!m_pixelImage) {
        m_pixelImage = PixelImage::fromQImage(m_snapshot.image, m_snapshot.scale)
                           .value_or(PixelImage::filled(1, 1, 1, RGBA8{0, 0, 0, 255}));
    }
    return *m_pixelImage;
}

// The visible outline of the window under the pointer, or nothing while the answer is pending,
// when it brought no usable shape, or when no window is hovered. Callers treat these alike and
// fall back to the plain rectangle.
std::optional<WindowShape> CaptureOverlayView::hoveredShape() const
{
    if (!m_hoveredWindow)
        return std::nullopt;
    const auto found = m_shapes.find(m_hoveredWindow->id);
    if (found == m_shapes.end() || !found->second.ready)
        return std::nullopt;
    return found->second.shape;
}

// The one rectangle left undimmed and labelled by the badge, worked out from the state on each
// call. In capture and scroll mode a drag wins over the hovered window; measure mode has none
// because its areas are drawn by drawMeasurements.
std::optional<Rect> CaptureOverlayView::highlight() const
{
    switch (m_session->mode) {
    case CaptureMode::capture:
    case CaptureMode::scroll:
        if (m_isDragging && m_dragStart && m_dragCurrent)
            return integral(spanned(*m_dragStart, *m_dragCurrent));
        return m_hoveredWindowRect;
    case CaptureMode::text:
        return m_textDrag;
    case CaptureMode::measure:
        return std::nullopt;
    }
    return std::nullopt;
}

QString CaptureOverlayView::badgePrimaryText() const
{
    // A width of 200.9 shows as 200. The highlight of a drag is already on whole points, so the
    // truncation shows with windows whose bounds are not.
    const std::optional<Rect> h = highlight();
    if (!h)
        return {};
    // Whole points, truncated; the numbers never carry a locale.
    return QString::number(saturatingInt64(h->width())) + QStringLiteral(" \u00D7 ") +
           QString::number(saturatingInt64(h->height()));
}

std::optional<QString> CaptureOverlayView::badgeSecondaryText() const
{
    // A drag is an area of its own, so the title of the window it started on would be misleading
    // beside its size.
    if (m_isDragging || m_hoveredWindowTitle.isEmpty())
        return std::nullopt;
    return cutToCharacters(m_hoveredWindowTitle, longestTitle);
}

Rect CaptureOverlayView::crossHFrame() const
{
    // One device pixel thick and without the shadow: the layer that placeCrosshairAndLoupe sets is
    // three pixels thick and starts one pixel earlier.
    return m_cursor ? Rect(0, m_cursor->y, width(), 1 / m_snapshot.scale) : Rect::null();
}

Rect CaptureOverlayView::crossVFrame() const
{
    return m_cursor ? Rect(m_cursor->x, 0, 1 / m_snapshot.scale, height()) : Rect::null();
}

std::optional<RGBA8> CaptureOverlayView::sampleColor(PixelPoint pixel) const
{
    const QImage& image = m_snapshot.image;
    // A clamped pointer may sit exactly on the right or bottom edge, one pixel past the image: x
    // 1440 at a scale of 2 is pixel 2880 of an image whose last column is 2879. There is then no
    // colour, and callers must handle that.
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= image.width() || pixel.y >= image.height())
        return std::nullopt;
    // By channel, never by byte order.
    const QRgb value = image.pixel(int(pixel.x), int(pixel.y));
    return RGBA8{std::uint8_t(qRed(value)), std::uint8_t(qGreen(value)), std::uint8_t(qBlue(value)),
                 std::uint8_t(qAlpha(value))};
}

QString CaptureOverlayView::colorString(RGBA8 color) const
{
    return ColorFormatter::format(SampledColor(color), m_settings.colorFormat(), m_settings.lowercaseHex());
}

QString CaptureOverlayView::loupePrimaryText() const
{
    if (!m_cursor)
        return {};
    const PixelPoint pixel{saturatingInt64(m_cursor->x * m_snapshot.scale),
                           saturatingInt64(m_cursor->y * m_snapshot.scale)};
    const std::optional<RGBA8> color = sampleColor(pixel);
    return color ? colorString(*color) : QString();
}

QString CaptureOverlayView::loupeSecondaryText() const
{
    if (!m_cursor)
        return {};
    // The root pixel under the pointer, in the user's unit: one scale holds
    // for every display, so points are the root's pixels over it wherever
    // the display lies.
    const double s = m_snapshot.scale;
    const bool pixels = m_settings.measureUnit() == MeasurementUnit::pixels;
    const auto coordinate = [&](std::int64_t origin, double point) {
        // The floor is taken within the display before its origin is added. With an origin of
        // 2880, a scale of 2 and the pointer at 10.3, the pixel is 20, the root pixel 2900, and
        // the same place in points 1450.
        const double root = double(origin) + std::floor(point * s);
        return QString::number(saturatingFloor(pixels ? root : root / s));
    };
    return coordinate(m_snapshot.pixelOrigin.x, m_cursor->x) + QStringLiteral(", ") +
           coordinate(m_snapshot.pixelOrigin.y, m_cursor->y);
}

// MARK: - Hover

Point CaptureOverlayView::clamped(QPointF position) const
{
    // Both ends are included, so a pointer at the far edge gives exactly the width or height.
    // Drags can then reach the last row and column, while pixel lookups have to allow for an index
    // one past the end.
    return Point{std::clamp(position.x(), 0.0, double(width())), std::clamp(position.y(), 0.0, double(height()))};
}

void CaptureOverlayView::becomeActive()
{
    // Called through a copy, so the function being run stays alive even if onBecomeActive is
    // replaced during the call.
    const auto callback = onBecomeActive;
    if (callback)
        callback();
}

void CaptureOverlayView::enterEvent(QEnterEvent* event)
{
    becomeActive();
    updateHover(clamped(event->position()));
}

void CaptureOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    // From here on real events are trusted for the position and followPointer stops polling; a
    // polled position could otherwise pull the hover back to an older place.
    m_heardPointer = true;
    // The drag branch comes before the test for a pending outline because mouseDragged does
    // nothing beyond noting the pointer unless a press was accepted.
    if (event->buttons().testFlag(Qt::LeftButton)) {
        mouseDragged(clamped(event->position()), event->modifiers());
        return;
    }
    // A click is waiting for the outline of the hovered window. Moving the hover now would make
    // the capture take another window than the one clicked.
    if (m_awaitingShape)
        return;
    if (!window()->isActiveWindow())
        becomeActive();
    updateHover(clamped(event->position()));
}

void CaptureOverlayView::followPointer()
{
    // Fills in for move events until the first one is heard, so the overlay reacts to a pointer
    // that was already resting on the display. During a gesture or a pending click it leaves the
    // state to those.
    if (m_heardPointer || m_isDragging || m_measureDrag || m_textDrag || m_awaitingShape)
        return;
    const QPointF local = mapFromGlobal(QCursor::pos().toPointF());
    if (rect().contains(local.toPoint()))
        updateHover(clamped(local));
}

void CaptureOverlayView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // While an area is being dragged the pointer may cross to another display, and the release
    // still belongs to this view. Clearing the hover here would drop the crosshair and loupe in
    // the middle of the gesture.
    if (m_isDragging || m_measureDrag || m_textDrag)
        return;
    m_cursor.reset();
    m_hoveredWindowRect.reset();
    m_hoveredWindow.reset();
    m_isActiveDisplay = false;
    setHoverMeasurement(std::nullopt);
    refresh();
}

void CaptureOverlayView::updateHover(Point p)
{
    // The position and the active flag are set before the mode is looked at, since the measurement
    // and the final refresh read them. Besides events, sessionChanged calls this with the old
    // position to work out the hover afresh for a new mode.
    m_cursor = p;
    m_isActiveDisplay = true;
    switch (m_session->mode) {
    case CaptureMode::text:
    case CaptureMode::scroll:
        m_hoveredWindowRect.reset();
        m_hoveredWindow.reset();
        break;
    case CaptureMode::measure:
        m_hoveredWindowRect.reset();
        m_hoveredWindow.reset();
        // Told of the move before the measurement is taken, because measurement reads its
        // threshold from m_tuning and must see what remains of it at the new place.
        m_tuning.cursorMoved(p, tuningReach);
        // No rays while an area is being dragged or is moving to its snapped place: the live area
        // is drawn by itself then.
        setHoverMeasurement(m_measureDrag || m_snap.isRunning() ? std::nullopt : measurement(p));
        break;
    case CaptureMode::capture:
        updateCaptureHover(p);
        break;
    }
    refresh();
}

void CaptureOverlayView::updateCaptureHover(Point p)
{
    // The window list has coordinates that span the displays, so the view's point is moved by this
    // display's origin before the lookup, and the bounds found are moved back by it below.
    const Point global{p.x + m_cgOrigin.x, p.y + m_cgOrigin.y};
    const std::optional<WindowInfo> window = WindowInfo::topmost(global, m_windows);
    if (!window) {
        m_hoveredWindowRect.reset();
        m_hoveredWindowTitle.clear();
        m_hoveredWindow.reset();
        return;
    }
    const Rect& b = window->bounds;
    // A window may hang over the edge of the display. Only its part on this one is highlighted,
    // and a window with no part here counts as not hovered.
    const Rect visible =
        Rect(b.minX() - m_cgOrigin.x, b.minY() - m_cgOrigin.y, b.width(), b.height()).intersection(bounds());
    m_hoveredWindowRect = visible.isNull() ? std::nullopt : std::optional<Rect>(visible);
    QStringList parts;
    // Empty names are left out, so a window without a title shows just its owner with no dangling
    // dash.
    for (const QString& part : {window->ownerName, window->title})
        if (!part.isEmpty())
            parts << oneLine(part);
    m_hoveredWindowTitle = parts.join(QStringLiteral(" \u2013 "));
    m_hoveredWindow = visible.isNull() ? std::nullopt : window;
    // Asked for on hover and not on the click, so that the outline is often there by the time of
    // the click, and the highlight can follow the window's corners.
    if (!visible.isNull())
        requestShape(*window);
}

void CaptureOverlayView::addPin(PinnedMeasurement measurement)
{
    m_pins.push_back(std::move(measurement));
    m_measureView->update();
}


// MARK: - Outlines

void CaptureOverlayView::requestShape(const WindowInfo& window)
{
    // A window is asked about once per view: the entry stays whether it is pending, answered with
    // a shape or answered with none. Pointer moves call this again and again, so the lookup also
    // keeps repeated requests away from the provider.
    if (m_shapes.count(window.id))
        return;
    // Entered before the provider is called. An answer given during the call would otherwise be
    // overwritten by the pending state, and a click would wait for nothing.
    m_shapes[window.id] = ShapeState::pending();
    if (!shapeProvider) {
        shapeArrived(std::nullopt, window);
        return;
    }
    QPointer<CaptureOverlayView> self(this);
    shapeProvider(window.id, m_snapshot.scale, this, [self, window](std::optional<WindowOutline> mask) {
        if (self)
            self->shapeArrived(mask, window);
    });
}

void CaptureOverlayView::shapeArrived(const std::optional<WindowOutline>& mask, const WindowInfo& window)
{
    // A capture of every part of the window needs its whole outline: a
    // window larger than the displays and their margin has only part of one.
    std::optional<ShapeMask> whole;
    // The mask must start at the window's own corner and have the window's full size; a part of
    // the outline may still do for the visible area through shape, but not for a capture across
    // displays.
    const bool coversWindow = mask && mask->origin.x == 0 && mask->origin.y == 0 &&
                              mask->mask.width() == mask->windowWidth && mask->mask.height() == mask->windowHeight;
    if (coversWindow && fitsWindow(*mask, window) && !mask->mask.isOpaque())
        whole = mask->mask;
    // The answer is stored even when it holds no shape, since it is the ready state that ends the
    // waiting, not the presence of an outline.
    m_shapes[window.id] = ShapeState::answered(mask ? shape(*mask, window) : std::nullopt, std::move(whole));
    // A click was waiting for this window, so it is captured now that the entry is ready. The
    // return matters: the capture may close the overlay, and nothing should be drawn after it.
    if (m_awaitingShape == window.id) {
        captureHoveredWindow();
        return;
    }
    // An outline for a window the pointer has left changes nothing on screen and just stays
    // stored.
    if (m_hoveredWindow && m_hoveredWindow->id == window.id)
        refresh();
}

bool CaptureOverlayView::fitsWindow(const WindowOutline& outline, const WindowInfo& window) const
{
    const double s = m_snapshot.scale;
    // The window list is in points and the outline in pixels, so rounding may part them a little.
    // Bounds 400.5 wide at a scale of 2 make 801 pixels: an outline of 800 fits, one of 798 does
    // not and is taken as that of another size of the window.
    return std::abs(double(outline.windowWidth) - window.bounds.width() * s) <= 2 &&
           std::abs(double(outline.windowHeight) - window.bounds.height() * s) <= 2;
}

std::optional<WindowShape> CaptureOverlayView::shape(const WindowOutline& outline, const WindowInfo& window) const
{
    const Rect& b = window.bounds;
    const Rect frame(b.minX() - m_cgOrigin.x, b.minY() - m_cgOrigin.y, b.width(), b.height());
    // Rounded outwards like the area that captureHoveredWindow takes, so the mask cut below
    // matches the picture it will be applied to.
    const Rect visible = integral(frame.intersection(bounds()));
    if (visible.isNull() || visible.isEmpty())
        return std::nullopt;
    const double s = m_snapshot.scale;
    if (!fitsWindow(outline, window))
        return std::nullopt;
    // Moves from the view to the window's own pixels: a window starting 50 points left of the
    // display is visible from 0, so at a scale of 2 its mask is cut from column 100.
    const PixelRect crop{saturatingRound((visible.minX() - frame.minX()) * s),
                         saturatingRound((visible.minY() - frame.minY()) * s), saturatingRound(visible.width() * s),
                         saturatingRound(visible.height() * s)};
    std::optional<ShapeMask> cropped = outline.cropped(crop);
    // A fully opaque mask says no more than the rectangle does, so it is dropped and the window is
    // treated as a plain one.
    if (!cropped || cropped->isOpaque())
        return std::nullopt;
    const CornerRadii radii = cropped->cornerRadii();
    // A shape that is no rounded rectangle gets zero radii: the dim leaves out the whole
    // rectangle, and placeCutOut lays the dim back over what the mask leaves out. For a rounded
    // one the radii alone do, turned from pixels into points.
    if (!isRoundedRect(*cropped, radii))
        return WindowShape{std::move(*cropped), CornerRadii::zero(), false};
    return WindowShape{std::move(*cropped), radii.scaled(1 / s)};
}

// MARK: - Drawing

void CaptureOverlayView::refresh()
{
    // The single place where state becomes visible layers. Handlers change the state first and
    // call this last; calling it twice with the same state gives the same layers.
    const CaptureMode mode = m_session->mode;
    const std::optional<Rect> h = highlight();
    const std::optional<WindowShape> outline = hoveredShape();
    const CornerRadii radii = mode == CaptureMode::capture && !m_isDragging && outline ? outline->radii
                                                                                       : CornerRadii::zero();
    // Animated only when hovering goes from one highlight to a different one. The first highlight
    // and those of a drag are placed at once, as a drag has to stay under the pointer.
    const bool animated = mode == CaptureMode::capture && !m_isDragging && h && m_shownHighlight &&
                          (*h != *m_shownHighlight || radii != m_shownRadii);
    // Stored after the comparison above and not before: the other order would compare the new
    // highlight with itself, and nothing would be animated.
    m_shownHighlight = h;
    m_shownRadii = radii;
    m_dim->setHole(h, radii, mode == CaptureMode::capture && !m_isDragging, animated);
    placeCutOut(mode == CaptureMode::capture && !m_isDragging && h && outline && !outline->rounded
                    ? std::optional<std::pair<Rect, WindowShape>>(std::pair(*h, *outline))
                    : std::nullopt);
    // Text mode has a highlight while dragging but no size badge; passing none also hides a badge
    // left from another mode.
    placeBadge(mode == CaptureMode::text ? std::nullopt : h, animated);
    placeCrosshairAndLoupe();
    m_chrome.update(m_isActiveDisplay && !m_isDragging && !m_measureDrag && !m_textDrag, m_cursor,
                    CaptureChrome::fadeDuration);
}

void CaptureOverlayView::placeBadge(const std::optional<Rect>& h, bool animated)
{
    if (!h) {
        m_badgeMove.stop();
        m_badge->hide();
        return;
    }
    // Laid out again only when the texts change: the pointer moves far more
    // often than the highlight does.
    BadgeTexts texts{badgePrimaryText(), badgeSecondaryText()};
    if (texts != m_badgeTexts) {
        const auto [primary, secondary] = Badge::strings(texts.primary, texts.secondary, 1);
        // The 16 is the 8 points at either end of the pill, and the second text brings 8 more for
        // the gap. Texts 60.2 and 100 points wide give 61 + 16 + 108, which is 185.
        m_badgeWidth = std::ceil(primary.width()) + 16;
        if (secondary)
            m_badgeWidth += std::ceil(secondary->width()) + 8;
        m_badge->onDraw = [primary, secondary](QPainter& painter, const QRectF& r) {
            paintPill(painter, r, primary, secondary);
        };
        m_badge->update();
        m_badgeTexts = std::move(texts);
    }
    const double width = m_badgeWidth;
    const Rect b = bounds();
    double x = h->minX();
    double y = h->minY() - badgeGap - badgeHeight;
    if (y < b.minY() + badgeEdgeMargin) {
        // No room above: inside the highlight's top-left corner.
        x = h->minX() + badgeGap;
        y = h->minY() + badgeGap;
    }
    // The right limit is applied first and the left one last, so a badge wider than the display
    // starts at the left margin and keeps its beginning visible.
    x = std::max(std::min(x, b.maxX() - width - badgeEdgeMargin), b.minX() + badgeEdgeMargin);
    const QRectF frame(x, y, width, badgeHeight);
    if (animated && !m_badge->isHidden()) {
        // Starts from where the badge is now and not from its last goal, so a move that interrupts
        // another one goes on without a jump.
        m_badgeFrom = m_badge->frame();
        m_badgeTo = frame;
        m_badgeMove.start(badgeMoveDuration, TimingCurve::easeOut());
    } else if (!m_badgeMove.isRunning() || m_badgeTo != frame) {
        // Reached when nothing is moving or the goal has changed. Pointer moves inside the same
        // window come with `animated` false and the same frame; they match neither case, so they
        // leave a running animation alone instead of cutting it short.
        m_badgeMove.stop();
        m_badgeTo = frame;
        m_badge->setFrame(frame);
    }
    m_badge->show();
}

void CaptureOverlayView::placeCutOut(const std::optional<std::pair<Rect, WindowShape>>& hole)
{
    if (!hole) {
        m_cutOut->hide();
        m_cutOutWindow.reset();
        return;
    }
    const std::int64_t id = m_hoveredWindow ? m_hoveredWindow->id : 0;
    // The dimming picture is made again only for another window, since building it visits each
    // pixel of the mask. Hiding the layer clears the id, so the next shaped window builds its own.
    if (m_cutOutWindow != id) {
        m_cutOutWindow = id;
        m_cutOut->onDraw = [dim = dimOutside(hole->second.mask)](QPainter& painter, const QRectF& bounds) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(bounds, dim);
        };
        m_cutOut->update();
    }
    m_cutOut->setFrame(hole->first.toQRectF());
    m_cutOut->show();
}

void CaptureOverlayView::badgeStep()
{
    m_badge->setFrame(interpolated(m_badgeFrom, m_badgeTo, m_badgeMove.progress()));
}

void CaptureOverlayView::placeCrosshairAndLoupe()
{
    const CaptureMode mode = m_session->mode;
    // The crosshair goes away once an area is being dragged, but the loupe stays, as it helps to
    // place the corner.
    const bool crosshair = (mode == CaptureMode::capture || mode == CaptureMode::scroll) && m_cursor && !m_isDragging;
    if (crosshair) {
        // One device pixel, with a pixel of shadow on either side.
        const double pixel = 1 / m_snapshot.scale;
        // The frame starts one device pixel before the pointer and is three thick, so the middle
        // band of the profile, the line itself, falls on the pointer's pixel.
        m_crossH->setFrame(QRectF(0, m_cursor->y - pixel, width(), 3 * pixel));
        m_crossV->setFrame(QRectF(m_cursor->x - pixel, 0, 3 * pixel, height()));
    }
    m_crossH->setVisible(crosshair);
    m_crossV->setVisible(crosshair);
    const bool loupe = mode == CaptureMode::capture && m_cursor;
    if (loupe)
        placeLoupe();
    m_loupe->setVisible(loupe);
}

void CaptureOverlayView::placeLoupe()
{
    const PixelPoint pixel{saturatingInt64(m_cursor->x * m_snapshot.scale),
                           saturatingInt64(m_cursor->y * m_snapshot.scale)};
    const std::optional<RGBA8> color = sampleColor(pixel);
    MagnifierDrawing::Content content{m_snapshot.image, pixel,
                                      color ? std::optional<QColor>(cgColor(*color)) : std::nullopt,
                                      color ? colorString(*color) : QString(), loupeSecondaryText()};
    // Laid out a first time with this display's own picture, because the number of columns the
    // card shows is known only from its layout. The content is copied here since it may be needed
    // again below.
    MagnifierDrawing::Card card = MagnifierDrawing::layOut(content);
    // Beside the display's edge the loupe shows what the neighbouring
    // display has there.
    const PixelRect zoomed{pixel.x - card.columns / 2, pixel.y - MagnifierDrawing::rows / 2, card.columns,
                           MagnifierDrawing::rows};
    const PixelRect own{0, 0, m_snapshot.image.width(), m_snapshot.image.height()};
    // Needed only when the zoomed area leaves this display's picture and there is another display
    // to fill it. With 15 columns and the pointer at pixel 3, the area starts at pixel -4.
    if (m_session->desktop.displays().size() > 1 && own.intersection(zoomed) != zoomed) {
        const PixelRect root{zoomed.x + m_snapshot.pixelOrigin.x, zoomed.y + m_snapshot.pixelOrigin.y, zoomed.width,
                             zoomed.height};
        const QImage around = m_session->desktop.shown(root);
        if (!around.isNull()) {
            content.source = around;
            // The picture from the desktop covers just the zoomed area, so the pointer's pixel is
            // now its middle one. The colour and the texts were already taken from this display
            // and stay as they are.
            content.pixel = PixelPoint{card.columns / 2, MagnifierDrawing::rows / 2};
            card = MagnifierDrawing::layOut(std::move(content));
        }
    }
    const double cardWidth = card.columns * MagnifierDrawing::zoom;
    QPointF origin = MagnifierDrawing::cardOrigin(QPointF(m_cursor->x, m_cursor->y),
                                                  QSizeF(cardWidth, MagnifierDrawing::heightWithSecondary),
                                                  bounds().toQRectF());
    // On whole device pixels: the card and its shadow are then copied, not
    // resampled, on every move.
    const double scale = m_snapshot.scale;
    origin = QPointF(std::round(origin.x() * scale) / scale, std::round(origin.y() * scale) / scale);
    m_loupe->setFrame(
        QRectF(origin.x() - loupeMargin, origin.y() - loupeMargin, cardWidth + 2 * loupeMargin, loupeFrameHeight));
    // Whole points inside the card's opaque pixels: the picture beneath them
    // is left unpainted.
    m_loupeCover = QRect();
    if (const std::optional<QRectF> opaque = MagnifierDrawing::opaqueArea(card, origin)) {
        // Rounded inwards, as a point only partly covered must still have the picture painted
        // beneath it. QRect takes its last point as inside, hence the step back by one: an area
        // from 10.5 to 60.5 gives 11 to 59.
        const QPoint topLeft(int(std::ceil(opaque->left())), int(std::ceil(opaque->top())));
        const QPoint end(int(std::floor(opaque->right())), int(std::floor(opaque->bottom())));
        if (end.x() > topLeft.x() && end.y() > topLeft.y())
            m_loupeCover = QRect(topLeft, end - QPoint(1, 1));
    }
    // Moved last: the opaque area above still needed the card.
    m_loupe->onDraw = [card = std::move(card)](QPainter& painter, const QRectF&) {
        MagnifierDrawing::draw(card, painter, QPointF(loupeMargin, loupeMargin));
    };
    m_loupe->update();
}

QRect CaptureOverlayView::opaqueCover() const
{
    // While the loupe is hidden or not fully opaque, what lies beneath it shows, so there is
    // nothing the picture may leave out.
    if (m_loupe->isHidden() || m_loupe->shownAlpha() < 1)
        return {};
    return m_loupeCover;
}

void CaptureOverlayView::setCrosshairWithPicture(bool on) { m_crosshairWithPicture = on; }

std::vector<PicturePixels::Line> CaptureOverlayView::crosshairWithPicture(double scale) const
{
    // Between the picture and the crosshair lie the dim's edge and the
    // measurements (pins show in every mode).
    if (!m_crosshairWithPicture || isHidden() || !m_pins.empty() || m_session->mode == CaptureMode::measure)
        return {};
    // A line that is hidden, fading or partly transparent cannot be painted along with the
    // picture, since its look depends on the layer's own state; it is then left to the layer
    // altogether.
    const auto laid = [](const LayerView& line) { return !line.isHidden() && line.alpha() == 1 && !line.isFading(); };
    // The dim's own paint in device pixels: grown to whole pixels where it
    // paints, shrunk to them where it does not.
    const DimView::Area painted = m_dim->paintedArea();
    const QRect within = QRectF(QPointF(painted.within.topLeft() + m_dim->pos()) * scale,
                                QSizeF(painted.within.size()) * scale)
                             .toAlignedRect();
    QRect except;
    // The dim over what a shaped window's mask leaves out lies inside the
    // hole, where the dim itself does not paint.
    if (!painted.except.isEmpty() && m_cutOut->isHidden()) {
        const QPointF from = QPointF(painted.except.topLeft() + m_dim->pos()) * scale;
        const QPointF to = from + QPointF(painted.except.width(), painted.except.height()) * scale;
        // The hole shrinks to the pixels fully inside it: from 10.2 to 20.8 that is 11 to 19. A
        // pixel the dim covers even in part lies under the dim's paint, and the crosshair must go
        // on top of that.
        except = QRect(QPoint(int(std::ceil(from.x())), int(std::ceil(from.y()))),
                       QPoint(int(std::floor(to.x())) - 1, int(std::floor(to.y())) - 1));
    }
    std::vector<PicturePixels::Line> lines;
    const LinePixels h = linePixels(m_crossH->frame(), scale, true);
    Stretches hAlong;
    // The horizontal line comes first in the result and so is painted first; the vertical one
    // below depends on its stretches and has to stay second.
    if (laid(*m_crossH) && h.whole) {
        // The columns where nothing lies between on any of its rows.
        hAlong = without(h.rect.left(), h.rect.right() + 1, takenAlong(h.rect, false, within, except));
        lines.push_back({false, h.rect.top(), h.colours, hAlong});
    }
    const LinePixels v = linePixels(m_crossV->frame(), scale, false);
    if (laid(*m_crossV) && v.whole) {
        Stretches taken = takenAlong(v.rect, true, within, except);
        // Across the horizontal line it goes down after that one: with the
        // picture only where that one does too, over all its columns.
        const bool crossingLaid =
            std::any_of(hAlong.begin(), hAlong.end(), [&](const std::pair<int, int>& stretch) {
                return stretch.first <= v.rect.left() && stretch.second > v.rect.right();
            });
        // If the horizontal line is shown but not laid with the picture across the whole crossing,
        // the vertical one leaves those rows to its layer. Laying it there too soon would put it
        // under the horizontal line and change the colour of the crossing. `touched` serves here
        // because a line off whole pixels reaches more rows than its rounded rectangle.
        if (!m_crossH->isHidden() && !crossingLaid)
            taken.emplace_back(h.touched.top(), h.touched.bottom() + 1);
        lines.push_back({true, v.rect.left(), v.colours, without(v.rect.top(), v.rect.bottom() + 1, taken)});
    }
    return lines;
}

// Paints the stretches found by crosshairWithPicture for a painter that works in the coordinates
// of this view's parent: both the clip and the translation add the view's own position. The
// composition mode, opacity and smoothing are set here because the painter may come with others.
void CaptureOverlayView::paintCrosshairWithPicture(QPainter& painter) const
{
    const double scale = painter.deviceTransform().m11();
    for (const PicturePixels::Line& line : crosshairWithPicture(scale)) {
        const bool horizontal = !line.vertical;
        const LayerView& layer = horizontal ? *m_crossH : *m_crossV;
        const QRect place = geometry();
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        clipToDevicePixels(painter,
                           alongLine(linePixels(layer.frame(), scale, horizontal), horizontal, line.along)
                               .translated(qRound(place.x() * scale), qRound(place.y() * scale)),
                           scale);
        // The full line is drawn and the clip cuts it to its stretches. Drawing the pieces by
        // themselves would stretch the profile from other starting points.
        painter.translate(layer.frame().topLeft() + QPointF(place.topLeft()));
        painter.drawImage(QRectF(QPointF(0, 0), layer.frame().size()), crosshairProfile(horizontal));
        painter.restore();
    }
}

// Paints a crosshair layer less what went down with the picture. The lines are translucent, so a
// pixel painted in both places would come out stronger and one painted in neither would be
// missing; both sides therefore ask crosshairWithPicture with the painter's scale.
void CaptureOverlayView::paintCrosshairLine(QPainter& painter, const QRectF& bounds, bool horizontal) const
{
    const LayerView& layer = horizontal ? *m_crossH : *m_crossV;
    const double scale = painter.deviceTransform().m11();
    const LinePixels pixels = linePixels(layer.frame(), scale, horizontal);
    // What went down with the picture is left alone.
    Stretches withPicture;
    for (const PicturePixels::Line& line : crosshairWithPicture(scale))
        if (line.vertical != horizontal)
            withPicture = line.along;
    // The layer's top left, device pixels of the view.
    const QPoint at(qRound(layer.x() * scale), qRound(layer.y() * scale));
    std::optional<PicturePixels::Target> target;
    // Writing into the buffer skips the painter's opacity and composition, so it is done only when
    // those are the plain ones and the line lies on pixels known to match the painter's.
    if (pixels.whole && painter.opacity() >= 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        painter.save();
        painter.resetTransform();
        target = PicturePixels::buffer(painter);
        painter.restore();
    }
    if (!target) {
        painter.save();
        // The clip is the layer's rectangle less the stretches already painted. Those are in the
        // view's device pixels and are moved to the layer's top left first.
        if (!withPicture.empty())
            clipToDevicePixels(painter,
                               QRegion(QRect(QPoint(0, 0), QSize(int(std::ceil(layer.width() * scale)),
                                                                 int(std::ceil(layer.height() * scale))))) -
                                   alongLine(pixels, horizontal, withPicture).translated(-at),
                               scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(bounds, crosshairProfile(horizontal));
        painter.restore();
        return;
    }
    // Straight into the window's buffer: the same pixels the painter's
    // stretched picture gives, without its setup for every row of a line
    // 1600 rows long.
    const QPoint offset = target->origin - at;
    const QRect& r = pixels.rect;
    const Stretches rest = horizontal ? without(r.left(), r.right() + 1, withPicture)
                                      : without(r.top(), r.bottom() + 1, withPicture);
    for (const auto& [from, to] : rest) {
        if (horizontal) {
            // A horizontal line has one colour per row, so it is blended a row at a time; a
            // vertical one has a colour per column and passes the three together for its rows.
            for (int y = r.top(); y <= r.bottom(); ++y)
                PicturePixels::blend(*target, QRect(from, y, to - from, 1).translated(offset),
                                     pixels.colours[std::size_t(y - r.top())]);
        } else {
            PicturePixels::blendColumns(*target, QRect(r.left(), from, r.width(), to - from).translated(offset),
                                        pixels.colours.data());
        }
    }
}

void CaptureOverlayView::flash(const QString& text, double seconds)
{
    Log::debug(Log::capture(), "overlay hint: %s", text);
    m_flashText = text;
    const auto strings = Badge::strings(text, std::nullopt, 1);
    const AttributedText primary = strings.first;
    // Room for one text and the 8 points at either end, as paintPill lays it out.
    const double width = std::ceil(primary.width()) + 16;
    const double x = roundHalfAwayFromZero(bounds().midX() - width / 2);
    m_toast->setFrame(QRectF(x, m_chrome.switchTop() - 32, width, badgeHeight));
    m_toast->onDraw = [primary](QPainter& painter, const QRectF& r) { paintPill(painter, r, primary, std::nullopt); };
    m_toast->update();
    // Set without a duration, so a message that arrives while the last one is fading shows at full
    // strength.
    m_toast->setAlpha(1, 0);
    m_toast->show();
    // Each message takes a new number, and its timer fades the toast only if that number is still
    // the latest. If a second message comes while the first timer runs, the first timer finds
    // another number and leaves the newer text alone.
    const int token = ++m_toastToken;
    Scheduler::main().after(seconds, this, [this, token] {
        if (m_toastToken == token)
            m_toast->setAlpha(0, flashFadeDuration);
    });
}

void CaptureOverlayView::sayTextIsUnusable()
{
    // An empty answer means text recognition can be used, and so does having no callback to ask;
    // nothing is said in either case.
    if (textUnusable && !textUnusable().isEmpty())
        flash(QStringLiteral("No text recognition: its language data is missing"), unusableTextMessageDuration);
}

void CaptureOverlayView::hideFlash()
{
    // The new number also makes the timer of the hidden message find nothing to do.
    ++m_toastToken;
    m_toast->setAlpha(0, flashHideDuration);
}

// MARK: - Session and placement

void CaptureOverlayView::sessionChanged()
{
    // The chrome still holds the old mode at this point, which is how entering text mode is told
    // from any other change. The test has to stay ahead of setMode, and only the active display
    // speaks up.
    if (m_session->mode == CaptureMode::text && m_chrome.model().mode() != CaptureMode::text && m_isActiveDisplay)
        sayTextIsUnusable();
    // Ended before the tuning is reset, because a snap that lands hands its area to m_tuning
    // through snapLanded. In the reverse order the tuning could go on following an area from
    // before the change.
    m_snap.finish();
    m_tuning.reset();
    m_measureDrag.reset();
    m_textDrag.reset();
    if (m_session->mode != m_chrome.model().mode())
        m_chrome.setMode(m_session->mode);
    m_dim->setAlpha(m_session->mode == CaptureMode::measure ? 0 : 1, dimFadeDuration);
    m_measureView->update();
    // The hover is worked out again for the new mode or axis at the last known place, so the
    // display changes without waiting for the pointer to move.
    if (m_cursor)
        updateHover(*m_cursor);
    else
        refresh();
}

void CaptureOverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The placing starts the dim's fade from nothing, so it is done for the first show and not
    // repeated by later ones.
    if (!m_placed) {
        m_placed = true;
        placedOnDisplay();
    }
}

void CaptureOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dim->setGeometry(rect());
    m_measureView->setGeometry(rect());
}

void CaptureOverlayView::placedOnDisplay()
{
    m_dim->setGeometry(rect());
    m_measureView->setGeometry(rect());
    m_dim->setHole(std::nullopt, CornerRadii::zero(), false, false);
    // Transparent at once and then faded to its goal, so the display darkens smoothly from the
    // picture as it was.
    m_dim->setAlpha(0, 0);
    // Measure mode shows the display undimmed.
    m_dim->setAlpha(m_session->mode == CaptureMode::measure ? 0 : 1, dimFadeDuration);
    const Screen& screen = m_snapshot.screen;
    // The second value is the strip at the top of the screen that its usable area leaves out.
    // Screen coordinates grow upwards here, so the top edges are the maxY values.
    m_chrome.layout(bounds(), screen.frame.maxY() - screen.visibleFrame.maxY());
    // Read from the real pointer, as no event may have set m_cursor yet. It decides which display
    // shows its chrome from the start.
    m_isActiveDisplay = screen.frame.contains(CoordinateSpaces::fromQt(QPointF(QCursor::pos())));
    m_chrome.update(m_isActiveDisplay, m_cursor, 0);
    if (m_session->mode == CaptureMode::text && m_isActiveDisplay)
        sayTextIsUnusable();
}

// MARK: - Mouse

void CaptureOverlayView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        // Cancels in every mode, whatever else is going on.
        cancel();
        return;
    }
    // A press that is ignored leaves m_dragStart unset, and the moves that follow then start no
    // drag. That keeps a waiting click or a running read from being mixed with a new gesture.
    if (event->button() != Qt::LeftButton || m_awaitingShape || isReadingText())
        return;
    if (m_session->mode == CaptureMode::measure) {
        // A new press in measure mode ends a snap still on its way before the next gesture starts,
        // and the edge stepping no longer refers to the earlier area.
        m_snap.finish();
        m_tuning.reset();
    }
    const Point p = clamped(event->position());
    m_dragStart = p;
    m_dragCurrent = p;
    // A press by itself is not a drag yet: mouseDragged sets this once the pointer has gone beyond
    // the threshold, and until then a release counts as a click.
    m_isDragging = false;
}

void CaptureOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    mouseUp(clamped(event->position()), event->modifiers());
}

void CaptureOverlayView::mouseDragged(Point p, Qt::KeyboardModifiers modifiers)
{
    m_cursor = p;
    if (!m_dragStart)
        return;
    const Point start = *m_dragStart;
    const double distance = Geometry::distance(start, p);
    switch (m_session->mode) {
    case CaptureMode::text:
        // The threshold counts only until the drag exists. Once it does, coming back close to the
        // start makes the area small but does not turn the gesture into a click again.
        if (!m_textDrag && distance <= dragThreshold)
            break;
        m_textDrag = integral(spanned(start, p)).intersection(bounds());
        break;
    case CaptureMode::measure: {
        if (!m_measureDrag && distance <= dragThreshold)
            break;
        // Both corners are rounded before the rectangle is made, so the sides lie on whole points:
        // corners at 10.4 and 50.5 give 10 and 51, a width of 41.
        const auto whole = [](Point q) { return Point{roundHalfAwayFromZero(q.x), roundHalfAwayFromZero(q.y)}; };
        m_measureDrag = spanned(whole(start), whole(p)).intersection(bounds());
        setHoverMeasurement(std::nullopt);
        m_measureView->update();
        break;
    }
    case CaptureMode::capture:
    case CaptureMode::scroll:
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            // A square, growing the way the pointer went on each axis.
            const double side = std::max(std::abs(p.x - start.x), std::abs(p.y - start.y));
            // The longer of the two distances is used on both axes. From (100, 100) to (130, 80)
            // the side is 30 and the corner (130, 70). The result may leave the display, and the
            // release cuts it to the bounds.
            m_dragCurrent = Point{start.x + (p.x >= start.x ? side : -side), start.y + (p.y >= start.y ? side : -side)};
        } else {
            m_dragCurrent = p;
        }
        // Judged by the pointer's own distance and not by the squared-up corner, so Shift does not
        // change when a drag begins.
        if (!m_isDragging && distance > dragThreshold)
            m_isDragging = true;
        break;
    }
    refresh();
}

void CaptureOverlayView::endGesture()
{
    // Clears the press and the drag of capture and scroll mode. The areas of text and measure mode
    // are left, because their release handlers still read them after this call.
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_isDragging = false;
}

void CaptureOverlayView::mouseUp(Point p, Qt::KeyboardModifiers modifiers)
{
    switch (m_session->mode) {
    case CaptureMode::capture:
        captureMouseUp(p);
        return;
    case CaptureMode::scroll:
        scrollMouseUp(p);
        return;
    case CaptureMode::text:
        textMouseUp(p);
        return;
    case CaptureMode::measure:
        measureMouseUp(p, modifiers);
        return;
    }
}

void CaptureOverlayView::captureMouseUp(Point p)
{
    const bool dragged = m_isDragging && m_dragStart && m_dragCurrent;
    // Taken before endGesture clears the corners. Cutting to the bounds matters for a Shift square
    // that reached beyond the display.
    const Rect area = dragged ? integral(spanned(*m_dragStart, *m_dragCurrent)).intersection(bounds()) : Rect::null();
    endGesture();
    if (dragged) {
        if (!area.isNull() && area.width() >= smallestCapturedArea && area.height() >= smallestCapturedArea)
            capture(area, std::nullopt);
        else
            refresh(); // too small: dropped, the overlay stays
        return;
    }
    if (m_awaitingShape)
        return;
    // The hover is brought up to the place of the release, so the click takes the window that is
    // under the pointer now. With no window there, the whole display is captured.
    updateHover(p);
    if (m_hoveredWindow)
        captureHoveredWindow();
    else
        capture(bounds(), std::nullopt);
}

void CaptureOverlayView::scrollMouseUp(Point p)
{
    const bool dragged = m_isDragging && m_dragStart && m_dragCurrent;
    const Rect area = dragged ? integral(spanned(*m_dragStart, *m_dragCurrent)).intersection(bounds()) : Rect::null();
    endGesture();
    // A click leaves the area null and lands with the areas that are too small: the overlay stays
    // and says what to do instead.
    if (!area.isNull() && area.width() >= smallestScrollArea && area.height() >= smallestScrollArea) {
        // A copy: handing over ends the overlay.
        const auto scroll = onScroll;
        if (scroll)
            scroll(area, m_snapshot);
        return;
    }
    flash(QStringLiteral("Drag over the area that scrolls"), scrollMessageDuration);
    updateHover(p);
}

void CaptureOverlayView::textMouseUp(Point p)
{
    // No accepted press belongs to this release, for example when it was made while text was being
    // read.
    if (!m_dragStart)
        return;
    endGesture();
    if (!m_textDrag) {
        copyTextAt(p, textClickRegion(p), true);
        return;
    }
    if (m_textDrag->width() >= smallestTextArea && m_textDrag->height() >= smallestTextArea) {
        // The selection is kept while it is being read, so the highlight shows what the read is
        // about; copyTextIn clears it if nothing is found.
        refresh();
        copyTextIn(*m_textDrag);
        return;
    }
    m_textDrag.reset();
    refresh();
}

void CaptureOverlayView::measureMouseUp(Point p, Qt::KeyboardModifiers modifiers)
{
    endGesture();
    if (!m_measureDrag) {
        // Newest first: a click on a pin removes it, else it pins the rays.
        auto hit = std::find_if(m_pins.rbegin(), m_pins.rend(),
                                [p](const PinnedMeasurement& pin) { return pin.hitTest(p, pinTolerance); });
        if (hit != m_pins.rend()) {
            // A reverse iterator's base is the element after the one it names, so it is advanced
            // by one first. With three pins and the newest one hit, base alone would be the end
            // and the advanced one is the third pin.
            m_pins.erase(std::next(hit).base());
        } else if (m_hoverMeasurement) {
            // The hover is dropped after pinning because setHoverMeasurement ignores ids: it would
            // take the fresh rays at this place for the same ones and keep the id that now belongs
            // to the pin.
            m_pins.push_back(*m_hoverMeasurement);
            // The rays at the same place come back with an id of their own.
            m_hoverMeasurement.reset();
        }
    } else {
        const Rect area = *m_measureDrag;
        m_measureDrag.reset();
        // One long side is enough, so a thin strip can be measured; an area small both ways is
        // dropped without a pin.
        if (area.width() >= smallestMeasuredSide || area.height() >= smallestMeasuredSide)
            // Ctrl (the Command key) measures without snapping.
            finishMeasureDrag(area, !modifiers.testFlag(Qt::ControlModifier));
    }
    m_measureView->update();
    updateHover(p);
}

Rect CaptureOverlayView::textClickRegion(Point p) const
{
    return Rect(p.x - textClickWidth / 2, p.y - textClickHeight / 2, textClickWidth, textClickHeight)
        .intersection(bounds());
}

void CaptureOverlayView::cancel()
{
    // A copy: cancelling closes the overlay.
    const auto callback = onCancel;
    if (callback)
        callback();
}

// MARK: - Capturing

void CaptureOverlayView::captureHoveredWindow()
{
    // Return and Enter come here too, so with no window under the pointer the key does nothing,
    // unlike a click, which takes the whole display.
    if (!m_hoveredWindow || !m_hoveredWindowRect)
        return;
    const WindowInfo window = *m_hoveredWindow;
    const Rect area = integral(*m_hoveredWindowRect);
    const auto state = m_shapes.find(window.id);
    if (state != m_shapes.end() && state->second.ready) {
        m_awaitingShape.reset();
        captureWindow(window, area, state->second);
        return;
    }
    // Waiting: input is ignored meanwhile, so the hover cannot change under
    // the click. The outline, when it comes first, captures through
    // shapeArrived; the timer then finds nothing to wait for.
    m_awaitingShape = window.id;
    // The timer carries copies of the window and the area, so it captures what was clicked. It
    // goes on without an outline, which gives the plain rectangle of the window.
    Scheduler::main().after(outlineWait, this, [this, window, area] {
        if (m_awaitingShape != window.id)
            return;
        m_awaitingShape.reset();
        captureWindow(window, area, ShapeState::answered(std::nullopt));
    });
    // Asked only after the waiting is noted: with no provider the answer comes during this very
    // call, and shapeArrived must already find the window marked as awaited. If the request is
    // pending from the hover, this does nothing.
    requestShape(window);
}

PixelRect CaptureOverlayView::rootPixels(const Rect& windowListRect) const
{
    // Goes through this display: the distance from its origin in the window list, in pixels, added
    // to its origin on the root. With origins of 1440 points and 2880 pixels and a scale of 2, a
    // window at 1500 lands on 3000.
    const double s = m_snapshot.scale;
    const Rect& r = windowListRect;
    return PixelRect{m_snapshot.pixelOrigin.x + saturatingRound((r.minX() - m_cgOrigin.x) * s),
                     m_snapshot.pixelOrigin.y + saturatingRound((r.minY() - m_cgOrigin.y) * s),
                     saturatingRound(r.width() * s), saturatingRound(r.height() * s)};
}

void CaptureOverlayView::captureWindow(const WindowInfo& window, const Rect& visible, const ShapeState& outline)
{
    const PixelRect whole = rootPixels(window.bounds);
    const PixelRect shown = m_session->desktop.shownPart(whole);
    const PixelRect own = DesktopPicture::pixelsOf(m_snapshot);
    // If what is shown of the window lies within this display, the usual capture does, with the
    // outline cut to the visible part. The same holds when nothing of it is shown. Otherwise the
    // parts of several displays are joined, which needs the whole outline.
    if (shown.isEmpty() || own.intersection(shown) == shown) {
        capture(visible, outline.shape ? std::optional<ShapeMask>(outline.shape->mask) : std::nullopt);
        return;
    }
    captureAcrossDisplays(shown, whole, outline.whole);
}

void CaptureOverlayView::captureAcrossDisplays(const PixelRect& shown, const PixelRect& whole,
                                               const std::optional<ShapeMask>& outline)
{
    Log::timing([] { return QStringLiteral("capture: begin"); });
    const double s = m_snapshot.scale;
    // This display's part as a capture of it has it: with the pointer and
    // the pinned measurements.
    QImage own = DesktopPicture::withPointer(m_snapshot);
    if (!m_pins.empty()) {
        QList<Annotation> measures;
        for (const PinnedMeasurement& pin : m_pins)
            measures.append(Annotation::measure(pin));
        const AnnotationDocument document(measures, bounds(), 1);
        const MeasurementRenderer renderer{RGBA8{255, 90, 31, 255}, s, m_settings.measureUnit(), 1};
        // A failed drawing of the measurements leaves the picture without them and does not stop
        // the capture.
        own = ImageExporter::compose(own, s, document, {}, renderer).value_or(own);
    }
    QImage picture = m_session->desktop.picture(shown, m_snapshot, own);
    if (picture.isNull()) {
        cancel();
        return;
    }
    Log::timing([] { return QStringLiteral("capture: cropped"); });
    if (outline) {
        // The outline counts from the window's corner while the picture holds only the part on the
        // displays: a window starting at pixel -100 and shown from 0 has its mask cut from column
        // 100.
        if (const std::optional<ShapeMask> part =
                outline->cropped(PixelRect{shown.x - whole.x, shown.y - whole.y, shown.width, shown.height}))
            picture = ImageExporter::apply(*part, picture).value_or(picture);
    }
    // The parts of several displays make a picture of their own: it opens
    // as it is, not as a selection of one display's picture.
    const Rect local((double(shown.x - m_snapshot.pixelOrigin.x)) / s, double(shown.y - m_snapshot.pixelOrigin.y) / s,
                     double(shown.width) / s, double(shown.height) / s);
    const Rect& frame = m_snapshot.screen.frame;
    CaptureResult result;
    result.image = picture;
    result.displayImage = picture;
    result.scale = s;
    result.screen = m_snapshot.screen;
    // The screen's vertical axis grows upwards and the view's downwards, so the lower edge is the
    // frame's top less the area's bottom. The area may begin outside this display, and its offsets
    // are negative then.
    result.sourceRect = Rect(frame.minX() + local.minX(), frame.maxY() - local.maxY(), local.width(), local.height());
    result.selection = Rect(0, 0, local.width(), local.height());
    result.standalone = true;
    // A copy: the coordinator closes the overlay from inside it.
    const auto callback = onCapture;
    if (callback)
        callback(result);
}

void CaptureOverlayView::capture(const Rect& r, const std::optional<ShapeMask>& shape)
{
    Log::timing([] { return QStringLiteral("capture: begin"); });
    // The pointer goes into what is captured only, never into what the
    // overlay showed.
    const QImage image = DesktopPicture::withPointer(m_snapshot);
    // Uses the size of the picture with the pointer in it, as that is the one being cropped.
    const ImageSpace space{m_snapshot.scale, image.width(), image.height()};
    const std::optional<QImage> cropped = ImageExporter::crop(image, space.pixelRect(r));
    // An area that gives no picture ends the capture as a cancel, so the overlay does not stay
    // open with nothing to show for the click.
    if (!cropped) {
        cancel();
        return;
    }
    Log::timing([] { return QStringLiteral("capture: cropped"); });
    QImage picture = *cropped;
    if (!m_pins.empty()) {
        QList<Annotation> measures;
        for (const PinnedMeasurement& pin : m_pins)
            measures.append(Annotation::measure(pin));
        const AnnotationDocument document(measures, r, 1);
        const MeasurementRenderer renderer{RGBA8{255, 90, 31, 255}, m_snapshot.scale, m_settings.measureUnit(), 1};
        // Drawn onto the full picture and cut to the area and shape by the same call, so
        // measurements reaching over the edge are cut with it. If that fails, the plain crop is
        // used.
        picture = ImageExporter::compose(image, m_snapshot.scale, document, {}, renderer, shape).value_or(*cropped);
    } else if (shape) {
        picture = ImageExporter::apply(*shape, *cropped).value_or(*cropped);
    }
    const Rect& frame = m_snapshot.screen.frame;
    // Carries the finished picture, the whole display without the measurements drawn in, and the
    // pins themselves, so the receiver can tell the marks from the pixels beneath them.
    CaptureResult result{picture,
                         m_snapshot.scale,
                         Rect(frame.minX() + r.minX(), frame.maxY() - r.maxY(), r.width(), r.height()),
                         m_snapshot.screen,
                         image,
                         r,
                         m_pins,
                         shape,
                         false};
    // A copy: the coordinator closes the overlay from inside it.
    const auto callback = onCapture;
    if (callback)
        callback(result);
}

void CaptureOverlayView::copyColor()
{
    if (!m_cursor || !pasteboard)
        return;
    const PixelPoint pixel{saturatingInt64(m_cursor->x * m_snapshot.scale),
                           saturatingInt64(m_cursor->y * m_snapshot.scale)};
    const std::optional<RGBA8> color = sampleColor(pixel);
    // At the far edge there is no pixel under the pointer: the clipboard keeps its contents and
    // the overlay stays open.
    if (!color)
        return;
    // Taken before the capture ends: touch nothing of this view after it.
    const QString text = colorString(*color);
    const Screen screen = m_snapshot.screen;
    pasteboard->replaceContents({PasteboardItem{QStringLiteral("text/plain"), text.toUtf8()}});
    // The capture ends before the message appears, so the message is shown for the screen and with
    // the text held in local copies.
    cancel();
    HUDToast::show(QStringLiteral("Copied ") + text, Lucide::clipboardCheck, screen, colorToastDuration);
}

void CaptureOverlayView::cycleColorFormat()
{
    const std::vector<ColorFormat> formats = enabledColorFormats(m_settings.extraColorFormats());
    const auto current = std::find(formats.begin(), formats.end(), m_settings.colorFormat());
    // If the format in use is not among the enabled ones, there is no place in the list to go on
    // from, and the setting stays as it is. After the last one the list starts over.
    if (current == formats.end())
        return;
    const auto next = std::next(current) == formats.end() ? formats.begin() : std::next(current);
    m_settings.setColorFormat(*next);
    refresh();
}

// MARK: - Measure mode

namespace {

constexpr RGBA8 measurementColor{255, 90, 31, 255};

// The same rays or area, whatever their ids: the pointer moved within the
// same measurement.
bool sameIgnoringId(const std::optional<PinnedMeasurement>& a, const std::optional<PinnedMeasurement>& b)
{
    // Two absent measurements are the same and one absent is a change. Ids are left out because
    // measurement makes a new one on each call, so comparing them would repaint for each move of
    // the pointer.
    if (!a || !b)
        return !a && !b;
    if (a->isRays() != b->isRays())
        return false;
    if (const auto* rays = a->asRays()) {
        const auto* other = b->asRays();
        return rays->horizontal == other->horizontal && rays->vertical == other->vertical &&
               rays->horizontalPixels == other->horizontalPixels && rays->verticalPixels == other->verticalPixels;
    }
    const auto* area = a->asRect();
    const auto* other = b->asRect();
    return area->rect == other->rect && area->widthPixels == other->widthPixels &&
           area->heightPixels == other->heightPixels;
}

// Turns a rectangle of image pixels into view points without rounding, so at a scale of 2 a width
// of 5 pixels stays 2.5 points.
Rect dividedBy(const PixelRect& r, double scale)
{
    return Rect(double(r.x) / scale, double(r.y) / scale, double(r.width) / scale, double(r.height) / scale);
}

} // namespace

ImageSpace CaptureOverlayView::imageSpace() const
{
    return ImageSpace{m_snapshot.scale, m_snapshot.image.width(), m_snapshot.image.height()};
}

std::optional<EdgeProfile> CaptureOverlayView::edgeProfile(Point p)
{
    if (!bounds().contains(p))
        return std::nullopt;
    const PixelImage& image = pixelImage();
    const PixelPoint pixel = imageSpace().pixel(p);
    // A point on the far edge is inside the bounds but may be one pixel past the image, so it is
    // pulled back to the last column or row. The inner maximum keeps the range valid for an empty
    // image.
    const PixelPoint origin{std::clamp<std::int64_t>(pixel.x, 0, std::max<std::int64_t>(image.width() - 1, 0)),
                            std::clamp<std::int64_t>(pixel.y, 0, std::max<std::int64_t>(image.height() - 1, 0))};
    return EdgeScanner(2).profile(image, origin);
}

std::optional<PinnedMeasurement> CaptureOverlayView::measurement(Point p)
{
    const std::optional<EdgeProfile> profile = edgeProfile(p);
    if (!profile)
        return std::nullopt;
    // The tuning's threshold may be absent, which leaves the choice to the profile; stepEdges
    // falls back to the profile's automatic one in the same way. Each call gives the rays a fresh
    // id.
    const std::optional<PinnedMeasurement> rays =
        PinnedMeasurement::fromRays(profile->rays(m_tuning.rayThreshold()), imageSpace(), QUuid::createUuid());
    if (!rays)
        return std::nullopt;
    return rays->restricted(m_session->axis);
}

void CaptureOverlayView::invalidateMeasurement(const PinnedMeasurement& measurement)
{
    const auto pixelsAround = [](const Rect& r, double dx, double dy) {
        // The negative inset grows the rectangle, which is then rounded outwards to whole points.
        // Too small a margin would leave traces of old lines or labels behind.
        return r.insetBy(-dx, -dy).toQRectF().toAlignedRect();
    };
    QRegion region;
    if (const auto* rays = measurement.asRays()) {
        // Each ray as a thin band along its line and the room of its label
        // at its middle: two crossing rays span most of the display, and
        // every move of the pointer repaints what they cover.
        for (const Rect& ray : {rays->horizontal, rays->vertical}) {
            region += pixelsAround(ray, measureLineRoom, measureLineRoom);
            region += pixelsAround(Rect(ray.center().x, ray.center().y, 0, 0), measureLabelRoomX, measureLabelRoomY);
        }
    } else {
        region += pixelsAround(measurement.bounds(), measureLabelRoomX, measureLabelRoomY);
    }
    m_measureView->update(region);
}

void CaptureOverlayView::setHoverMeasurement(std::optional<PinnedMeasurement> measurement)
{
    if (sameIgnoringId(measurement, m_hoverMeasurement))
        return;
    // The old place and the new one are both marked before the measurement is replaced: the first
    // has to be cleared and the second drawn.
    if (m_hoverMeasurement)
        invalidateMeasurement(*m_hoverMeasurement);
    if (measurement)
        invalidateMeasurement(*measurement);
    m_hoverMeasurement = std::move(measurement);
}

QUuid CaptureOverlayView::pin(const Rect& area)
{
    // The pixel size is stored with the pin beside the area in points, and is what copyMeasurement
    // formats later.
    const PixelRect pixels = imageSpace().pixelRect(area);
    const QUuid id = QUuid::createUuid();
    m_pins.push_back(PinnedMeasurement::rect(id, area, pixels.width, pixels.height));
    m_measureView->update();
    return id;
}

void CaptureOverlayView::finishMeasureDrag(const Rect& area, bool snap)
{
    const PixelRect dragged = imageSpace().pixelRect(area);
    if (snap) {
        const PixelImage& image = pixelImage();
        if (const std::optional<PixelRect> snapped = ObjectSnapper().snap(image, dragged)) {
            // Kept before the animation starts, because snapLanded needs the dragged pixels and
            // their threshold to let the edges be stepped afterwards. An area pinned as it was
            // dragged leaves none of this, so it is not tracked.
            m_pendingArea = PendingArea{dragged, ObjectSnapper::autoThreshold(image, dragged)};
            // Pinned when the animation lands.
            m_snap.start(area, dividedBy(*snapped, m_snapshot.scale));
            return;
        }
    }
    pin(area);
}

void CaptureOverlayView::snapLanded(const Rect& area)
{
    const QUuid id = pin(area);
    if (!m_pendingArea)
        return;
    // The pin's id links the tuning to it: stepEdges finds the pin by that id and replaces its
    // rectangle.
    m_tuning.trackArea(id, m_pendingArea->drag, m_pendingArea->automaticThreshold, m_cursor.value_or(area.center()));
    m_pendingArea.reset();
}

void CaptureOverlayView::drawMeasurements(QPainter& painter)
{
    const MeasurementRenderer renderer{measurementColor, m_snapshot.scale, m_settings.measureUnit(), 1};
    const Rect limit = bounds();
    // Pins come first and in each mode, so they lie under the live area and the rays and stay
    // visible while capturing. The rest belongs to measure mode alone.
    for (const PinnedMeasurement& pin : m_pins)
        renderer.draw(pin, painter, limit, false);
    if (m_session->mode != CaptureMode::measure)
        return;
    // An area being dragged wins over one that is still snapping. Its id is a throwaway, as
    // nothing refers to it after this paint.
    if (const std::optional<Rect> live = m_measureDrag ? m_measureDrag : m_snap.current()) {
        const PixelRect pixels = imageSpace().pixelRect(*live);
        renderer.draw(PinnedMeasurement::rect(QUuid::createUuid(), *live, pixels.width, pixels.height), painter, limit,
                      false);
    }
    if (m_hoverMeasurement)
        renderer.draw(*m_hoverMeasurement, painter, limit, false);
}

void CaptureOverlayView::stepEdges(bool looser)
{
    // Called after the tuning has been stepped, so the message names the new level.
    const auto showLevel = [this] {
        flash(QStringLiteral("Edge detection: ") + EdgeTuning::label(m_tuning.level()), measureMessageDuration);
    };
    // The keys act on the last snapped area while the tuning follows it and its pin still exists,
    // and on the rays at the pointer otherwise.
    if (const std::optional<EdgeTuning::Area> area = m_tuning.area()) {
        const auto pinned = std::find_if(m_pins.begin(), m_pins.end(),
                                         [&](const PinnedMeasurement& pin) { return pin.id() == area->id; });
        if (pinned != m_pins.end()) {
            const std::optional<PixelRect> stepped = m_tuning.stepArea(pixelImage(), looser);
            if (!stepped) {
                flash(looser ? QStringLiteral("Nothing fainter to ignore") : QStringLiteral("Nothing finer to pick up"),
                      measureMessageDuration);
                return;
            }
            *pinned = PinnedMeasurement::rect(area->id, dividedBy(*stepped, m_snapshot.scale), stepped->width,
                                              stepped->height);
            m_measureView->update();
            showLevel();
            return;
        }
        // Its pin is gone: the rays are stepped instead.
    }
    if (!m_cursor)
        return;
    const Point at = *m_cursor;
    const std::optional<EdgeProfile> profile = edgeProfile(at);
    if (!profile)
        return;
    // The first step starts from the threshold the profile chose by itself and later ones from the
    // one set before, so repeated keys move on from edge to edge.
    const double current = m_tuning.rayThreshold().value_or(profile->autoThreshold);
    // A hidden axis is left out of the search, as a step that changed only its ray would show no
    // difference.
    const bool horizontal = m_session->axis != MeasureAxis::vertical;
    const bool vertical = m_session->axis != MeasureAxis::horizontal;
    const std::optional<double> next =
        looser ? profile->looser(current, horizontal, vertical) : profile->tighter(current, horizontal, vertical);
    if (!next) {
        flash(looser ? QStringLiteral("No edge further out") : QStringLiteral("No finer edge"), measureMessageDuration);
        return;
    }
    // The new threshold is stored before the rays are measured again, because measurement reads it
    // from m_tuning.
    m_tuning.stepRays(*next, at, looser);
    setHoverMeasurement(measurement(at));
    showLevel();
}

void CaptureOverlayView::copyMeasurement()
{
    // The newest pin goes before the rays under the pointer, so after pinning something the key
    // copies that wherever the pointer is.
    const std::optional<PinnedMeasurement> chosen = !m_pins.empty() ? std::optional(m_pins.back()) : m_hoverMeasurement;
    if (!chosen || !pasteboard)
        return;
    const double scale = m_snapshot.scale;
    const MeasurementUnit unit = m_settings.measureUnit();
    QString text;
    if (const auto* area = chosen->asRect()) {
        text = MeasurementFormatter::formatSize(area->widthPixels, area->heightPixels, scale, unit).value_or(QString());
    } else if (const auto* rays = chosen->asRays()) {
        QStringList lengths;
        for (const std::int64_t pixels : {rays->horizontalPixels, rays->verticalPixels})
            if (pixels >= 1)
                if (const std::optional<QString> length = MeasurementFormatter::format(pixels, scale, unit, false))
                    lengths << *length;
        text = lengths.join(QStringLiteral(" \u00D7 "));
    }
    // Rays with no length (one axis, or an edge right at the pointer) have
    // nothing to copy: the clipboard keeps what it had.
    if (text.isEmpty())
        return;
    pasteboard->replaceContents({PasteboardItem{QStringLiteral("text/plain"), text.toUtf8()}});
    flash(QStringLiteral("Copied ") + text, measureMessageDuration);
}

// MARK: - Text mode

PixelRect CaptureOverlayView::wholePixels(const Rect& area) const
{
    const double s = m_snapshot.scale;
    // Grown outwards so that no pixel touched by the area is cut off: (10.3, 5, 20, 10) at a scale
    // of 1.5 runs from 15.45 to 45.45 and from 7.5 to 22.5, which gives (15, 7, 31, 16).
    const Rect pixels = integral(Rect(area.minX() * s, area.minY() * s, area.width() * s, area.height() * s));
    return PixelRect{saturatingInt64(pixels.minX()), saturatingInt64(pixels.minY()), saturatingInt64(pixels.width()),
                     saturatingInt64(pixels.height())};
}

// Starts one read of an area of the frozen picture and hands its answer to `completion`. A second
// call during a read does nothing, and so does one with no reader or an area with no picture;
// `completion` is not called then. Its places count from the area's whole pixels.
void CaptureOverlayView::read(const Rect& area, std::function<void(const TextMap&)> completion,
                              std::optional<TextFocus> focus)
{
    if (m_textTask || !textReader || area.isNull())
        return;
    const std::optional<QImage> cropped = ImageExporter::crop(m_snapshot.image, wholePixels(area));
    if (!cropped)
        return;
    // The task is the read's identity and the receiver of its answer.
    auto* task = new QObject(this);
    m_textTask = task;
    // A stop source that has been asked to stop stays stopped, so each read gets a new one;
    // otherwise a read after a cancelled one would be told to stop from the start.
    m_textStop = std::stop_source();
    QPointer<CaptureOverlayView> self(this);
    QPointer<QObject> guarded(task);
    textReader(*cropped, m_snapshot.scale, focus, m_textStop.get_token(), task,
               [self, guarded, completion = std::move(completion)](TextMap map) {
                   // An answer counts only while its own task is still the current one and the
                   // view is shown. One that arrives after stopReading or after the overlay was
                   // hidden is dropped here.
                   if (!self || !guarded || self->m_textTask != guarded || !self->isVisible())
                       return;
                   // Cleared before the completion runs, because copyTextAt may start its second
                   // read from inside it, and read refuses while a task is set.
                   self->m_textTask = nullptr;
                   guarded->deleteLater();
                   self->hideFlash();
                   const bool nothing = map.lines().empty() && map.codes().empty();
                   completion(map);
                   // "No text here" would blame the picture.
                   if (nothing && self)
                       self->sayTextIsUnusable();
               });
    // The message waits a moment, so a quick read shows none. The task is compared again because
    // the read may be over, or another one may have taken its place.
    Scheduler::main().after(readingMessageDelay, this, [this, guarded] {
        if (guarded && m_textTask == guarded)
            flash(QStringLiteral("Reading text\u2026"), readingMessageDuration);
    });
}

void CaptureOverlayView::stopReading()
{
    if (!m_textTask)
        return;
    // Asks the reader to stop and forgets the task as well: even if the reader finishes
    // regardless, its answer no longer matches and is dropped.
    m_textStop.request_stop();
    m_textTask->deleteLater();
    m_textTask = nullptr;
}

void CaptureOverlayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden overlay can show no answer, and a text copied after the capture has ended would
    // surprise the user.
    stopReading();
}

void CaptureOverlayView::copyRead(const RecognizedContent& content)
{
    // Taken before the capture ends: touch nothing of this view after it.
    const Screen screen = m_snapshot.screen;
    const auto copier = textCopier;
    // The overlay goes first and the copying follows with the local copies, so whatever the copier
    // shows appears without the overlay over it.
    cancel();
    if (copier)
        copier(content, screen);
}

// Copies the paragraph at a click in at most two reads. The first covers a small region; if the
// paragraph found there reaches the region's edge it may go on beyond it, so a larger region is
// read once more with `again` false, which ends the chain.
void CaptureOverlayView::copyTextAt(Point click, const Rect& region, bool again)
{
    // The map counts from the whole pixels that were read.
    const PixelRect pixels = wholePixels(region);
    // Taken from the whole pixels and not from the region: a region at x 10.3 and a scale of 1.5
    // is read from pixel 15, so the map's zero is at 10.0 and the click has to be measured from
    // there.
    const Point origin{double(pixels.x) / m_snapshot.scale, double(pixels.y) / m_snapshot.scale};
    const Point local{click.x - origin.x, click.y - origin.y};
    // Only the paragraph at the click is copied: the rest need not be read.
    const TextFocus focus{local, paragraphTolerance};
    read(region, [this, click, region, again, origin, local](const TextMap& map) {
        const std::optional<int> block = map.block(local, paragraphTolerance);
        // Text goes before a code; a code is looked up only where no paragraph lies at the click.
        // With neither, the overlay stays open for another try.
        if (!block) {
            if (const std::optional<TextFragment> code = map.code(local))
                copyRead(RecognizedContent::code(code->text));
            else
                flash(QStringLiteral("No text here"), textMessageDuration);
            return;
        }
        const std::vector<TextMap::TokenRef> tokens = map.tokensOfBlock(*block);
        Rect paragraph = Rect::null();
        for (const Rect& box : map.boxes(tokens))
            paragraph = paragraph.isNull() ? box : paragraph.united(box);
        // From the map's own coordinates back to the view's, as room compares the paragraph with
        // the region there.
        paragraph = Rect(paragraph.minX() + origin.x, paragraph.minY() + origin.y, paragraph.width(),
                         paragraph.height());
        if (again) {
            const Rect grown = room(paragraph, region);
            // An unchanged region means the paragraph has clear space around it, or that the
            // region already ends at the display's edges. Reading again would then give the same
            // text, so the first one is used.
            if (grown != region) {
                copyTextAt(click, grown, false);
                return;
            }
        }
        copyRead(RecognizedContent::text(map.text(tokens, m_settings.mergeTextLines())));
    }, focus);
}

Rect CaptureOverlayView::room(const Rect& paragraph, const Rect& region) const
{
    const Rect b = bounds();
    // Close to either side, the region takes the full width of the display at once, as lines may
    // go on a long way; upwards and downwards it grows by a fixed step. A paragraph whose top
    // meets a region starting at 200 moves that start to 200 less regionGrowth.
    const bool sideways = paragraph.minX() - region.minX() < touchDistance ||
                          region.maxX() - paragraph.maxX() < touchDistance;
    const double x = sideways ? b.minX() : region.minX();
    const double width = sideways ? b.width() : region.width();
    Rect grown(x, region.minY(), width, region.height());
    if (paragraph.minY() - region.minY() < touchDistance)
        grown = grown.united(Rect(x, region.minY() - regionGrowth, width, regionGrowth));
    if (region.maxY() - paragraph.maxY() < touchDistance)
        grown = grown.united(Rect(x, region.maxY(), width, regionGrowth));
    return grown.intersection(b);
}

void CaptureOverlayView::copyTextIn(const Rect& area)
{
    read(area, [this](const TextMap& map) {
        const QString text = map.text(map.allTokens(), m_settings.mergeTextLines());
        if (!text.isEmpty()) {
            copyRead(RecognizedContent::text(text));
            return;
        }
        // A code counts only if the selection holds no text, and the first one found is taken.
        if (!map.codes().empty()) {
            copyRead(RecognizedContent::code(map.codes().front().text));
            return;
        }
        // The selection was kept for the reading and is dropped now, so the display returns to
        // plain hovering and can be dragged over again.
        m_textDrag.reset();
        flash(QStringLiteral("No text in the selection"), textMessageDuration);
        if (m_cursor)
            updateHover(*m_cursor);
        else
            refresh();
    });
}

void CaptureOverlayView::copyAllText()
{
    read(bounds(), [this](const TextMap& map) {
        const QString text = map.text(map.allTokens(), m_settings.mergeTextLines());
        // Reads the whole display and copies text alone: a code without any text beside it ends in
        // the message here, unlike in a selection.
        if (!text.isEmpty())
            copyRead(RecognizedContent::text(text));
        else
            flash(QStringLiteral("No text on this display"), textMessageDuration);
    });
}

// MARK: - Keys

void CaptureOverlayView::keyPressEvent(QKeyEvent* event)
{
    // Accepted whether or not the key means anything here, so Qt does not pass it on to the parent
    // widget.
    event->accept();
    keyDown(event);
}

// Qt would use Tab to move the focus before the key reached keyPressEvent. Refusing lets Tab
// arrive in modeKey, where it changes the measuring axis.
bool CaptureOverlayView::focusNextPrevChild(bool) { return false; }

void CaptureOverlayView::keyDown(QKeyEvent* event)
{
    // Nothing while a button is down or a click waits for an outline.
    if (m_dragStart || m_awaitingShape)
        return;
    const std::optional<std::uint32_t> keyCode = KeyTable::keyCodeForQtKey(event->keyCombination());
    // Tested before the check for a read in progress, so Escape works while text is being read
    // when the other keys do not. During a drag or a pending outline it is ignored as well, and a
    // right click is the way out.
    if (keyCode == escapeKeyCode) {
        // A read in progress copies nothing once the capture is cancelled.
        stopReading();
        cancel();
        return;
    }
    if (isReadingText())
        return;
    // Letters by key: with Ctrl held the text is a control character.
    const int key = event->key();
    // Built from the key's number, so D gives d with or without Shift or Ctrl. Other keys give an
    // empty string, which matches none of the letters below.
    const QString letter = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(u'a' + (key - Qt::Key_A))) : QString();
    if (letter == QLatin1String("d")) {
        switchMode(m_session->mode == CaptureMode::measure ? CaptureMode::capture : CaptureMode::measure, true);
        return;
    }
    if (letter == QLatin1String("t")) {
        switchMode(m_session->mode == CaptureMode::text ? CaptureMode::capture : CaptureMode::text, true);
        return;
    }
    if (letter == QLatin1String("s")) {
        switchMode(m_session->mode == CaptureMode::scroll ? CaptureMode::capture : CaptureMode::scroll, true);
        return;
    }
    if (letter == QLatin1String("x")) {
        switchMode(CaptureMode::capture, false);
        return;
    }
    modeKey(event, keyCode, letter);
}

void CaptureOverlayView::switchMode(CaptureMode mode, bool notifyAlways)
{
    const bool changed = m_session->mode != mode;
    // Set before the notification, as sessionChanged reads the mode from the session. Whoever is
    // notified includes this view, so the caller need not refresh.
    m_session->mode = mode;
    if (changed || notifyAlways)
        m_session->notify();
}

void CaptureOverlayView::modeKey(QKeyEvent* event, std::optional<std::uint32_t> keyCode, const QString& letter)
{
    constexpr std::uint32_t returnKey = 36, keypadEnter = 76, space = 49, tab = 48, rightBracket = 30, leftBracket = 33,
                            deleteKey = 51, forwardDelete = 117;
    // The main Return key and the one on the keypad have codes of their own and mean the same in
    // each mode that uses them.
    const bool confirm = keyCode == returnKey || keyCode == keypadEnter;
    switch (m_session->mode) {
    case CaptureMode::capture:
        // Return, Enter and Space by key code, before the letters.
        if (confirm)
            captureHoveredWindow();
        else if (keyCode == space)
            capture(bounds(), std::nullopt);
        else if (letter == QLatin1String("c"))
            copyColor();
        else if (letter == QLatin1String("f"))
            cycleColorFormat();
        return;
    case CaptureMode::measure:
        if (keyCode == rightBracket) {
            stepEdges(true);
        } else if (keyCode == leftBracket) {
            stepEdges(false);
        } else if (confirm) {
            copyMeasurement();
        } else if (keyCode == tab) {
            // Tab goes round from both axes to horizontal, to vertical and back to both. The
            // notification that follows makes the overlays drop their edge stepping and measure
            // again along the new axis.
            const MeasureAxis next = m_session->axis == MeasureAxis::both         ? MeasureAxis::horizontal
                                     : m_session->axis == MeasureAxis::horizontal ? MeasureAxis::vertical
                                                                                  : MeasureAxis::both;
            m_session->axis = next;
            m_session->notify();
        } else if ((keyCode == deleteKey || keyCode == forwardDelete) && !m_pins.empty()) {
            // The newest pin goes first. The tuning is reset with it because it may be following
            // exactly that area.
            m_pins.pop_back();
            m_tuning.reset();
            m_measureView->update();
        }
        return;
    case CaptureMode::text:
        // Ctrl is the Command key here.
        if (confirm || (letter == QLatin1String("a") && event->modifiers().testFlag(Qt::ControlModifier)))
            copyAllText();
        return;
    case CaptureMode::scroll:
        return;
    }
}

// MARK: - Developer poses

void CaptureOverlayView::debugShow(const QString& pose)
{
    // Puts the view into a fixed, named state without a user: the poses set the same fields or
    // call the same methods as the handlers do, with coordinates meant for one display layout.
    // Marked active by hand, since no pointer event has done so; an unknown name just hovers at
    // the middle.
    m_isActiveDisplay = true;
    const Point middle{720, 430};
    // A pose's mode tells the other overlays only when it changes.
    const auto toMode = [this](CaptureMode mode) { switchMode(mode, false); };
    QPointer<CaptureOverlayView> self(this);
    if (pose == QLatin1String("drag")) {
        // The gesture is left open on purpose of the pose: with m_dragStart set, keys are ignored
        // until a release ends it.
        m_dragStart = Point{330, 200};
        m_dragCurrent = middle;
        m_isDragging = true;
        m_cursor = middle;
        refresh();
    } else if (pose == QLatin1String("measure")) {
        toMode(CaptureMode::measure);
        // Around the synthetic display's orange bar (360, 270, 220, 60), its
        // top below the box of the text line above the bar (which ends at
        // 256): a glyph cut by the drag's edge would be kept by the snap.
        finishMeasureDrag(Rect(340, 260, 280, 100), true);
        updateHover(middle);
        // The delay leaves the snap time to land, as the pin that copyMeasurement prefers exists
        // only after that. The view may be gone by then, hence the guarded pointer.
        Scheduler::main().after(measurePoseDelay, this, [self] {
            if (self)
                self->copyMeasurement();
        });
    } else if (pose == QLatin1String("window")) {
        updateHover(middle);
        Scheduler::main().after(windowPoseDelay, this, [self] {
            if (self)
                self->captureHoveredWindow();
        });
    } else if (pose == QLatin1String("text")) {
        toMode(CaptureMode::text);
        const Point click{400, 207};
        updateHover(click);
        // Goes the way of a real click, with the second, larger read included.
        copyTextAt(click, textClickRegion(click), true);
    } else if (pose == QLatin1String("textdrag") || pose == QLatin1String("textcopy")) {
        toMode(CaptureMode::text);
        // Dragged from top left to bottom right around the words "text on"
        // of the synthetic display's first line, its sides in the gaps
        // beside them, clear of the second line.
        m_textDrag = Rect(499, 190, 85, 34);
        // The pointer is put at the corner where such a drag would end, here (584, 224).
        m_cursor = Point{m_textDrag->maxX(), m_textDrag->maxY()};
        refresh();
        if (pose == QLatin1String("textcopy"))
            copyTextIn(*m_textDrag);
    } else if (pose == QLatin1String("qr")) {
        toMode(CaptureMode::text);
        m_cursor = middle;
        m_textDrag = Rect(680, 330, 240, 240);
        refresh();
        copyTextIn(*m_textDrag);
    } else if (pose == QLatin1String("scroll")) {
        toMode(CaptureMode::scroll);
        // Copied for the same reason as on a real release: the receiver may end the overlay during
        // the call.
        const auto scroll = onScroll;
        if (scroll)
            scroll(Rect(340, 200, 520, 360), m_snapshot);
    } else if (pose == QLatin1String("scrollmode")) {
        toMode(CaptureMode::scroll);
        updateHover(middle);
    } else if (pose == QLatin1String("corner")) {
        // Near the top right corner, where the loupe and the badge have to find room beside the
        // display's edges.
        updateHover(Point{bounds().maxX() - 80, 90});
    } else if (pose == QLatin1String("textmode")) {
        toMode(CaptureMode::text);
        updateHover(middle);
    } else {
        updateHover(middle);
    }
}

} // namespace kelvra
