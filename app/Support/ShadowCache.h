#pragma once

#include "core/Rendering/SoftShadow.h"

#include <QCache>
#include <QImage>
#include <QRectF>

#include <cstddef>
#include <mutex>

class QPainter;

namespace kelvra {

// The soft shadows of the rounded surfaces that are redrawn all the time
// (the loupe card on every mouse move, the capsule bars, the toast, the
// tooltip): each shadow is blurred once into a sprite and then only drawn.
// A sprite is kept per size, corner radius, blur, colour and device pixel
// ratio; the offset is applied when it is drawn.
class ShadowCache {
public:
    // The process's cache. Any thread.
    static ShadowCache& shared();

    // Draws the shadow that the rounded rectangle `rect` (painter units)
    // with corner `radius` casts: `shadow`'s colour, blur and offset, as
    // SoftShadow would draw it. The painter's transform may scale (a zoomed
    // view): the sprite is made for the device pixels it lands on.
    void paintRoundedRectShadow(QPainter& painter, const QRectF& rect, double radius, const SoftShadow& shadow);

    // How many sprites are kept; for tests.
    std::size_t spriteCount() const;
    // How many sprites were blurred since the process started; for tests.
    std::size_t blurCount() const;

private:
    struct Key {
        double width;
        double height;
        double radius;
        double blur;
        QRgb color;
        double ratio;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    struct Sprite {
        QImage image;
        // The sprite's edge beyond the rectangle, in painter units.
        double pad = 0;
    };

    static Sprite render(const Key& key);

    mutable std::mutex m_mutex;
    // Counted in kilobytes of sprite pixels: a few megabytes at most.
    QCache<Key, Sprite> m_sprites{16 * 1024};
    std::size_t m_blurs = 0;
};

} // namespace kelvra
