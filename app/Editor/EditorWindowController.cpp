/*
 * Puts one screen-sized editor window together and keeps the image's place, zoom and outline in
 * step with the editor state. The state's change signal and the canvas's zoom and pan callbacks
 * all end in layoutCanvas, which works from the view scale held by the state and the origin held
 * here, then updates the clip shape, the backdrop and the palette's anchor. Keys and palette
 * buttons reach the same output actions, and those first commit any open text edit and render the
 * final image. Once closed, m_closed turns later calls and queued callbacks into no-ops, while the
 * window may outlive the controller until its fade ends.
 */
#include "app/Editor/EditorWindowController.h"

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorBackdropView.h"
#include "app/Editor/EditorGeometry.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindow.h"
#include "app/Editor/MoveByScrolling.h"
#include "app/Editor/Export/ClipboardWriter.h"
#include "app/Editor/Export/FileDialogSavePanel.h"
#include "app/Editor/Export/FileSaver.h"
#include "app/Editor/Palettes/ColorPanelBridge.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/HUDToast.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Theme.h"
#include "app/Support/WindowFade.h"
#include "app/Text/TextRecognizer.h"
#include "core/Geometry/Rounding.h"
#include "core/Rendering/BackdropFill.h"
#include "core/Settings/KeyCodes.h"
#include "core/Settings/KeyTable.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"
#include "support/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr double fadeInSeconds = 0.12;
constexpr double fadeOutSeconds = 0.15;
// The two steps are reciprocal (1.25 × 0.8 = 1), so zooming in once and out once comes back to the
// same scale unless a limit cut one of them short.
constexpr double zoomStep = 1.25;
constexpr double zoomOutStep = 0.8;

// The shadow the image (and the backdrop's frame) casts while lifted off
// the dimmed screen: blur 24, 8 points down, black at 0.5.
SoftShadow liftShadow() { return SoftShadow{Vector{0, 8}, 24, QColor::fromRgbF(0, 0, 0, 0.5)}; }

// The state changes that can move the image. The view scale is not among them, because the code
// here that sets it also runs layoutCanvas itself.
constexpr EditorState::Fields layoutFields =
    EditorState::Field::tool | EditorState::Field::undoStack | EditorState::Field::backdrop;

} // namespace

EditorServices EditorServices::desktop(std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<const TextRecognizer> text)
{
    EditorServices services;
    services.pasteboard = std::move(pasteboard);
    services.text = std::move(text);
    services.savePanel = std::make_shared<FileDialogSavePanel>();
    // A Screen without a QScreen falls back to the primary one. With no screen at all the result
    // is a null image, which backgroundPicture accepts.
    services.screenPicture = [](const Screen& screen) {
        QScreen* qtScreen = screen.qtScreen ? screen.qtScreen.data() : QGuiApplication::primaryScreen();
        return qtScreen ? qtScreen->grabWindow(0).toImage() : QImage();
    };
    services.toast = [](const QString& text, Lucide icon, const Screen& screen) {
        HUDToast::show(text, icon, screen, HUDToast::defaultDuration);
    };
    return services;
}

// The returned function holds its own shared pointers, so the pasteboard and the recognizer live
// at least as long as the factory. Each request gets a fresh set of services.
EditorFactory EditorWindowController::factory(std::shared_ptr<Pasteboard> pasteboard,
                                              std::shared_ptr<const TextRecognizer> text)
{
    return [pasteboard, text](EditorRequest request, SettingsStore& settings) -> std::unique_ptr<EditorController> {
        const QList<PinnedMeasurement> measurements(request.measurements.begin(), request.measurements.end());
        return create(request.image, request.scale, request.screen, settings, request.selection, measurements,
                      std::move(request.shape), EditorServices::desktop(pasteboard, text));
    };
}

