// The palette on the editor window: where it goes, which way its rows stack,
// its toast, a drag by its background, its width while picking colours, the
// clicks its clear padding lets through, and the developer tooltip.
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "app/Support/BarGroup.h"
#include "app/Support/Tooltip.h"
#include "app/Support/TooltipCenter.h"
#include "support/LaunchArguments.h"
#include "tests/app/Editor/EditorFixture.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <set>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class PaletteWindowTest : public EditorFixture {
protected:
    PaletteWindowTest() : state(open())
    {
        window.setGeometry(0, 0, 1440, 900);
        window.show();
        palette = new PaletteWindow(*state, EditorActions{}, screen, &window);
    }

    // Lets the palette follow the state (once a turn) and its animations end.
    void settle()
    {
        QCoreApplication::processEvents();
        clock.advance(1);
        QCoreApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), QPointF(palette->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(palette, &event);
    }

    // Drags the palette by a point of its background.
    void drag(QPoint by)
    {
        const QPoint grip(palette->width() / 2, PaletteWindow::padding / 2);
        mouse(QEvent::MouseButtonPress, grip);
        mouse(QEvent::MouseMove, grip + by);
        mouse(QEvent::MouseButtonRelease, grip + by);
    }

    Screen screen{std::nullopt, Rect(0, 0, 1440, 900), 1, nullptr, Rect(0, 0, 1440, 875)};
    std::unique_ptr<EditorState> state;
    QWidget window;
    PaletteWindow* palette = nullptr;
};

} // namespace

TEST_F(PaletteWindowTest, UnderTheImageElseAboveItTheRowsHuggingTheImageAndTheToastAway)
{
    struct Case {
        const char* name;
        Rect anchor;
        ToolKind tool;
        bool up;
    };
    // Global points, y up: the second capture sits at the bottom of the
    // screen and leaves no room under it. The select tool has no property
    // row, the rectangle has one.
    const Rect middle(400, 400, 640, 400), bottom(400, 20, 640, 300);
    const Case cases[] = {{"room below", middle, ToolKind::select, false},
                          {"at the bottom", bottom, ToolKind::select, true},
                          {"room below, with properties", middle, ToolKind::rect, false},
                          {"at the bottom, with properties", bottom, ToolKind::rect, true}};
    palette->attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->showToast(QStringLiteral("Copied to clipboard"));
        state->setTool(c.tool);
        palette->setAnchor(c.anchor);
        settle();
        EXPECT_EQ(palette->opensUp(), c.up);
        EXPECT_EQ(state->paletteOpensUp(), c.up);
        const Rect frame = palette->screenFrame();
        EXPECT_EQ(frame.height(), PaletteWindow::height);
        ASSERT_TRUE(palette->toast().isVisibleTo(palette));
        const bool properties = c.tool != ToolKind::select;
        ASSERT_EQ(palette->propertiesCapsule().isVisibleTo(palette), properties);
        // 12 points between the image and the toolbar's capsule; the rows
        // in the order toolbar, properties, toast away from the image.
        std::vector<QRect> rows{palette->toolbar().geometry()};
        if (properties)
            rows.push_back(palette->propertiesCapsule().geometry());
        rows.push_back(palette->toast().geometry());
        if (c.up) {
            EXPECT_EQ(frame.minY(), c.anchor.maxY() + 12 - 16);
            EXPECT_EQ(rows[0].bottom() + 1, PaletteWindow::height - PaletteWindow::padding);
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].bottom() + 1 + PaletteWindow::rowSpacing, rows[i - 1].top()) << i;
        } else {
            EXPECT_EQ(frame.maxY(), c.anchor.minY() - 12 + 16);
            EXPECT_EQ(rows[0].top(), PaletteWindow::padding);
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].top(), rows[i - 1].bottom() + 1 + PaletteWindow::rowSpacing) << i;
        }
        // Tooltips open away from the property row when there is one, else
        // away from the image; the row's own away from the toolbar.
        const bool toolbarBelow = c.up == properties;
        EXPECT_EQ(tooltipEdge(*palette->toolbar().undoButton()), toolbarBelow ? TooltipEdge::below : TooltipEdge::above);
        EXPECT_EQ(tooltipEdge(palette->propertiesRow()), c.up ? TooltipEdge::above : TooltipEdge::below);
    }
    // The direction is written into the state only when it changes.
    int writes = 0;
    QObject::connect(state.get(), &EditorState::changed, [&](EditorState::Fields fields) {
        if (fields & EditorState::Field::paletteOpensUp)
            ++writes;
    });
    palette->setAnchor(Rect(410, 30, 600, 290));
    settle();
    EXPECT_EQ(writes, 0);
    palette->setAnchor(middle);
    settle();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(state->paletteOpensUp());
}

