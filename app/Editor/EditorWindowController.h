#pragma once

#include "app/Editor/CanvasClipShape.h"
#include "app/Editor/EditorActions.h"
#include "app/Editor/EditorController.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Editor/ToolKind.h"
#include "app/Support/Lucide.h"
#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "platform/Screen/Screen.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace kelvra {

class CanvasView;
class EditorBackdropView;
class EditorState;
class EditorWindow;
class Pasteboard;
class SavePanel;
class SettingsStore;
class TextRecognizer;

// What an editor writes to and asks: the pasteboard, text recognition, the
// save panel, the picture of the screen behind it and the closing message.
struct EditorServices {
    std::shared_ptr<Pasteboard> pasteboard;
    // Copying the text does nothing without one.
    std::shared_ptr<const TextRecognizer> text;
    std::shared_ptr<SavePanel> savePanel;
    // The screen as it is now, for a window that cannot show the screen
    // through its dimmed pixels (no compositor) and has no picture of its
    // own (not a display capture); a null image shows black.
    std::function<QImage(const Screen& screen)> screenPicture;
    // A message that outlives the editor (HUDToast).
    std::function<void(const QString& text, Lucide icon, const Screen& screen)> toast;

    // The desktop's: the file dialog, a grab of the screen, the HUD toast.
    static EditorServices desktop(std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<const TextRecognizer> text);
};

// One open editor: a frameless window over a whole screen that dims what is
// behind, shows the capture through the canvas (optionally on a backdrop),
// chooses the zoom and the image's place, keeps the image on the screen
// while panning, takes the editor's keys and runs its output actions. The
// capture coordinator makes one per capture, presents it and lets it go
// once it has closed.
//
// View coordinates are the window's: points from the screen's top-left
// corner, y down; image point p lies at origin() + viewScale × p. Screen
// frames (imageScreenFrame, pins) are in global screen points, y up.
class EditorWindowController final : public QObject, public EditorController {
    Q_OBJECT

public:
    // Builds the editor, not yet shown. `selection` is the capture within
    // the image when the image is a whole display; `shape` is a window
    // capture's outline. None (and one "editor" log line) for an image the
    // editor cannot open.
    static std::unique_ptr<EditorWindowController> create(const QImage& image, double scale, const Screen& screen,
                                                          SettingsStore& settings, std::optional<Rect> selection,
                                                          const QList<PinnedMeasurement>& measurements,
                                                          std::optional<ShapeMask> shape, EditorServices services);
    ~EditorWindowController() override;

    // The capture coordinator's editors: the desktop's services over the
    // program's pasteboard and text recognition. A request the editor
    // cannot open gives none.
    static EditorFactory factory(std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<const TextRecognizer> text);

    // Shows the window (fading in where a compositor runs) and takes the
    // keyboard; then the developer options of the command line.
    void present() override;
    // Activates the window again, the canvas focused.
    void bringToFront() override;
    // Effective once: commits an open text edit, hides the colour panel and
    // the loupe, fades the window out, calls onClose at once, and shows the
    // feedback (when given) as a message on the editor's screen.
    void close(const std::optional<QString>& feedback, Lucide icon) override;
    void close() { close(std::nullopt, Lucide::check); }
    bool isClosed() const { return m_closed; }

    EditorState& state() const { return *m_state; }
    CanvasView& canvas() const { return *m_canvas; }
    EditorWindow& window() const { return *m_window; }
    EditorBackdropView& backdrop() const { return *m_backdrop; }
    // The palette while the editor is presented.
    PaletteWindow* palette() const { return m_palette; }
    const Screen& screen() const { return m_screen; }
    bool isDisplaySnapshot() const { return m_isDisplaySnapshot; }

    // The position of image point (0, 0) in the view.
    Point origin() const { return m_origin; }
    // The visible frame less margins and the palette's room (view points).
    Rect usableRect() const;
    // What is shown, backdrop padding included (image points).
    Rect framedBounds() const;
    // Where that is on the screen (global points).
    Rect imageScreenFrame() const;
    // The frame of the shown image in the view, whole points; the canvas
    // covers the part of it on the screen.
    Rect containerFrame() const;
    // Whether the image is cut to the window's outline now.
    bool isShapeMasked() const { return m_shapeMasked; }

    void fitToScreen();
    void layoutCanvas();
    void layoutBackdrop();
    // Zooms to `zoom` (limited to 0.1 … 8) keeping the image point `anchor`
    // in place; none keeps the centre of the visible rectangle.
    void setZoom(double zoom, std::optional<Point> anchor = std::nullopt);

    // The editor's keys: true when the key was used.
    bool handleKey(QKeyEvent& event);
    void handleKeyUp(QKeyEvent& event);

    // The output actions.
    void copy();
    void copyText();
    void save();
    void saveAs();
    void pin();
    // The actions as the palette runs them.
    EditorActions actions();

signals:
    // A copy-text reading came back (used or dropped); for tests.
    void recognitionFinished();

private:
    EditorWindowController(const Screen& screen, SettingsStore& settings, bool displaySnapshot,
                           EditorServices services);

    void buildContent();
    void observeLayout();
    void layoutChanged();
    void applyClipShape(const Rect& container);
    // The finished image after committing an open text edit; none when it
    // cannot be made.
    std::optional<QImage> finishedImage();
    void showSaved(const QString& fileName);
    void runDeveloperOptions();
    // "--debug-export": the final image, once the measurement that
    // "--debug-measure" draws has landed (its snap takes a moment, longer on
    // a busy machine); tried again a few times a second until then.
    void exportWhenMeasured(const QString& path, int triesLeft);
    QImage backgroundPicture() const;

    SettingsStore& m_settings;
    Screen m_screen;
    bool m_isDisplaySnapshot;
    EditorServices m_services;
    std::unique_ptr<EditorState> m_state;
    // Declared after the state: destroyed first, with the canvas that
    // reads the state.
    std::unique_ptr<EditorWindow> m_window;
    EditorBackdropView* m_backdrop = nullptr;
    CanvasView* m_canvas = nullptr;
    QPointer<PaletteWindow> m_palette;
    Point m_origin;
    Rect m_container;
    bool m_hadBackdrop = false;
    ToolKind m_lastTool = ToolKind::select;
    bool m_layoutPending = false;
    // The crop the canvas was last laid out for: of a document's changes,
    // only a crop moves the layout.
    bool m_laidOut = false;
    std::optional<Rect> m_laidOutCrop;
    bool m_shapeMasked = false;
    std::optional<CanvasClipShape> m_clipShape;
    bool m_closed = false;
    // When the closing fade ends (scheduler time); 0 before closing.
    double m_fadeEnds = 0;
};

} // namespace kelvra
