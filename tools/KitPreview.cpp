// Shows the interface kit's pieces in real windows on the display it runs
// on and writes PNGs of them for a person to look at. Run it through
// scripts/preview, which gives it a private display:
//
//   scripts/preview KitPreview out/
//
// Writes:
//   logo-badge-64.png, logo-badge-128.png    the badge in a window
//   status-image-light.png, -dark.png        the tray image at 18 and 36
//                                            points, ratio 1 and 2, and
//                                            enlarged
//   capsule-without-compositor.png           a capsule window cut to its
//                                            shape (no shadow, no black)
//   capsule-with-compositor.png              the same, blended with its
//                                            shadow by xcompmgr
//   lucide-contact-sheet.png                 the 38 icons at 24 and 15
//   bar-groups.png                           two toolbar groups as capsule
//                                            bars with shadow and border (×2)
//   glass-buttons.png                        the two button styles (×2)
//   loupe-card*.png                          the loupe card over a picture:
//                                            unflipped, flipped, at the
//                                            image's corner, one text line,
//                                            and rendered at scale 2
//   toast*.png, tooltip*.png                 the toast (plain, with a
//                                            button, with a compositor) and
//                                            tooltips (one cap, two caps,
//                                            above), under a light palette
//   palette-controls.png                     every palette control in each
//                                            state on the dark surface (×2)

#include "tools/KitPreview/BrandMarkPreview.h"
#include "tools/KitPreview/LoupePreview.h"
#include "tools/KitPreview/PalettePreview.h"
#include "tools/KitPreview/SurfacePreview.h"
#include "tools/KitPreview/ThemePreview.h"
#include "tools/KitPreview/ToastPreview.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: KitPreview OUT-FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    using namespace kelvra::preview;
    writeBadges(out);
    writeStatusImages(out);
    writeCapsules(out);
    writeIconSheet(out);
    writeBarsAndButtons(out);
    writeLoupes(out);
    writeToastsAndTooltips(out);
    writePaletteGallery(out);
    return 0;
}
