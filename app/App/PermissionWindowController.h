#pragma once

#include "app/App/GuideWindow.h"
#include "app/App/PermissionView.h"
#include "app/App/Permissions.h"
#include "platform/Capture/ScreenCaptureAccess.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kelvra {

// The window "Screen Access" that tells the user why the screen cannot be
// read and what to do about it. The application owns one controller; its window is made on the
// first show() and kept for the rest of the run: "Later", Escape and the
// close button only hide it.
class PermissionWindowController final : public QObject {
    Q_OBJECT
public:
    PermissionWindowController(std::shared_ptr<ScreenCaptureAccess> access, std::shared_ptr<Permissions> permissions,
                               QObject* parent = nullptr);
    ~PermissionWindowController() override;

    // Shows the window, made on first use, raised, activated, centred on the
    // primary screen (also after the user moved it) and focused.
    void show();

    // The window, once shown; for the shell and tests.
    GuideWindow* window() const { return m_window; }
    PermissionView* view() const { return m_view; }

private:
    void makeWindow();

    std::shared_ptr<ScreenCaptureAccess> m_access;
    std::shared_ptr<Permissions> m_permissions;
    QPointer<GuideWindow> m_window;
    QPointer<PermissionView> m_view;
};

} // namespace kelvra
