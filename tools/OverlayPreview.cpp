// Puts the capture overlay up over a real desktop on the display it runs on
// and writes PNGs of it for a person to look at. Run it through
// scripts/preview, which gives it a private display:
//
//   scripts/preview OverlayPreview out/
//   scripts/preview --two-monitors OverlayPreview out/
//   QT_SCREEN_SCALE_FACTORS=2 scripts/preview OverlayPreview out/
//
// Writes (the scale in each name):
//   hovered-window-1x.png      the pointer on a rounded window: lifted out of
//                              the dimmed screen in its outline, its badge
//                              above, the loupe, the mode switch and hints
//   hovered-window-corner-1x.png  its top-left corner, enlarged
//   flat-hole-1x.png           a dragged area, flat, without the chrome
//   hints-capture-1x.png ...   the mode switch and hints of each mode, enlarged
//   drag-1x.png                an area being dragged, flat, with its size
//   captured-area-1x.png       what that drag captured
//   captured-window-1x.png     the rounded window clicked: its corners clear
//   scroll-message-1x.png      scroll mode's message after a too small drag
//   two-monitors-1x.png        both displays side by side (with two monitors):
//                              the chrome only where the pointer is
//   pose-NAME-1x.png           each developer pose as staged by name (drag,
//                              scrollmode, corner, textmode, textdrag, an
//                              unknown name); pose-window-captured-1x.png what
//                              the window pose captured
//   measure-snapping-1x.png    the measure pose while its area glides onto
//                              an orange bar; measure-1x.png once pinned,
//                              with the copied size's message
//   measure-rays-1x.png        the rays under the pointer, stepped once with ]
//   textcopy-toast-1x.png      the display right after the textcopy pose read
//                              the words inside its drag: the overlay gone and
//                              the confirming toast

#include "app/App/OverlayWindows.h"
#include "app/App/PlatformServices.h"
#include "app/Capture/CaptureOverlaySet.h"
#include "app/Capture/CaptureOverlayView.h"
#include "app/Settings/SettingsStore.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Text/TesseractEngine.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tests/support/DisplayScene.h"
#include "tools/OverlayPreview/Scene.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QProcess>

#include <cstdio>

using namespace kelvra;
using namespace kelvra::preview;

namespace {

struct Overlays {
    explicit Overlays(CaptureMode mode = CaptureMode::capture) : session(std::make_shared<CaptureSession>(mode))
    {
        const std::vector<WindowInfo> windows =
            WindowInfo::captureCandidates(WindowInfo::parse(services.windowList->copyWindowInfo()), -1, 20, 4);
        QObject receiver;
        std::optional<CaptureOutcome<std::vector<DisplaySnapshot>>> outcome;
        services.snapshotService().snapshotAllDisplays(false, &receiver, [&](auto result) { outcome = result; });
        test::waitUntil([&] { return outcome.has_value(); });
        std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>> overlays;
        if (outcome)
            if (const auto* snapshots = std::get_if<std::vector<DisplaySnapshot>>(&*outcome))
                for (const DisplaySnapshot& snapshot : *snapshots)
                    overlays.emplace_back(snapshot, new CaptureOverlayView(snapshot, windows, settings, session));
        set = std::make_unique<CaptureOverlaySet>(std::move(overlays));
        for (std::size_t i = 0; i < set->size(); ++i) {
            CaptureOverlayView& view = set->view(i);
            view.onBecomeActive = [this, &view] { set->activate(view); };
            view.onCapture = [this](const CaptureResult& result) { results.push_back(result); };
            view.shapeProvider = [this](std::int64_t id, double scale, QObject* receiver, auto completion) {
                services.windowShapes->mask(id, scale, receiver, std::move(completion));
            };
        }
        set->present(CoordinateSpaces::fromQt(QPointF(QCursor::pos())));
        for (std::size_t i = 0; i < set->size(); ++i)
            test::waitUntilShown(set->window(i));
        settle(400);
    }
    ~Overlays()
    {
        set->dismiss();
        settle(200);
    }

    PlatformServices services = PlatformServices::x11();
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    std::shared_ptr<CaptureSession> session;
    std::unique_ptr<CaptureOverlaySet> set;
    std::vector<CaptureResult> results;
};

// Presses, moves and lets go with the real pointer (points of the primary
// screen).
void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    settle(150);
}

QString device(double points)
{
    return QString::number(int(points * QGuiApplication::primaryScreen()->devicePixelRatio()));
}

