// Shows Kelvra's windows as a user meets them, on the display it runs on, and
// writes PNGs of them for a person to look at. Run it through scripts/preview,
// which gives it a private display:
//
//   scripts/preview KelvraTour OUT [--screen N] [SCENARIO...]
//
// --screen N stages the scenarios' own windows and pointer on the Nth
// screen (1 is the primary; the default) instead: the capture, editor,
// editor-tools, palette, tray, scroll and scroll-panel scenarios follow it.
// For two monitors of scale 2:
//   scripts/preview --two-monitors --size 2560x1600 --size 2560x1600
//       --scale 2 KelvraTour OUT --screen 2 capture editor scroll-panel
// (one command line).
//
// Scenarios (all of them when none is named):
//   permission   permission-light.png, permission-dark.png: the permission
//                window as shown
//   welcome      welcome-ready-*.png, welcome-permission-*.png (light and
//                dark), welcome-ready-error-light.png: the ready screen after
//                recording a shortcut that another program holds
//   settings     settings-TAB-*.png: the settings window on each tab;
//                settings-shortcuts-end-*.png: the Shortcuts pane scrolled
//                to its end
//   settings-export   settings-export-jpeg-*.png: JPEG chosen, a long folder
//                     middle-elided
//   settings-tools    settings-tools-*.png: the Tools pane with optional
//                     formats switched on
//   tray         kelvra-tray.png, kelvra-tray-menu.png: the real kelvra's icon
//                docked in the tray, and its menu; kelvra-tray-history.png:
//                "Recent Captures" after two captures;
//                kelvra-history-editor.png: the newer one opened from it
//   tray-pins    kelvra-tray-menu-pins.png: the menu while a capture is
//                pinned
//   capture      kelvra-overlay.png, kelvra-overlay-drag.png, kelvra-copied.png:
//                the real kelvra's overlay, a drag on it, the toast after
//                copying; kelvra-saved.png: the toast after saving
//   poses        kelvra-pose-POSE@Nx.png: the real kelvra's overlay over its
//                generated display in the poses drag, window, measure,
//                scrollmode, corner, textmode and textdrag, the measure
//                pose mid-glide (measure-snapping, with "--debug-slow") and
//                the display after the text, textcopy and qr poses' copies
//                (text-toast, textcopy-toast, qr-toast), at the display's
//                scale N (for scale 2:
//                scripts/preview --size 2560x1600 --scale 2)
//   editor       kelvra-editor.png, kelvra-editor-rect.png, kelvra-editor-zoomed.png,
//                kelvra-editor-synthetic.png, kelvra-editor-synthetic-backdrop.png:
//                the real kelvra's editor over the dimmed screen after a
//                capture, with a rectangle drawn by keys and a drag, and
//                zoomed in with Ctrl+=; then on the test image, plain and in
//                its outline on a backdrop
//   editor-tools kelvra-editor-TOOL.png: the editor's tools picked by their
//                letters: a text typed in place; shapes, pen, highlighter,
//                text, numbers and a mosaic drawn; measure, colour picker,
//                crop and backdrop
//   editor-menus kelvra-editor-*-menu.png: the editor's menus: on a
//                rectangle, zoom, Copy's, the colour picker's format and
//                the colours of a pixel
//   palette      kelvra-palette.png, kelvra-palette-rect.png,
//                kelvra-palette-above.png, kelvra-palette-tooltip.png: the
//                editor's palette under the image, with the rectangle's
//                property row, above an image zoomed to the bottom of the
//                screen (rows stacked upwards), and "--debug-tooltip Undo";
//                kelvra-palette-mosaic.png, -measure.png, -crop.png and
//                -backdrop.png: the property rows of those tools
//   settings-general  settings-general-*.png as it opens, -thumbnail-*.png
//                     with the thumbnail timeout shown and access refused,
//                     -error-*.png with a refused capture shortcut
//   pin          pin-*.png: a pinned capture active and inactive, its menu, zoomed,
//                translucent under a compositor, and a rounded window capture
//   scroll       scroll-page.png, scroll-mid-capture.png, scroll-stitched.png:
//                a scrolling capture of another program's page, the screen
//                halfway down, and the stitched result
//   scroll-panel scroll-panel-*.png: the frame and the panel of a scrolling
//                capture below, above and inside the region, waiting and
//                growing, with and without a compositor
//   thumbnails   thumbnails-*.png: two cards stacked, five cards, a hovered
//                card, and with --two-monitors cards on both screens
//   thumbnail-card    thumbnail-card-*.png: a hovered card with its controls,
//                     its menu, a button's tooltip, a card faded while it is
//                     dragged

