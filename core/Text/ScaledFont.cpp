#include "core/Text/ScaledFont.h"

#include <QCache>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>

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
    struct Line {
        // Each glyph's outline in its place on the line.
        QList<QPainterPath> glyphs;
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
        Line line{typeset(font, text), metrics.horizontalAdvance(text)};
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

    struct GlyphKey {
        QString family;
        QString style;
        quint32 glyph;
        bool operator==(const GlyphKey&) const = default;
    };
    friend size_t qHash(const GlyphKey& key, size_t seed) { return qHashMulti(seed, key.family, key.style, key.glyph); }

    // Laid out as QPainterPath::addText lays it out (shaping, kerning and
    // fallback faces alike), baseline at y = 0, from cached glyphs.
    QList<QPainterPath> typeset(const QFont& font, const QString& text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine textLine = layout.createLine();
        layout.endLayout();
        QList<QPainterPath> placed;
        if (!textLine.isValid())
            return placed;
        const double baseline = textLine.ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                placed.append(glyph(face, glyphs[i]).translated(positions[i] - QPointF(0, baseline)));
        }
        return placed;
    }

    QPainterPath glyph(const QRawFont& face, quint32 index)
    {
        const GlyphKey key{face.familyName(), face.styleName(), index};
        {
            const QMutexLocker lock(&m_mutex);
            if (const QPainterPath* found = m_glyphs.object(key))
                return *found;
        }
        const QPainterPath outline = face.pathForGlyph(index);
        const QMutexLocker lock(&m_mutex);
        m_glyphs.insert(key, new QPainterPath(outline));
        return outline;
    }

    QMutex m_mutex;
    // Counted in glyphs: a few megabytes of outlines at most.
    QCache<LineKey, Line> m_lines{8192};
    QCache<GlyphKey, QPainterPath> m_glyphs{4096};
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

QList<QPainterPath> ScaledFont::glyphOutlines(const QString& line) const
{
    const QTransform scaled = QTransform::fromScale(scale(), scale());
    QList<QPainterPath> glyphs = OutlineCache::shared().line(m_font, m_metrics, line).glyphs;
    for (QPainterPath& glyph : glyphs)
        glyph = scaled.map(glyph);
    return glyphs;
}

} // namespace kelvra
