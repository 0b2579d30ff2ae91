/*
 * Carries one editing session from a captured image to the exported picture. create() validates
 * the input and seeds the undo history, and after that an edit copies the current document,
 * changes the copy and hands it to push(), so undo and redo work on whole documents. Setters store
 * the value first and announce it next, so a listener reads the new value, and only then run side
 * effects such as restyling the selection or writing a setting. m_syncingStyle switches those side
 * effects off while the style is being read from the selection. renderFinal() composes the current
 * document over the untouched capture.
 */
#include "app/Editor/EditorState.h"

#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Measurement/EdgeScanner.h"
#include "core/Measurement/ObjectSnapper.h"
#include "core/Rendering/BackdropRenderer.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Rendering/MosaicRenderer.h"
#include "core/Settings/SettingsKeys.h"
#include "core/Text/TextLayout.h"
#include "support/LaunchArguments.h"
#include "support/Log.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Hover measurements come with a fresh id on every move; what is shown is
// the rest.
bool sameIgnoringId(const std::optional<PinnedMeasurement>& a, const std::optional<PinnedMeasurement>& b)
{
    // With one side missing, the two match only when both are missing.
    if (!a || !b)
        return a.has_value() == b.has_value();
    // A rays measurement never equals a rectangle, even when their pixel counts agree: the cast of
    // the other side gives null and the result is false.
    if (const auto* ra = a->asRays()) {
        const auto* rb = b->asRays();
        return rb && ra->horizontal == rb->horizontal && ra->vertical == rb->vertical &&
               ra->horizontalPixels == rb->horizontalPixels && ra->verticalPixels == rb->verticalPixels;
    }
    const auto* aa = a->asRect();
    const auto* ab = b->asRect();
    return aa && ab && aa->rect == ab->rect && aa->widthPixels == ab->widthPixels &&
           aa->heightPixels == ab->heightPixels;
}

// A missing "--tool" and a name that is no tool both end at select.
ToolKind launchTool()
{
    const std::optional<QString> named = LaunchArguments::current().after(QStringLiteral("--tool"));
    return named ? toolKindFromRawValue(*named).value_or(ToolKind::select) : ToolKind::select;
}

bool isMeasure(const Annotation& annotation) { return annotation.kind() == Annotation::Kind::measure; }

} // namespace

std::unique_ptr<EditorState> EditorState::create(const QImage& image, double scale, SettingsStore& settings,
                                                 std::optional<Rect> crop, const QList<PinnedMeasurement>& measurements,
                                                 std::optional<ShapeMask> shape)
{
    return create(image, scale, settings, crop, measurements, std::move(shape), Scheduler::main());
}

