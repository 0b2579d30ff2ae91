// The scrolling capture on the real display: a program of its own scrolls
// a page under the pointer while a capture reads it from the screen.
#include "app/App/PlatformServices.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/ScrollFixtureProcess.h"
#include "tests/x11/Capture/ScreenTestSupport.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstring>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;
using Phase = ScrollCaptureModel::Phase;

namespace {

// Wheel clicks over the pointer, `delay` milliseconds apart: down (5) or
// up (4) through the whole page.
bool wheelThroughThePage(const ScrollFixtureProcess& fixture, int button, int delay)
{
    return xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                QString::number(fixture.clicksToTheEnd()), QStringLiteral("--delay"),
                                QString::number(delay), QString::number(button)});
}

// A capture of the fixture's scroll area, and what it called back.
struct RunningCapture {
    std::unique_ptr<ScreenScrollCapture> capture;
    std::optional<QImage> image;
    int cancels = 0;
    std::vector<Phase> phases;

    RunningCapture(const QRect& area, const DisplaySnapshot& snapshot)
    {
        // The primary display's points are Qt's global coordinates.
        capture = std::make_unique<ScreenScrollCapture>(Rect::fromQRectF(QRectF(area)), snapshot,
                                                  services().screenCapturer);
        capture->onFinish = [this](const QImage& stitched) { image = stitched; };
        capture->onCancel = [this] { ++cancels; };
        QObject::connect(&capture->model(), &ScrollCaptureModel::phaseChanged, capture.get(),
                         [this] { phases.push_back(capture->model().phase()); });
        capture->start();
    }

    bool finish()
    {
        capture->finish();
        return waitUntil([&] { return image || cancels > 0; });
    }
};

// The stitched image against the fixture's page, left of the scroll area's
// right 20 points (where the scroll bar moves on its own).
void expectPage(const QImage& stitched, const QImage& page)
{
    ASSERT_EQ(stitched.height(), page.height());
    const int compared = stitched.width() - 20;
    ASSERT_GT(compared, 0);
    const QImage left = stitched.copy(0, 0, compared, stitched.height()).convertToFormat(QImage::Format_RGB32);
    const QImage expected = page.copy(0, 0, compared, page.height()).convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < left.height(); ++y)
        differing += std::memcmp(left.constScanLine(y), expected.constScanLine(y), std::size_t(compared) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ from the page";
}

} // namespace

TEST(ScrollCaptureX11, WheelScrolledPageIsStitchedExactly)
{
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("200"), QStringLiteral("150"),
                                  QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);

    RunningCapture run(fixture.scrollArea(), *snapshot);
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == fixture.viewport().height(); }));
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 150));
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == 4 * fixture.viewport().height(); }))
        << "stitched " << run.capture->model().height();
    ASSERT_TRUE(run.finish());
    ASSERT_TRUE(run.image);
    EXPECT_EQ(run.image->width(), fixture.scrollArea().width());
    expectPage(*run.image, QImage(pagePath));
    EXPECT_EQ(run.phases.front(), Phase::growing);
}

TEST(ScrollCaptureX11, TooFastIsLostAndScrollingBackRecoversAnExactPage)
{
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("300"), QStringLiteral("120"),
                                  QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);
    LogCatcher log;
    QLoggingCategory::setFilterRules(QStringLiteral("org.kelvra.Kelvra.capture.debug=true"));

    RunningCapture run(fixture.scrollArea(), *snapshot);
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == fixture.viewport().height(); }));
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    // The whole page in one burst, far faster than the loop reads.
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 1));
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().phase() == Phase::lost; }));
    // Back to the top, then down again, at a pace the loop can follow.
    ASSERT_TRUE(wheelThroughThePage(fixture, 4, 150));
    EXPECT_NE(run.capture->model().phase(), Phase::lost);
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 150));
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == 4 * fixture.viewport().height(); }))
        << "stitched " << run.capture->model().height();
    ASSERT_TRUE(run.finish());
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(run.image);
    expectPage(*run.image, QImage(pagePath));
    bool loggedLost = false;
    for (const LoggedLine& line : log.lines())
        loggedLost = loggedLost || line.message == QLatin1String("scroll capture: lost");
    EXPECT_TRUE(loggedLost);
}
