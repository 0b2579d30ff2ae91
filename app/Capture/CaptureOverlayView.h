#pragma once

#include "app/Capture/CaptureChrome.h"
#include "app/Capture/CaptureResult.h"
#include "app/Capture/CaptureSession.h"
#include "app/Capture/DimView.h"
#include "app/Capture/EdgeTuning.h"
#include "app/Capture/LayerView.h"
#include "app/Capture/PicturePixels.h"
#include "app/Capture/SnapAnimator.h"
#include "app/Capture/WindowShape.h"
#include "core/Capture/WindowOutline.h"
#include "app/Text/RecognizedContent.h"
#include "app/Support/DrawView.h"
#include "app/Support/Transition.h"
#include "core/Capture/PixelImage.h"
#include "core/Capture/WindowInfo.h"
#include "core/Color/RGBA8.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/ImageSpace.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/EdgeProfile.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Text/TextFocus.h"
#include "core/Text/TextMap.h"
#include "platform/Capture/DisplaySnapshot.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QKeyEvent;
class QPainter;

namespace kelvra {

class Pasteboard;
class SettingsStore;

// The interactive surface of one display during a capture. It lies over the
// display's frozen picture (CaptureOverlayContainer), keeps all state of the
// capture on that display and shows what a click would capture: the window
// under the pointer lifted out of the dimmed screen in its real outline, a
// size badge with its name, a one-pixel crosshair, a loupe with the colour
// under the pointer, the mode switch and key hints, and short flash messages.
//
// Its points are overlay points: origin at the top left of the display, y
// down, the same as the snapshot's points (pixels = points × scale). The
// window list is in window-list points; a view point plus the display's
// cgOrigin is one. Every layer is a child that is transparent for the mouse:
// clicks, drags and the cursor always reach the view itself. Main thread
// only.
class CaptureOverlayView final : public QWidget {
    Q_OBJECT

public:
    // Asks for a window's outline at a scale, answering later on the main
    // thread unless the receiver has gone (WindowShapeService::mask).
    using ShapeProvider = std::function<void(std::int64_t windowID, double scale, QObject* receiver,
                                             std::function<void(std::optional<WindowOutline>)> completion)>;

    // Reads the text and codes of a picture of `scale` pixels per point,
    // answering later on the main thread unless the receiver has gone or the
    // stop was asked for first (TextRecognizer::read). With a focus (points
    // of the picture) the map needs to hold only the paragraph there and the
    // codes (TextRecognizer::readParagraph).
    using TextReader =
        std::function<void(const QImage& image, double scale, std::optional<TextFocus> focus, std::stop_token stop,
                           QObject* receiver, std::function<void(TextMap)> completion)>;
    // Copies what was read and confirms it on a screen (TextRecognizer::copy).
    using TextCopier = std::function<void(const RecognizedContent& content, const Screen& screen)>;

    // The area a measure-mode drag is snapping to; set by measure mode.
    struct PendingArea {
        PixelRect drag;
        double automaticThreshold = 0;
    };

    // A press becomes a drag past this distance (points) from where it went
    // down.
    static constexpr double dragThreshold = 3;
    // The smallest areas a drag of each mode acts on (points, both sides);
    // a measured area needs one side of 1.
    static constexpr double smallestCapturedArea = 2;
    static constexpr double smallestTextArea = 4;
    static constexpr double smallestScrollArea = 60;
    static constexpr double smallestMeasuredSide = 1;
    // How long a click on a window waits for the window's outline.
    static constexpr double outlineWait = 0.15;
    // The part of the display a text click reads, centred on the click.
    static constexpr double textClickWidth = 960;
    static constexpr double textClickHeight = 640;
    // A measure click this close to a pin removes it.
    static constexpr double pinTolerance = 4;
    static constexpr double scrollMessageDuration = 1.3;
    static constexpr double measureMessageDuration = 1.3;
    // A stepped edge threshold is forgotten once the pointer is this far
    // from where it was stepped.
    static constexpr double tuningReach = 16;
    // Room for a measurement's labels beside and above its lines, redrawn
    // with it: around an area, and around the middle of a ray, where its
    // label sits.
    static constexpr double measureLabelRoomX = 160;
    static constexpr double measureLabelRoomY = 40;
    // Room around a ray's line for its end ticks and their antialiasing.
    static constexpr double measureLineRoom = 8;
    static constexpr double colorToastDuration = 1.4;
    // Text mode: how near a click a paragraph is found; a paragraph nearer
    // than touchDistance to the edge of what was read is read again with
    // more room, growing by regionGrowth up or down.
    static constexpr double paragraphTolerance = 4;
    static constexpr double touchDistance = 12;
    static constexpr double regionGrowth = 480;
    static constexpr double readingMessageDelay = 0.3;
    static constexpr double readingMessageDuration = 120;
    static constexpr double textMessageDuration = 1.3;
    static constexpr double unusableTextMessageDuration = 4;

