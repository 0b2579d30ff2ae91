#pragma once

#include "app/Editor/EditorActions.h"
#include "app/Editor/Palettes/PaletteControl.h"
#include "app/Editor/ToolKind.h"
#include "app/Support/OncePerTurn.h"
#include "app/Support/Transition.h"

#include <QWidget>

#include <map>
#include <vector>

class QMenu;

namespace kelvra {

class EditorState;
class IconButton;

// The colour picker's button: the pipette, and while the picker is the
// current tool with nothing selected, the copy-format menu beside it on one
// selected capsule (30 points wide, or 30 plus the format's menu width).
// The capsule springs out to the right and back.
class ColorPickerToolButton final : public PaletteControl {
    Q_OBJECT

public:
    static constexpr int foldedWidth = 30;
    static constexpr double morphResponse = 0.32;
    static constexpr double morphDamping = 0.82;

    explicit ColorPickerToolButton(EditorState& state, QWidget* parent = nullptr);

    // The picker is current and nothing is selected.
    bool isActive() const;
    // Brings width, fill and label up to the state.
    void sync();
    // The label of the unfolded menu, as drawn.
    QString menuLabel() const { return m_shownLabel; }
    // The unfolded part, "Copy format": a press there opens the menu.
    QWidget* formatMenuArea() const { return m_formatArea; }
    // The copy-format menu as a press opens it: the enabled formats by their
    // titles, each choosing its format. Deletes itself once closed.
    QMenu* makeFormatMenu();

signals:
    // Its width changed on the way to its folded or unfolded size.
    void morphed(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showFormatMenu();
    void morphStep();

    EditorState& m_state;
    QWidget* m_formatArea = nullptr;
    bool m_shownActive = false;
    QString m_shownLabel;
    int m_fromWidth = 0;
    int m_toWidth = 0;
    Transition m_morph{this, [this] { morphStep(); }};
};

// The palette's always-visible row: three capsule groups, "tools" (every
// tool, then the colour picker), "history" (undo, redo, the zoom menu) and
// "output" (pin, save, copy, close). Buttons run the same actions as the
// editor's keys. The row follows the state once per turn of the event loop,
// touching only controls whose look changed.
class ToolbarRow final : public QWidget {
    Q_OBJECT

public:
    ToolbarRow(EditorState& state, EditorActions actions, QWidget* parent = nullptr);

    IconButton* toolButton(ToolKind kind) const;
    IconButton* undoButton() const { return m_undo; }
    IconButton* redoButton() const { return m_redo; }
    IconButton* copyButton() const { return m_copy; }
    ColorPickerToolButton* picker() const { return m_picker; }
    // The zoom menu's label ("100%").
    QString zoomLabel() const;
    // The zoom menu and the Copy button's context menu as a click opens
    // them; each deletes itself once closed.
    QMenu* makeZoomMenu();
    QMenu* makeCopyMenu();
    // How many times the row followed the state; for tests.
    int syncCount() const { return m_syncCount; }

    // Brings every control up to the state.
    void sync();

private:
    QWidget* group(const QString& name, const std::vector<QWidget*>& items);
    // The tool the row lights: the selection's kind, else the current tool.
    ToolKind shownTool() const;
    // Whether its button is the one lit (none for a tool without one).
    bool lightsOnly(ToolKind kind) const;

    EditorState& m_state;
    EditorActions m_actions;
    std::map<ToolKind, IconButton*> m_tools;
    IconButton* m_undo = nullptr;
    IconButton* m_redo = nullptr;
    IconButton* m_copy = nullptr;
    PaletteControl* m_zoom = nullptr;
    ColorPickerToolButton* m_picker = nullptr;
    QString m_shownZoom;
    int m_syncCount = 0;
    // A pen stroke changes the undo stack on every move: the row follows
    // once a turn.
    OncePerTurn m_sync{this, [this] { sync(); }};
};

} // namespace kelvra