// The state is built first because it alone can refuse the image; nothing else exists yet when
// that happens. The steps after it depend on their order: the content needs the state, fitting
// needs the content, and observing comes last so that the setup does not queue a layout.
std::unique_ptr<EditorWindowController> EditorWindowController::create(const QImage& image, double scale,
                                                                       const Screen& screen, SettingsStore& settings,
                                                                       std::optional<Rect> selection,
                                                                       const QList<PinnedMeasurement>& measurements,
                                                                       std::optional<ShapeMask> shape,
                                                                       EditorServices services)
{
    std::unique_ptr<EditorState> state =
        EditorState::create(image, scale, settings, selection, measurements, std::move(shape));
    if (!state)
        return nullptr;
    // The constructor is private, so make_unique cannot reach it. Having a selection is what marks
    // the image as a whole display.
    std::unique_ptr<EditorWindowController> controller(
        new EditorWindowController(screen, settings, selection.has_value(), std::move(services)));
    controller->m_state = std::move(state);
    // Starts from the state's own tool, so the first layoutChanged does not take it for a switch
    // and refit the image.
    controller->m_lastTool = controller->m_state->tool();
    controller->buildContent();
    controller->fitToScreen();
    controller->observeLayout();
    return controller;
}

EditorWindowController::EditorWindowController(const Screen& screen, SettingsStore& settings, bool displaySnapshot,
                                               EditorServices services)
    : m_settings(settings), m_screen(screen), m_isDisplaySnapshot(displaySnapshot), m_services(std::move(services))
{
}

// A fade still running needs the window and the state it draws from, so both move into a scheduled
// callback. Otherwise the members go at once, the window before the state by their order of
// declaration.
EditorWindowController::~EditorWindowController()
{
    const double remaining = m_fadeEnds - Scheduler::main().now();
    if (m_window && m_closed && remaining > 0) {
        // Let the closing fade finish: the window and the state it shows go
        // together once it has, the window first.
        Scheduler::main().after(remaining, nullptr,
                                [window = std::shared_ptr<EditorWindow>(std::move(m_window)),
                                 state = std::shared_ptr<EditorState>(std::move(m_state))]() mutable {
                                    // Reset by hand because the language does not fix the order in
                                    // which a lambda's captures are destroyed, and the canvas in
                                    // the window reads the state.
                                    window.reset();
                                    state.reset();
                                });
    }
}

// Needs m_state and a non-null pasteboard, since the canvas is handed references to both.
void EditorWindowController::buildContent()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->cover(m_screen);
    // The handlers live in the window, which can outlast the controller during the closing fade,
    // so each one checks this guarded pointer first.
    const QPointer<EditorWindowController> self(this);
    m_window->keyHandler = [self](QKeyEvent& event) { return self && self->handleKey(event); };
    m_window->keyUpHandler = [self](QKeyEvent& event) {
        if (self)
            self->handleKeyUp(event);
    };

    // Owned by the window through Qt's parent link; the member is a plain pointer and must not be
    // deleted here.
    m_backdrop = new EditorBackdropView(m_window.get());
    m_backdrop->setGeometry(0, 0, int(std::round(m_screen.frame.width())), int(std::round(m_screen.frame.height())));
    m_canvas = new CanvasView(*m_state, *m_services.pasteboard, nullptr, m_backdrop);
    m_backdrop->setCanvas(m_canvas);
    m_canvas->controller().onMagnify = [self](double factor, std::optional<Point> anchor) {
        if (!self)
            return;
        // A wheel or pinch sends many small steps: the canvas shows them
        // scaled and draws crisp once they rest.
        self->m_canvas->beginQuickZoom();
        self->setZoom(self->m_state->viewScale() * factor, anchor);
    };
    m_canvas->controller().onPan = [self](QPointF delta) {
        if (!self)
            return;
        // The sum may lie too far out. layoutCanvas stores the corrected origin, so dragging past
        // the limit does not build up a distance to drag back.
        self->m_origin = Point{self->m_origin.x + delta.x(), self->m_origin.y + delta.y()};
        self->layoutCanvas();
    };
    layoutCanvas();
}

Rect EditorWindowController::usableRect() const
{
    return EditorGeometry::usableRect(m_screen.frame, m_screen.visibleFrame);
}