// A capture on a checkerboard, so that clear pixels show.
QImage onCheckerboard(const QImage& image)
{
    QImage board(image.size(), QImage::Format_RGB32);
    QPainter painter(&board);
    for (int y = 0; y < board.height(); y += 8)
        for (int x = 0; x < board.width(); x += 8)
            painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(200, 200, 200) : QColor(255, 255, 255));
    painter.drawImage(0, 0, image);
    return board;
}

QString named(const QString& stem)
{
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    return stem + QStringLiteral("-") + QString::number(scale) + QStringLiteral("x.png");
}

void writeHoles(const QString& out, const Desktop& desktop)
{
    movePointer(QGuiApplication::primaryScreen()->size().width() - 100,
                QGuiApplication::primaryScreen()->size().height() - 100);
    Overlays overlays;
    CaptureOverlayView& view = overlays.set->view(0);
    // The pointer onto the rounded Inbox window: its outline arrives and
    // the hole takes its corners.
    const QRect inbox = desktop.windows[1]->geometry();
    movePointer(inbox.x() + inbox.width() / 2, inbox.y() + inbox.height() / 3);
    test::waitUntil([&] { return view.hoveredShape().has_value(); }, 3000);
    settle(400);
    write(allScreens(), out, named(QStringLiteral("hovered-window")));
    const QRect around = inbox.adjusted(-60, -60, 60, 60);
    write(magnified(screenshot(QRect(around.topLeft(), QSize(360, 200))), 2), out,
          named(QStringLiteral("hovered-window-corner")));

    view.chrome().update(false, std::nullopt, 0);
    view.dim().setHole(Rect(220, 200, 560, 300), CornerRadii::zero(), false, false);
    settle(300);
    write(allScreens(), out, named(QStringLiteral("flat-hole")));
}

void writeHints(const QString& out)
{
    movePointer(QGuiApplication::primaryScreen()->size().width() / 3,
                QGuiApplication::primaryScreen()->size().height() / 2);
    Overlays overlays;
    CaptureOverlayView& view = overlays.set->view(0);
    for (CaptureMode mode : allCaptureModes) {
        overlays.session->mode = mode;
        overlays.session->notify();
        settle(500);
        const QRect hints = view.chrome().visibleHintsRect().insetBy(-20, -16).toQRectF().toAlignedRect() &
                            QRect(QPoint(0, 0), view.size());
        const QRect bar = view.chrome().visibleSwitchRect().insetBy(-20, -16).toQRectF().toAlignedRect();
        const QImage screen = allScreens();
        const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        const auto device = [scale](const QRect& r) { return QRect((r.topLeft() * scale), r.size() * scale); };
        QImage sheet(std::max(hints.width(), bar.width()) * scale, (hints.height() + bar.height()) * scale,
                     QImage::Format_RGB32);
        sheet.fill(Qt::black);
        QPainter painter(&sheet);
        painter.drawImage(QPoint(0, 0), screen.copy(device(hints)));
        painter.drawImage(QPoint(0, int(hints.height() * scale)), screen.copy(device(bar)));
        painter.end();
        write(magnified(sheet, 2), out, named(QStringLiteral("hints-") + name(mode).toLower()));
    }
}

void writeDragAndCaptures(const QString& out, const Desktop& desktop)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    movePointer(screen.width() - 100, screen.height() - 100);
    {
        Overlays overlays;
        const QPointF from(screen.width() * 0.15, screen.height() * 0.2);
        const QPointF to(screen.width() * 0.55, screen.height() * 0.6);
        xdotool({QStringLiteral("mousemove"), device(from.x()), device(from.y()), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), device((from.x() + to.x()) / 2),
                 device((from.y() + to.y()) / 2), QStringLiteral("mousemove"), device(to.x()), device(to.y())});
        settle(300);
        write(allScreens(), out, named(QStringLiteral("drag")));
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        test::waitUntil([&] { return !overlays.results.empty(); }, 3000);
        if (!overlays.results.empty())
            write(overlays.results.front().image, out, named(QStringLiteral("captured-area")));
    }
    {
        Overlays overlays;
        const QRect inbox = desktop.windows[1]->geometry();
        movePointer(inbox.x() + inbox.width() / 2, inbox.y() + inbox.height() / 3);
        test::waitUntil([&] { return overlays.set->view(0).hoveredShape().has_value(); }, 3000);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        test::waitUntil([&] { return !overlays.results.empty(); }, 3000);
        if (!overlays.results.empty())
            write(onCheckerboard(overlays.results.front().image), out, named(QStringLiteral("captured-window")));
    }
    {
        Overlays overlays(CaptureMode::scroll);
        const QPointF at(screen.width() * 0.3, screen.height() * 0.4);
        xdotool({QStringLiteral("mousemove"), device(at.x()), device(at.y()), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), device(at.x() + 20), device(at.y() + 30),
                 QStringLiteral("mouseup"), QStringLiteral("1")});
        settle(200);
        write(allScreens(), out, named(QStringLiteral("scroll-message")));
    }
}

