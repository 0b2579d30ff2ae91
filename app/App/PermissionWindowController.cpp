/*
 * Builds the window lazily: show() calls makeWindow() while m_window is null, and later calls
 * present the same one again. The relaunch button goes to the shared Permissions, while the later
 * button and Escape share one hide action.
 */
#include "app/App/PermissionWindowController.h"

#include "app/App/GuideWindow.h"
#include "app/App/PermissionView.h"
#include "support/LaunchArguments.h"

namespace kelvra {

PermissionWindowController::PermissionWindowController(std::shared_ptr<ScreenCaptureAccess> access,
                                                       std::shared_ptr<Permissions> permissions, QObject* parent)
    : QObject(parent), m_access(std::move(access)), m_permissions(std::move(permissions))
{
}

PermissionWindowController::~PermissionWindowController()
{
    // Made without a parent, so it must be deleted here; null if show() never ran.
    if (m_window)
        m_window->deleteLater();
}

void PermissionWindowController::show()
{
    if (!m_window)
        makeWindow();
    m_window->present();
}

void PermissionWindowController::makeWindow()
{
    m_window = new GuideWindow(QStringLiteral("Screen Access"));
    QPointer<GuideWindow> window = m_window;
    // Holds a QPointer, so a call after the window is gone does nothing.
    const auto hide = [window] {
        if (window)
            window->hide();
    };
    m_view = new PermissionView({
        .relaunch = [permissions = m_permissions] { permissions->relaunch(); },
        .later = hide,
    });
    m_window->setContent(m_view);
    m_window->setEscapeAction(hide);
    m_window->setFloating(LaunchArguments::current().has(u"--float"));
}

} // namespace kelvra
