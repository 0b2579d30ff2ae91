#pragma once

#include "core/Annotations/TextShape.h"

#include <QTextEdit>
#include <QString>

#include <functional>

namespace kelvra {

// The in-place editor of a text annotation: a frameless, transparent plain
// text field over the annotation (or where a new one starts), in the font, size,
// line spacing, insets and colour the annotation will be drawn with at the
// zoom of the moment it opened, growing with its content. Return confirms,
// Shift+Return breaks the line, Escape cancels, and losing the focus to
// another widget confirms a turn later. Whatever comes first is the only
// outcome: `done` blocks every later one.
class TextEditorOverlay final : public QTextEdit {
    Q_OBJECT

public:
    // Called once with the typed text when the edit is confirmed.
    std::function<void(const QString&)> onCommit;
    // Called once when the edit is cancelled.
    std::function<void()> onCancel;
    // Called after every change of the editor's size.
    std::function<void()> onResize;

    TextEditorOverlay(const TextShape& shape, double viewScale, QWidget* parent);

    bool isDone() const { return m_done; }
    double viewScale() const { return m_viewScale; }
    double fontSize() const { return m_fontSize; }
    // Confirms now, unless already done.
    void commit();
    // Resizes to the content (with what an input method is composing).
    void fit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void cancel();

    bool m_done = false;
    double m_viewScale;
    double m_fontSize;
    // What an input method is composing, not yet part of the text.
    QString m_preedit;
};

} // namespace kelvra
