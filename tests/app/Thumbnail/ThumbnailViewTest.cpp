// A thumbnail card's gestures with synthesized mouse and wheel events: a
// click opens the editor, a drag drags the picture out as a file, a swipe
// dismisses the card; the control row's buttons; the drag's payload.
#include "app/Thumbnail/ThumbnailButton.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "app/Hotkey/HotkeyManager.h"
#include "platform/Hotkey/FakeHotkeyBackend.h"

#include "tests/app/Pin/CaptureWindowFixture.h"
#include "tests/support/PointerEvents.h"
#include "tests/support/WaitUntil.h"

#include "app/Support/WindowFade.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A solid picture of 800 by 600 pixels at scale 2, which matches the source rectangle of 400 by
// 300 points. The resize test looks for the fill colour again in the middle of the drawn card.
CaptureResult capture()
{
    CaptureResult result;
    result.image = QImage(800, 600, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(QColor(40, 120, 200));
    result.scale = 2;
    result.screen = Screen::screens().front();
    result.sourceRect = Rect(100, 100, 400, 300);
    return result;
}

void mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt's held buttons describe the state after the event, so a release reports none while a
    // press and a move report the button as down. A move also names no button as its cause, since
    // none changed.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A horizontal touchpad movement of `fingersRight` points.
void swipe(QWidget& widget, double fingersRight, Qt::ScrollPhase phase)
{
    // The same movement goes into the pixel and the angle delta, with fractions cut off by int().
    // The final `true` marks the event as inverted, that is natural scrolling, where a positive
    // delta follows the fingers to the right.
    const QPointF at(20, 20);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(int(fingersRight), 0), QPoint(int(fingersRight), 0),
                      Qt::NoButton, Qt::NoModifier, phase, true);
    QCoreApplication::sendEvent(&widget, &event);
}

// Ends the card's slide and fade in at once.
void settleCard(ThumbnailCard& card)
{
    // Frames and opacities are compared exactly or nearly so in the tests, which needs a card at
    // rest.
    card.moveTo(card.targetFrame());
    fadeWindow(card, 1, 0);
}

// Waits for a fade to reach the opacity.
bool reaches(const QWidget& window, double opacity)
{
    // Pending events run before each look at the opacity, so that the fade can advance. The
    // tolerance of 0.01 is wider than one step of an 8-bit opacity, 1/255 or about 0.004.
    return waitUntil([&] {
        QCoreApplication::processEvents();
        return std::abs(window.windowOpacity() - opacity) < 0.01;
    });
}

// Shows one settled card for each test and replaces the editor and the system's drag with
// recorders. Members are destroyed in reverse order, so the manager goes before the hotkeys it was
// given by address and before the folder its drag files live in.
class ThumbnailViewTest : public CaptureWindowFixture {
protected:
    ThumbnailViewTest()
    {
        // Several tests advance the clock and still count the card, so no timeout may close it. It
        // is set before the card is shown.
        settings.setThumbnailTimeout(0);
        manager.setHotkeys(&hotkeys);
        // Read anew at each call, so a test moves the pointer by assigning the member.
        manager.pointerLocation = [this] { return pointer; };
        manager.onEdit = [this](ThumbnailWindow& card) { edited.push_back(&card); };
        manager.show(capture());
        card = manager.cards().back();
        settleCard(*card);
        // Runs inside the handling of the mouse move, where a real drag would block:
        // pressAndMove() returns only after the drag has ended with `dropAction`. The payload is
        // owned by `drags` from here on.
        view().setDragRunner([this](QWidget&, QMimeData* payload, const QPixmap&) {
            drags.emplace_back(payload);
            if (duringDrag)
                duringDrag();
            return dropAction;
        });
    }

    ThumbnailView& view() { return card->view(); }

    // Leaves the button down, so a test that needs the end of the gesture sends the release
    // itself.
    void pressAndMove(double distance)
    {
        mouse(view(), QEvent::MouseButtonPress, QPointF(50, 50));
        mouse(view(), QEvent::MouseMove, QPointF(50 + distance, 50));
    }

