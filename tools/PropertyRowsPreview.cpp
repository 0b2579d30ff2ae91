// Writes a PNG of the editor palette's property row for each kind of
// subject, every row on its capsule as the palette shows it, in a real window
// on the dark desktop (enlarged twice):
//
//   scripts/preview PropertyRowsPreview OUT
//
// Writes property-rows.png: the rectangle tool with a fill, a selected text
// in a custom colour, the mosaic tool, the crop tool with a changed crop,
// the backdrop tool, the backdrop switched off, the measure tool at edge
// level +1, and a measurement selected under the select tool.

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/BackdropGroup.h"
#include "app/Editor/Palettes/MeasureGroup.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/CapsuleSurface.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace kelvra;

namespace {

// One row on its capsule: 14 points of padding on each side, 36 high.
class RowCapsule final : public QWidget {
public:
    explicit RowCapsule(PropertiesRow* row)
    {
        // addWidget makes the row a child of the capsule, so the window's widget tree ends up
        // owning both.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 0, 14, 0);
        layout->addWidget(row);
        setFixedHeight(36);
        // A row whose content changes later gets a new fixed width: its own hint plus the 28 of
        // padding. With the capsule as context, the connection ends when the capsule is destroyed.
        QObject::connect(row, &PropertiesRow::contentChanged, this, [this] { setFixedWidth(sizeHint().width()); });
        // The first fit is made by hand, since addRow syncs the row before this connection exists.
        setFixedWidth(sizeHint().width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts a one-pixel line along the edge on whole pixels and inside the
        // widget: a 200 by 36 capsule is painted as 199 by 35 from (0.5, 0.5).
        CapsuleSurface::paintBody(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// A flat picture is enough, as only the rows are shown. It must hold the region addRow selects,
// which reaches to (320, 220).
QImage capture()
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 110, 150));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Built before the argument count is checked, because Qt takes its own options out of argc and
    // argv.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: PropertyRowsPreview OUT-FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // One store serves every state below, so the defaults are registered before the first state is
    // created.
    SettingsStore settings(std::make_unique<MemoryUserDefaults>());
    settings.defaults().registerDefaults(SettingsKeys::defaults());

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    preview::fillWithColor(window, QColor(28, 30, 36));
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    // Each row is built on a reference to its state. The pointers keep the states at fixed
    // addresses while the vector grows.
    std::vector<std::unique_ptr<EditorState>> states;
    // The order matters: the pose changes the state, sync brings the row up to date with it, and
    // only then does the capsule measure the row.
    const auto addRow = [&](const std::function<void(EditorState&, PropertiesRow&)>& pose) {
        states.push_back(EditorState::create(capture(), 1, settings, Rect(20, 20, 300, 200), {}, {}));
        EditorState& state = *states.back();
        auto* row = new PropertiesRow(state);
        pose(state, *row);
        row->sync();
        // Left alignment keeps each capsule at its own width and lines up their left ends.
        column->addWidget(new RowCapsule(row), 0, Qt::AlignLeft);
    };

    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::rect);
        AnnotationStyle style = state.style();
        style.strokeWidth = 8;
        // The fill's alpha of 0x5A is 90 of 255, about 35 percent opaque.
        style.fillColor = RGBA8{0xFF, 0x5A, 0x1F, 0x5A};
        state.setStyle(style);
    });
    // No tool is set here: the selection decides the row's subject. The text is pushed with the
    // document first, so its id is already there when it is selected.
    addRow([](EditorState& state, PropertiesRow&) {
        AnnotationStyle style = state.style();
        style.strokeColor = RGBA8{0x20, 0xB0, 0xA0, 0xFF};
        style.fontSize = 32;
        const Annotation text =
            Annotation::text(TextShape{QUuid::createUuid(), Point(40, 40), QStringLiteral("Note"), style, Size(60, 36)});
        AnnotationDocument document = state.document();
        document.add(text);
        state.push(document);
        state.setStyle(style);
        state.setSelection(text.id());
    });
    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::mosaic);
        state.setMosaicMode(MosaicMode::blur);
        state.setMosaicStrength(7);
    });
    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::crop);
        AnnotationDocument document = state.document();
        // 200 by 150 is smaller than the 300 by 200 region, so the crop counts as changed.
        document.crop = Rect(0, 0, 200, 150);
        state.push(document);
    });
    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::backdrop);
        state.setBackdrop(BackdropStyle{BackdropFill::ocean, 64, 16, true});
    });
    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::backdrop);
        // No backdrop while its tool stays chosen, so the row is still the backdrop's.
        state.setBackdrop(std::nullopt);
    });
    addRow([](EditorState& state, PropertiesRow&) {
        state.setTool(ToolKind::measure);
        AnnotationDocument document = state.document();
        // Pinned but not selected, unlike in the last row, so the tool remains the subject.
        document.add(Annotation::measure(PinnedMeasurement::rect(QUuid::createUuid(), Rect(40, 40, 80, 60), 80, 60)));
        state.push(document);
        state.edgeTuning().stepRays(12, Point(50, 50), true);
    });
    addRow([](EditorState& state, PropertiesRow&) {
        const Annotation measurement =
            Annotation::measure(PinnedMeasurement::rect(QUuid::createUuid(), Rect(40, 40, 80, 60), 80, 60));
        AnnotationDocument document = state.document();
        document.add(measurement);
        state.push(document);
        state.setSelection(measurement.id());
    });

    preview::showAndWait(window);
    window.adjustSize();
    // Lets the resized window be drawn before the screen is read.
    preview::settle(300);
    // The enlargement works on the finished screenshot, so each screen pixel is doubled and
    // nothing is drawn again at a larger scale.
    preview::write(preview::magnified(preview::screenshot(window), 2), out, QStringLiteral("property-rows.png"));
    return 0;
}
