#include "core/Text/ScaledFont.h"

#include <QCache>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

QFont loadAtReferenceSize(const QString& family, QFont::Weight weight)
{
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(ScaledFont::referencePixelSize);
    // Hinted metrics are snapped to whole reference pixels per glyph and the
    // hinted outlines differ from the scaled ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// What drawing text at the reference size costs the font engine, kept for
// the life of the process: Qt loads every glyph's outline afresh at 1024 px
// and shapes every line afresh (with a fresh glyph load per advance), while
// a canvas redraws the same lines over and over and a text being typed
// reuses the same few glyphs. Both caches are bounded, least recently used
// out first; a mutex guards them, as exports draw on worker threads.
class OutlineCache {
public:
    struct GlyphKey {
        QString family;
        QString style;
        quint32 glyph;
        bool operator==(const GlyphKey&) const = default;
    };

    struct Line {
        // Each glyph's outline in its place on the line.
        QList<QPainterPath> glyphs;
        // The same glyphs by name, with the place of each one's origin.
        QList<GlyphKey> keys;
        QList<QPointF> origins;
        double advance = 0;
    };

    static OutlineCache& shared()
    {
        static OutlineCache cache;
        return cache;
    }

    Line line(const QFont& font, const QFontMetricsF& metrics, const QString& text)
    {
        const LineKey key{font.family(), font.weight(), text};
        {
            const QMutexLocker lock(&m_mutex);
            if (const Line* found = m_lines.object(key))
                return *found;
        }
        Line line = typeset(font, text);
        line.advance = metrics.horizontalAdvance(text);
        const QMutexLocker lock(&m_mutex);
        m_lines.insert(key, new Line(line), std::max<qsizetype>(1, line.glyphs.size()));
        return line;
    }

private:
    struct LineKey {
        QString family;
        int weight;
        QString text;
        bool operator==(const LineKey&) const = default;
    };
    friend size_t qHash(const LineKey& key, size_t seed) { return qHashMulti(seed, key.family, key.weight, key.text); }

    friend size_t qHash(const GlyphKey& key, size_t seed) { return qHashMulti(seed, key.family, key.style, key.glyph); }

    // Laid out as QPainterPath::addText lays it out (shaping, kerning and
    // fallback faces alike), baseline at y = 0, from cached glyphs.
    Line typeset(const QFont& font, const QString& text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine textLine = layout.createLine();
        layout.endLayout();
        Line line;
        if (!textLine.isValid())
            return line;
        const double baseline = textLine.ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const GlyphKey key{face.familyName(), face.styleName(), glyphs[i]};
                const QPointF origin = positions[i] - QPointF(0, baseline);
                line.glyphs.append(glyph(face, key).translated(origin));
                line.keys.append(key);
                line.origins.append(origin);
            }
        }
        return line;
    }

    QPainterPath glyph(const QRawFont& face, const GlyphKey& key)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (const QPainterPath* found = m_glyphs.object(key))
                return *found;
        }
        const QPainterPath outline = face.pathForGlyph(key.glyph);
        const QMutexLocker lock(&m_mutex);
        m_glyphs.insert(key, new QPainterPath(outline));
        return outline;
    }

    QMutex m_mutex;
    // Counted in glyphs: a few megabytes of outlines at most.
    QCache<LineKey, Line> m_lines{8192};
    QCache<GlyphKey, QPainterPath> m_glyphs{4096};
};

// Glyphs rasterized once per size on the device, position within a device
// pixel (in quarters) and colour, for the small texts that are redrawn all
// the time (the overlay's badges and loupe, tooltips): filling a glyph's
// outline costs far more than putting down its picture. The pictures are
// made from the same outlines, so they look as the filled outlines do, up to
// a quarter of a device pixel of placement.
class GlyphSpriteCache {
public:
    struct Sprite {
        QImage image;
        // The device pixel of the image's top-left corner, from the pixel
        // that holds the glyph's origin.
        QPoint offset;
    };

    static GlyphSpriteCache& shared()
    {
        static GlyphSpriteCache cache;
        return cache;
    }

    static constexpr int phases = 4;