    QTemporaryDir dragBase;
    HotkeyManager hotkeys{std::make_unique<FakeHotkeyBackend>()};
    ThumbnailCardManager manager{outputs(), nullptr, DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag")))};
    // Turns null when the card is deleted, so a test can tell a closed card that is still sliding
    // out from one that is gone.
    QPointer<ThumbnailCard> card;
    Point pointer{-1000, -1000};
    std::vector<ThumbnailWindow*> edited;
    std::vector<std::unique_ptr<QMimeData>> drags;
    // IgnoreAction stands for a refused drop; a test that wants an accepted one sets another
    // action before the drag.
    Qt::DropAction dropAction = Qt::IgnoreAction;
    std::function<void()> duringDrag;
};

} // namespace

TEST_F(ThumbnailViewTest, AClickWithinFourPointsOpensTheEditorAndClosesTheCard)
{
    pressAndMove(4);
    mouse(view(), QEvent::MouseButtonRelease, QPointF(54, 50));
    EXPECT_TRUE(drags.empty());
    ASSERT_EQ(edited.size(), 1u);
    // This holds only while the QPointer is still set, so a closed card may not be deleted within
    // the release event itself.
    EXPECT_EQ(edited.front(), card.data());
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailViewTest, FivePointsStartADragAndAnAcceptedDropClosesTheCard)
{
    dropAction = Qt::CopyAction;
    pressAndMove(5);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_TRUE(drags.front()->hasUrls());
    // The accepted drop has already closed the card, yet view() still goes through it: the widget
    // has to outlive the drag that closes it.
    mouse(view(), QEvent::MouseButtonRelease, QPointF(55, 50));
    EXPECT_TRUE(edited.empty()) << "a drag is no click";
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailViewTest, ARefusedDropBringsTheCardBackAndEndsTheHover)
{
    sendEnter(view());
    ASSERT_EQ(manager.hovered(), card);
    // Called between the start of the drag and its result, the only time at which the dragged
    // opacity and the kept hover can be seen.
    duringDrag = [this] {
        EXPECT_TRUE(reaches(*card, ThumbnailView::draggedOpacity));
        // The pointer leaves the card with the drag; the hover stays.
        sendLeave(view());
        EXPECT_EQ(manager.hovered(), card);
    };
    pressAndMove(10);
    ASSERT_EQ(drags.size(), 1u);
    // The runner has returned IgnoreAction by now. The card fades back to full opacity, and the
    // hover that was kept during the drag ends because the pointer left meanwhile.
    EXPECT_TRUE(reaches(*card, 1));
    EXPECT_EQ(manager.hovered(), nullptr);
    EXPECT_EQ(manager.cards().size(), 1u);
    EXPECT_FALSE(view().dragging());
}