TEST_F(PaletteWindowTest, HoversAndRedrawsOfTheCanvasRunNoSync)
{
    palette->attach();
    state->setTool(ToolKind::measure);
    settle();
    const int syncs = palette->syncCount();
    const int toolbarSyncs = palette->toolbar().syncCount();
    const int rowSyncs = palette->propertiesRow().syncCount();
    for (int i = 0; i < 50; ++i) {
        state->setHoverPixel(PixelPoint{i, 4});
        state->setHoverColor(SampledColor(RGBA8{std::uint8_t(i), 2, 3, 255}));
        state->setHoverMeasurement(PinnedMeasurement::rect(QUuid::createUuid(), Rect(i, 0, 10, 10), 10, 10));
        state->bumpOverlayRevision();
        settle();
    }
    EXPECT_EQ(palette->syncCount(), syncs);
    EXPECT_EQ(palette->toolbar().syncCount(), toolbarSyncs);
    EXPECT_EQ(palette->propertiesRow().syncCount(), rowSyncs);
}

TEST_F(PaletteWindowTest, ARowThatChangesIsPaintedOnlyAtItsNewSizeInsideThePalette)
{
    palette->setAnchor(Rect(400, 400, 640, 400));
    palette->attach();
    settle();
    // Every paint of a row: its frame, the size it asks for, and whether it
    // lay wholly within the palette's shape (no mask: the palette is
    // repainting what a row left, all of it shown for that moment).
    struct Frame {
        QRect row;
        QSize hint;
        bool inside;
    };
    std::vector<Frame> frames;
    struct PaintWatch final : QObject {
        std::function<void(QWidget*)> painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted(static_cast<QWidget*>(watched));
            return false;
        }
    } watch;
    watch.painted = [&](QWidget* row) {
        const QRegion shape = palette->mask();
        frames.push_back({row->geometry(), row->sizeHint(),
                          shape.isEmpty() || (QRegion(row->geometry()) - shape).isEmpty()});
    };
    palette->propertiesCapsule().installEventFilter(&watch);
    palette->toast().installEventFilter(&watch);
    const auto expectWholeFrames = [&] {
        ASSERT_GT(frames.size(), 0u);
        for (const Frame& frame : frames) {
            EXPECT_EQ(frame.row.width(), frame.hint.width()) << frame.row.x();
            EXPECT_TRUE(frame.inside) << frame.row.x() << " " << frame.row.width();
        }
        frames.clear();
    };
    // The property row narrow, wide, narrow: the measure group, the crop
    // group's long hint, the mosaic group. The editor repaints its canvas
    // for a new tool, so a paint is pending before the row follows.
    for (const ToolKind tool : {ToolKind::measure, ToolKind::crop, ToolKind::mosaic, ToolKind::crop}) {
        SCOPED_TRACE(int(tool));
        state->setTool(tool);
        window.update();
        settle();
        expectWholeFrames();
    }
    // The toast taking a longer text while shown.
    state->showToast(QStringLiteral("Saved"));
    settle();
    frames.clear();
    state->showToast(QStringLiteral("Copied to the clipboard and saved"));
    window.update();
    settle();
    expectWholeFrames();
}

TEST_F(PaletteWindowTest, ThePropertyRowFadesInAndOutOnItsSpring)
{
    palette->attach();
    settle();
    BarGroup& capsule = palette->propertiesCapsule();
    state->setTool(ToolKind::pen);
    QCoreApplication::processEvents();
    ASSERT_TRUE(capsule.isVisibleTo(palette));
    const auto opacity = [&] {
        const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(capsule.graphicsEffect());
        return fade ? fade->opacity() : 1.0;
    };
    EXPECT_EQ(opacity(), 0);
    clock.advance(PaletteWindow::propertiesResponse / 2);
    EXPECT_GT(opacity(), 0.1);
    EXPECT_LT(opacity(), 1);
    clock.advance(TimingCurve::springDuration(PaletteWindow::propertiesResponse, PaletteWindow::propertiesDamping));
    EXPECT_EQ(capsule.graphicsEffect(), nullptr);
    EXPECT_TRUE(capsule.isVisibleTo(palette));

    state->setTool(ToolKind::colorPicker);
    QCoreApplication::processEvents();
    clock.advance(PaletteWindow::propertiesResponse / 2);
    EXPECT_TRUE(capsule.isVisibleTo(palette));
    EXPECT_LT(opacity(), 0.9);
    clock.advance(1);
    EXPECT_FALSE(capsule.isVisibleTo(palette));
}