void writePoses(const QString& out)
{
    movePointer(40, 40);
    // Something for the measure pose to snap onto, inside its area: an
    // orange bar on a plain card.
    const auto card = test::backdropWindow(QColor(245, 245, 247), QRect(300, 220, 360, 180));
    const auto bar = test::backdropWindow(QColor(255, 149, 0), QRect(370, 275, 220, 60));
    for (const char* pose : {"drag", "scrollmode", "corner", "textmode", "textdrag", "unknown"}) {
        Overlays overlays;
        overlays.set->view(0).debugShow(QString::fromUtf8(pose));
        settle(400);
        write(allScreens(), out, named(QStringLiteral("pose-") + QString::fromUtf8(pose)));
    }
    {
        Overlays overlays;
        overlays.set->view(0).debugShow(QStringLiteral("window"));
        test::waitUntil([&] { return !overlays.results.empty(); }, 3000);
        if (!overlays.results.empty())
            write(onCheckerboard(overlays.results.front().image), out, named(QStringLiteral("pose-window-captured")));
    }
    {
        Overlays overlays;
        CaptureOverlayView& view = overlays.set->view(0);
        view.pasteboard = std::make_shared<ClipboardPasteboard>();
        view.debugShow(QStringLiteral("measure"));
        // Midway through the glide (all of it with "--debug-slow").
        settle(int(SnapAnimator::duration() * 400));
        write(allScreens(), out, named(QStringLiteral("measure-snapping")));
        settle(900 + int(SnapAnimator::duration() * 1000));
        write(allScreens(), out, named(QStringLiteral("measure")));
    }
    {
        Overlays overlays(CaptureMode::measure);
        movePointer(480, 305);
        xdotool({QStringLiteral("key"), QStringLiteral("bracketright")});
        settle(300);
        write(allScreens(), out, named(QStringLiteral("measure-rays")));
    }
}

// A line of text where the text poses read, on a plain card.
class TextCard final : public QWidget {
public:
    TextCard() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        test::fillWithColor(*this, Qt::white);
        setGeometry(300, 160, 600, 120);
        show();
        test::waitUntilShown(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The line's box ends 220 points from the display's top.
        painter.drawText(QPointF(30, 54), QStringLiteral("Kelvra reads text on screen"));
    }
};

void writeTextCopy(const QString& out)
{
    movePointer(40, 40);
    const TextCard card;
    ClipboardPasteboard clipboard;
    const auto recognizer = std::make_shared<TextRecognizer>(
        std::make_shared<TextEnginePool>(TesseractEngine::factory(TesseractSetup::forLanguages({QStringLiteral("en")})),
                                         2),
        clipboard);
    Overlays overlays;
    CaptureOverlayView& view = overlays.set->view(0);
    connectTextMode(view, *recognizer);
    view.onCancel = [&overlays] { overlays.set->dismiss(); };
    view.debugShow(QStringLiteral("textcopy"));
    settle(200);
    write(allScreens(), out, named(QStringLiteral("textcopy-reading")));
    test::waitUntil([&] { return overlays.set->size() == 0; }, 30000);
    settle(400);
    write(allScreens(), out, named(QStringLiteral("textcopy-toast")));
}

void writeTwoMonitors(const QString& out)
{
    if (QGuiApplication::screens().size() < 2)
        return;
    movePointer(2500, 500);
    Overlays overlays;
    write(allScreens(), out, named(QStringLiteral("two-monitors")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: OverlayPreview OUT-FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const Desktop desktop;
    writeHoles(out, desktop);
    writeHints(out);
    writeDragAndCaptures(out, desktop);
    writeTwoMonitors(out);
    writePoses(out);
    writeTextCopy(out);
    return 0;
}
