// Writes PNGs of the real editor window over its whole screen, as the X
// server shows it: a window capture in its outline, the same on a gradient
// backdrop, a display capture opened at its place with annotations, a
// capture too tall for the screen fitted below zoom 0.1, the same window
// capture zoomed in around a point, and a window capture with the backdrop
// after a crop (rounded corners). Run it on a private display:
//
//   scripts/preview EditorWindowPreview OUT

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindow.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Settings/SettingsStore.h"
#include "core/Annotations/Annotation.h"
#include "core/Capture/ShapeMask.h"
#include "core/Settings/SettingsKeys.h"
#include "core/Text/TextLayout.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>

#include <cstdio>
#include <memory>

using namespace kelvra;

namespace {

// A desktop-like picture: a wallpaper, a light window with lines of "text",
// a dark panel with a blue button.
QImage desktop(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(52, 64, 110));
    wallpaper.setColorAt(1, QColor(120, 70, 130));
    painter.fillRect(image.rect(), wallpaper);
    const QRect window(width / 8, height / 8, width / 2, height / 2);
    painter.fillRect(window, QColor(248, 248, 250));
    painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 24)), QColor(210, 210, 216));
    for (int line = 0; line * 22 + 50 < window.height(); ++line)
        painter.fillRect(QRect(window.x() + 16, window.y() + 44 + line * 22, 120 + (line * 53) % 220, 9),
                         QColor(40, 40, 40));
    const QRect panel(width / 2, height / 2, width / 3, height / 3);
    painter.fillRect(panel, QColor(36, 38, 44));
    painter.fillRect(QRect(panel.center() - QPoint(70, 20), QSize(140, 40)), QColor(10, 132, 255));
    return image;
}

// A window's picture: a light window with a title bar, cut to rounded
// corners like a real window's outline.
QImage windowPicture(int width, int height, double radius)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
    painter.setClipPath(outline);
    painter.fillRect(image.rect(), QColor(248, 248, 250));
    painter.fillRect(QRect(0, 0, width, 30), QColor(214, 214, 220));
    for (int dot = 0; dot < 3; ++dot)
        painter.setBrush(QColor::fromHsv(dot * 40, 180, 240)), painter.setPen(Qt::NoPen),
            painter.drawEllipse(QPointF(18 + dot * 20, 15), 6, 6);
    for (int line = 0; line * 22 + 60 < height; ++line)
        painter.fillRect(QRect(24, 50 + line * 22, 140 + (line * 61) % 260, 9), QColor(50, 50, 56));
    return image;
}

class Preview {
public:
    explicit Preview(QString folder) : m_folder(std::move(folder))
    {
        m_settings = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
        m_settings->defaults().registerDefaults(SettingsKeys::defaults());
        m_screen = *Screen::main();
    }

    std::unique_ptr<EditorWindowController> open(const QImage& image, std::optional<Rect> selection = {},
                                                 std::optional<ShapeMask> shape = {}, double scale = 1)
    {
        EditorServices services = EditorServices::desktop(m_pasteboard, nullptr);
        services.toast = nullptr;
        return EditorWindowController::create(image, scale, m_screen, *m_settings, selection, {}, std::move(shape),
                                              std::move(services));
    }

    // Shows the editor, lets it settle, writes the screen, closes it.
    void shoot(EditorWindowController& editor, const QString& name,
               const std::function<void(EditorWindowController&)>& then = {})
    {
        editor.present();
        preview::settle(400);
        if (then) {
            then(editor);
            preview::settle(400);
        }
        preview::write(preview::screenshot(editor.window()), m_folder, name);
        editor.close();
        preview::settle(200);
    }

    // A window capture as the overlay hands it over: the whole display's
    // picture, the window's frame as the selection and its outline.
    std::unique_ptr<EditorWindowController> openWindowCapture()
    {
        const QSize size(int(m_screen.frame.width()), int(m_screen.frame.height()));
        const QImage window = windowPicture(720, 460, 12);
        QImage picture = desktop(size.width(), size.height());
        const QPoint at(300, 180);
        QPainter(&picture).drawImage(at, window);
        return open(picture, Rect(at.x(), at.y(), window.width(), window.height()), ShapeMask::fromAlphaOf(window));
    }

    void windowCapture()
    {
        auto editor = openWindowCapture();
        shoot(*editor, QStringLiteral("editor-window.png"));
    }

    void windowOnBackdrop()
    {
        auto editor = openWindowCapture();
        editor->state().setBackdrop(BackdropStyle{BackdropFill::sunset, 48, 10, true});
        shoot(*editor, QStringLiteral("editor-backdrop.png"));
    }

    void croppedOnBackdrop()
    {
        auto editor = openWindowCapture();
        editor->state().setBackdrop(BackdropStyle{BackdropFill::ocean, 32, 16, true});
        AnnotationDocument cropped = editor->state().document();
        cropped.crop = Rect(300, 210, 500, 300);
        editor->state().push(cropped);
        shoot(*editor, QStringLiteral("editor-backdrop-cropped.png"));
    }

    void displayCapture()
    {
        const QSize size(int(m_screen.frame.width()), int(m_screen.frame.height()));
        auto editor = open(desktop(size.width(), size.height()), Rect(160, 120, 900, 520));
        EditorState& state = editor->state();
        AnnotationDocument document = state.document();
        document.add(Annotation::rect(RectShape{QUuid::createUuid(), Rect(260, 200, 300, 160), state.style(), 8}));
        const QString text = QStringLiteral("Hello 你好");
        document.add(Annotation::text(TextShape{QUuid::createUuid(), Point{620, 420}, text, state.style(),
                                                TextLayout::measure(text, state.style().fontSize)}));
        state.push(document);
        shoot(*editor, QStringLiteral("editor-display.png"));
    }

    void tallCapture()
    {
        // 2000 × 40000 pixels at 2 pixels per point.
        QImage picture(2000, 40000, QImage::Format_RGB32);
        QPainter painter(&picture);
        for (int band = 0; band < 40; ++band)
            painter.fillRect(QRect(0, band * 1000, 2000, 1000), QColor::fromHsv((band * 37) % 360, 90, 230));
        painter.end();
        auto editor = open(picture, {}, {}, 2);
        shoot(*editor, QStringLiteral("editor-tall.png"));
    }

    void zoomedIn()
    {
        auto editor = openWindowCapture();
        shoot(*editor, QStringLiteral("editor-zoomed.png"), [](EditorWindowController& shown) {
            shown.setZoom(2.5, Point{340, 200});
        });
    }

private:
    QString m_folder;
    Screen m_screen;
    std::unique_ptr<SettingsStore> m_settings;
    std::shared_ptr<RecordingPasteboard> m_pasteboard = std::make_shared<RecordingPasteboard>();
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!QDir().mkpath(folder) || !Screen::main()) {
        std::fprintf(stderr, "no folder %s or no screen\n", qPrintable(folder));
        return 1;
    }
    // Something on the screen behind the editors, to be seen dimmed.
    const auto behind = preview::backdropWindow(QColor(90, 150, 120), QRect(0, 0, 4000, 4000));
    Preview preview(folder);
    preview.windowCapture();
    preview.windowOnBackdrop();
    preview.croppedOnBackdrop();
    preview.displayCapture();
    preview.tallCapture();
    preview.zoomedIn();
    return 0;
}
