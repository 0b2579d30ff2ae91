#pragma once

#include "app/Capture/EdgeTuning.h"
#include "app/Editor/ToolKind.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Annotations/AnnotationStyle.h"
#include "core/Annotations/MosaicMode.h"
#include "core/Annotations/UndoStack.h"
#include "core/Capture/CornerRadii.h"
#include "core/Capture/PixelImage.h"
#include "core/Capture/ShapeMask.h"
#include "core/Color/ColorFormat.h"
#include "core/Color/SampledColor.h"
#include "core/Geometry/ImageSpace.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/EdgeProfile.h"
#include "core/Measurement/MeasureAxis.h"
#include "core/Measurement/MeasurementUnit.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Rendering/BackdropStyle.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace kelvra {

class MosaicRenderer;
class Scheduler;
class SettingsStore;

// The model of one open editor: the capture and its point/pixel mapping, the
// document inside its undo history, the active tool, the style, the
// selection, the zoom, the hover readings of the measure and colour-picker
// tools, the backdrop and a short status message. The canvas, the tools and
// the palette all read and edit this one object; the window owns it.
//
// Every change of an observed field is announced by changed() with the
// fields that changed. A setter announces only a real change (the undo stack
// every write), while its side effects (restyling the selection, storing a
// setting) run on every write. Every change of the document goes through
// this object. Main thread only.
class EditorState final : public QObject {
    Q_OBJECT

public:
    enum class Field : std::uint32_t {
        undoStack = 1u << 0,
        tool = 1u << 1,
        style = 1u << 2,
        selection = 1u << 3,
        viewScale = 1u << 4,
        backdrop = 1u << 5,
        hoverMeasurement = 1u << 6,
        measureUnit = 1u << 7,
        measureAxis = 1u << 8,
        colorFormat = 1u << 9,
        hoverColor = 1u << 10,
        hoverPixel = 1u << 11,
        mosaicMode = 1u << 12,
        mosaicStrength = 1u << 13,
        overlayRevision = 1u << 14,
        toast = 1u << 15,
        paletteOpensUp = 1u << 16,
    };
    Q_DECLARE_FLAGS(Fields, Field)

    // How long a status message stays.
    static constexpr double toastSeconds = 1.6;
    // The colour of measurements drawn into the final image.
    static constexpr RGBA8 measurementColor{255, 90, 31, 255};

    // The state of an editor opening on a capture. `crop` is the capture's
    // selection within the image, in image points (none: the whole image);
    // `measurements` become measure annotations in their order; `shape` is a
    // window outline in the image's pixels. The first tool is the one named
    // after "--tool", else select. No state (and one "editor" log line) for a
    // null image or a scale that is not a positive finite number.
    static std::unique_ptr<EditorState> create(const QImage& image, double scale, SettingsStore& settings,
                                               std::optional<Rect> crop, const QList<PinnedMeasurement>& measurements,
                                               std::optional<ShapeMask> shape);
    static std::unique_ptr<EditorState> create(const QImage& image, double scale, SettingsStore& settings,
                                               std::optional<Rect> crop, const QList<PinnedMeasurement>& measurements,
                                               std::optional<ShapeMask> shape, Scheduler& scheduler);
    ~EditorState() override;

    // The capture and its mapping.
    const QImage& image() const { return m_image; }
    double scale() const { return m_space.scale; }
    const ImageSpace& space() const { return m_space; }
    // The capture's pixels, made on first use; a 1 × 1 opaque black image at
    // scale 1 when the capture cannot be converted.
    const PixelImage& pixelImage();
    // The capture's mosaic pictures, made on first use.
    MosaicRenderer& mosaicRenderer();
    SettingsStore& settings() const { return m_settings; }

    // The document shown and exported, and its history.
    const AnnotationDocument& document() const { return m_undoStack.current(); }
    const UndoStack<AnnotationDocument>& undoStack() const { return m_undoStack; }
    // Inside a transaction a push only replaces the current document;
    // outside one a different document is one history step.
    void push(AnnotationDocument document);
    void beginTransaction();
    void endTransaction();
    // Back to the transaction's base with no history step; nothing when none
    // is open.
    void cancelTransaction();
    // Then a selection whose annotation is gone is cleared.
    void undo();
    void redo();