TEST_F(PaletteWindowTest, TheToastFadesInAndOut)
{
    palette->attach();
    state->showToast(QStringLiteral("Saved"));
    QCoreApplication::processEvents();
    PaletteToast& toast = palette->toast();
    ASSERT_TRUE(toast.isVisibleTo(palette));
    EXPECT_EQ(toast.text(), QStringLiteral("Saved"));
    EXPECT_EQ(toast.opacity(), 0);
    clock.advance(PaletteWindow::toastFadeSeconds / 2);
    EXPECT_GT(toast.opacity(), 0.5); // ease-out: more than half way at half time
    EXPECT_LT(toast.opacity(), 1);
    clock.advance(PaletteWindow::toastFadeSeconds);
    EXPECT_EQ(toast.opacity(), 1);
    // The state clears it; the text stays while it fades out.
    clock.advance(EditorState::toastSeconds);
    QCoreApplication::processEvents();
    clock.advance(PaletteWindow::toastFadeSeconds / 2);
    EXPECT_TRUE(toast.isVisibleTo(palette));
    EXPECT_EQ(toast.text(), QStringLiteral("Saved"));
    EXPECT_LT(toast.opacity(), 0.5);
    clock.advance(PaletteWindow::toastFadeSeconds);
    EXPECT_FALSE(toast.isVisibleTo(palette));
}

TEST_F(PaletteWindowTest, KeepsItsWidthOnEveryFrameWhileThePickerSpringsOpen)
{
    palette->attach();
    settle();
    const int width = palette->width();
    const int left = palette->x();
    ColorPickerToolButton& picker = *palette->toolbar().picker();
    state->setTool(ToolKind::colorPicker);
    QCoreApplication::processEvents();
    std::set<int> pickerWidths;
    for (int frame = 0; frame < 40; ++frame) {
        clock.advance(1.0 / 60);
        QCoreApplication::processEvents();
        pickerWidths.insert(picker.width());
        ASSERT_EQ(palette->width(), width) << "frame " << frame;
        ASSERT_EQ(palette->x(), left) << "frame " << frame;
    }
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::hex)));
    EXPECT_GT(pickerWidths.size(), 5u) << "springs open over several frames";
}

TEST_F(PaletteWindowTest, ADraggedPaletteStaysThroughZoomsAndComesBackOnScreen)
{
    palette->setAnchor(Rect(400, 400, 640, 400));
    palette->attach();
    settle();
    const QPoint start = palette->pos();
    drag(QPoint(-100, -50));
    EXPECT_TRUE(palette->userMoved());
    const QPoint dragged = palette->pos();
    EXPECT_EQ(dragged, start - QPoint(100, 50));
    // A zoom moves the anchor: the palette stays.
    palette->setAnchor(Rect(300, 300, 800, 500));
    EXPECT_EQ(palette->pos(), dragged);

    // Dragged half off the left edge, it comes back (4 points over at most)
    // at the next placement.
    drag(QPoint(-palette->x() - palette->width() / 2, 0));
    EXPECT_LT(palette->x(), -4);
    palette->setAnchor(Rect(300, 300, 700, 500));
    EXPECT_EQ(palette->x(), -4);
    EXPECT_EQ(palette->y(), dragged.y());
}