#include "tests/support/KelvraProcess.h"
#include "tools/KelvraTour/KelvraRunTour.h"
#include "tools/KelvraTour/PermissionTour.h"
#include "tools/KelvraTour/PoseTour.h"
#include "tools/KelvraTour/PinTour.h"
#include "tools/KelvraTour/ScrollTour.h"
#include "tools/KelvraTour/SettingsTour.h"
#include "tools/KelvraTour/ShortcutHolder.h"
#include "tools/KelvraTour/ThumbnailTour.h"
#include "tools/KelvraTour/WelcomeTour.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The names of the windows shown on the display now, but the window
// manager's and the tray host's.
QStringList windowsLeft()
{
    QStringList left;
    const QString shown = kelvra::test::KelvraProcess::tool(QStringLiteral("xdotool"),
                                                            {"search", "--onlyvisible", "--name", "."});
    for (const QString& id : shown.split(u'\n', Qt::SkipEmptyParts)) {
        const QString name =
            kelvra::test::KelvraProcess::tool(QStringLiteral("xdotool"), {"getwindowname", id.trimmed()}).trimmed();
        if (!name.isEmpty() && name != QLatin1String("trayer") && name != QLatin1String("panel") &&
            name != QLatin1String("Openbox"))
            left << name;
    }
    return left;
}

// The screens, the primary first, then left to right.
QList<QScreen*> orderedScreens()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    std::sort(screens.begin(), screens.end(), [](const QScreen* a, const QScreen* b) {
        const bool aPrimary = a == QGuiApplication::primaryScreen(), bPrimary = b == QGuiApplication::primaryScreen();
        if (aPrimary != bPrimary)
            return aPrimary;
        return a->geometry().x() < b->geometry().x();
    });
    return screens;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], kelvra::tour::kHoldOption) == 0)
        return kelvra::tour::holdShortcut();
    if (argc < 2) {
        std::fprintf(stderr, "usage: KelvraTour OUT-FOLDER [SCENARIO...]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const std::map<QString, std::function<bool(const QString&)>> scenarios{
        {QStringLiteral("permission"), kelvra::tour::permission},
        {QStringLiteral("pin"), kelvra::tour::pin},
        {QStringLiteral("welcome"), kelvra::tour::welcome},
        {QStringLiteral("settings"), kelvra::tour::settings},
        {QStringLiteral("settings-export"), kelvra::tour::settingsExport},
        {QStringLiteral("settings-tools"), kelvra::tour::settingsTools},
        {QStringLiteral("tray"), kelvra::tour::tray},
        {QStringLiteral("tray-pins"), kelvra::tour::trayPins},
        {QStringLiteral("editor-menus"), kelvra::tour::editorMenus},
        {QStringLiteral("capture"), kelvra::tour::capture},
        {QStringLiteral("poses"), kelvra::tour::poses},
        {QStringLiteral("editor"), kelvra::tour::editor},
        {QStringLiteral("editor-tools"), kelvra::tour::editorTools},
        {QStringLiteral("palette"), kelvra::tour::palette},
        {QStringLiteral("settings-general"), kelvra::tour::settingsGeneral},
        {QStringLiteral("scroll"), kelvra::tour::scroll},
        {QStringLiteral("scroll-panel"), kelvra::tour::scrollPanel},
        {QStringLiteral("thumbnails"), kelvra::tour::thumbnails},
        {QStringLiteral("thumbnail-card"), kelvra::tour::thumbnailCard},
    };
    QStringList chosen;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            const QList<QScreen*> screens = orderedScreens();
            const int number = QByteArray(argv[++i]).toInt();
            if (number < 1 || number > screens.size()) {
                std::fprintf(stderr, "KelvraTour: no screen %s (the display has %d)\n", argv[i],
                             int(screens.size()));
                return 2;
            }
            kelvra::tour::chosenStage() = screens[number - 1];
            continue;
        }
        chosen += QString::fromLocal8Bit(argv[i]);
    }
    if (chosen.isEmpty())
        for (const auto& [name, run] : scenarios)
            chosen += name;
    int failures = 0;
    for (const QString& name : chosen) {
        const auto scenario = scenarios.find(name);
        if (scenario == scenarios.end()) {
            std::fprintf(stderr, "KelvraTour: no scenario named %s\n", qPrintable(name));
            return 2;
        }
        if (!scenario->second(out)) {
            std::fprintf(stderr, "KelvraTour: %s did not end as it should\n", qPrintable(name));
            ++failures;
        }
        // Windows a scenario's controllers released go now: the tour never
        // returns to the event loop that would delete them, and a window
        // left on screen would show in the next scenario's pictures.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every window the scenarios showed, theirs or a kelvra's, must be gone:
    // only the window manager's and the tray host's stay on the display.
    const QStringList left = windowsLeft();
    for (const QString& name : left)
        std::fprintf(stderr, "KelvraTour: a window was left on the display: %s\n", qPrintable(name));
    return failures == 0 && left.isEmpty() ? 0 : 1;
}