    ToolKind tool() const { return m_tool; }
    void setTool(ToolKind tool);
    const AnnotationStyle& style() const { return m_style; }
    // Every write restyles the selection and stores the style as the default.
    void setStyle(const AnnotationStyle& style);
    const std::optional<QUuid>& selection() const { return m_selection; }
    void setSelection(std::optional<QUuid> selection);
    double viewScale() const { return m_viewScale; }
    void setViewScale(double viewScale);
    const std::optional<BackdropStyle>& backdrop() const { return m_backdrop; }
    // A present value that differs from the previous one is stored too.
    void setBackdrop(std::optional<BackdropStyle> backdrop);
    const std::optional<PinnedMeasurement>& hoverMeasurement() const { return m_hoverMeasurement; }
    // Every write is kept (a click pins the hover's id), but a change is
    // announced only when the measurement differs ignoring its id: each move
    // brings a fresh id.
    void setHoverMeasurement(std::optional<PinnedMeasurement> measurement);
    MeasurementUnit measureUnit() const { return m_measureUnit; }
    void setMeasureUnit(MeasurementUnit unit);
    MeasureAxis measureAxis() const { return m_measureAxis; }
    void setMeasureAxis(MeasureAxis axis);
    EdgeTuning& edgeTuning() const { return *m_edgeTuning; }
    ColorFormat colorFormat() const { return m_colorFormat; }
    void setColorFormat(ColorFormat format);
    const std::optional<SampledColor>& hoverColor() const { return m_hoverColor; }
    void setHoverColor(std::optional<SampledColor> color);
    const std::optional<PixelPoint>& hoverPixel() const { return m_hoverPixel; }
    void setHoverPixel(std::optional<PixelPoint> pixel);
    MosaicMode mosaicMode() const { return m_mosaicMode; }
    // Every write applies the mode and strength to a selected mosaic.
    void setMosaicMode(MosaicMode mode);
    std::int64_t mosaicStrength() const { return m_mosaicStrength; }
    void setMosaicStrength(std::int64_t strength);
    // Tools bump it to have the canvas redraw their overlay.
    std::int64_t overlayRevision() const { return m_overlayRevision; }
    void bumpOverlayRevision();
    const std::optional<QString>& toast() const { return m_toast; }
    bool paletteOpensUp() const { return m_paletteOpensUp; }
    void setPaletteOpensUp(bool up);

    // The crop the editor opened with, in whole image points.
    const std::optional<Rect>& initialCrop() const { return m_initialCrop; }
    // The window outline; kept only when the capture came with a crop.
    const std::optional<ShapeMask>& windowShape() const { return m_windowShape; }
    // The outline's corner radii in image points.
    const CornerRadii& windowRadii() const { return m_windowRadii; }

    // The annotation the selection names, if it still exists.
    std::optional<Annotation> selectedAnnotation() const;
    // Removes the selected annotation as one step and clears the selection.
    void deleteSelection();
    // Takes the selected annotation's look into the style (or the mosaic
    // settings) without restyling anything or storing a setting.
    void syncStyleFromSelection();
    // Shows a status message for 1.6 s; an older message's timer never
    // clears a newer one.
    void showToast(const QString& message);
    // The whole image while cropping or without a crop, else the crop.
    Rect visibleRect() const;
    // No backdrop while cropping.
    std::optional<BackdropStyle> shownBackdrop() const;
    // The colour of the pixel under an image point; none outside the image.
    std::optional<SampledColor> sampleColor(Point point);
    // The measure tool's edge scan from an image point, within the crop;
    // none outside it.
    std::optional<EdgeProfile> edgeProfile(Point point);
    // The area measurement with that id takes the pixel rectangle, as one
    // step; nothing when no annotation has the id.
    void replaceArea(const QUuid& id, const PixelRect& rect);
    // Back to automatic edge detection: a tuned area snaps again
    // automatically, the tuning is forgotten and the hover cleared.
    void resetEdgeTuning();
    bool hasMeasurements() const;
    // Removes every measure annotation as one step.
    void clearMeasurements();
    // The image copy, save and pin use: the document composed over the
    // capture, cut to its crop, in the window's outline while the crop is
    // the initial one, on the backdrop. None when composing fails.
    std::optional<QImage> renderFinal();

signals:
    void changed(kelvra::EditorState::Fields fields);

private:
    EditorState(const QImage& image, double scale, SettingsStore& settings, Scheduler& scheduler);

    void notify(Field field) { emit changed(Fields(field)); }
    void applyStyleToSelection();
    void applyMosaicToSelection();
    void persistStyle();
    void clearSelectionIfGone();
    void setToast(std::optional<QString> toast);

    QImage m_image;
    ImageSpace m_space;
    std::optional<PixelImage> m_pixelImage;
    std::unique_ptr<MosaicRenderer> m_mosaicRenderer;
    SettingsStore& m_settings;
    Scheduler& m_scheduler;

    UndoStack<AnnotationDocument> m_undoStack{AnnotationDocument()};
    ToolKind m_tool = ToolKind::select;
    AnnotationStyle m_style;
    std::optional<QUuid> m_selection;
    double m_viewScale = 1;
    std::optional<BackdropStyle> m_backdrop;
    std::optional<PinnedMeasurement> m_hoverMeasurement;
    MeasurementUnit m_measureUnit = MeasurementUnit::points;
    MeasureAxis m_measureAxis = MeasureAxis::both;
    std::unique_ptr<EdgeTuning> m_edgeTuning;
    ColorFormat m_colorFormat = ColorFormat::hex;
    std::optional<SampledColor> m_hoverColor;
    std::optional<PixelPoint> m_hoverPixel;
    MosaicMode m_mosaicMode = MosaicMode::pixelate;
    std::int64_t m_mosaicStrength = 4;
    std::int64_t m_overlayRevision = 0;
    std::optional<QString> m_toast;
    bool m_paletteOpensUp = false;
    std::optional<Rect> m_initialCrop;
    std::optional<ShapeMask> m_windowShape;
    CornerRadii m_windowRadii;
    bool m_syncingStyle = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EditorState::Fields)

} // namespace kelvra
