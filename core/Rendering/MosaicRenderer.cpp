#include "core/Rendering/MosaicRenderer.h"

#include "core/Geometry/ImageSpace.h"
#include "core/Rendering/MosaicFilter.h"

#include <functional>

namespace kelvra {

namespace {

// Blocks of 4 points and a blur of 3 points per unit of strength.
constexpr double blockPointsPerStrength = 4;
constexpr double blurPointsPerStrength = 3;
// The cache is emptied whole when it is found above this before an insert,
// so it never holds more than one entry over it.
constexpr std::size_t cacheLimit = 64;

} // namespace

std::size_t MosaicRenderer::KeyHash::operator()(const CacheKey& key) const noexcept
{
    std::size_t hash = std::hash<PixelRect>()(key.rect);
    hash = hash * 1000003u ^ std::size_t(key.mode);
    return hash * 1000003u ^ std::hash<std::int64_t>()(key.strength);
}

MosaicRenderer::MosaicRenderer(const QImage& base, double scale)
    : m_base(MosaicFilter::readsFormat(base.format()) ? base
                                                      : base.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
      m_scale(scale)
{
}

std::optional<MosaicPicture> MosaicRenderer::image(const MosaicShape& shape)
{
    const ImageSpace space{m_scale, m_base.width(), m_base.height()};
    if (m_base.isNull() || !space.hasValidScale())
        return std::nullopt;
    const PixelRect rect = space.pixelRect(shape.rect).intersection(PixelRect{0, 0, m_base.width(), m_base.height()});
    if (rect.isEmpty())
        return std::nullopt;
    const CacheKey key{rect, shape.mode, shape.strength};
    if (const auto cached = m_cache.find(key); cached != m_cache.end())
        return cached->second;

    QImage picture;
    switch (shape.mode) {
    case MosaicMode::pixelate:
        // The block grid starts at the shape's own bottom-left corner, so
        // the bottom row of blocks is whole.
        picture = MosaicFilter::pixelate(m_base, rect, double(shape.strength) * blockPointsPerStrength * m_scale,
                                         PixelPoint{rect.x, rect.maxY()});
        break;
    case MosaicMode::blur:
        picture =
            MosaicFilter::blur(m_base, rect, double(shape.strength) * blurPointsPerStrength * m_scale, m_blurScratch);
        break;
    }
    if (picture.isNull())
        return std::nullopt;
    if (m_cache.size() > cacheLimit)
        m_cache.clear();
    const MosaicPicture made{picture, space.pointRect(rect)};
    m_cache.emplace(key, made);
    return made;
}

MosaicProvider MosaicRenderer::provider()
{
    return [this](const MosaicShape& shape) { return image(shape); };
}

} // namespace kelvra
