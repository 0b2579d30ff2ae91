#include "core/Rendering/ImageFileReader.h"

#include "core/Capture/CaptureLimits.h"

#include <QFile>
#include <QImageReader>

#include <mutex>

namespace kelvra {

namespace {

// Qt's own ceiling on one decoded picture, in MiB: room for the largest
// capture at 8 bytes a pixel (a 16-bit PNG decodes to that), so that every
// picture the pixel count lets through also gets its memory.
void allowTheLargestCapture()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr std::int64_t bytes = CaptureLimits::largestPixelCount * 8;
        constexpr std::int64_t mebibyte = 1024 * 1024;
        QImageReader::setAllocationLimit(int((bytes + mebibyte - 1) / mebibyte));
    });
}

} // namespace

ImageFileReader::Result ImageFileReader::read(const QString& path)
{
    allowTheLargestCapture();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result{{}, Failure::unreadable, {}};
    QImageReader reader(&file);
    if (!reader.canRead())
        return Result{{}, Failure::notAPicture, {}};
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > CaptureLimits::largestPixelCount)
        return Result{{}, Failure::tooLarge, size};
    QImage image = reader.read();
    if (image.isNull())
        return Result{{}, Failure::damaged, size};
    return Result{std::move(image), std::nullopt, size};
}

QString ImageFileReader::describe(Failure failure, QSize size)
{
    switch (failure) {
    case Failure::unreadable:
        return QStringLiteral("the file cannot be read");
    case Failure::notAPicture:
        return QStringLiteral("the file is not a picture");
    case Failure::damaged:
        return QStringLiteral("the picture is damaged or incomplete");
    case Failure::tooLarge:
        return size.isValid() ? QStringLiteral("the picture is too large (%1 \u00D7 %2 pixels)")
                                    .arg(size.width())
                                    .arg(size.height())
                              : QStringLiteral("the picture is too large");
    }
    return {};
}

} // namespace kelvra
