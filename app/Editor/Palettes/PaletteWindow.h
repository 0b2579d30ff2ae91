#pragma once

#include "app/Editor/EditorActions.h"
#include "app/Editor/Palettes/PalettePlacement.h"
#include "app/Support/OncePerTurn.h"
#include "app/Support/Transition.h"
#include "platform/Screen/Screen.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QVBoxLayout;

namespace kelvra {

class BarGroup;
class EditorState;
class PropertiesRow;
class ToolbarRow;

// The message capsule of the palette: 11.5-point medium text, padded 12 and
// 6, on the drawn capsule (its shadow is painted by the palette beneath).
class PaletteToast final : public QWidget {
    Q_OBJECT

public:
    explicit PaletteToast(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // 0 … 1 while it fades in or out.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_opacity = 1;
};

// The editor's floating palette, a frameless child of the editor window:
// the toolbar row, the property row, and the message capsule on the side
// away from the image. It sits under the image, else above it, else at the
// bottom of the screen, or where the user dragged it by its background; it
// follows the size of its content and tells the state which way it opens.
// Every control leaves the keyboard to the canvas.
class PaletteWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 16;
    static constexpr int height = 148;
    static constexpr int rowSpacing = 8;
    static constexpr int propertiesPadding = 14;
    static constexpr double toastFadeSeconds = 0.15;
    static constexpr double propertiesResponse = 0.22;
    static constexpr double propertiesDamping = 1;
    // How long after attaching "--debug-tooltip TITLE" opens that tooltip.
    static constexpr double debugTooltipDelay = 1.0;

    PaletteWindow(EditorState& state, EditorActions actions, const Screen& screen, QWidget* editorWindow);

    // The image's frame on the screen (global points, y up); a new value
    // places the palette again.
    void setAnchor(const std::optional<Rect>& anchor);
    // Shows and places it; "--debug-tooltip TITLE" opens that tooltip a
    // second later.
    void attach();
    // Hides it and any tooltip.
    void detach();

    ToolbarRow& toolbar() const { return *m_toolbar; }
    PaletteToast& toast() const { return *m_toast; }
    PropertiesRow& propertiesRow() const { return *m_propertiesRow; }
    // The property row's capsule; shown while the row has something to show.
    BarGroup& propertiesCapsule() const { return *m_propertiesCapsule; }
    bool opensUp() const { return m_opensUp; }
    bool userMoved() const { return m_pin.has_value(); }
    // Its frame on the screen (global points, y up).
    Rect screenFrame() const;
    // How many times it followed the state; for tests.
    int syncCount() const { return m_syncCount; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void sync();
    void syncToast();
    void syncProperties();
    void syncTrailingPadding();
    void arrangeRows(bool up);
    void place();
    void layOutNow();
    void rowsMayHaveMoved();
    void stepToast();
    void stepProperties();
    QPointF windowOrigin() const;
    // The toolbar, the property capsule and the toast, shown or not.
    std::array<const QWidget*, 3> rows() const;
    // Whether a point of the palette lies over the image, off its rows.
    bool overTheImagesEdge(QPoint at) const;
    // Hands a mouse event to the widget beneath the palette.
    void passOn(const QMouseEvent& event);

    EditorState& m_state;
    Screen m_screen;
    std::optional<Rect> m_anchor;
    std::optional<PalettePin> m_pin;
    bool m_opensUp = false;
    std::optional<bool> m_arrangedUp;
    bool m_attached = false;
    int m_syncCount = 0;
    QVBoxLayout* m_rows = nullptr;
    ToolbarRow* m_toolbar = nullptr;
    PropertiesRow* m_propertiesRow = nullptr;
    BarGroup* m_propertiesCapsule = nullptr;
    PaletteToast* m_toast = nullptr;
    bool m_toastShown = false;
    bool m_propertiesShown = false;
    OncePerTurn m_sync{this, [this] { sync(); }};
    Transition m_toastFade{this, [this] { stepToast(); }};
    Transition m_propertiesSpring{this, [this] { stepProperties(); }};
    std::optional<QPoint> m_dragOffset;
    // The widget beneath that a press over the image's edge went to, until
    // its buttons are let go.
    QPointer<QWidget> m_passedOn;
};

} // namespace kelvra
