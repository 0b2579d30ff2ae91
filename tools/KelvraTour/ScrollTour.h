#pragma once

#include "app/App/PlatformServices.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "tests/support/ScrollFixtureProcess.h"
#include "tools/KelvraTour/TourSupport.h"

#include <QDir>

#include <memory>
#include <optional>

namespace kelvra::tour {

// A scrolling capture of the scroll fixture's page, a program of its own,
// scrolled by wheel clicks; each scenario writes its own pictures of it.
class ScrollRun {
public:
    explicit ScrollRun(const QString& pageOut)
        : m_services(PlatformServices::x11()),
          m_fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("160"), QStringLiteral("--page-out"),
                     pageOut})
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
            if (auto* snapshots = std::get_if<std::vector<DisplaySnapshot>>(&outcome); snapshots && !snapshots->empty())
                snapshot = snapshots->front();
        });
        if (!test::waitUntil([&] { return snapshot.has_value(); }))
            return false;
        m_capture = std::make_unique<ScreenScrollCapture>(Rect::fromQRectF(QRectF(m_fixture.scrollArea())), *snapshot,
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
    preview::write(test::rootGrab(), out, QStringLiteral("scroll-mid-capture.png"));
    if (!run.scrollToTheEnd())
        return false;
    const std::optional<QImage> stitched = run.finish();
    if (!stitched)
        return false;
    preview::write(*stitched, out, QStringLiteral("scroll-stitched.png"));
    return true;
}

} // namespace kelvra::tour