// The image size goes in as points, pixels divided by scale: 2880 × 1800 pixels at scale 2 count
// as 1440 × 900.
Rect EditorWindowController::framedBounds() const
{
    const ImageSpace& space = m_state->space();
    return EditorGeometry::framedBounds(m_state->document().crop,
                                        Size{double(space.pixelWidth) / space.scale, double(space.pixelHeight) / space.scale},
                                        m_state->shownBackdrop());
}

Rect EditorWindowController::imageScreenFrame() const
{
    return EditorGeometry::imageScreenFrame(framedBounds(), m_state->viewScale(), m_origin, m_screen.frame);
}

Rect EditorWindowController::containerFrame() const { return m_container; }

// Scale and origin are set together before the layout, which reads both.
void EditorWindowController::fitToScreen()
{
    const EditorGeometry::Fit fit = EditorGeometry::fitToScreen(framedBounds(), usableRect(), m_isDisplaySnapshot);
    m_state->setViewScale(fit.viewScale);
    m_origin = fit.origin;
    layoutCanvas();
}

// Places the canvas for the current scale and origin. It can be repeated at will: with nothing
// changed, the canvas is not moved and the clip shape is not sent again.
void EditorWindowController::layoutCanvas()
{
    const double zoom = m_state->viewScale();
    const Rect visible = m_state->visibleRect();
    m_laidOut = true;
    // Remembered so that observeLayout can tell a new crop from an undo-stack change that leaves
    // the layout alone.
    m_laidOutCrop = m_state->document().crop;
    const EditorGeometry::CanvasPlacement placed = EditorGeometry::placeCanvas(
        visible, zoom, m_origin, Size{m_screen.frame.width(), m_screen.frame.height()});
    // The placement may have moved the origin, so the value is kept for the next pan, zoom or
    // screen frame to start from.
    m_origin = placed.origin;
    m_container = placed.container;
    // The canvas covers only the part of the container on the screen: zoomed
    // in, the container grows far beyond it, and the canvas keeps layers of
    // its own size.
    const QRect container = placed.container.toQRectF().toRect();
    const QRect shown = container & m_backdrop->rect();
    // Only what changed: the canvas repaints itself for its own changes,
    // and a pan of a wholly shown image merely moves its pixels.
    if (m_canvas->geometry() != shown)
        moveByScrolling(*m_canvas, shown);
    // The canvas starts at the shown part, so its bounds skip what is cut off. With zoom 2, a
    // visible rectangle from x = 100 and a container from x = -300 shown from 0, the origin is 200
    // + 300 = 500.
    m_canvas->setBoundsOrigin(QPointF(visible.minX() * zoom + (shown.x() - container.x()),
                                      visible.minY() * zoom + (shown.y() - container.y())));
    // Must run before layoutBackdrop, which reads the m_shapeMasked set here to choose the
    // shadow's corners.
    applyClipShape(placed.container);
    layoutBackdrop();
    if (m_palette)
        m_palette->setAnchor(imageScreenFrame());
}

// Picks one of two outlines: the captured window's own corners, or the backdrop's rounding. The
// window's corners win, but only outside the crop tool and while the crop is still the initial
// one.
void EditorWindowController::applyClipShape(const Rect& container)
{
    const EditorState& state = *m_state;
    const bool untouched = state.document().crop == state.initialCrop();
    m_shapeMasked = state.tool() != ToolKind::crop && untouched && state.windowShape().has_value();
    std::optional<CanvasClipShape> shape;
    const Rect visible = state.visibleRect();
    if (m_shapeMasked) {
        const CornerRadii& radii = state.windowRadii();
        shape = CanvasClipShape{radii.path(visible),
                                      std::max({radii.topLeft, radii.topRight, radii.bottomLeft, radii.bottomRight})};
    } else if (const std::optional<BackdropStyle> backdrop = state.shownBackdrop()) {
        const double zoom = state.viewScale();
        // The radius is capped in view points at half the shorter side, then divided back to image
        // points, the units of the path. A corner radius of 20 at zoom 0.5 gives 10; a container
        // 16 wide caps it at 8, which is 16 in the image.
        const double radius =
            std::min(backdrop->cornerRadius * zoom, std::min(container.width(), container.height()) / 2) / zoom;
        if (radius > 0) {
            QPainterPath rounded;
            rounded.addRoundedRect(visible.toQRectF(), radius, radius);
            shape = CanvasClipShape{rounded, radius};
        }
    }
    if (shape != m_clipShape) {
        m_clipShape = shape;
        m_canvas->setClipShape(shape);
    }
}