TEST_F(ThumbnailViewTest, ADragHeldPastTheTimeoutKeepsTheCardAndItsHover)
{
    settings.setThumbnailTimeout(2);
    // The fixture's card was shown under a timeout of 0, so a new one is shown under 2 seconds.
    // The card pointer and the drag runner belong to a single card and are set again.
    manager.closeAll();
    manager.show(capture());
    card = manager.cards().back();
    settleCard(*card);
    view().setDragRunner([this](QWidget&, QMimeData* payload, const QPixmap&) {
        drags.emplace_back(payload);
        // Away from the card, so that the end of the drag finds no pointer on it and lets the
        // hover go.
        pointer = Point{-500, -500};
        // Five times the timeout passes while the drag is still held.
        clock.advance(10);
        EXPECT_EQ(manager.cards().size(), 1u);
        EXPECT_EQ(manager.hovered(), card);
        return Qt::IgnoreAction;
    });
    sendEnter(view());
    pressAndMove(10);
    ASSERT_EQ(drags.size(), 1u);
    // Refused: the hover ends and the timeout runs again.
    clock.advance(2);
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailViewTest, WithoutADragFileNothingStartsAndTheNextMovementAsksAgain)
{
    ::chmod(QFile::encodeName(dragBase.path()).constData(), 0700);
    // Made ahead of the manager so that its mode can be opened to 0755. With that mode no drag
    // file comes about, so no drag starts and the card does not fade.
    QDir().mkpath(manager.dragFolder().path());
    ::chmod(QFile::encodeName(manager.dragFolder().path()).constData(), 0755);
    pressAndMove(10);
    EXPECT_TRUE(drags.empty());
    EXPECT_DOUBLE_EQ(card->windowOpacity(), 1);
    ::chmod(QFile::encodeName(manager.dragFolder().path()).constData(), 0700);
    // No new press is sent: the one at x 50 still counts, and 12 points away from it the movement
    // asks for a file again, which mode 0700 now allows.
    mouse(view(), QEvent::MouseMove, QPointF(62, 50));
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(ThumbnailViewTest, AControlsClickRunsItsActionOnly)
{
    view().setControlsVisible(true);
    ThumbnailButton& close = *view().controls().buttons()[3];
    EXPECT_EQ(close.name(), QStringLiteral("Close"));
    EXPECT_EQ(close.accessibleName(), QStringLiteral("Close"));
    // Sent to the button itself. Qt passes an ignored mouse event on to the parent widget, so a
    // button that did not accept these would let the view see a click and open the editor.
    mouse(close, QEvent::MouseButtonPress, QPointF(5, 5));
    mouse(close, QEvent::MouseButtonRelease, QPointF(5, 5));
    EXPECT_TRUE(manager.cards().empty());
    EXPECT_TRUE(edited.empty());
}

TEST_F(ThumbnailViewTest, TheControlRowHoldsFourButtonsCentredSixPointsAboveTheBottom)
{
    QStringList names;
    for (const ThumbnailButton* button : view().controls().buttons())
        names << button->name();
    EXPECT_EQ(names, QStringList({"Copy", "Save", "Pin to screen", "Close"}));
    const QRect row = view().controls().geometry();
    // 118 by 28 points: four buttons of 28 and 6 points of spacing in all.
    EXPECT_EQ(row.size(), QSize(4 * 28 + 6, 28));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the 1.
    EXPECT_EQ(row.bottom() + 1, view().height() - 6);
    // The added 1 rounds an odd remainder up: a view 201 wide leaves 83, and 84 / 2 puts the row
    // at 42.
    EXPECT_EQ(row.left(), (view().width() - row.width() + 1) / 2);
    EXPECT_FALSE(view().controls().isVisible()) << "hidden until hovered";
}

TEST_F(ThumbnailViewTest, TheCardIsPaintedAgainWhenItsSizeChanges)
{
    // The image starts out transparent, so alpha 0 afterwards means that the view painted nothing
    // there.
    const auto painted = [&] {
        QImage image(view().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view().render(&image);
        return image;
    };
    // The border runs down the right edge; the rounded corners stay clear.
    const auto cardFills = [](const QImage& image) {
        return image.pixelColor(image.width() - 1, image.height() / 2).alpha() > 0 &&
               image.pixelColor(image.width() - 1, 0).alpha() == 0 && image.pixelColor(0, 0).alpha() == 0;
    };
    EXPECT_TRUE(cardFills(painted()));
    // A picture kept from the old size would leave the new right edge transparent, and cardFills()
    // would fail.
    view().resize(view().width() + 40, view().height() + 20);
    const QImage larger = painted();
    EXPECT_TRUE(cardFills(larger)) << "the card drawn at its new size, not the old one's picture";
    EXPECT_EQ(larger.pixelColor(view().pictureRect().center()), QColor(40, 120, 200));
}

TEST_F(ThumbnailViewTest, SwipesReturnUnder50CloseBeyondAndFadeWithTheDistance)
{
    const Rect slot = card->frame();
    swipe(view(), 0, Qt::ScrollBegin);
    // Opacity falls by 1 for 200 points: 100 points give 0.5, and 140 give 0.3, where it stops.
    swipe(view(), 100, Qt::ScrollUpdate);
    // Window opacity is kept in 8 bits.
    EXPECT_NEAR(card->windowOpacity(), 0.5, 0.01);
    swipe(view(), 40, Qt::ScrollUpdate);
    EXPECT_NEAR(card->windowOpacity(), 0.3, 0.01);
    swipe(view(), 100, Qt::ScrollUpdate);
    EXPECT_NEAR(card->windowOpacity(), 0.3, 0.01) << "never below 0.3";
    // 100 + 40 + 100 points: the card goes on following the fingers after its opacity has reached
    // the floor.
    EXPECT_EQ(card->frame(), slot.offsetBy(240, 0));
    // Back to the left, past the slot: the card stops there.
    swipe(view(), -400, Qt::ScrollUpdate);
    EXPECT_EQ(card->frame(), slot);
    swipe(view(), 40, Qt::ScrollUpdate);
    swipe(view(), 0, Qt::ScrollEnd);
    EXPECT_EQ(manager.cards().size(), 1u) << "40 points return";
    EXPECT_FALSE(view().swiping());

    swipe(view(), 0, Qt::ScrollBegin);
    swipe(view(), 60, Qt::ScrollUpdate);
    // 60 points would close the card at a normal end, so only the cancelling brings it back.
    view().endSwipe(true);
    EXPECT_EQ(manager.cards().size(), 1u) << "a cancelled swipe returns";

    swipe(view(), 0, Qt::ScrollBegin);
    swipe(view(), 60, Qt::ScrollUpdate);
    swipe(view(), 0, Qt::ScrollEnd);
    EXPECT_TRUE(manager.cards().empty()) << "60 points close";
    // Past the time the other cards take to close, the swiped card still exists and is visible,
    // though the manager no longer lists it.
    clock.advance(ThumbnailCardManager::closeSeconds + 0.01);
    EXPECT_TRUE(card && card->isVisible()) << "sliding out, which takes longer";
}

TEST_F(ThumbnailViewTest, SmoothScrollingWithoutPhasesIsOneSwipeEndedBySilence)
{
    const Rect slot = card->frame();
    // Each 30 alone is under the 50 that close a card; only their sum of 60 is beyond it, so the
    // two events must count as one swipe.
    swipe(view(), 30, Qt::NoScrollPhase);
    swipe(view(), 30, Qt::NoScrollPhase);
    EXPECT_EQ(card->frame(), slot.offsetBy(60, 0));
    clock.advance(ThumbnailView::swipeSilenceSeconds);
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailViewTest, AWheelWithoutPixelDeltasOrMomentumAfterTheGestureNeverMovesTheCard)
{
    const Rect slot = card->frame();
    const QPointF at(20, 20);
    // One notch of a plain mouse wheel: an angle delta of 120 and no pixel delta.
    QWheelEvent notch(at, view().mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view(), &notch);
    // Neither event follows a ScrollBegin. Each carries 80 points, enough to close the card if it
    // were taken for a swipe.
    swipe(view(), 80, Qt::ScrollMomentum);
    swipe(view(), 80, Qt::ScrollUpdate);
    EXPECT_EQ(card->frame(), slot);
    clock.advance(1);
    EXPECT_EQ(manager.cards().size(), 1u);
}

TEST(ThumbnailDragPayload, CarriesTheFileUrlAndItsBytesByExtension)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("Kelvra 2026-03-03 at 14.05.09.png"));
    QImage(10, 10, QImage::Format_RGB32).save(png, "PNG");
    const QString jpeg = folder.filePath(QStringLiteral("Kelvra 2026-03-03 at 14.05.09.jpg"));
    QImage(10, 10, QImage::Format_RGB32).save(jpeg, "JPG");
    const QString missing = folder.filePath(QStringLiteral("gone.png"));

    // dragPayload() returns a bare pointer that the caller has to delete.
    const std::unique_ptr<QMimeData> pngPayload(ThumbnailView::dragPayload(png));
    EXPECT_EQ(pngPayload->urls(), QList<QUrl>({QUrl::fromLocalFile(png)}));
    // Decoding the data shows that the payload holds the file's real bytes and not just the
    // format's name.
    EXPECT_FALSE(QImage::fromData(pngPayload->data(QStringLiteral("image/png")), "PNG").isNull());
    const std::unique_ptr<QMimeData> jpegPayload(ThumbnailView::dragPayload(jpeg));
    EXPECT_TRUE(jpegPayload->hasFormat(QStringLiteral("image/jpeg")));
    EXPECT_FALSE(jpegPayload->hasFormat(QStringLiteral("image/png")));
    // A file that cannot be read still gives a payload, with its address alone.
    const std::unique_ptr<QMimeData> urlOnly(ThumbnailView::dragPayload(missing));
    EXPECT_EQ(urlOnly->formats(), QStringList({QStringLiteral("text/uri-list")}));
}

TEST_F(ThumbnailViewTest, TheDragCarriesTheCardsFileInTheFormatOfTheSettings)
{
    // Changed after the card was shown and still decisive, so the format is looked up when the
    // drag starts.
    settings.setImageFormat(ImageFormat::jpeg);
    pressAndMove(10);
    ASSERT_EQ(drags.size(), 1u);
    const QString path = drags.front()->urls().front().toLocalFile();
    EXPECT_TRUE(path.startsWith(manager.dragFolder().path()));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Kelvra ")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(drags.front()->hasFormat(QStringLiteral("image/jpeg")));
}
