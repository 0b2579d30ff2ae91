// The palette as the editor window runs it: made when the editor shows,
// following the image as it zooms, on top, gone with the editor; and quiet
// while a pen stroke changes the document on every move.
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "app/Support/BarGroup.h"
#include "tests/app/Editor/EditorWindowFixture.h"
#include "tests/support/ImageBuilder.h"

#include <QMouseEvent>
#include <QPointer>

#include <map>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QImage plain(int width, int height) { return ImageBuilder(width, height, grey(120)).toQImage(); }

// Counts the paint events of a widget and everything inside it.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& root)
    {
        root.installEventFilter(this);
        for (QWidget* child : root.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    std::map<QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

} // namespace

TEST_F(EditorWindowFixture, ThePaletteFollowsTheImageAndGoesWithTheEditor)
{
    EditorWindowController& editor = openEditor(plain(400, 300));
    EXPECT_EQ(editor.palette(), nullptr);
    editor.present();
    settle();
    const QPointer<PaletteWindow> palette = editor.palette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->parentWidget(), &editor.window());
    const auto expectUnderTheImage = [&] {
        EXPECT_FALSE(palette->opensUp());
        EXPECT_NEAR(palette->screenFrame().maxY(), editor.imageScreenFrame().minY() - 12 + 16, 0.5);
    };
    expectUnderTheImage();
    // A zoom lays the canvas out again, and the palette follows.
    QKeyEvent zoomIn = press(Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(editor.handleKey(zoomIn));
    settle();
    expectUnderTheImage();

    // Above everything else of the window.
    editor.bringToFront();
    EXPECT_EQ(editor.window().children().last(), palette.data());

    editor.close();
    EXPECT_FALSE(palette->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(palette);
}

TEST_F(EditorWindowFixture, APenStrokeOfFiveHundredMovesRepaintsNoPaletteControlTwice)
{
    EditorWindowController& editor = openEditor(plain(600, 400));
    editor.present();
    settle();
    clock.advance(1);
    settle();
    PaletteWindow& palette = *editor.palette();
    // The pen's property row shown, its spring run out.
    editor.state().setTool(ToolKind::pen);
    settle();
    clock.advance(1);
    settle();
    ASSERT_TRUE(palette.propertiesCapsule().isVisible());
    CanvasView& canvas = editor.canvas();
    const int paletteSyncs = palette.syncCount();
    const int toolbarSyncs = palette.toolbar().syncCount();
    const int propertiesSyncs = palette.propertiesRow().syncCount();
    PaintCounter counter(palette);

    const auto send = [&](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    };
    constexpr int moves = 500;
    send(QEvent::MouseButtonPress, QPointF(50, 50));
    settle();
    for (int i = 1; i <= moves; ++i) {
        send(QEvent::MouseMove, QPointF(50 + i % 400, 50 + (i * 7) % 300));
        settle();
    }
    send(QEvent::MouseButtonRelease, QPointF(60, 60));
    settle();

    ASSERT_EQ(editor.state().document().annotations.size(), 1);
    EXPECT_TRUE(palette.toolbar().undoButton()->isEnabled());
    // A move changes nothing the palette shows but the first, which enables
    // Undo: the toolbar follows that one, the property row and the palette
    // itself none.
    EXPECT_EQ(palette.toolbar().syncCount() - toolbarSyncs, 1);
    EXPECT_EQ(palette.propertiesRow().syncCount(), propertiesSyncs);
    EXPECT_EQ(palette.syncCount(), paletteSyncs);
    for (const auto& [widget, paints] : counter.paints)
        EXPECT_LE(paints, 1) << widget->metaObject()->className() << " " << qPrintable(widget->objectName());
    // Undo turned enabled once: that one repaint.
    EXPECT_EQ(counter.paints[palette.toolbar().undoButton()], 1);
}
