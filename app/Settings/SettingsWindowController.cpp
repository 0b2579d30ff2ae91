#include "app/Settings/SettingsWindowController.h"

#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsSidebar.h"
#include "app/Settings/RoundedPanel.h"
#include "app/Support/TextWindow.h"
#include "platform/Window/WindowKind.h"
#include "support/LaunchArguments.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>

namespace kelvra {

SettingsWindowController::SettingsWindowController(SettingsStore& settings, UpdateController* updates,
                                                   const WindowServices& services, QObject* parent)
    : QObject(parent), m_nav(settingsTabFromArguments(LaunchArguments::current()))
{
    m_window = new TextWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint);
    keepInFront(*m_window, LaunchArguments::current().has(u"--float"));
    m_sidebar = new SettingsSidebar(m_nav);
    m_detail = new SettingsDetail(settings, m_nav, updates, services);
    auto* layout = new QHBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(hairline(Qt::Vertical));
    layout->addWidget(m_detail, 1);
    // Nothing takes the focus by itself when the window shows.
    m_window->setFocusPolicy(Qt::ClickFocus);

    m_window->setMinimumSize(minimumContentSize);
    m_window->setMaximumSize(maximumContentSize);
    m_window->resize(contentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }

    // Keys no control took reach the window itself.
    m_window->installEventFilter(this);

    m_window->setWindowTitle(title(m_nav.tab()));
    connect(&m_nav, &SettingsNavigation::tabChanged, m_window,
            [window = m_window](SettingsTab tab) { window->setWindowTitle(title(tab)); });
}

SettingsWindowController::~SettingsWindowController()
{
    // At once, not later: the panes hold the navigation, which goes with the
    // controller, and would otherwise still follow the store's changes. The
    // controller is never dropped from inside one of the window's handlers.
    delete m_window;
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        if (escape || key->matches(QKeySequence::Close)) {
            m_window->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::showWindow()
{
    // It takes the keyboard: in front of the editor or a pin shown now.
    keepInFront(*m_window, LaunchArguments::current().has(u"--float"));
    // Iconified when the program was hidden after a capture: shown again.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Qt would focus the first control; the window itself takes it.
    m_window->setFocus(Qt::OtherFocusReason);
}

} // namespace kelvra
