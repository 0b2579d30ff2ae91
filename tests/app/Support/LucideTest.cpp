/*
 * Checks the built-in icon bodies against the SVG files they come from, then the images parsed
 * from them and the widget that paints one. Both sides of the comparison go through the same small
 * XML reader, so formatting between elements does not matter but names, attributes and their order
 * do. The drawing tests render into transparent images and count pixels with any alpha. The file
 * comparison needs KELVRA_SOURCE_DIR to name the source tree.
 */
#include "app/Support/Lucide.h"
#include "app/Support/LucideIcon.h"

#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QXmlStreamReader>

#include <set>
#include <vector>

using namespace kelvra;

namespace {

// An element as parsed: its name and attributes, in order.
struct Element {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    // Compares the vectors element by element, so the same attributes in another order make two
    // elements unequal.
    bool operator==(const Element&) const = default;
};

// The children of an SVG document's root element.
std::vector<Element> rootChildren(const QString& document)
{
    std::vector<Element> children;
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root is at depth 1, so its direct children start at depth 2; anything deeper is
            // counted but not collected. A self-closing element also yields an end token, which
            // keeps the depth balanced.
            if (++depth == 2) {
                Element element{reader.name().toString(), {}};
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    element.attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
                children.push_back(element);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // An ASSERT cannot be used in a function that returns a value. After a parse error the
    // children read so far are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return children;
}

QString vendoredFile(Lucide icon)
{
    QFile file(QDir(qEnvironmentVariable("KELVRA_SOURCE_DIR"))
                   .filePath("third_party/lucide/icons/" + icon.fileName() + ".svg"));
    // On failure the message gives the full path, and the empty text then fails the comparison
    // too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}

} // namespace

TEST(Lucide, EveryBodyIsTheChildrenOfItsVendoredFilesRoot)
{
    const auto icons = Lucide::all();
    ASSERT_EQ(icons.size(), 38u);
    EXPECT_EQ(icons.front().fileName(), "a-large-small");
    EXPECT_EQ(Lucide(Lucide::grid2x2).fileName(), "grid-2x2");
    EXPECT_EQ(icons.back().fileName(), "x");
    for (const Lucide icon : icons) {
        const QString body = icon.body();
        SCOPED_TRACE(icon.fileName().toStdString());
        EXPECT_FALSE(body.contains('\n'));
        EXPECT_FALSE(body.contains("  "));
        EXPECT_TRUE(body.startsWith('<') && body.endsWith("/>"));
        // A body holds only the children, so document() has to supply the root element before it
        // can be parsed and compared.
        const std::vector<Element> generated = rootChildren(LucideImage::document(body));
        EXPECT_EQ(generated, rootChildren(vendoredFile(icon)));
        for (const Element& element : generated)
            EXPECT_TRUE((std::set<QString>{"path", "circle", "line", "rect", "polyline"}).count(element.name));
    }
}

TEST(Lucide, EveryIconParsesOnceHasInkAndIsOneSharedObject)
{
    const int cell = 48;
    // Eight columns by five rows make 40 cells, enough for the 38 icons.
    QImage sheet(cell * 8, cell * 5, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(30, 30, 30));
    QPainter painter(&sheet);
    int index = 0;
    for (const Lucide icon : Lucide::all()) {
        SCOPED_TRACE(icon.fileName().toStdString());
        const LucideImage& image = icon.image();
        EXPECT_FALSE(image.isEmpty());
        EXPECT_EQ(image.size(), QSize(24, 24));
        EXPECT_GT(inkedPixels(image.tinted(24, Qt::black).toImage()), 10);
        // The image was already fetched above, so a second request must return the same address
        // and leave the count as it is.
        const std::size_t parses = Lucide::parseCount();
        EXPECT_EQ(&icon.image(), &image);
        EXPECT_EQ(Lucide::parseCount(), parses);
        // A 24 square in a 48 cell leaves a margin of 12. Icon 10 falls in column 2, row 1, and is
        // painted at (108, 60).
        image.paint(painter, QRectF((index % 8) * cell + 12, (index / 8) * cell + 12, 24, 24), Qt::white);
        ++index;
    }
    painter.end();
    // For a person to look at (scripts/preview KitPreview writes it too).
    sheet.save("lucide-contact-sheet.png");
}

TEST(Lucide, ABodyThatDoesNotParseIsAnEmptyImageWithoutAMessage)
{
    // Made before the image, so that a message from the parser would be caught.
    const test::LogCatcher log;
    const LucideImage broken(QStringLiteral("<path d=\"M1 1"));
    EXPECT_TRUE(broken.isEmpty());
    // A failed image keeps the nominal size and tints to a blank picture, so a caller can lay it
    // out and draw it like the others.
    EXPECT_EQ(broken.size(), QSize(24, 24));
    EXPECT_EQ(inkedPixels(broken.tinted(24, Qt::black).toImage()), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(LucideIcon, PaintsOnlyItsPalettesColourInsideItsSquare)
{
    QWidget window;
    window.resize(40, 40);
    auto* icon = new LucideIcon(Lucide::crop, 15, &window);
    icon->move(10, 12);
    QPalette palette = icon->palette();
    palette.setColor(icon->foregroundRole(), Qt::red);
    icon->setPalette(palette);
    EXPECT_EQ(icon->size(), QSize(15, 15));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The offset repeats the widget's position, so the image is read in window coordinates.
    icon->render(&image, QPoint(10, 12));
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++inked;
            EXPECT_TRUE(QRect(10, 12, 15, 15).contains(x, y)) << x << "," << y;
            // Premultiplied red: only the red channel, as strong as alpha.
            EXPECT_EQ(qGreen(pixel), 0);
            EXPECT_EQ(qBlue(pixel), 0);
        }
    // The checks in the loop pass trivially when nothing is drawn; this one demands ink in more
    // than 20 of the square's 225 pixels.
    EXPECT_GT(inked, 20);
}