// Works in view points throughout, so the radius is not divided back by the zoom as it is for the
// clip shape.
void EditorWindowController::layoutBackdrop()
{
    const double zoom = m_state->viewScale();
    const std::optional<BackdropStyle> backdrop = m_state->shownBackdrop();
    const QRectF container = m_container.toQRectF();
    EditorBackdropView::Look look;
    // The outline's corners, or the backdrop's rounding, shape the shadow.
    double radius = 0;
    if (m_shapeMasked) {
        const CornerRadii& radii = m_state->windowRadii();
        // The shadow takes a single radius, so the largest of the four corners stands for all.
        radius = std::max({radii.topLeft, radii.topRight, radii.bottomLeft, radii.bottomRight}) * zoom;
    } else if (backdrop) {
        radius = std::min(backdrop->cornerRadius * zoom, std::min(container.width(), container.height()) / 2);
    }
    // Without a backdrop the image itself carries the lift shadow. With one, the frame carries it,
    // and the image gets a shadow only if the style asks for it.
    if (!backdrop) {
        look.shadow = EditorBackdropView::ContainerShadow{container, radius, liftShadow()};
    } else {
        // Rounded to whole points like the container, so the frame's edges stay on whole points
        // too. Padding 33 at zoom 0.5 is 16.5, rounded to 17: a container 400 wide gets a frame
        // 434 wide.
        const double pad = roundHalfAwayFromZero(backdrop->padding * zoom);
        look.frame = EditorBackdropView::Frame{container.adjusted(-pad, -pad, pad, pad), colors(backdrop->fill),
                                               liftShadow()};
        if (backdrop->shadow)
            look.shadow = EditorBackdropView::ContainerShadow{
                container, radius,
                SoftShadow{Vector{0, BackdropStyle::shadowOffset * zoom}, BackdropStyle::shadowBlur * zoom * 0.5,
                           QColor::fromRgbF(0, 0, 0, BackdropStyle::shadowOpacity)}};
    }
    m_backdrop->setLook(look);
}

// At a limit the zoom does not change, and nothing is laid out again.
void EditorWindowController::setZoom(double zoom, std::optional<Point> anchor)
{
    const double current = m_state->viewScale();
    const double limited = EditorGeometry::limitZoom(zoom, current);
    if (limited == current)
        return;
    const Point at = anchor ? *anchor : m_state->visibleRect().center();
    // For the anchor to stay put, origin + scale × anchor must not change. Going from 1 to 2 with
    // origin 100 and anchor 50, the point sits at 150, so the new origin is 50. layoutCanvas may
    // still correct it.
    m_origin = EditorGeometry::zoomedOrigin(m_origin, current, limited, at);
    m_state->setViewScale(limited);
    layoutCanvas();
}

void EditorWindowController::observeLayout()
{
    // This controller is the connection's context, so a state kept alive for the closing fade no
    // longer calls into it once it is destroyed.
    connect(m_state.get(), &EditorState::changed, this, [this](EditorState::Fields fields) {
        // A layout already pending covers later changes as well, because layoutChanged reads the
        // state afresh when it runs.
        if (!(fields & layoutFields) || m_layoutPending || m_closed)
            return;
        // A restyle or a stroke leaves the layout as it is.
        if ((fields & layoutFields) == EditorState::Field::undoStack && m_laidOut &&
            m_laidOutCrop == m_state->document().crop)
            return;
        // Once per turn of the event loop, however many changes it brings
        // (a pen stroke changes the document on every move).
        m_layoutPending = true;
        // The flag is cleared before layoutChanged runs, so a change made during the layout can
        // queue another turn. The editor may have closed in the meantime, hence the second check.
        Scheduler::main().nextTurn(this, [this] {
            m_layoutPending = false;
            if (!m_closed)
                layoutChanged();
        });
    });
}