    // A title longer than this is cut, with an ellipsis, to fit the badge.
    static constexpr int longestTitle = 48;
    static constexpr double badgeHeight = 22;
    static constexpr double badgeGap = 8;
    static constexpr double badgeEdgeMargin = 4;
    static constexpr double badgeMoveDuration = 0.12;
    static constexpr double loupeMargin = 18;
    static constexpr double loupeFrameHeight = 200;
    static constexpr double dimFadeDuration = 0.12;
    static constexpr double flashFadeDuration = 0.25;
    static constexpr double flashHideDuration = 0.15;

    CaptureOverlayView(DisplaySnapshot snapshot, std::vector<WindowInfo> windows, SettingsStore& settings,
                       std::shared_ptr<CaptureSession> session);
    ~CaptureOverlayView() override;

    // Set by the coordinator; each is skipped while unset. onCapture and
    // onCancel close the overlays from inside this view's own handlers.
    std::function<void(const CaptureResult&)> onCapture;
    std::function<void()> onCancel;
    // Scroll mode picked an area (overlay points) of this display.
    std::function<void(const Rect&, const DisplaySnapshot&)> onScroll;
    // The pointer entered this display: its window should take the keyboard.
    std::function<void()> onBecomeActive;
    // Where outlines come from; without one, no window has an outline.
    ShapeProvider shapeProvider;
    // Where a copied colour goes; without one, the colour key does nothing.
    std::shared_ptr<Pasteboard> pasteboard;
    // Text mode's reading and copying; without them, text mode reads
    // nothing.
    TextReader textReader;
    TextCopier textCopier;
    // Why text mode can read no text (its language data is missing); empty
    // while it can. Said in the overlay's hint when text mode opens and when
    // a reading finds nothing.
    std::function<QString()> textUnusable;

    const DisplaySnapshot& snapshot() const { return m_snapshot; }
    const std::vector<WindowInfo>& windows() const { return m_windows; }
    CaptureSession& session() const { return *m_session; }
    Rect bounds() const;

    // The state (see the setters' users in the input handling).
    const std::optional<Point>& cursorLocation() const { return m_cursor; }
    const std::optional<Point>& dragStart() const { return m_dragStart; }
    const std::optional<Point>& dragCurrent() const { return m_dragCurrent; }
    bool isDragging() const { return m_isDragging; }
    const std::optional<Rect>& hoveredWindowRect() const { return m_hoveredWindowRect; }
    const QString& hoveredWindowTitle() const { return m_hoveredWindowTitle; }
    const std::optional<WindowInfo>& hoveredWindow() const { return m_hoveredWindow; }
    const std::map<std::int64_t, ShapeState>& shapes() const { return m_shapes; }
    const std::optional<std::int64_t>& awaitingShape() const { return m_awaitingShape; }
    bool isReadingText() const { return !m_textTask.isNull(); }
    const std::optional<Rect>& textDrag() const { return m_textDrag; }
    const std::vector<PinnedMeasurement>& pins() const { return m_pins; }
    // Keeps a measurement on the display (measure mode pins them); it goes
    // with a capture.
    void addPin(PinnedMeasurement measurement);
    const std::optional<PinnedMeasurement>& hoverMeasurement() const { return m_hoverMeasurement; }
    const std::optional<Rect>& measureDrag() const { return m_measureDrag; }
    EdgeTuning& tuning() { return m_tuning; }
    SnapAnimator& snapAnimator() { return m_snap; }
    bool isActiveDisplay() const { return m_isActiveDisplay; }
    const std::optional<Rect>& shownHighlight() const { return m_shownHighlight; }

