/*
 * Draws the overlay's parts into a throwaway image, once for each distinct pixel ratio, so that
 * what they load or compute on first use is ready beforehand. run() first makes the optional
 * snapshot and window list requests, whose results it ignores, then collects the ratios and calls
 * drawOnce() for each.
 */
#include "app/Capture/OverlayWarmUp.h"

#include "app/Capture/CaptureChrome.h"
#include "app/Capture/HoleShadow.h"
#include "app/Capture/MagnifierDrawing.h"
#include "app/Support/Badge.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "platform/Capture/WindowList.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <set>

namespace kelvra::OverlayWarmUp {

namespace {

// Draws once, at one pixel ratio, everything the overlay's first frame
// draws: the chrome of every mode, a hole's shadow, a badge and a loupe.
void drawOnce(double ratio)
{
    // Never shown; it only serves as the parent the chrome is built in and laid out against.
    QWidget overlay;
    overlay.resize(1280, 800);
    CaptureChrome chrome(CaptureMode::capture, overlay);
    chrome.layout(Rect(0, 0, 1280, 800), 0);
    // The size is in device pixels, 1920 × 1200 at a ratio of 1.5, while drawing below stays in
    // points.
    QImage canvas(int(1280 * ratio), int(800 * ratio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    for (CaptureMode mode : allCaptureModes) {
        chrome.setMode(mode);
        chrome.modeSwitch().render(&canvas, chrome.modeSwitch().pos());
        chrome.hints().render(&canvas, chrome.hints().pos());
    }
    // Opened only after the loop, because render() paints on the canvas with a painter of its own
    // and an image takes one active painter at a time.
    QPainter painter(&canvas);
    HoleShadow::paint(painter, Rect(100, 100, 800, 500), CornerRadii::zero());
    const auto [primary, secondary] = Badge::strings(QStringLiteral("1280 \u00D7 800"), QStringLiteral("Kelvra"), 1);
    primary.draw(painter, QPointF(10, 10));
    secondary->draw(painter, QPointF(10, 30));
    // Fifteen rows fill the loupe's height exactly, with pixel (7, 7) at the centre.
    QImage pixels(15, 15, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::gray);
    MagnifierDrawing::draw(
        {pixels, PixelPoint{7, 7}, QColor(Qt::gray), QStringLiteral("#808080"), QStringLiteral("0, 0")}, painter,
        QPointF(300, 300));
}

} // namespace

void run(const ScreenSnapshotService* snapshots, WindowList* windows)
{
    if (snapshots)
        snapshots->snapshotAllDisplays(false, qApp, [](const CaptureOutcome<std::vector<DisplaySnapshot>>&) {});
    if (windows)
        windows->copyWindowInfo();
    // A set, so screens sharing a ratio cost one pass: ratios 2, 2 and 1.5 lead to passes at 1,
    // 1.5 and 2. Ratio 1 is included even when no screen has it.
    std::set<double> ratios{1};
    for (QScreen* screen : QGuiApplication::screens())
        ratios.insert(screen->devicePixelRatio());
    for (double ratio : ratios)
        drawOnce(ratio);
}

} // namespace kelvra::OverlayWarmUp
