#pragma once

#include "tools/KelvraTour/KelvraRunTour.h"

#include <QGuiApplication>
#include <QScreen>

// The real kelvra's overlay over its generated display, staged in the
// developer poses ("--capture-synthetic POSE"), one start per pose.
namespace kelvra::tour {

// kelvra-pose-POSE@SCALEx.png for drag, window, scrollmode, corner and
// textmode, at the display's scale. The poses need 1100 × 700 points: at
// scale 2 run the tour on a display of 2560 × 1600 pixels.
inline bool poses(const QString& out)
{
    const int scale = qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
    bool allShown = true;
    for (const char* pose : {"drag", "window", "scrollmode", "corner", "textmode"}) {
        test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY));
        if (!kelvra.start({"--timing", "--capture", "--capture-synthetic", pose}) ||
            !kelvra.waitForLine(QStringLiteral("overlays presented"))) {
            std::fprintf(stderr, "KelvraTour: no overlay for the pose %s\n", pose);
            allShown = false;
            continue;
        }
        // Staged 0.4 s after the overlays appear; "window" captures at 1 s.
        preview::settle(450);
        writeScreen(out, QStringLiteral("kelvra-pose-%1@%2x.png").arg(QString::fromLatin1(pose)).arg(scale));
        allShown = kelvra.terminate() == 0 && allShown;
    }
    return allShown;
}

} // namespace kelvra::tour
