/*
 * Keeps each image format's stored text, title and file extension in one switch, which the lookup
 * from stored text also reads through rawValue.
 */
#include "core/Settings/ImageFormat.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

struct FormatTexts {
    CaseTexts texts;
    const char* fileExtension = "";
};

FormatTexts texts(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png:
        return {{"png", "PNG"}, "png"};
    case ImageFormat::jpeg:
        return {{"jpeg", "JPEG"}, "jpg"};
    }
    return {};
}

} // namespace

QString rawValue(ImageFormat format) { return QString::fromLatin1(texts(format).texts.rawValue); }

QString fileExtension(ImageFormat format) { return QString::fromLatin1(texts(format).fileExtension); }

QString title(ImageFormat format) { return QString::fromLatin1(texts(format).texts.title); }

std::optional<ImageFormat> imageFormatFromRawValue(QStringView raw)
{
    // A stored "jpg" finds nothing, since the raw value "jpeg" is compared and not the extension.
    return caseWithRawValue<ImageFormat>(allImageFormats, raw);
}

} // namespace kelvra
