/*
 * Turns the compiled-in icon bodies into tinted pixmaps. Lucide::image builds one LucideImage per
 * icon on first use; its constructor wraps the body in an SVG document and keeps a renderer only
 * when both the XML check and the SVG parse succeed. paint works out the device resolution, takes
 * the matching pixmap from tinted, which renders and caches it, and draws it into the rectangle.
 */
#include "app/Support/Lucide.h"

#include "app/Support/LucideBodies.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

namespace kelvra {

namespace {

// Only the counts are compared, but m_icon indexes entries directly, so the order must match the
// enum too.
static_assert(LucideBodies::entries.size() == Lucide::count,
              "third_party/lucide/icons.txt and the Lucide cases must list the same icons");

std::size_t& parses()
{
    static std::size_t count = 0;
    return count;
}

// Whether the document is well-formed XML. The SVG renderer would say what
// is wrong on the log; a broken body is to show nothing, silently.
bool wellFormed(const QString& document)
{
    QXmlStreamReader reader(document);
    // atEnd also turns true on an error, so a broken document ends the loop.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

std::array<Lucide, Lucide::count> Lucide::all()
{
    // Lucide has no default constructor, so the array is built from the expanded indices 0 to 37
    // in one initializer.
    return []<std::size_t... i>(std::index_sequence<i...>) { return std::array<Lucide, count>{Lucide(Icon(i))...}; }
    (std::make_index_sequence<count>());
}

QString Lucide::fileName() const { return QString::fromLatin1(LucideBodies::entries[m_icon].fileName); }

QString Lucide::body() const { return QString::fromLatin1(LucideBodies::entries[m_icon].body); }

const LucideImage& Lucide::image() const
{
    // Made on first use and kept: every view asks on every paint.
    static std::array<std::unique_ptr<LucideImage>, count> images;
    std::unique_ptr<LucideImage>& image = images[m_icon];
    if (!image)
        image = std::make_unique<LucideImage>(body());
    return *image;
}

std::size_t Lucide::parseCount() { return parses(); }

QString LucideImage::document(const QString& body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                          "fill=\"none\" stroke=\"black\" stroke-width=\"1.75\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\">") +
           body + QStringLiteral("</svg>");
}

LucideImage::LucideImage(const QString& body)
{
    // Counted before the checks, so a body that fails to parse counts as well.
    ++parses();
    const QString svg = document(body);
    if (!wellFormed(svg))
        return;
    auto renderer = std::make_unique<QSvgRenderer>(svg.toUtf8());
    if (renderer->isValid())
        m_renderer = std::move(renderer);
}

// Defined here because unique_ptr needs the complete QSvgRenderer to delete it, and the header
// only declares that class.
LucideImage::~LucideImage() = default;

QPixmap LucideImage::tinted(int pixels, const QColor& color) const
{
    pixels = std::max(pixels, 1);
    const std::pair<int, QRgb> key{pixels, color.rgba()};
    if (const auto found = m_pixmaps.constFind(key); found != m_pixmaps.cend())
        return *found;
    QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    if (m_renderer) {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer->render(&painter, QRectF(0, 0, pixels, pixels));
        // The strokes' coverage, in the caller's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mask.rect(), color);
    }
    const QPixmap pixmap = QPixmap::fromImage(std::move(mask));
    m_pixmaps.insert(key, pixmap);
    return pixmap;
}

void LucideImage::paint(QPainter& painter, const QRectF& rect, const QColor& color) const
{
    if (rect.isEmpty() || isEmpty())
        return;
    // The square root of the area scale: a transform that doubles both axes has determinant 4 and
    // scale 2, so a 16-unit icon takes 32 pixels. abs covers mirrored painters.
    const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
    // The small subtraction stops rounding noise, such as 32.0000001, from asking for 33 pixels.
    const int pixels = int(std::ceil(std::max(rect.width(), rect.height()) * scale - 1e-6));
    const QPixmap pixmap = tinted(pixels, color);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

} // namespace kelvra