    // The picture of a glyph; `outline` gives its outline (reference size,
    // origin at (0, 0)) when the picture has to be made.
    template <class Outline>
    Sprite sprite(const OutlineCache::GlyphKey& glyph, const Outline& outline, double deviceScale, QPoint phase,
                  QRgb color)
    {
        const Key key{glyph, deviceScale, phase.x(), phase.y(), color};
        {
            const QMutexLocker lock(&m_mutex);
            if (const Sprite* found = m_sprites.object(key))
                return *found;
        }
        const Sprite made = render(outline(), deviceScale, phase, color);
        const QMutexLocker lock(&m_mutex);
        m_sprites.insert(key, new Sprite(made), std::max<qsizetype>(1, made.image.sizeInBytes() / 64));
        return made;
    }

private:
    struct Key {
        OutlineCache::GlyphKey glyph;
        double scale;
        int phaseX;
        int phaseY;
        QRgb color;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.glyph.family, key.glyph.style, key.glyph.glyph, key.scale, key.phaseX, key.phaseY,
                          key.color);
    }

    static Sprite render(const QPainterPath& outline, double deviceScale, QPoint phase, QRgb color)
    {
        const QPointF shift(double(phase.x()) / phases, double(phase.y()) / phases);
        const QPainterPath placed = QTransform::fromScale(deviceScale, deviceScale).map(outline).translated(shift);
        const QRect bounds = placed.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        if (placed.isEmpty() || bounds.isEmpty())
            return {};
        QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(placed.translated(-bounds.topLeft()), QColor::fromRgba(color));
        painter.end();
        // A QImage keeps the raster paint engine it was drawn with, and that
        // engine's rasterizer buffers, for as long as its pixels live: for a
        // glyph a few times the size of its picture, and not in the cache's
        // count. The copy holds the pixels alone.
        return {image.copy(), bounds.topLeft()};
    }

    QMutex m_mutex;
    // Counted in 64-byte units: a few megabytes of pictures at most.
    QCache<Key, Sprite> m_sprites{64 * 1024};
};

} // namespace

ScaledFont::ScaledFont(const QString& family, QFont::Weight weight, double size)
    : m_font(loadAtReferenceSize(family, weight)), m_metrics(m_font), m_size(size)
{
}

double ScaledFont::ascent() const { return m_metrics.ascent() * scale(); }

double ScaledFont::descent() const { return m_metrics.descent() * scale(); }

double ScaledFont::leading() const { return m_metrics.leading() * scale(); }

double ScaledFont::lineHeight() const { return ascent() + descent() + leading(); }

double ScaledFont::typographicWidth(const QString& line) const
{
    return OutlineCache::shared().line(m_font, m_metrics, line).advance * scale();
}

QPainterPath ScaledFont::outline(const QString& line) const
{
    QPainterPath path;
    for (const QPainterPath& glyph : glyphOutlines(line))
        path.addPath(glyph);
    return path;
}

std::optional<QList<ScaledFont::GlyphPicture>> ScaledFont::glyphPictures(const QTransform& toDevice,
                                                                         const QString& line, QPointF baseline,
                                                                         const QColor& color) const
{
    const double deviceScale = toDevice.m11() * scale();
    // The pictures serve a painter that only scales and moves, at sizes a
    // few sprites cover; anything else fills the outlines.
    const bool upright = toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
                         toDevice.m11() > 0;
    if (!upright || !(deviceScale * referencePixelSize < 200))
        return std::nullopt;
    const OutlineCache::Line laidOut = OutlineCache::shared().line(m_font, m_metrics, line);
    constexpr int phases = GlyphSpriteCache::phases;
    QList<GlyphPicture> pictures;
    pictures.reserve(laidOut.keys.size());
    for (qsizetype i = 0; i < laidOut.keys.size(); ++i) {
        const QPointF origin = toDevice.map(baseline + laidOut.origins[i] * scale());
        const QPoint pixel(int(std::floor(origin.x())), int(std::floor(origin.y())));
        const QPoint phase(std::min(int((origin.x() - pixel.x()) * phases + 0.5), phases - 1),
                           std::min(int((origin.y() - pixel.y()) * phases + 0.5), phases - 1));
        GlyphSpriteCache::Sprite sprite = GlyphSpriteCache::shared().sprite(
            laidOut.keys[i], [&] { return laidOut.glyphs[i].translated(-laidOut.origins[i]); }, deviceScale, phase,
            color.rgba());
        if (!sprite.image.isNull())
            pictures.push_back({std::move(sprite.image), pixel + sprite.offset});
    }
    return pictures;
}

void ScaledFont::drawLine(QPainter& painter, const QString& line, QPointF baseline, const QColor& color) const
{
    const std::optional<QList<GlyphPicture>> pictures =
        glyphPictures(painter.combinedTransform(), line, baseline, color);
    if (!pictures) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPainterPath& glyph : glyphOutlines(line))
            painter.fillPath(glyph.translated(baseline), color);
        painter.restore();
        return;
    }
    painter.save();
    // What stays after the reset is the device's own scale (its pixel ratio,
    // however the painter reached the device): pictures are put down in
    // device pixels through it.
    painter.resetTransform();
    const QTransform fromDevice = painter.combinedTransform().inverted();
    const double ratio = painter.combinedTransform().m11();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (GlyphPicture picture : *pictures) {
        picture.image.setDevicePixelRatio(ratio);
        painter.drawImage(fromDevice.map(QPointF(picture.pixel)), picture.image);
    }
    painter.restore();
}

QList<QPainterPath> ScaledFont::glyphOutlines(const QString& line) const
{
    const QTransform scaled = QTransform::fromScale(scale(), scale());
    QList<QPainterPath> glyphs = OutlineCache::shared().line(m_font, m_metrics, line).glyphs;
    for (QPainterPath& glyph : glyphs)
        glyph = scaled.map(glyph);
    return glyphs;
}

} // namespace kelvra