    // The layers, for the input handling, the developer poses and tests.
    DimView& dim() const { return *m_dim; }
    LayerView& cutOut() const { return *m_cutOut; }
    DrawView& measureView() const { return *m_measureView; }
    LayerView& crossH() const { return *m_crossH; }
    LayerView& crossV() const { return *m_crossV; }
    LayerView& badge() const { return *m_badge; }
    LayerView& loupe() const { return *m_loupe; }
    LayerView& toast() const { return *m_toast; }
    CaptureChrome& chrome() { return m_chrome; }

    // The snapshot as pixels for analysis, made on first use; a 1 × 1 black
    // picture when the snapshot cannot be read.
    const PixelImage& pixelImage();
    // The hovered window's outline once it has arrived.
    std::optional<WindowShape> hoveredShape() const;
    // What the dim's hole and the badge show: in capture and scroll mode the
    // dragged area (made integral) while dragging, else the hovered window;
    // in text mode the text area; none in measure mode.
    std::optional<Rect> highlight() const;
    // The badge's texts for the highlight now.
    QString badgePrimaryText() const;
    std::optional<QString> badgeSecondaryText() const;
    // The crosshair lines: one device pixel through the cursor.
    Rect crossHFrame() const;
    Rect crossVFrame() const;
    // Where a layer puts down opaque pixels only (the loupe's enlarged
    // pixels), in whole points: the picture beneath need not be painted
    // there. Empty when there is no such place.
    QRect opaqueCover() const;
    // The crosshair goes down with the picture where no layer between them
    // paints: asked for by the container that paints the picture beneath.
    void setCrosshairWithPicture(bool on);
    // The crosshair's lines as they go down with the picture, device pixels
    // of this view at `scale`; the lines' own layers draw the rest of them.
    // None unless asked for.
    std::vector<PicturePixels::Line> crosshairWithPicture(double scale) const;
    // Draws those parts through the painter of the widget beneath, for when
    // it cannot lay them with the picture's pixels.
    void paintCrosshairWithPicture(QPainter& painter) const;
    // The loupe card's texts for the cursor now: the colour, then the
    // pointer in window-list points.
    QString loupePrimaryText() const;
    QString loupeSecondaryText() const;

    // The pointer is at p (overlay points): updates the hover state of the
    // current mode, then redraws.
    void updateHover(Point p);
    // Follows the pointer to where X has it now, when it lies over this view,
    // no drag is under way and no motion has reached the view yet: for the
    // moments after the window first shows. X may send a window mapped
    // under a moving pointer no motion for a jump made just then.
    void followPointer();
    // Asks once for the window's outline.
    void requestShape(const WindowInfo& window);
    void shapeArrived(const std::optional<WindowOutline>& mask, const WindowInfo& window);
    // The visible part of a window's outline with its radii in points; none
    // for a mask that does not fit the window (more than 2 pixels off), a
    // window off the display or one without transparent corners.
    std::optional<WindowShape> shape(const WindowOutline& outline, const WindowInfo& window) const;
    // Redraws every layer from the state.
    void refresh();
    // Shows a message pill above the mode switch for `seconds`; a newer one
    // replaces it.
    void flash(const QString& text, double seconds);
    void hideFlash();
    // Says in the hint that text mode reads nothing, when that is so.
    void sayTextIsUnusable();
    // The message shown last, for tests; it stays after the pill fades.
    const QString& flashText() const { return m_flashText; }
    // Mode or axis of the session changed.
    void sessionChanged();
    // The colour of a snapshot pixel; none outside the picture.
    std::optional<RGBA8> sampleColor(PixelPoint pixel) const;
    // The colour as the user copies it: their format, hex in lower case when
    // they asked.
    QString colorString(RGBA8 color) const;

    // Captures the hovered window with its outline, waiting at most
    // outlineWait for an outline not yet answered (then without one).
    void captureHoveredWindow();
    // Captures a window: its visible part (overlay points) with its outline
    // when it lies on this display only, else all its parts on every
    // display.
    void captureWindow(const WindowInfo& window, const Rect& visible, const ShapeState& outline);
    // Builds the result of an area (overlay points) with an optional window
    // outline and hands it to onCapture; cancels when the area holds no
    // pixel of the picture.
    void capture(const Rect& localRect, const std::optional<ShapeMask>& shape);
    // C in capture mode: the colour under the pointer, as the user copies
    // colours, to the pasteboard; then the capture ends with a toast.
    void copyColor();
    // F in capture mode: the next colour format the user has enabled.
    void cycleColorFormat();

