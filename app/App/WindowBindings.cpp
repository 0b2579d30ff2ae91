/*
 * Forwards the welcome window's calls to its controller, looked up through shared() at each call;
 * while that is null the window counts as closed and a shortcut error is dropped.
 */
#include "app/App/WindowBindings.h"

#include "app/App/OnboardingWindowController.h"

namespace kelvra {

void WelcomeWindowBinding::show(std::optional<OnboardingModel::Step> step)
{
    OnboardingWindowController::show(m_settings, step, m_services);
}

bool WelcomeWindowBinding::isOpen() const { return OnboardingWindowController::shared() != nullptr; }

void WelcomeWindowBinding::setHotkeyError(const std::optional<QString>& error)
{
    if (OnboardingWindowController* open = OnboardingWindowController::shared())
        open->model().setHotkeyError(error);
}

} // namespace kelvra
