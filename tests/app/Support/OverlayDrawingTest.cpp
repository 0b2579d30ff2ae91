/*
 * Checks the drawing helpers through what can be observed from outside: rendered images, delivered
 * clicks and public counters. The DrawView tests install an onDraw function, render the widget and
 * look at the bounds the function received or the pixels it left. Text built by Badge takes the
 * same route and is measured against its own glyph outlines. The font tests share one cache with
 * whatever ran earlier in the process, so they compare counts with a starting value and ask for
 * sizes that no other test here uses. The closing tests read sizes, colours and fonts straight
 * from the returned strings.
 */
#include "app/Support/Badge.h"
#include "app/Support/DrawView.h"
#include "app/Support/KeyHints.h"
#include "app/Support/OverlayText.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace kelvra;

TEST(DrawView, AClickLandsOnTheButtonBeneath)
{
    QWidget window;
    window.resize(200, 100);
    QPushButton button(QStringLiteral("Beneath"), &window);
    button.setGeometry(20, 20, 100, 40);
    DrawView view(&window);
    view.setGeometry(window.rect());
    view.raise();
    int draws = 0;
    view.onDraw = [&](QPainter& painter, const QRectF& bounds) {
        ++draws;
        painter.fillRect(bounds, QColor(255, 0, 0, 60));
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The point (60, 40) lies inside the button, which spans x 20 to 120 and y 20 to 60, but also
    // under the raised view. The hit test has to pass over the view to return the button.
    EXPECT_EQ(window.childAt(60, 40), &button);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // Through the window, as the platform delivers it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(clicked.count(), 1);
    (void)window.grab();
    // Only a lower bound, because showing the window may already have painted the view before
    // grab() renders it.
    EXPECT_GE(draws, 1);
}

TEST(DrawView, DrawsWithItsWholeBoundsAndMayReplaceItsFunctionWhileDrawing)
{
    DrawView view;
    view.resize(120, 80);
    std::vector<QRectF> seen;
    // Holds an object the copy of the function keeps alive: replacing the
    // function from inside must not free what is running (ASan would tell).
    auto payload = std::make_shared<std::vector<int>>(1000, 7);
    view.onDraw = [&view, &seen, payload](QPainter&, const QRectF& bounds) {
        // This assignment replaces the stored function while the lambda is still running, so the
        // view has to be calling a copy. The two statements after it read the captured seen and
        // payload, which would be gone if the stored function itself were running.
        view.onDraw = [&seen](QPainter&, const QRectF& b) { seen.push_back(b); };
        seen.push_back(bounds);
        EXPECT_EQ(payload->at(999), 7);
    };
    // Leaves the function's captures as the only owners of the vector. Were the local pointer
    // still holding it, the read inside the function could not reveal an early release.
    payload.reset();
    QImage target(120, 80, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // A repaint of a small part still passes the whole bounds.
    view.render(&target, QPoint(), QRegion(10, 10, 5, 5));
    // This render runs the replacement, so the second entry in seen shows that the new function
    // was stored and gets the whole bounds too.
    view.render(&target);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], QRectF(0, 0, 120, 80));
    EXPECT_EQ(seen[1], QRectF(0, 0, 120, 80));

    // Without a function it draws nothing: the target stays transparent.
    DrawView empty;
    empty.resize(10, 10);
    QImage blank(10, 10, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    empty.render(&blank);
    EXPECT_EQ(blank.pixel(5, 5), qRgba(0, 0, 0, 0));
}

TEST(DrawView, TextDrawsWhereTheOutlinesWouldAtEveryScale)
{
    // A badge text drawn through a view rendered at one and two device
    // pixels per point, and at a zoom: its ink lies where filling its
    // outlines puts it.
    for (const double ratio : {1.0, 2.0}) {
        for (const double zoom : {1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " zoom " << zoom);
            QWidget window;
            window.resize(200, 60);
            DrawView view(&window);
            view.setGeometry(20, 10, 160, 40); // a child: its painter is moved to it
            const AttributedText text = Badge::strings(QStringLiteral("1280 × 800 Hg"), std::nullopt, 1).first;
            view.onDraw = [&](QPainter& painter, const QRectF&) {
                painter.scale(zoom, zoom);
                text.draw(painter, QPointF(5, 5));
            };
            // The pixel size grows with the ratio while the size in points stays 200 by 60: at
            // ratio 2 the image is 400 by 120 pixels.
            QImage drawn(QSize(200, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::black);
            // Passing DrawChildren alone leaves out the window's background, so the black fill
            // survives and the grey values counted below come from the text.
            window.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

            QImage outlines(drawn.size(), QImage::Format_ARGB32_Premultiplied);
            outlines.setDevicePixelRatio(ratio);
            outlines.fill(Qt::black);
            {
                // The inner scope ends the painter before the image is read. Its translation
                // repeats the view's position in the window, which the widget render applies by
                // itself.
                QPainter painter(&outlines);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(20, 10);
                painter.scale(zoom, zoom);
                // draw() is given the top left corner of the text, whereas the outlines are
                // relative to the baseline, hence the added ascent.
                const QPointF baseline(5, 5 + text.font.ascent());
                for (const QPainterPath& glyph : text.typesetGlyphs())
                    painter.fillPath(glyph.translated(baseline), text.color);
            }
            long inkDrawn = 0, inkOutlines = 0, difference = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const int a = qGray(drawn.pixel(x, y)), b = qGray(outlines.pixel(x, y));
                    inkDrawn += a;
                    inkOutlines += b;
                    // Summing per pixel catches ink in the wrong place, which the totals miss. One
                    // full pixel moved to its neighbour keeps both totals at 255 but gives a
                    // difference of 510, a ratio of 2.
                    difference += std::abs(a - b);
                }
            // Both ratios below divide by this sum, and two blank images would otherwise be
            // compared.
            EXPECT_GT(inkOutlines, 0);
            EXPECT_NEAR(double(inkDrawn) / double(inkOutlines), 1.0, 0.03);
            // Placed to within a quarter of a device pixel: little moves.
            EXPECT_LT(double(difference) / double(inkOutlines), 0.35);
        }
    }
}

TEST(OverlayText, FontsAreKeptPerSizeWeightAndKind)
{
    const std::size_t before = OverlayText::cachedFontCount();
    const ScaledFont proportional = OverlayText::font(17.25, QFont::Medium, false);
    const ScaledFont mono = OverlayText::font(17.25, QFont::Medium, true);
    // Weight and size are equal in both requests, so the second new entry is due to the monospaced
    // flag alone.
    EXPECT_EQ(OverlayText::cachedFontCount(), before + 2);
    (void)OverlayText::font(17.25, QFont::Medium, false);
    EXPECT_EQ(OverlayText::cachedFontCount(), before + 2);
    // The monospaced font is monospaced; the other one is not.
    EXPECT_NEAR(mono.typographicWidth("iiii"), mono.typographicWidth("MMMM"), 1e-9);
    EXPECT_LT(proportional.typographicWidth("iiii"), proportional.typographicWidth("MMMM"));
    EXPECT_DOUBLE_EQ(mono.size(), 17.25);

    // A new size of a known face loads no face.
    const std::size_t faces = OverlayText::loadedFaceCount();
    (void)OverlayText::font(11.5 / 3.7, QFont::Medium, false);
    EXPECT_EQ(OverlayText::loadedFaceCount(), faces);

    // -0 is +0, and sizes that are no size at all share one small entry.
    const std::size_t entries = OverlayText::cachedFontCount();
    // NaN does not compare equal even to itself, which makes it unfit as a raw key. All five
    // values have to be turned into one finite positive size first.
    const double bad[] = {0.0, -0.0, -4, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double size : bad) {
        const ScaledFont font = OverlayText::font(size, QFont::Thin, true);
        EXPECT_GT(font.size(), 0);
        EXPECT_TRUE(std::isfinite(font.size()));
    }
    // At most one more, as the shared entry may already exist from an earlier request.
    EXPECT_LE(OverlayText::cachedFontCount(), entries + 1);
}

TEST(OverlayText, TwoThreadsAskingForOneNewKeyMakeOneFont)
{
    const std::size_t before = OverlayText::cachedFontCount();
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock.
    std::vector<double> sizes(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&sizes, i] { sizes[std::size_t(i)] = OverlayText::font(23.125, QFont::DemiBold, false).size(); });
    // The results and the count may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    // Eight concurrent requests may add one entry, which requires that 23.125 in this weight was
    // not cached before. Looking up and inserting must therefore act as one step across threads.
    EXPECT_EQ(OverlayText::cachedFontCount(), before + 1);
    for (double size : sizes)
        EXPECT_DOUBLE_EQ(size, 23.125);
}

