#pragma once

#include <QWidget>

namespace kelvra {

class EditorState;
class PillButton;

// The crop tool's controls, 12 apart: "Done" (back to the select tool),
// "Reset" while the crop differs from the one the editor opened with, and
// the gesture hint.
class CropGroup final : public QWidget {
    Q_OBJECT

public:
    static const QString hint;

    explicit CropGroup(EditorState& state, QWidget* parent = nullptr);

    // Whether the document's crop differs from the initial one (one of them
    // absent, or both present and unequal).
    bool canReset() const;
    // Back to the initial crop (none when there was none) as one step,
    // annotations and counter kept.
    void reset();

    PillButton* doneButton() const { return m_done; }
    PillButton* resetButton() const { return m_reset; }

    void sync();

private:
    EditorState& m_state;
    PillButton* m_done = nullptr;
    PillButton* m_reset = nullptr;
};

} // namespace kelvra
