#pragma once

#include "tools/KelvraTour/KelvraRunTour.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

// The real kelvra's overlay over its generated display, staged in the
// developer poses ("--capture-synthetic POSE"), one start per pose.
namespace kelvra::tour {

namespace posetour {

// One start of kelvra: a pose, the options that go with it, how long after
// the overlays appear the screen is grabbed (the pose is staged at 0.4 s),
// and the picture's name without the scale.
struct Staging {
    QString pose;
    QStringList options;
    int settleMilliseconds = 450;
    QString name;
};

inline const std::vector<Staging>& stagings()
{
    static const std::vector<Staging> all{
        {QStringLiteral("drag"), {}, 450, QStringLiteral("drag")},
        {QStringLiteral("window"), {}, 450, QStringLiteral("window")},
        // The area pinned on the orange bar and its size copied (at 0.9 s).
        {QStringLiteral("measure"), {}, 900, QStringLiteral("measure")},
        // Its glide lasts 3 s here: caught a third of its time in.
        {QStringLiteral("measure"), {QStringLiteral("--debug-slow")}, 600, QStringLiteral("measure-snapping")},
        {QStringLiteral("scrollmode"), {}, 450, QStringLiteral("scrollmode")},
        {QStringLiteral("corner"), {}, 450, QStringLiteral("corner")},
        {QStringLiteral("textmode"), {}, 450, QStringLiteral("textmode")},
        // The area round the words before they are read; the text, textcopy
        // and qr poses read theirs within a few hundred milliseconds of
        // their staging, too soon for a picture of the overlay to catch it
        // reliably: they are grabbed once the paragraph, the words or the
        // code's link are copied, the overlay gone and the toast up.
        {QStringLiteral("textdrag"), {}, 450, QStringLiteral("textdrag")},
        {QStringLiteral("text"), {QStringLiteral("--debug-ocr")}, 0, QStringLiteral("text-toast")},
        {QStringLiteral("textcopy"), {QStringLiteral("--debug-ocr")}, 0, QStringLiteral("textcopy-toast")},
        {QStringLiteral("qr"), {QStringLiteral("--debug-ocr")}, 0, QStringLiteral("qr-toast")},
    };
    return all;
}

// Waits until "--debug-ocr" wrote its file, when the staging asks for it.
inline bool waitForCopiedText(const Staging& staging, const QString& file)
{
    if (!staging.options.contains(QStringLiteral("--debug-ocr")))
        return true;
    return test::waitUntil([&] { return QFile(file).size() > 0; }, 30'000);
}

} // namespace posetour

// kelvra-pose-NAME@SCALEx.png for drag, window, measure (an area pinned,
// its size copied), measure-snapping (mid glide, "--debug-slow"),
// scrollmode, corner, textmode, textdrag (an area dragged), and the toasts
// after a paragraph clicked, the words of the area and a code's link are
// copied (text-toast, textcopy-toast, qr-toast), at the display's scale. The poses need 1100 × 700 points: at scale 2 run the tour
// on a display of 2560 × 1600 pixels.
inline bool poses(const QString& out)
{
    const int scale = qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
    bool allShown = true;
    for (const posetour::Staging& staging : posetour::stagings()) {
        test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY));
        const QString ocrFile = QDir(kelvra.scratchDir()).filePath(QStringLiteral("ocr.txt"));
        QStringList arguments{"--timing", "--capture", "--capture-synthetic", staging.pose};
        for (const QString& option : staging.options)
            arguments << option << (option == QLatin1String("--debug-ocr") ? QStringList{ocrFile} : QStringList{});
        if (!kelvra.start(arguments) || !kelvra.waitForLine(QStringLiteral("overlays presented")) ||
            !posetour::waitForCopiedText(staging, ocrFile)) {
            std::fprintf(stderr, "KelvraTour: the pose %s was not staged\n", qPrintable(staging.name));
            allShown = false;
            continue;
        }
        // writeScreen waits another 0.4 s.
        preview::settle(staging.settleMilliseconds);
        writeScreen(out, QStringLiteral("kelvra-pose-%1@%2x.png").arg(staging.name).arg(scale));
        allShown = kelvra.terminate() == 0 && allShown;
    }
    return allShown;
}

} // namespace kelvra::tour
