#include "app/Settings/ShortcutRecorder.h"

#include "app/Settings/TextStyle.h"
#include "core/Settings/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

namespace kelvra {

namespace {

constexpr QSize fieldSize(120, 24);
constexpr qreal cornerRadius = 6;
constexpr qreal recordingFillAlpha = 0.18;
constexpr qreal idleFillAlpha = 0.08;

// The window's own colours, so the field follows the desktop's light or dark
// appearance.
struct FieldColors {
    QColor label;
    QColor secondaryLabel;
    QColor accent;
    QColor red;
};

FieldColors colorsOf(const QPalette& palette)
{
    return {palette.color(QPalette::WindowText), palette.color(QPalette::PlaceholderText),
            palette.color(QPalette::Highlight), ShortcutRecorder::errorColor(palette)};
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// "Press shortcut…" and "None".
QFont placeholderFont()
{
    QFont font = TextStyle::systemFont(11);
    font.setKerning(false);
    return font;
}

QFont shortcutFont()
{
    QFont font = TextStyle::systemFont(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(std::shared_ptr<const KeyboardMap> keyboard, QWidget* parent)
    : QWidget(parent), m_reader(std::move(keyboard)), m_beep([] { QApplication::beep(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShortcutRecorder::refresh(std::optional<HotkeySpec> spec, std::optional<HotkeySpec> fallback,
                               std::optional<QString> errorText)
{
    m_spec = spec;
    m_fallback = fallback;
    m_errorText = std::move(errorText);
    update();
}

void ShortcutRecorder::refreshCaptureShortcut(HotkeySpec spec, std::optional<QString> errorText)
{
    refresh(spec, HotkeySpec::defaultSpec(), std::move(errorText));
}

ShortcutRecorder::OnChange ShortcutRecorder::captureShortcutWriter(std::function<void(HotkeySpec)> store)
{
    return
        [store = std::move(store)](std::optional<HotkeySpec> spec) { store(spec.value_or(HotkeySpec::defaultSpec())); };
}

void ShortcutRecorder::setSpec(std::optional<HotkeySpec> spec)
{
    m_spec = spec;
    update();
}

void ShortcutRecorder::setFallback(std::optional<HotkeySpec> fallback)
{
    m_fallback = fallback;
    update();
}

void ShortcutRecorder::setErrorText(std::optional<QString> errorText)
{
    m_errorText = std::move(errorText);
    update();
}

QString ShortcutRecorder::labelText() const
{
    if (m_recording)
        return QStringLiteral("Press shortcut\u2026");
    return m_spec ? m_spec->displayString() : QStringLiteral("None");
}

QColor ShortcutRecorder::errorColor(const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QSize ShortcutRecorder::sizeHint() const { return fieldSize; }

bool ShortcutRecorder::event(QEvent* event)
{
    if (m_recording) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key is the field's: the window's shortcuts must not act on it.
            event->accept();
            return true;
        case QEvent::KeyPress:
            // Before QWidget's own handling, which would move the focus on Tab
            // and Backtab; accepted, so that no parent sees it either.
            event->accept();
            record(static_cast<const QKeyEvent&>(*event));
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void ShortcutRecorder::record(const QKeyEvent& event)
{
    // X sends a modifier pressed on its own as a key; the combination comes
    // with the next key.
    if (KeyEventReader::isModifierKey(event))
        return;
    const auto spec = m_reader.spec(event);
    if (!spec) {
        m_beep();
        return;
    }
    // The key decides first, whatever modifiers are held.
    if (spec->keyCode == KeyCodes::escape) {
        finishRecording();
        return;
    }
    if (spec->keyCode == KeyCodes::deleteBackward) {
        write(m_fallback);
        return;
    }
    if (!spec->isValid()) {
        m_beep();
        return;
    }
    write(spec);
}

void ShortcutRecorder::write(std::optional<HotkeySpec> spec)
{
    // The owner may close the window, and with it the field, when it stores.
    const QPointer<ShortcutRecorder> self(this);
    if (m_onChange)
        m_onChange(spec);
    if (self)
        finishRecording();
}

void ShortcutRecorder::finishRecording()
{
    stopRecording();
    clearFocus();
}

void ShortcutRecorder::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    update();
}

void ShortcutRecorder::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_recording)
        return;
    setFocus(Qt::MouseFocusReason);
    m_recording = true;
    update();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    // Another window becoming active leaves the focus here, as it comes back
    // with the window; anything else takes it away.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        stopRecording();
    QWidget::focusOutEvent(event);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    // The window closed, or the field's page was left.
    stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::paintEvent(QPaintEvent*)
{
    const FieldColors colors = colorsOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF bounds(rect());
    painter.setBrush(m_recording ? withAlpha(colors.accent, recordingFillAlpha)
                                 : withAlpha(colors.label, idleFillAlpha));
    if (m_errorText)
        painter.setPen(QPen(colors.red, 1));
    else if (m_recording)
        painter.setPen(QPen(colors.accent, 1));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    const bool placeholder = m_recording || !m_spec;
    const QFont font = placeholder ? placeholderFont() : shortcutFont();
    const QString text = labelText();
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // Centred both ways and never elided: a label wider than the field runs
    // past its edges.
    const QPointF topLeft(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2);
    painter.setFont(font);
    painter.setPen(placeholder ? colors.secondaryLabel : colors.label);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace kelvra
