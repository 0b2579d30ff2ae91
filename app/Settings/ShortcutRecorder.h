#pragma once

#include "app/Hotkey/KeyEventReader.h"
#include "core/Settings/HotkeySpec.h"
#include "platform/Keys/KeyboardMap.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

// A small field, 120 × 24, in which the user records one global shortcut. A
// click starts recording; the next combination with Ctrl, Alt or Meta becomes the
// shortcut, Escape gives up and Backspace writes the fallback. The field registers
// nothing: it hands what was recorded to onChange, and its owner stores it.
// The owner shows a registration failure's words under the field and gives
// the field the text too, which only turns its border red.
//
// Idle, the field lets keys pass to the window, and getting focus by Tab
// does not record. While recording it takes every key, Tab and the window's
// shortcuts included; losing focus to another control, or the window closing,
// ends recording and writes nothing.
class ShortcutRecorder final : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(std::optional<HotkeySpec>)>;

    explicit ShortcutRecorder(std::shared_ptr<const KeyboardMap> keyboard, QWidget* parent = nullptr);

    // The owner's refresh of the optional-shortcut field (the text shortcut):
    // Backspace writes the fallback, and nothing when there is none. Like every
    // setter it redraws and leaves recording as it is.
    void refresh(std::optional<HotkeySpec> spec, std::optional<HotkeySpec> fallback, std::optional<QString> errorText);
    // The capture shortcut's field, whose shortcut is never absent: Backspace writes
    // HotkeySpec::defaultSpec().
    void refreshCaptureShortcut(HotkeySpec spec, std::optional<QString> errorText);
    // The capture shortcut's onChange over its store: a write of nothing
    // stores HotkeySpec::defaultSpec().
    static OnChange captureShortcutWriter(std::function<void(HotkeySpec)> store);

    std::optional<HotkeySpec> spec() const { return m_spec; }
    void setSpec(std::optional<HotkeySpec> spec);
    std::optional<HotkeySpec> fallback() const { return m_fallback; }
    void setFallback(std::optional<HotkeySpec> fallback);
    std::optional<QString> errorText() const { return m_errorText; }
    void setErrorText(std::optional<QString> errorText);
    // Called with each recorded value, Backspace's fallback included.
    void setOnChange(OnChange onChange) { m_onChange = std::move(onChange); }
    // Sounds the refusal of a combination without Ctrl, Alt or Meta, or of a key
    // without a name; QApplication::beep() unless replaced.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    bool isRecording() const { return m_recording; }
    // What the field shows: "Press shortcut…" while recording, else the
    // shortcut's display string or "None".
    QString labelText() const;

    // The red of the border, for the owner's words under the field: the
    // platform red of the palette's light or dark appearance (Qt has none).
    static QColor errorColor(const QPalette& palette);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void record(const QKeyEvent& event);
    void write(std::optional<HotkeySpec> spec);
    // After Escape, Backspace or a recorded shortcut: idle, and nothing focused.
    void finishRecording();
    void stopRecording();

    KeyEventReader m_reader;
    std::optional<HotkeySpec> m_spec;
    std::optional<HotkeySpec> m_fallback;
    std::optional<QString> m_errorText;
    OnChange m_onChange;
    std::function<void()> m_beep;
    bool m_recording = false;
};

} // namespace kelvra