// Decides whether a change calls for a new fit or only a new placement. Entering or leaving crop
// and switching the backdrop on or off can move the scale; other changes keep the user's zoom.
void EditorWindowController::layoutChanged()
{
    const ToolKind tool = m_state->tool();
    if (tool != m_lastTool) {
        const ToolKind previous = std::exchange(m_lastTool, tool);
        if (tool == ToolKind::crop && m_isDisplaySnapshot) {
            // A display capture is cropped in place, on the whole screen.
            m_state->setViewScale(1);
            // With scale 1 and origin 0, image point p lies at view point p, so the capture covers
            // the screen it was taken from.
            m_origin = Point{0, 0};
        } else if (previous == ToolKind::crop) {
            fitToScreen();
        }
    }
    // The backdrop's padding is part of the framed bounds, so its coming or going changes what has
    // to fit. During a crop the fit is left out; leaving the crop tool fits anyway.
    const bool shown = m_state->shownBackdrop().has_value();
    if (shown != m_hadBackdrop) {
        m_hadBackdrop = shown;
        if (tool != ToolKind::crop)
            fitToScreen();
    }
    // Still needed when nothing was refitted, for example after an undone crop or a change of
    // padding.
    layoutCanvas();
}

QImage EditorWindowController::backgroundPicture() const
{
    QImage behind = m_isDisplaySnapshot ? m_state->image()
                                        : (m_services.screenPicture ? m_services.screenPicture(m_screen) : QImage());
    // The picture is made in device pixels but painted in points: a 1920 × 1080 screen at ratio
    // 1.5 gives 2880 × 1620 pixels.
    const double ratio = m_window->devicePixelRatioF();
    QImage picture(int(std::round(m_screen.frame.width() * ratio)), int(std::round(m_screen.frame.height() * ratio)),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Without a picture the black fill stays, and the dimming goes over it all the same.
    if (!behind.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, m_screen.frame.width(), m_screen.frame.height()), behind);
    }
    painter.fillRect(QRectF(0, 0, m_screen.frame.width(), m_screen.frame.height()), Theme::backdropDim());
    return picture;
}

// Any picture of the screen is taken before the window shows, or the editor would appear in its
// own background.
void EditorWindowController::present()
{
    if (m_closed)
        return;
    // A window that cannot show the screen through its pixels shows a
    // picture of it.
    m_backdrop->setPicture(compositorRunning() ? QImage() : backgroundPicture());
    // Made transparent before it is shown, so that no full-strength frame appears ahead of the
    // fade.
    m_window->setWindowOpacity(0);
    m_window->show();
    bringToFront();
    fadeWindow(*m_window, 1, fadeInSeconds);
    m_palette = new PaletteWindow(*m_state, actions(), m_screen, m_window.get());
    // layoutCanvas had no palette to anchor until now, so the first anchor is set here, before the
    // palette attaches.
    m_palette->setAnchor(imageScreenFrame());
    m_palette->attach();
    runDeveloperOptions();
}

void EditorWindowController::bringToFront()
{
    if (m_closed)
        return;
    // The palette is raised after the window, which would otherwise cover it. Focus then goes to
    // the canvas.
    m_window->raise();
    m_window->activateWindow();
    if (m_palette)
        m_palette->raise();
    m_canvas->setFocus(Qt::ActiveWindowFocusReason);
}

void EditorWindowController::close(const std::optional<QString>& feedback, Lucide icon)
{
    if (m_closed)
        return;
    // Set before anything else, so that a callback below that calls close again returns at once
    // and queued layouts are dropped.
    m_closed = true;
    m_canvas->commitTextEditing();
    ColorPanelBridge::shared().close();
    m_canvas->hideLoupe();
    // The palette may be running the very action that closes the editor, so its deletion waits for
    // the event loop.
    if (m_palette) {
        m_palette->detach();
        m_palette->deleteLater();
    }
    if (compositorRunning()) {
        fadeWindow(*m_window, 0, fadeOutSeconds);
        // Tells the destructor how long to keep the window. Without a compositor this stays 0, and
        // the window can go at once.
        m_fadeEnds = Scheduler::main().now() + fadeOutSeconds;
        const QPointer<EditorWindow> window(m_window.get());
        Scheduler::main().after(fadeOutSeconds, window, [window] { window->hide(); });
    } else {
        m_window->hide();
    }
    // Called through a copy, so the function stays whole even if the callback replaces onClose.
    // The callback must leave this controller alive until close returns, as the message below
    // still reads its members.
    if (const std::function<void()> closed = onClose)
        closed();
    if (feedback && m_services.toast)
        m_services.toast(*feedback, icon, m_screen);
}