    // MARK: Measure mode

    // The snapshot's pixels and points.
    ImageSpace imageSpace() const;
    // The edges around the pixel under a point; none outside the bounds.
    // The last row and column measure from their own pixels.
    std::optional<EdgeProfile> edgeProfile(Point p);
    // The rays at a point, with the stepped threshold when there is one,
    // restricted to the session's axis.
    std::optional<PinnedMeasurement> measurement(Point p);
    // Replaces the rays under the pointer, redrawing only around the old
    // and the new ones.
    void setHoverMeasurement(std::optional<PinnedMeasurement> measurement);
    // Pins an area (overlay points) with its pixel size; gives its id.
    QUuid pin(const Rect& area);
    // A measure drag ended: with `snap`, the area glides onto the object
    // inside it and is pinned when it lands; otherwise (or when there is
    // nothing to snap to) it is pinned as dragged.
    void finishMeasureDrag(const Rect& area, bool snap);
    // The measurement layer: every pin, and in measure mode the live area
    // and the rays under the pointer.
    void drawMeasurements(QPainter& painter);
    // ] and [: the last snapped area, else the rays, one edge further out
    // (looser) or nearer in.
    void stepEdges(bool looser);
    // Return: the last pin's size, else the rays', as text to the
    // pasteboard.
    void copyMeasurement();

    // MARK: Text mode

    // Reads an area (overlay points) of the snapshot, one read at a time,
    // and hands over the map (boxes in points of the whole pixels read, from
    // their top-left corner); dropped while another read runs. A focus
    // (points of the area) asks only for the paragraph there and the codes.
    void read(const Rect& area, std::function<void(const TextMap&)> completion,
              std::optional<TextFocus> focus = std::nullopt);
    // A click: reads the region around it and copies the paragraph or code
    // at the click; a paragraph touching the region's edge is read once more
    // with room when `again`.
    void copyTextAt(Point click, const Rect& region, bool again);
    // The region grown toward the sides a paragraph touches, cut to the
    // bounds; the region itself when it touches none.
    Rect room(const Rect& paragraph, const Rect& region) const;
    // A drag: all text of the area, else its first code.
    void copyTextIn(const Rect& area);
    // Return or Ctrl+A: all text of the display (codes are left out).
    void copyAllText();

    // The key handling of the overlay; its window hands over every key but
    // Escape it receives while the view has no focus.
    void keyDown(QKeyEvent* event);

    // Stages a named pose without a mouse, for screenshots of the overlay
    // and checks by eye; the fixed points suit the synthetic display
    // pictures of the developer launch options. An unknown name only moves
    // the hover to (720, 430). Names are matched exactly.
    void debugShow(const QString& pose);
    static constexpr double windowPoseDelay = 0.6;
    static constexpr double measurePoseDelay = 0.5;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab is a key of measure mode, never a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    // What the view does once it is placed on its display.
    void placedOnDisplay();
    // An event position in overlay points, clamped to the bounds.
    Point clamped(QPointF position) const;
    // A rectangle of window-list points in root pixels, through this
    // display.
    PixelRect rootPixels(const Rect& windowListRect) const;
    // Whether an outline has the window's size at this display's scale.
    bool fitsWindow(const WindowOutline& outline, const WindowInfo& window) const;
    // A window's parts on several displays (root pixels: `shown` of its
    // `whole` frame) as one picture, clipped to its whole outline when it
    // has one.
    void captureAcrossDisplays(const PixelRect& shown, const PixelRect& whole, const std::optional<ShapeMask>& outline);
    void updateCaptureHover(Point p);
    void placeBadge(const std::optional<Rect>& highlight, bool animated);
    // The dim over what the hovered window's outline leaves out of its hole
    // (overlay points), when the outline is not a rounded rectangle.
    void placeCutOut(const std::optional<std::pair<Rect, WindowShape>>& hole);
    void badgeStep();
    void placeCrosshairAndLoupe();
    void placeLoupe();
    // A crosshair line's layer draws it, less what went down with the
    // picture.
    void paintCrosshairLine(QPainter& painter, const QRectF& bounds, bool horizontal) const;
    void becomeActive();

