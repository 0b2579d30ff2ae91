#include "app/App/OnboardingWindowController.h"

#include "app/App/GuideWindow.h"
#include "app/App/OnboardingView.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "support/LaunchArguments.h"

namespace kelvra {

OnboardingWindowController* OnboardingWindowController::shared() { return s_shared; }

void OnboardingWindowController::show(SettingsStore& settings, std::optional<OnboardingModel::Step> step,
                                      const WindowServices& services)
{
    if (!s_shared) {
        const OnboardingModel::Step chosen = step.value_or(
            services.access->preflight() ? OnboardingModel::Step::ready : OnboardingModel::Step::permission);
        s_shared = new OnboardingWindowController(chosen, !step.has_value(), settings, services);
    }
    s_shared->m_window->present();
}

OnboardingWindowController::OnboardingWindowController(OnboardingModel::Step step, bool remembers,
                                                       SettingsStore& settings, const WindowServices& services)
    : m_model(step, remembers), m_settings(settings)
{
    m_window = new GuideWindow(QStringLiteral("Welcome to Kelvra"));
    QPointer<OnboardingWindowController> self(this);
    const auto close = [self] {
        if (self)
            self->close();
    };
    m_view = new OnboardingView(m_model, settings, services, close);
    m_window->setContent(m_view);
    m_window->setCloseAction(close);
    // On the ready screen Escape does nothing: closing there would mark
    // onboarding as done.
    if (step == OnboardingModel::Step::permission)
        m_window->setEscapeAction(close);
    m_window->setFloating(LaunchArguments::current().has(u"--float"));
}

OnboardingWindowController::~OnboardingWindowController()
{
    if (s_shared == this)
        s_shared = nullptr;
    // The controller itself is released later, never from inside one of
    // the window's handlers, so the window can go at once.
    delete m_window;
}

void OnboardingWindowController::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_model.step() == OnboardingModel::Step::ready && m_model.remembers())
        m_settings.defaults().setObject(true, QString(SettingsKeys::onboardingDone));
    if (s_shared == this)
        s_shared = nullptr;
    if (m_window)
        m_window->hide();
    // Released later: this may run inside one of the window's own handlers.
    deleteLater();
}

} // namespace kelvra