// Tries the key in a fixed order: Ctrl combinations, Space, the canvas, Return and Escape, then
// the tool letters. False hands the key back to the window.
bool EditorWindowController::handleKey(QKeyEvent& event)
{
    // Every key of an open text editor is the editor's.
    if (m_closed || m_canvas->isEditingText())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl combinations end here even when unknown, so Ctrl with a tool's letter does not switch
    // the tool.
    if (modifiers & Qt::ControlModifier) {
        const bool shift = modifiers & Qt::ShiftModifier;
        switch (event.key()) {
        case Qt::Key_C:
            shift ? copyText() : copy();
            return true;
        case Qt::Key_S:
            shift ? saveAs() : save();
            return true;
        case Qt::Key_Z:
            shift ? m_canvas->controller().redo() : m_canvas->controller().undo();
            return true;
        case Qt::Key_W:
            close();
            return true;
        case Qt::Key_P:
            pin();
            return true;
        // Plus often needs Shift on the Equal key, so both keys zoom in.
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            setZoom(m_state->viewScale() * zoomStep);
            return true;
        case Qt::Key_Minus:
            setZoom(m_state->viewScale() * zoomOutStep);
            return true;
        case Qt::Key_0:
            setZoom(1);
            return true;
        case Qt::Key_A:
            // Select all has nothing to select here.
            return true;
        default:
            return false;
        }
    }
    // Alt and Meta combinations are not the editor's.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Repeats of a held Space are swallowed without another call, so one press is matched by one
    // release in handleKeyUp.
    if (event.key() == Qt::Key_Space) {
        if (!event.isAutoRepeat())
            m_canvas->controller().setSpaceDown(true);
        return true;
    }
    // The canvas comes before Return and Escape, so a key it uses neither copies nor closes.
    if (m_canvas->handleKey(canvasKeyEvent(event)))
        return true;
    // A key without a code gives an empty optional, which equals none of the codes below.
    const std::optional<std::uint32_t> code = KeyTable::keyCodeForQtKey(event.keyCombination());
    if (code == KeyCodes::returnKey || code == KeyCodes::keypadEnter) {
        copy();
        return true;
    }
    if (code == KeyCodes::escape) {
        close();
        return true;
    }
    // Lower case makes the letters work with Shift or Caps Lock. Keys that type nothing have empty
    // text, and front() must not be called on that.
    const QString character = event.text().toLower();
    if (character.isEmpty())
        return false;
    for (const ToolKind kind : allToolKinds) {
        if (shortcut(kind) == character.front()) {
            m_state->setTool(kind);
            return true;
        }
    }
    return false;
}

// Unlike handleKey, this checks neither m_closed nor an open text editor, so a Space pressed
// before either can still be released.
void EditorWindowController::handleKeyUp(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Space && !event.isAutoRepeat())
        m_canvas->controller().setSpaceDown(false);
}

std::optional<QImage> EditorWindowController::finishedImage()
{
    // Committed first, so that text still being typed is part of the rendered image.
    m_canvas->commitTextEditing();
    return m_state->renderFinal();
}

void EditorWindowController::copy()
{
    const std::optional<QImage> image = finishedImage();
    if (!image)
        return;
    ClipboardWriter::write(*m_services.pasteboard, *image, m_state->scale());
    const QString message = QStringLiteral("Copied to clipboard");
    // When closing, the message goes to the desktop toast, because one shown in the editor would
    // vanish with its window.
    if (m_settings.closeAfterCopy())
        close(message, Lucide::clipboardCheck);
    else
        m_state->showToast(message);
}

