#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace kelvra {

class LucideImage;

// The 38 built-in stroke icons, drawings of the open-source Lucide set
// (third_party/lucide), compiled into the program. A value names one icon:
// `Lucide icon = Lucide::crop;`.
class Lucide {
public:
    enum Icon : std::uint8_t {
        aLargeSmall,
        check,
        chevronDown,
        circleAlert,
        circleCheck,
        circle,
        clipboardCheck,
        contrast,
        copy,
        crop,
        download,
        grid2x2,
        highlighter,
        keyboard,
        listOrdered,
        minus,
        mousePointer2,
        moveHorizontal,
        moveUpRight,
        moveVertical,
        move,
        paintBucket,
        pencilRuler,
        pencil,
        pin,
        pipette,
        redo2,
        ruler,
        settings,
        slash,
        slidersHorizontal,
        squareSquare,
        square,
        trash2,
        triangleAlert,
        type,
        undo2,
        x,
    };
    static constexpr std::size_t count = std::size_t(x) + 1;

    constexpr Lucide(Icon icon) : m_icon(icon) {}
    constexpr Icon icon() const { return m_icon; }
    friend constexpr bool operator==(Lucide, Lucide) = default;

    // Every icon, in order.
    static std::array<Lucide, count> all();

    // The name of the published icon ("a-large-small").
    QString fileName() const;
    // The icon's elements on its 24 × 24 grid: exactly the children of the
    // published icon's root element, separated by single blanks.
    QString body() const;
    // The icon as a stroke mask, parsed once: the same object for the life
    // of the process. Main thread only.
    const LucideImage& image() const;

    // How many icon documents were parsed since the process started; for
    // tests.
    static std::size_t parseCount();

private:
    Icon m_icon;
};

inline size_t qHash(Lucide icon, size_t seed = 0) { return ::qHash(int(icon.icon()), seed); }

// One icon's drawing: the SVG document of its body (black 1.75-wide round
// strokes, no fill), whose strokes serve as a mask that each caller tints
// with its own colour. Pixmaps are kept per pixel size and colour. An icon
// whose body does not parse is an empty 24 × 24 image, kept as such.
class LucideImage {
public:
    // The document of a body; made once per icon by Lucide::image, and by
    // tests for bodies of their own.
    explicit LucideImage(const QString& body);
    ~LucideImage();
    LucideImage(const LucideImage&) = delete;
    LucideImage& operator=(const LucideImage&) = delete;

    // The SVG document exactly as it is parsed.
    static QString document(const QString& body);

    bool isEmpty() const { return !m_renderer; }
    // 24 × 24 points.
    QSize size() const { return {24, 24}; }

    // The strokes in `color`, `pixels` × `pixels` device pixels; cached.
    QPixmap tinted(int pixels, const QColor& color) const;
    // Draws the icon into `rect` (painter units) in `color`, at the
    // resolution of the device beneath: for custom-painted controls.
    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
    mutable QHash<std::pair<int, QRgb>, QPixmap> m_pixmaps;
};

} // namespace kelvra