TEST(KeyHints, SmallCapsDifferOnlyInSize)
{
    const AttributedText small = KeyHints::cap(QStringLiteral("⌘"), true);
    const AttributedText normal = KeyHints::cap(QStringLiteral("⌘"), false);
    EXPECT_DOUBLE_EQ(small.font.size(), 10.5);
    EXPECT_DOUBLE_EQ(normal.font.size(), 11);
    // The reference font is the same for both caps, so the difference in size is held by the
    // ScaledFont around it.
    EXPECT_EQ(small.font.referenceFont(), normal.font.referenceFont());
    EXPECT_EQ(small.color, normal.color);
    EXPECT_EQ(small.text, normal.text);
    EXPECT_EQ(normal.color, QColor::fromRgbF(1, 1, 1, 0.9f));
    // The key symbols have glyphs (DejaVu Sans has them).
    for (const QString key : {"⌃", "⌥", "⇧", "⌘", "⌫", "↩", "⌤"})
        EXPECT_FALSE(KeyHints::cap(key, false).typesetLine().isEmpty()) << key.toStdString();
}

TEST(Badge, TheSecondStringIsPresentExactlyWhenASecondTextIsGiven)
{
    const auto [primary, none] = Badge::strings(QStringLiteral("640 × 480"), std::nullopt, 1);
    EXPECT_FALSE(none.has_value());
    EXPECT_DOUBLE_EQ(primary.font.size(), 11.5);
    EXPECT_EQ(primary.color, QColor::fromRgbF(1, 1, 1, 0.95f));

    // A null QString still fills the optional, so an empty second string comes back, unlike with
    // std::nullopt. The scale of 0.5 applies to both strings: 11.5 · 0.5 = 5.75.
    const auto [first, empty] = Badge::strings(QStringLiteral("640 × 480"), QString(), 0.5);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_DOUBLE_EQ(first.font.size(), 5.75);
    EXPECT_DOUBLE_EQ(empty->font.size(), 5.75);
    EXPECT_EQ(empty->color, QColor::fromRgbF(1, 1, 1, 0.55f));
    // The two strings differ in weight as well as in opacity, 0.95 against 0.55.
    EXPECT_NE(empty->font.referenceFont().weight(), first.font.referenceFont().weight());
}
