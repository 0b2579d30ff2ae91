#include "app/Editor/TextEditorOverlay.h"

#include "app/Support/Scheduler.h"
#include "core/Text/TextLayout.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Room for the insertion point beyond the text, in view points.
constexpr double caretRoom = 2;
// An empty editor is this many font sizes wide.
constexpr double minimumWidthPerFontSize = 0.9;

} // namespace

TextEditorOverlay::TextEditorOverlay(const TextShape& shape, double viewScale, QWidget* parent)
    : QTextEdit(parent), m_viewScale(viewScale), m_fontSize(shape.style.fontSize)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);

    // Qt sizes fonts in whole pixels; a point size in fractions of a point
    // keeps the exact size, so caret, lines and the committed text agree.
    const double pixelSize = m_fontSize * m_viewScale;
    const ScaledFont face = TextLayout::font(pixelSize);
    QFont font = face.referenceFont();
    font.setPointSizeF(pixelSize * 72.0 / std::max(1, logicalDpiY()));
    font.setHintingPreference(QFont::PreferNoHinting);
    setFont(font);
    document()->setDefaultFont(font);

    QPalette colors = palette();
    const QColor text = cgColor(shape.style.strokeColor);
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Window, Qt::transparent);
    colors.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.28));
    colors.setColor(QPalette::HighlightedText, text);
    setPalette(colors);

    setPlainText(shape.text);
    // Insets as the renderer draws them, at this zoom (after the text:
    // setting it resets the root frame).
    document()->setDocumentMargin(0);
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    frame.setLeftMargin(TextLayout::horizontalMargin * m_viewScale);
    frame.setRightMargin(TextLayout::horizontalMargin * m_viewScale);
    // A fixed line height puts each baseline at 0.8 of the line below its
    // top, where the renderer puts it at the font's ascent.
    const double baselineShift = 0.8 * face.lineHeight() - face.ascent();
    frame.setTopMargin(TextLayout::verticalMargin * m_viewScale - baselineShift);
    frame.setBottomMargin(TextLayout::verticalMargin * m_viewScale + baselineShift);
    document()->rootFrame()->setFrameFormat(frame);

    // Lines spaced exactly as the renderer spaces them.
    QTextBlockFormat lines;
    lines.setLineHeight(face.lineHeight(), QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    QTextCursor typing = textCursor();
    typing.setBlockFormat(lines);
    setTextCursor(typing);

    connect(this, &QTextEdit::textChanged, this, [this] { fit(); });
    fit();
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
}

void TextEditorOverlay::fit()
{
    QString text = toPlainText();
    if (!m_preedit.isEmpty() && !text.contains(m_preedit))
        text += m_preedit;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const Size size = TextLayout::measure(text, m_fontSize);
    const double width = std::max(size.width, m_fontSize * minimumWidthPerFontSize) * m_viewScale + caretRoom;
    const double height = size.height * m_viewScale;
    resize(int(std::ceil(width)), int(std::ceil(height)));
    // The whole text is always in view: nothing scrolls it.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (onResize)
        onResize();
}

void TextEditorOverlay::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (onCommit)
        onCommit(toPlainText());
}

void TextEditorOverlay::cancel()
{
    if (m_done)
        return;
    m_done = true;
    if (onCancel)
        onCancel();
}

void TextEditorOverlay::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && (event->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertBlock();
        return;
    }
    if (isReturn) {
        commit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextEditorOverlay::inputMethodEvent(QInputMethodEvent* event)
{
    QTextEdit::inputMethodEvent(event);
    m_preedit = event->preeditString();
    fit();
}

void TextEditorOverlay::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Another application or a popup (a colour dialog, a menu) taking the
    // focus for a while is no reason to end the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // A turn later, so the focus change completes first; `done` makes it
    // nothing when another confirm came first.
    Scheduler::main().nextTurn(this, [this] { commit(); });
}

} // namespace kelvra
