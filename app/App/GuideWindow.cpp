#include "app/App/GuideWindow.h"

#include "platform/Window/WindowKind.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace kelvra {

GuideWindow::GuideWindow(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void GuideWindow::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
    content->setFocusPolicy(Qt::ClickFocus);
    content->ensurePolished();
    fitContent();
}

void GuideWindow::fitContent()
{
    if (!m_content)
        return;
    // A layout asked for its size at a fixed width under-measures wrapped
    // labels; the content's height for the width is right.
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth)
                                                      : m_content->sizeHint().height();
    if (size() != QSize(contentWidth, height))
        setFixedSize(contentWidth, height);
}

bool GuideWindow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        fitContent();
    return QDialog::event(event);
}

void GuideWindow::setFloating(bool floating)
{
    m_floating = floating;
    keepInFront(*this, floating);
}

void GuideWindow::present()
{
    // It takes the keyboard: in front of the editor or a pin shown now.
    keepInFront(*this, m_floating);
    // Iconified when the program was hidden after a capture: shown again.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    centre();
    raise();
    activateWindow();
    if (m_content)
        m_content->setFocus(Qt::OtherFocusReason);
}

void GuideWindow::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void GuideWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A dialog would reject and close; here Escape does only what the
        // window asks of it.
        if (m_escape)
            m_escape();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GuideWindow::closeEvent(QCloseEvent* event)
{
    if (m_close) {
        event->ignore();
        m_close();
        return;
    }
    event->accept();
    hide();
}

void GuideWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    event->accept();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_grab = event->globalPosition().toPoint() - pos();
}

void GuideWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grab && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_grab);
    else
        QDialog::mouseMoveEvent(event);
}

void GuideWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_grab.reset();
    QDialog::mouseReleaseEvent(event);
}

} // namespace kelvra