void EditorWindowController::copyText()
{
    const std::optional<QImage> image = finishedImage();
    if (!image || !m_services.text)
        return;
    m_state->showToast(QStringLiteral("Recognizing text…"));
    // The answer may come after the editor has closed or been destroyed, so the callback checks
    // for both. A closed editor leaves the clipboard alone.
    const QPointer<EditorWindowController> self(this);
    m_services.text->recognize(*image, m_settings.mergeTextLines(), this, [self](RecognizedContent content) {
        if (!self)
            return;
        if (!self->m_closed) {
            // When nothing was recognized, the clipboard keeps its contents and only the feedback
            // is shown.
            if (content.kind() != RecognizedContent::Kind::nothing)
                self->m_services.pasteboard->replaceContents({PasteboardItem::plainText(content.string())});
            self->m_state->showToast(content.feedback());
        }
        emit self->recognitionFinished();
    });
}

void EditorWindowController::showSaved(const QString& fileName)
{
    const QString message = QStringLiteral("Saved ") + fileName;
    if (m_settings.closeAfterSave())
        close(message, Lucide::download);
    else
        m_state->showToast(message);
}

// A failed save is logged and reported in the editor, which stays open so the work can be saved
// another way.
void EditorWindowController::save()
{
    const std::optional<QImage> image = finishedImage();
    if (!image)
        return;
    try {
        const QUrl saved = FileSaver::saveToDefaultLocation(*image, m_state->scale(), SaveSettings::from(m_settings));
        showSaved(QFileInfo(saved.toLocalFile()).fileName());
    } catch (const FileSaveError& error) {
        Log::error(Log::editor(), "save failed: %s", error.reason());
        m_state->showToast(FileSaver::failureText(error.reason()));
    }
}

// The image is rendered before the panel opens, so the file holds the picture as it was then. A
// result with neither a file nor a failure shows nothing and leaves the editor open.
void EditorWindowController::saveAs()
{
    const std::optional<QImage> image = finishedImage();
    if (!image || !m_services.savePanel)
        return;
    const QPointer<EditorWindowController> self(this);
    FileSaver::saveAs(*image, m_state->scale(), SaveSettings::from(m_settings), m_window.get(), *m_services.savePanel,
                      [self](const SaveAsResult& result) {
                          if (!self || self->m_closed)
                              return;
                          if (result.file)
                              self->showSaved(QFileInfo(result.file->toLocalFile()).fileName());
                          else if (result.failed())
                              self->m_state->showToast(FileSaver::failureText(result.failure));
                      });
}

void EditorWindowController::pin()
{
    const std::optional<QImage> image = finishedImage();
    if (!image)
        return;
    // Where the image is now, before the window goes.
    const Rect frame = imageScreenFrame();
    const double scale = m_state->scale();
    // Copied along with the image, scale and frame, so that nothing after close() touches this
    // controller, which its owner may let go.
    const std::function<void(const QImage&, double, const Rect&)> pinned = onPin;
    close();
    if (pinned)
        pinned(*image, scale, frame);
}

EditorActions EditorWindowController::actions()
{
    const QPointer<EditorWindowController> self(this);
    // Wraps a method so that a palette button pressed after the controller is gone does nothing.
    const auto run = [self](void (EditorWindowController::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    // Factor 0 stands for a reset to scale 1; other factors multiply the current scale, so 1.25
    // takes 2 to 2.5.
    const auto zoom = [self](double factor) {
        return [self, factor] {
            if (self)
                self->setZoom(factor == 0 ? 1 : self->m_state->viewScale() * factor);
        };
    };
    // The actions are filled in by position, so their order must match the members of
    // EditorActions.
    return EditorActions{
        run(&EditorWindowController::copy),   run(&EditorWindowController::copyText),
        run(&EditorWindowController::save),   run(&EditorWindowController::saveAs),
        run(&EditorWindowController::pin),    [self] {
            if (self)
                self->close();
        },
        zoom(zoomStep),                       zoom(zoomOutStep),
        zoom(0),
    };
}

} // namespace kelvra
