#include "app/Support/OverlayText.h"

#include <QFontDatabase>
#include <QHash>

#include <cmath>
#include <mutex>

namespace kelvra::OverlayText {

namespace {

struct FontKey {
    double size;
    int weight;
    bool mono;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed) { return qHashMulti(seed, key.size, key.weight, key.mono); }

struct FaceKey {
    int weight;
    bool mono;
    bool operator==(const FaceKey&) const = default;
};

size_t qHash(const FaceKey& key, size_t seed) { return qHashMulti(seed, key.weight, key.mono); }

// The one lock of the kit: fonts are asked for from the drawing of any
// thread. It is held while a font is made, so two callers asking for one
// new key make it once.
struct Cache {
    std::mutex mutex;
    // The faces, loaded once per weight and kind; every size is a light
    // copy of one of them.
    QHash<FaceKey, ScaledFont> faces;
    QHash<FontKey, ScaledFont> fonts;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

double usableSize(double size)
{
    // Zero and -0 alike (so -0 keys as +0), negatives and NaN, which
    // never compares equal to itself and would add an entry per call.
    if (!(size > 0) || !std::isfinite(size))
        return 1;
    return size;
}

} // namespace

ScaledFont font(double size, QFont::Weight weight, bool mono)
{
    const FontKey key{usableSize(size), int(weight), mono};
    Cache& shared = cache();
    const std::lock_guard lock(shared.mutex);
    if (const auto found = shared.fonts.constFind(key); found != shared.fonts.cend())
        return *found;
    const FaceKey faceKey{int(weight), mono};
    auto face = shared.faces.constFind(faceKey);
    if (face == shared.faces.cend()) {
        const QFont system = QFontDatabase::systemFont(mono ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
        face = shared.faces.insert(faceKey, ScaledFont(system.family(), weight, key.size));
    }
    return *shared.fonts.insert(key, face->withSize(key.size));
}

std::size_t cachedFontCount()
{
    const std::lock_guard lock(cache().mutex);
    return std::size_t(cache().fonts.size());
}

std::size_t loadedFaceCount()
{
    const std::lock_guard lock(cache().mutex);
    return std::size_t(cache().faces.size());
}

} // namespace kelvra::OverlayText
