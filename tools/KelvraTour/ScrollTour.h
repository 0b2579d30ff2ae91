#pragma once

#include "app/App/PlatformServices.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "tests/support/DisplayScene.h"
#include "tests/support/ScrollFixtureProcess.h"
#include "tools/KelvraTour/TourSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <optional>

namespace kelvra::tour {

// A scrolling capture of the scroll fixture's page, a program of its own,
// scrolled by wheel clicks; each scenario writes its own pictures of it.
class ScrollRun {
public:
    explicit ScrollRun(const QString& pageOut)
        : ScrollRun(fixtureAt(QPoint(240, 160)) + QStringList{QStringLiteral("--page-out"), pageOut})
    {
    }
    // The fixture's "--at" for a window that many pixels into the stage.
    static QStringList fixtureAt(QPoint pixels)
    {
        const QPoint root = stageCorner() + pixels;
        return {QStringLiteral("--at"), QString::number(root.x()), QString::number(root.y())};
    }

    // The fixture started with these arguments.
    explicit ScrollRun(const QStringList& fixtureArguments)
        : m_services(PlatformServices::x11()), m_fixture(fixtureArguments)
    {
    }

    bool start()
    {
        if (!m_fixture.isReady()) {
            std::fprintf(stderr, "KelvraTour: %s\n", qPrintable(m_fixture.error()));
            return false;
        }
        std::optional<DisplaySnapshot> snapshot;
        m_services.snapshotService().snapshotAllDisplays(false, &m_receiver, [&](auto outcome) {
            if (auto* snapshots = std::get_if<std::vector<DisplaySnapshot>>(&outcome))
                for (const DisplaySnapshot& display : *snapshots)
                    if (display.screen.qtScreen == &stage())
                        snapshot = display;
        });
        if (!test::waitUntil([&] { return snapshot.has_value(); }))
            return false;
        // The page only, as a user drags it: the scroll bar beside it would
        // be stitched in too, its arrows once for every frame. The fixture
        // tells the root's device pixels; the region is in points of the
        // stage, from its top left.
        const QRectF page(m_fixture.viewport().translated(-stageCorner()));
        const double scale = snapshot->scale;
        const Rect region(page.x() / scale, page.y() / scale, page.width() / scale, page.height() / scale);
        m_capture = std::make_unique<ScreenScrollCapture>(region, *snapshot,
                                                    m_services.screenCapturer);
        m_capture->onFinish = [this](const QImage& image) { m_image = image; };
        m_capture->onCancel = [this] { m_cancelled = true; };
        m_capture->start();
        const QPoint centre = m_fixture.viewport().center();
        return test::waitUntil([&] { return m_capture->model().height() > 0; }) &&
               test::xdotoolWhileRunning({QStringLiteral("mousemove"), QString::number(centre.x()),
                                          QString::number(centre.y())});
    }

    // Wheel clicks down, 150 ms apart.
    bool scroll(int clicks)
    {
        return test::xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                                          QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("5")});
    }
    bool scrollToTheEnd() { return scroll(m_fixture.clicksToTheEnd()); }

    std::optional<QImage> finish()
    {
        const std::int64_t whole = 4 * m_fixture.viewport().height();
        test::waitUntil([&] { return m_capture->model().height() == whole; });
        m_capture->finish();
        test::waitUntil([&] { return m_image || m_cancelled; });
        return m_image;
    }

    ScreenScrollCapture& capture() { return *m_capture; }
    const test::ScrollFixtureProcess& fixture() const { return m_fixture; }

private:
    PlatformServices m_services;
    test::ScrollFixtureProcess m_fixture;
    QObject m_receiver;
    std::unique_ptr<ScreenScrollCapture> m_capture;
    std::optional<QImage> m_image;
    bool m_cancelled = false;
};

// scroll-page.png: the fixture's whole page (what a complete capture shows);
// scroll-mid-capture.png: the screen halfway down the page while the capture
// runs; scroll-stitched.png: the stitched image at the end.
inline bool scroll(const QString& out)
{
    ScrollRun run(QDir(out).filePath(QStringLiteral("scroll-page.png")));
    if (!run.start() || !run.scroll(run.fixture().clicksToTheEnd() / 2))
        return false;
    preview::settle(300);
    preview::write(stageGrab(), out, QStringLiteral("scroll-mid-capture.png"));
    if (!run.scrollToTheEnd())
        return false;
    const std::optional<QImage> stitched = run.finish();
    if (!stitched)
        return false;
    preview::write(*stitched, out, QStringLiteral("scroll-stitched.png"));
    return true;
}

// The frame and the panel as a capture shows them, each on the whole
// screen: scroll-panel-below.png (waiting, panel below the region, the
// outline's ring without a compositor), scroll-panel-growing.png (after a
// few wheel clicks), scroll-panel-dimmed.png (the same under a compositor,
// the rest of the display dimmed), scroll-panel-above.png (a region
// reaching the visible bottom) and scroll-panel-inside.png (a region as tall
// as the visible area).
inline bool scrollPanel(const QString& out)
{
    // The stage's visible area in the root's device pixels.
    const QRect points = stage().availableGeometry();
    const double scale = stage().devicePixelRatio();
    const QPoint corner = stageCorner();
    const QRect available(corner + (points.topLeft() - corner) * scale, points.size() * scale);
    const auto shot = [&](const QString& name) {
        preview::settle(400);
        preview::write(stageGrab(), out, name);
    };
    {
        ScrollRun run(ScrollRun::fixtureAt(QPoint(240, 160)));
        if (!run.start())
            return false;
        shot(QStringLiteral("scroll-panel-below.png"));
        if (!run.scroll(4))
            return false;
        shot(QStringLiteral("scroll-panel-growing.png"));
        run.capture().cancel();
    }
    {
        test::Compositor compositor;
        ScrollRun run(ScrollRun::fixtureAt(QPoint(240, 160)));
        if (!compositor.started() || !run.start() || !run.scroll(2))
            return false;
        shot(QStringLiteral("scroll-panel-dimmed.png"));
        run.capture().cancel();
    }
    {
        // 300 pixels of viewport, its bottom on the visible area's bottom
        // (the fixture is placed in device pixels).
        ScrollRun run(ScrollRun::fixtureAt(QPoint(400, available.bottom() + 1 - 300 - corner.y())));
        if (!run.start())
            return false;
        shot(QStringLiteral("scroll-panel-above.png"));
        run.capture().cancel();
    }
    {
        ScrollRun run(ScrollRun::fixtureAt(QPoint(300, available.top() - corner.y())) +
                      QStringList{QStringLiteral("--fill-height")});
        if (!run.start() || !run.scroll(3))
            return false;
        shot(QStringLiteral("scroll-panel-inside.png"));
        run.capture().cancel();
    }
    return true;
}

} // namespace kelvra::tour
