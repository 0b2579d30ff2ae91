#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Text/AttributedText.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// The loupe card: a dark rounded card showing the pixels around the cursor
// eight times enlarged, with a grid, the centre pixel framed, and one or two
// lines of text below (the colour value, then the position), the first
// optionally led by a round swatch. The capture overlay and the editor's
// colour picker draw it from their own drawing functions. Coordinates are the
// drawing view's points, origin top left, y down.
namespace kelvra::MagnifierDrawing {

struct Content {
    // The image whose pixels are shown, pixel coordinates from its top left.
    QImage source;
    // The centre pixel.
    PixelPoint pixel;
    std::optional<QColor> swatch;
    QString primary;
    std::optional<QString> secondary;
};

inline constexpr double zoom = 8; // points per source pixel
inline constexpr int rows = 15;
inline constexpr double zoomAreaHeight = rows * zoom;
inline constexpr double heightWithSecondary = 164;
inline constexpr double heightWithoutSecondary = 148;
inline constexpr double cornerRadius = 10;
inline constexpr double cursorDistance = 24;
inline constexpr double edgeMargin = 4;

// The first line: monospaced 11 points, medium, white at 0.95.
AttributedText primaryString(const QString& primary);
// The second line: monospaced 10.5 points, regular, white at 0.5.
std::optional<AttributedText> secondaryString(const std::optional<QString>& secondary);

// The width the text needs: the first line's width rounded up (16 more with
// a swatch), or the second line's when wider.
double textWidth(const Content& content);
// Columns for a text width: (width + 20) / 8 rounded up, at least 15, odd.
int columnsForTextWidth(double width);
// The number of pixel columns of the card (odd, at least 15).
int columns(const Content& content);
// columns × 8 wide; 164 high with a second line, 148 without.
QSizeF cardSize(const Content& content);

// The card's top-left corner: 24 points right of and below the cursor,
// flipped to the left of or above it where it would pass the bounds' far
// edge less 4, and never closer than 4 to their near edge.
QPointF cardOrigin(QPointF cursor, QSizeF size, const QRectF& bounds);

// The source pixels of the card's window that lie inside the image, and
// where they go, eight times enlarged, from the card's top-left corner.
struct PixelWindow {
    QImage crop;
    QRectF target;
    bool opaque = false;
};

// A card worked out once for its content: its texts, its columns and its
// pixel window. A loupe that follows the mouse lays it out once a move, then
// asks where it is opaque and draws it.
struct Card {
    Content content;
    AttributedText primary;
    std::optional<AttributedText> secondary;
    int columns = 15;
    std::optional<PixelWindow> pixels;
};

Card layOut(Content content);

// Draws the whole card with its top-left corner at `origin`. The painter's
// state is unchanged afterwards.
void draw(const Content& content, QPainter& painter, QPointF origin);
void draw(const Card& card, QPainter& painter, QPointF origin);

// Where the card drawn at `origin` puts down opaque pixels only, whatever
// lies beneath: the enlarged pixels below the card's rounded top, when every
// pixel of the window lies inside the source and is opaque. None otherwise.
// What lies beneath there need not be painted.
std::optional<QRectF> opaqueArea(const Card& card, QPointF origin);

// Off, the enlarged pixels and the layer above them are always drawn by the
// painter one after the other, never composed in one pass: for tests, which
// compare the two.
void setComposedZoom(bool on);

} // namespace kelvra::MagnifierDrawing
