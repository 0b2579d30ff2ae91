/*
 * Turns each request to pin an image or show a thumbnail into one info line in the app log, with
 * sizes, scales and rectangles written by the same helpers.
 */
#include "app/App/StandInServices.h"

#include "core/Text/NumberText.h"
#include "support/Log.h"

namespace kelvra {

namespace {

QString number(double value) { return QString::fromStdString(NumberText::shortest(value)); }

QString sizeText(const QImage& image)
{
    return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
}

} // namespace

PinWindow* StandInPinManager::pin(const QImage& image, double scale, const Rect& frame)
{
    Log::info(Log::app(), "pin (stand-in): %s pixels at scale %s over %s", sizeText(image), number(scale),
              rectText(frame));
    // No window exists, so callers must accept null.
    return nullptr;
}

void StandInThumbnailManager::show(const CaptureResult& result)
{
    Log::info(Log::app(), "thumbnail (stand-in): %s pixels at scale %s", sizeText(result.image),
              number(result.scale));
}

void StandInThumbnailManager::debugHover() { Log::info(Log::app(), "thumbnail (stand-in): hover"); }

QString rectText(const Rect& rect)
{
    // All four values are filled in by one arg() call: x 10, y 20.5, width 300 and height 200 give
    // "(10, 20.5, 300, 200)".
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect.minX()), number(rect.minY()), number(rect.width()), number(rect.height()));
}

} // namespace kelvra
