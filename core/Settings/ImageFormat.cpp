#include "ImageFormat.h"

namespace kelvra {

QString rawValue(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png:
        return QStringLiteral("png");
    case ImageFormat::jpeg:
        return QStringLiteral("jpeg");
    }
    Q_UNREACHABLE();
    return QString();
}

QString fileExtension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png:
        return QStringLiteral("png");
    case ImageFormat::jpeg:
        return QStringLiteral("jpg");
    }
    Q_UNREACHABLE();
    return QString();
}

QString title(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png:
        return QStringLiteral("PNG");
    case ImageFormat::jpeg:
        return QStringLiteral("JPEG");
    }
    Q_UNREACHABLE();
    return QString();
}

std::optional<ImageFormat> imageFormatFromRawValue(QStringView raw)
{
    for (ImageFormat format : allImageFormats)
        if (rawValue(format) == raw)
            return format;
    return std::nullopt;
}

} // namespace kelvra
