#include "core/Settings/ImageFormat.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

struct Texts {
    const char* rawValue;
    const char* fileExtension;
    const char* title;
};

// In case order.
constexpr std::array<Texts, 2> texts{{
    {"png", "png", "PNG"},
    {"jpeg", "jpg", "JPEG"},
}};
static_assert(texts.size() == allImageFormats.size());

const Texts& textsOf(ImageFormat format) { return texts[static_cast<std::size_t>(format)]; }

} // namespace

QString rawValue(ImageFormat format) { return QString::fromLatin1(textsOf(format).rawValue); }

QString fileExtension(ImageFormat format) { return QString::fromLatin1(textsOf(format).fileExtension); }

QString title(ImageFormat format) { return QString::fromLatin1(textsOf(format).title); }

std::optional<ImageFormat> imageFormatFromRawValue(QStringView raw)
{
    return caseWithRawValue<ImageFormat>(allImageFormats, raw);
}

} // namespace kelvra