TEST_F(PaletteWindowTest, ACapsuleDragsItAButtonDoesNot)
{
    palette->setAnchor(Rect(400, 400, 640, 400));
    palette->attach();
    settle();
    const QPoint start = palette->pos();
    // The pointer's way in the editor window's points, sent to the pressed
    // widget (the one the press grabs), which moves with the palette.
    const auto pressMoveRelease = [&](QWidget* widget, QPoint at, QPoint by) {
        const QPoint from = widget->mapTo(&window, at);
        const auto local = [&](QPoint inWindow) { return widget->mapFrom(&window, inWindow); };
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseMove(widget, local(from + by / 2));
        QTest::mouseMove(widget, local(from + by));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, local(from + by));
    };
    IconButton* copy = palette->toolbar().copyButton();
    pressMoveRelease(copy, copy->rect().center(), QPoint(60, 20));
    EXPECT_EQ(palette->pos(), start);
    EXPECT_FALSE(palette->userMoved());
    // The history group's capsule, left of its first button.
    auto* history = palette->toolbar().findChild<BarGroup*>(QStringLiteral("history"));
    ASSERT_TRUE(history);
    pressMoveRelease(history, QPoint(2, history->height() / 2), QPoint(60, 20));
    EXPECT_EQ(palette->pos(), start + QPoint(60, 20));
    EXPECT_TRUE(palette->userMoved());
}

TEST_F(PaletteWindowTest, ItsClearPaddingLetsClicksThrough)
{
    palette->setAnchor(Rect(400, 400, 640, 400));
    palette->attach();
    settle();
    const QRect toolbar = palette->toolbar().geometry();
    EXPECT_TRUE(palette->mask().contains(toolbar.center()));
    // Far under the toolbar there is no toast: nothing of the palette.
    EXPECT_FALSE(palette->mask().contains(QPoint(toolbar.center().x(), PaletteWindow::height - 2)));
    state->showToast(QStringLiteral("Copied"));
    settle();
    EXPECT_TRUE(palette->mask().contains(palette->toast().geometry().center()));
}

// The mouse events a widget receives, by kind.
class MouseEventsSeen final : public QObject {
public:
    explicit MouseEventsSeen(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QEvent::Type> kinds;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
            event->type() == QEvent::MouseButtonRelease)
            kinds.push_back(event->type());
        return false;
    }
};

TEST_F(PaletteWindowTest, APressOverTheImagesEdgeGoesToTheImageWithWhatFollows)
{
    // Under the image, its top 4 points over the image's bottom edge, where
    // the toolbar's shadow ends.
    QWidget image(&window);
    image.setGeometry(400, 100, 640, 400);
    image.stackUnder(palette);
    image.show();
    MouseEventsSeen seen(image);
    palette->setAnchor(Rect(400, 400, 640, 400));
    palette->attach();
    settle();
    ASSERT_FALSE(palette->opensUp());
    ASSERT_EQ(palette->y(), image.geometry().bottom() - 3);
    const int x = palette->width() / 2;
    QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(x, 2));
    QTest::mouseMove(palette, QPoint(x, -50));
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(x, -50));
    EXPECT_EQ(seen.kinds, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove,
                                                      QEvent::MouseButtonRelease}));
    EXPECT_FALSE(palette->userMoved());

    // Below the image's edge its padding drags the palette.
    seen.kinds.clear();
    QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(x, 6));
    QTest::mouseMove(palette, QPoint(x, 30));
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(x, 30));
    EXPECT_TRUE(seen.kinds.empty());
    EXPECT_TRUE(palette->userMoved());
}

TEST_F(PaletteWindowTest, NoControlTakesTheKeyboardFromTheCanvas)
{
    palette->attach();
    settle();
    // Every row's controls are built once, shown or not.
    const QList<QWidget*> widgets = palette->findChildren<QWidget*>();
    ASSERT_GT(widgets.size(), 50);
    for (const QWidget* widget : widgets)
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className() << " "
                                                       << qPrintable(widget->accessibleName());
}

TEST_F(PaletteWindowTest, TheDeveloperTooltipOpensASecondAfterAttaching)
{
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--debug-tooltip"),
                                               QStringLiteral("Undo")});
    palette->attach();
    clock.advance(PaletteWindow::debugTooltipDelay - 0.1);
    EXPECT_EQ(TooltipCenter::shared().current(), nullptr);
    clock.advance(0.1 + TooltipCenter::showDelay);
    ASSERT_NE(TooltipCenter::shared().current(), nullptr);
    EXPECT_EQ(TooltipCenter::shared().current()->control(), palette->toolbar().undoButton());
    palette->detach();
    EXPECT_EQ(TooltipCenter::shared().current(), nullptr);
}
