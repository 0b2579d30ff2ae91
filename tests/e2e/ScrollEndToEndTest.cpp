// The scrolling capture through the real kelvra: the capture shortcut, S
// for scroll mode, a drag over another program's window, wheel clicks over
// its page and Return; the saved file read back.
#include "tests/e2e/EndToEndSupport.h"

#include "tests/support/ScrollFixtureProcess.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstring>

using namespace kelvra;
using namespace kelvra::test;

TEST(ScrollEndToEnd, HeaderPageAndFooterAreSavedAsOnePicture)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    KelvraProcess kelvra(kelvraBinary(), settings);
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    kelvra.writeSettings(settings);
    ASSERT_TRUE(kelvra.start());

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("content.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120"),
                                  QStringLiteral("--header-footer"), QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QRect window = fixture.window();

    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from));
    ASSERT_TRUE(waitUntil([&] {
        return kelvra.overlaysCovering(QGuiApplication::primaryScreen()->geometry().size()) == 1;
    }));
    ASSERT_TRUE(xdotool({"key", "s"}));
    ASSERT_TRUE(drag(window.topLeft(), window.topLeft() + QPoint(window.width(), window.height())));
    // The frame and the panel are up once the overlay is gone.
    ASSERT_TRUE(waitUntil([&] {
        return kelvra.overlaysCovering(QGuiApplication::primaryScreen()->geometry().size()) == 0;
    }));
    const QPoint inPage = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(inPage.x()), QString::number(inPage.y())}));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                     QString::number(fixture.clicksToTheEnd()), QStringLiteral("--delay"),
                                     QStringLiteral("150"), QStringLiteral("5")}));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(xdotool({"key", "Return"}));

    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = QDir(kelvra.scratchDir()).entryList(QDir::Files);
        return !saved.isEmpty();
    }));
    const QImage picture = QImage(QDir(kelvra.scratchDir()).filePath(saved.front())).convertToFormat(QImage::Format_RGB32);
    const QImage content(pagePath);
    ASSERT_EQ(picture.size(), QSize(window.width(), content.height()));
    // Left of the scroll bar's 20 points, which move on their own.
    const int compared = window.width() - 20;
    const QImage expected = content.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        differing += std::memcmp(picture.constScanLine(y), expected.constScanLine(y), std::size_t(compared) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    EXPECT_EQ(kelvra.terminate(), 0);
}
