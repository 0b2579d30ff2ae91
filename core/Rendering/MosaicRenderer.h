#pragma once

#include "core/Annotations/MosaicMode.h"
#include "core/Annotations/MosaicShape.h"
#include "core/Geometry/PixelRect.h"
#include "core/Rendering/MosaicPicture.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelvra {

// The filtered pictures of a capture's mosaics. The editor keeps one per open
// capture and hands provider() to the annotation renderer and the exporter,
// which draw each picture where it belongs. Recent pictures are kept, so
// redrawing an unchanged mosaic costs a look-up.
//
// Used from one thread only (the editor's): the cache is not locked.
class MosaicRenderer final {
public:
    // What a cached picture depends on. It holds no identity of the shape:
    // two mosaics over the same pixels, in the same mode and strength, share
    // one picture.
    struct CacheKey {
        // The shape's rectangle in pixels, cut to the capture.
        PixelRect rect;
        MosaicMode mode = MosaicMode::pixelate;
        std::int64_t strength = 0;

        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };

    // base: the capture in full resolution; scale: its pixels per point.
    MosaicRenderer(const QImage& base, double scale);
    MosaicRenderer(const MosaicRenderer&) = delete;
    MosaicRenderer& operator=(const MosaicRenderer&) = delete;

    // The filtered part of the capture under the shape, exactly as large as
    // that part in pixels, with the image points it covers; none when the
    // shape lies outside the capture (or the capture or scale is unusable).
    // A repeated request returns the same picture (same QImage::cacheKey()).
    std::optional<MosaicPicture> image(const MosaicShape& shape);
    // image(for:) as the annotation renderer's provider. It refers to this
    // renderer, so it must not outlive it.
    MosaicProvider provider();

private:
    struct KeyHash {
        std::size_t operator()(const CacheKey& key) const noexcept;
    };

    QImage m_base;
    double m_scale = 1;
    std::unordered_map<CacheKey, MosaicPicture, KeyHash> m_cache;
    // Kept between blurs: a fresh buffer of this size costs page faults.
    std::vector<std::uint8_t> m_blurScratch;
};

} // namespace kelvra