    void mouseDragged(Point p, Qt::KeyboardModifiers modifiers);
    void mouseUp(Point p, Qt::KeyboardModifiers modifiers);
    void captureMouseUp(Point p);
    void scrollMouseUp(Point p);
    void textMouseUp(Point p);
    void measureMouseUp(Point p, Qt::KeyboardModifiers modifiers);
    // A key of the current mode; false when the mode has none for it.
    void modeKey(QKeyEvent* event, std::optional<std::uint32_t> keyCode, const QString& letter);
    // Sets the session's mode and tells every overlay; X tells them only
    // when the mode changes.
    void switchMode(CaptureMode mode, bool notifyAlways);
    void endGesture();
    void cancel();
    // The part of the display a text click reads: centred on the click,
    // cut to the bounds.
    Rect textClickRegion(Point p) const;

    // The snap animation landed on `area`: pinned, and tracked for ] and [.
    void snapLanded(const Rect& area);
    // Redraws a measurement with room for its labels.
    void invalidateMeasurement(const PinnedMeasurement& measurement);
    // The pixels a read of an area takes: the area in pixels, grown to
    // whole ones.
    PixelRect wholePixels(const Rect& area) const;
    // Hands text over: the capture ends first, then it is copied with its
    // confirmation on this display's screen.
    void copyRead(const RecognizedContent& content);
    // Stops the read in progress; its result is dropped.
    void stopReading();

    DisplaySnapshot m_snapshot;
    std::vector<WindowInfo> m_windows;
    SettingsStore& m_settings;
    std::shared_ptr<CaptureSession> m_session;
    // The display's top-left corner in window-list points; the screens do
    // not change under a capture.
    Point m_cgOrigin;

    std::optional<Point> m_cursor;
    std::optional<Point> m_dragStart;
    std::optional<Point> m_dragCurrent;
    bool m_isDragging = false;
    std::optional<Rect> m_hoveredWindowRect;
    QString m_hoveredWindowTitle;
    std::optional<WindowInfo> m_hoveredWindow;
    std::map<std::int64_t, ShapeState> m_shapes;
    std::optional<std::int64_t> m_awaitingShape;
    // Whether a motion of the pointer has reached the view.
    bool m_heardPointer = false;
    // The text recognition in progress (text mode).
    QPointer<QObject> m_textTask;
    std::stop_source m_textStop;
    std::optional<Rect> m_textDrag;
    std::vector<PinnedMeasurement> m_pins;
    std::optional<PinnedMeasurement> m_hoverMeasurement;
    std::optional<Rect> m_measureDrag;
    std::optional<PendingArea> m_pendingArea;
    std::optional<PixelImage> m_pixelImage;
    EdgeTuning m_tuning;
    SnapAnimator m_snap;

    DimView* m_dim;
    // The dim over what a shaped window's outline leaves out of its hole.
    LayerView* m_cutOut;
    std::optional<std::int64_t> m_cutOutWindow;
    DrawView* m_measureView;
    LayerView* m_crossH;
    LayerView* m_crossV;
    LayerView* m_badge;
    LayerView* m_loupe;
    LayerView* m_toast;
    CaptureChrome m_chrome;
    int m_toastToken = 0;
    QString m_flashText;
    std::optional<Rect> m_shownHighlight;
    CornerRadii m_shownRadii;
    bool m_isActiveDisplay = false;
    bool m_placed = false;
    bool m_crosshairWithPicture = false;

    struct BadgeTexts {
        QString primary;
        std::optional<QString> secondary;
        friend bool operator==(const BadgeTexts&, const BadgeTexts&) = default;
    };
    BadgeTexts m_badgeTexts;
    double m_badgeWidth = 0;
    // The loupe's opaque pixels, whole points (see opaqueCover).
    QRect m_loupeCover;
    QRectF m_badgeFrom;
    QRectF m_badgeTo;
    Transition m_badgeMove;
};

} // namespace kelvra