std::unique_ptr<EditorState> EditorState::create(const QImage& image, double scale, SettingsStore& settings,
                                                 std::optional<Rect> crop, const QList<PinnedMeasurement>& measurements,
                                                 std::optional<ShapeMask> shape, Scheduler& scheduler)
{
    if (image.isNull()) {
        Log::error(Log::editor(), "cannot open the editor on an empty image");
        return nullptr;
    }
    // Later code divides by the scale, so zero would turn radii and measured rectangles into
    // infinities.
    if (!(std::isfinite(scale) && scale > 0)) {
        Log::error(Log::editor(), "cannot open the editor at scale %f", scale);
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<EditorState> state(new EditorState(image, scale, settings, scheduler));
    state->m_tool = launchTool();

    // The outline's radii always come from the shape; the outline itself only
    // bounds a capture that was cut from a larger picture.
    state->m_windowShape = crop ? shape : std::nullopt;
    // Radii arrive in pixels and are kept in points: at scale 2 a radius of 20 pixels becomes 20 ×
    // 0.5 = 10 points.
    state->m_windowRadii = shape ? shape->cornerRadii().scaled(1 / scale) : CornerRadii::zero();
    if (crop) {
        const Rect cut = crop->integral().intersection(state->m_space.pointBounds());
        // A crop wholly outside the image is no crop.
        if (!cut.isNull())
            state->m_initialCrop = cut;
    }

    // The measurements and the crop go in before the history is built, so they belong to its base
    // state and undo cannot take them away.
    AnnotationDocument document;
    for (const PinnedMeasurement& measurement : measurements)
        document.add(Annotation::measure(measurement));
    document.crop = state->m_initialCrop;
    document.nextCounter = 1;
    state->m_undoStack = UndoStack<AnnotationDocument>(std::move(document));

    // Assigned directly rather than through the setters, which would write the values just read
    // back into the settings.
    state->m_style = settings.defaultStyle();
    state->m_measureUnit = settings.measureUnit();
    state->m_colorFormat = settings.colorFormat();
    // m_tool was set without setTool(), so the backdrop that setTool() would bring in has to be
    // loaded here.
    if (state->m_tool == ToolKind::backdrop)
        state->setBackdrop(settings.backdropStyle());
    return state;
}

// Settings and scheduler are held by reference and must outlive the editor.
EditorState::EditorState(const QImage& image, double scale, SettingsStore& settings, Scheduler& scheduler)
    : m_image(image), m_space{scale, image.width(), image.height()}, m_settings(settings), m_scheduler(scheduler),
      m_edgeTuning(std::make_unique<EdgeTuning>())
{
}

// Defined here because the header only forward-declares MosaicRenderer, and its unique_ptr needs
// the complete type to delete it.
EditorState::~EditorState() = default;

// The black fallback is cached like a real conversion, so a failing capture is converted and
// logged once, not on every hover.
const PixelImage& EditorState::pixelImage()
{
    if (!m_pixelImage) {
        m_pixelImage = PixelImage::fromQImage(m_image, scale());
        if (!m_pixelImage) {
            Log::error(Log::editor(), "the capture has no readable pixels; reading black");
            m_pixelImage = PixelImage::filled(1, 1, 1, RGBA8{0, 0, 0, 255});
        }
    }
    return *m_pixelImage;
}

MosaicRenderer& EditorState::mosaicRenderer()
{
    if (!m_mosaicRenderer)
        m_mosaicRenderer = std::make_unique<MosaicRenderer>(m_image, scale());
    return *m_mosaicRenderer;
}

void EditorState::push(AnnotationDocument document)
{
    m_undoStack.push(std::move(document));
    notify(Field::undoStack);
}

void EditorState::beginTransaction()
{
    m_undoStack.beginTransaction();
    notify(Field::undoStack);
}

void EditorState::endTransaction()
{
    m_undoStack.endTransaction();
    notify(Field::undoStack);
}

void EditorState::cancelTransaction()
{
    m_undoStack.cancelTransaction();
    notify(Field::undoStack);
}

// Listeners hear of the new document before the selection is checked, so during that signal the
// selection may name an annotation that no longer exists.
void EditorState::undo()
{
    m_undoStack.undo();
    notify(Field::undoStack);
    clearSelectionIfGone();
}

void EditorState::redo()
{
    m_undoStack.redo();
    notify(Field::undoStack);
    clearSelectionIfGone();
}

void EditorState::clearSelectionIfGone()
{
    if (m_selection && !document().index(*m_selection))
        setSelection(std::nullopt);
}

// The new tool is stored before anything else changes, so listeners to the later signals already
// see it. Hover readings are dropped because they came from the previous tool.
void EditorState::setTool(ToolKind tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    notify(Field::tool);
    if (tool != ToolKind::select)
        setSelection(std::nullopt);
    // A backdrop already in place is kept; the stored one is loaded only when there is none.
    if (tool == ToolKind::backdrop && !m_backdrop)
        setBackdrop(m_settings.backdropStyle());
    setHoverMeasurement(std::nullopt);
    setHoverColor(std::nullopt);
}

void EditorState::setStyle(const AnnotationStyle& style)
{
    // Compared before the assignment, after which the two would always be equal.
    const bool differs = !(style == m_style);
    m_style = style;
    if (differs)
        notify(Field::style);
    applyStyleToSelection();
}

void EditorState::applyStyleToSelection()
{
    // Without this guard, merely reading a selected annotation's style would push a document and
    // overwrite the stored defaults.
    if (m_syncingStyle)
        return;
    if (const std::optional<Annotation> selected = selectedAnnotation(); selected && selected->style()) {
        Annotation restyled = selected->withStyle(m_style);
        // A text's box depends on its font size, so it is measured again; otherwise the box would
        // keep the old size around the new letters. The shape is copied first because `text`
        // points into `restyled`, which is then replaced.
        if (const TextShape* text = restyled.textShape()) {
            TextShape measured = *text;
            measured.size = TextLayout::measure(measured.text, m_style.fontSize);
            restyled = Annotation::text(measured);
        }
        AnnotationDocument changed = document();
        changed.replace(restyled);
        push(std::move(changed));
    }
    // Reached without a selection too, so a style picked before drawing still becomes the default.
    persistStyle();
}

void EditorState::persistStyle()
{
    m_settings.setStrokeColor(m_style.strokeColor);
    m_settings.set(m_style.strokeWidth, SettingsKeys::strokeWidth);
    m_settings.set(m_style.fontSize, SettingsKeys::fontSize);
}

void EditorState::setSelection(std::optional<QUuid> selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    notify(Field::selection);
}

void EditorState::setViewScale(double viewScale)
{
    // A NaN never equals: it is announced every time.
    if (viewScale == m_viewScale)
        return;
    m_viewScale = viewScale;
    notify(Field::viewScale);
}

void EditorState::setBackdrop(std::optional<BackdropStyle> backdrop)
{
    if (backdrop == m_backdrop)
        return;
    m_backdrop = std::move(backdrop);
    notify(Field::backdrop);
    // Removing the backdrop stores nothing, so the last style stays in the settings for setTool()
    // to bring back.
    if (m_backdrop)
        m_settings.setBackdropStyle(*m_backdrop);
}

void EditorState::setHoverMeasurement(std::optional<PinnedMeasurement> measurement)
{
    const bool differs = !sameIgnoringId(measurement, m_hoverMeasurement);
    m_hoverMeasurement = std::move(measurement);
    if (differs)
        notify(Field::hoverMeasurement);
}

void EditorState::setMeasureUnit(MeasurementUnit unit)
{
    const bool differs = unit != m_measureUnit;
    m_measureUnit = unit;
    if (differs)
        notify(Field::measureUnit);
    m_settings.setMeasureUnit(unit);
}

void EditorState::setMeasureAxis(MeasureAxis axis)
{
    if (axis == m_measureAxis)
        return;
    m_measureAxis = axis;
    notify(Field::measureAxis);
}

void EditorState::setColorFormat(ColorFormat format)
{
    const bool differs = format != m_colorFormat;
    m_colorFormat = format;
    if (differs)
        notify(Field::colorFormat);
    m_settings.setColorFormat(format);
}

void EditorState::setHoverColor(std::optional<SampledColor> color)
{
    if (color == m_hoverColor)
        return;
    m_hoverColor = color;
    notify(Field::hoverColor);
}

void EditorState::setHoverPixel(std::optional<PixelPoint> pixel)
{
    if (pixel == m_hoverPixel)
        return;
    m_hoverPixel = pixel;
    notify(Field::hoverPixel);
}

void EditorState::setMosaicMode(MosaicMode mode)
{
    const bool differs = mode != m_mosaicMode;
    m_mosaicMode = mode;
    if (differs)
        notify(Field::mosaicMode);
    applyMosaicToSelection();
}

void EditorState::setMosaicStrength(std::int64_t strength)
{
    const bool differs = strength != m_mosaicStrength;
    m_mosaicStrength = strength;
    if (differs)
        notify(Field::mosaicStrength);
    applyMosaicToSelection();
}

// Both mosaic setters end here, and each call writes mode and strength together, keeping the rest
// of the shape. The selected mosaic therefore always takes the pair the editor holds, not just the
// value that changed.
void EditorState::applyMosaicToSelection()
{
    if (m_syncingStyle)
        return;
    const std::optional<Annotation> selected = selectedAnnotation();
    if (!selected || !selected->mosaicShape())
        return;
    MosaicShape shape = *selected->mosaicShape();
    shape.mode = m_mosaicMode;
    shape.strength = m_mosaicStrength;
    AnnotationDocument changed = document();
    changed.replace(Annotation::mosaic(shape));
    push(std::move(changed));
}

void EditorState::bumpOverlayRevision()
{
    ++m_overlayRevision;
    notify(Field::overlayRevision);
}

void EditorState::setToast(std::optional<QString> toast)
{
    if (toast == m_toast)
        return;
    m_toast = std::move(toast);
    notify(Field::toast);
}

void EditorState::setPaletteOpensUp(bool up)
{
    if (up == m_paletteOpensUp)
        return;
    m_paletteOpensUp = up;
    notify(Field::paletteOpensUp);
}

std::optional<Annotation> EditorState::selectedAnnotation() const
{
    return m_selection ? document()[*m_selection] : std::nullopt;
}

void EditorState::deleteSelection()
{
    if (!m_selection)
        return;
    // The document is changed while the selection still holds the id to remove; the selection is
    // cleared afterwards.
    AnnotationDocument changed = document();
    changed.remove(*m_selection);
    push(std::move(changed));
    setSelection(std::nullopt);
}

void EditorState::syncStyleFromSelection()
{
    const std::optional<Annotation> selected = selectedAnnotation();
    if (!selected)
        return;
    // The flag covers both mosaic setters. Without it, selecting a mosaic of strength 8 while the
    // editor holds 4 would first push the mosaic with strength 4, when its mode is set, and then
    // again with 8. Listeners called directly by these setters also run with the flag set, so
    // style writes they make do not restyle either.
    m_syncingStyle = true;
    if (const std::optional<AnnotationStyle> style = selected->style())
        setStyle(*style);
    else if (const MosaicShape* mosaic = selected->mosaicShape()) {
        setMosaicMode(mosaic->mode);
        setMosaicStrength(mosaic->strength);
    }
    m_syncingStyle = false;
}

void EditorState::showToast(const QString& message)
{
    setToast(message);
    // Held weakly through the owner: a closed editor clears nothing.
    m_scheduler.after(toastSeconds, this, [this, message] {
        if (m_toast == message)
            setToast(std::nullopt);
    });
}

Rect EditorState::visibleRect() const
{
    // Cropping needs the whole image in view, or the crop could not be dragged outwards past its
    // present edges.
    if (m_tool == ToolKind::crop || !document().crop)
        return m_space.pointBounds();
    return *document().crop;
}

std::optional<BackdropStyle> EditorState::shownBackdrop() const
{
    return m_tool == ToolKind::crop ? std::nullopt : m_backdrop;
}

std::optional<SampledColor> EditorState::sampleColor(Point point)
{
    // Tested before clamping, which would otherwise report an edge pixel's colour for a point
    // outside the image.
    if (!m_space.pointBounds().contains(point))
        return std::nullopt;
    // Read through the buffer's own clamp: the buffer may be the 1 × 1
    // fallback, smaller than the capture's mapping says.
    return SampledColor(pixelImage().rgbaClamped(m_space.clampedPixel(point)));
}

std::optional<EdgeProfile> EditorState::edgeProfile(Point point)
{
    // The limit is the document's crop, not visibleRect(), so it holds with the crop tool active
    // as well.
    const Rect limit = document().crop.value_or(m_space.pointBounds());
    if (!limit.contains(point))
        return std::nullopt;
    return EdgeScanner(2).profile(pixelImage(), m_space.clampedPixel(point), m_space.pixelRect(limit));
}

void EditorState::replaceArea(const QUuid& id, const PixelRect& rect)
{
    if (!document().index(id))
        return;
    const double s = scale();
    // The rectangle is stored in points and its label in pixels: at scale 2, pixels (10, 20, 300 ×
    // 100) become points (5, 10, 150 × 50) labelled 300 and 100. Keeping the id keeps a selection
    // of this area valid.
    const Rect points(double(rect.x) / s, double(rect.y) / s, double(rect.width) / s, double(rect.height) / s);
    AnnotationDocument changed = document();
    changed.replace(Annotation::measure(PinnedMeasurement::rect(id, points, rect.width, rect.height)));
    push(std::move(changed));
}

void EditorState::resetEdgeTuning()
{
    const std::optional<EdgeTuning::Area>& area = m_edgeTuning->area();
    if (m_edgeTuning->level() != 0 && area && document().index(area->id)) {
        // Copied because `area` refers into the tuning object, which a listener could change while
        // replaceArea() announces the new document. If nothing snaps, the area keeps its tuned
        // rectangle.
        const EdgeTuning::Area tracked = *area;
        if (const std::optional<PixelRect> snapped = ObjectSnapper().snap(pixelImage(), tracked.drag))
            replaceArea(tracked.id, *snapped);
    }
    m_edgeTuning->reset();
    setHoverMeasurement(std::nullopt);
}

bool EditorState::hasMeasurements() const { return std::ranges::any_of(document().annotations, isMeasure); }

void EditorState::clearMeasurements()
{
    // Only a selected measurement is deselected, since it is about to disappear; another kind of
    // annotation stays selected.
    if (const std::optional<Annotation> selected = selectedAnnotation(); selected && isMeasure(*selected))
        setSelection(std::nullopt);
    AnnotationDocument changed = document();
    changed.annotations.removeIf(isMeasure);
    push(std::move(changed));
}

std::optional<QImage> EditorState::renderFinal()
{
    MosaicRenderer& mosaic = mosaicRenderer();
    // The outline belongs to the window as captured: once the crop changes,
    // the picture is no longer that window.
    const bool outlineApplies = document().crop == m_initialCrop;
    const std::optional<ShapeMask> mask = outlineApplies ? m_windowShape : std::nullopt;
    const MeasurementRenderer measurement{measurementColor, scale(), m_measureUnit, 1};
    const std::optional<QImage> composed =
        ImageExporter::compose(m_image, scale(), document(), mosaic.provider(), measurement, mask);
    if (!composed || !m_backdrop)
        return composed;
    // When the window outline has already shaped the corners, the backdrop is told not to round
    // them a second time.
    const bool rounds = !(outlineApplies && m_windowShape);
    return BackdropRenderer::render(*composed, scale(), *m_backdrop, rounds);
}

} // namespace kelvra
