#include "app/Editor/Palettes/ColorPanelBridge.h"

#include <QWindow>

namespace kelvra {

ColorPanelBridge& ColorPanelBridge::shared()
{
    // Made on first use and kept for the life of the process.
    static ColorPanelBridge* const bridge = new ColorPanelBridge;
    return *bridge;
}

ColorPanelBridge::ColorPanelBridge() = default;

void ColorPanelBridge::show(const QColor& initial, QWidget* above, std::function<void(const QColor&)> onPick)
{
    m_onPick = std::move(onPick);
    if (!m_dialog) {
        m_dialog = new QColorDialog;
        m_dialog->setObjectName(QStringLiteral("ColorPanel"));
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setModal(false);
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, &ColorPanelBridge::changed);
    }
    // Setting the start colour is no pick.
    const std::function<void(const QColor&)> pick = std::move(m_onPick);
    m_onPick = nullptr;
    m_dialog->setCurrentColor(initial);
    m_onPick = pick;
    // A dialog of the palette's window for the window manager, which keeps
    // it above that window.
    if (above && above->window()->windowHandle()) {
        m_dialog->createWinId();
        m_dialog->windowHandle()->setTransientParent(above->window()->windowHandle());
    }
    m_dialog->show();
    m_dialog->raise();
}

void ColorPanelBridge::close()
{
    m_onPick = nullptr;
    if (m_dialog && m_dialog->isVisible())
        m_dialog->hide();
}

void ColorPanelBridge::changed(const QColor& color)
{
    if (m_onPick)
        m_onPick(color);
}

} // namespace kelvra
