#pragma once

#include "app/App/GuideWindow.h"
#include "app/App/OnboardingModel.h"
#include "app/App/WindowServices.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace kelvra {

class OnboardingView;
class SettingsStore;

// The welcome window "Welcome to Kelvra". It exists only while open: the
// shared controller is made by show() and gone once the window closes.
// Every way of closing it (Done, the close button, "Later", Escape on the
// permission screen) goes through one close, which marks onboarding as done
// when the ready screen was chosen automatically.
class OnboardingWindowController final : public QObject {
    Q_OBJECT
public:
    // The open welcome window's controller, or none.
    static OnboardingWindowController* shared();

    // With no window open: makes one on the given step or, without one, on
    // ready when screen access is granted and permission otherwise. An open
    // window keeps its step. Then shows, raises, activates and centres it.
    // shared() is set when this returns.
    static void show(SettingsStore& settings, std::optional<OnboardingModel::Step> step,
                     const WindowServices& services);

    ~OnboardingWindowController() override;

    OnboardingModel& model() { return m_model; }
    GuideWindow* window() const { return m_window; }
    OnboardingView* view() const { return m_view; }

    // Closes the window and applies the close rule, once.
    void close();

private:
    OnboardingWindowController(OnboardingModel::Step step, bool remembers, SettingsStore& settings,
                               const WindowServices& services);

    static inline QPointer<OnboardingWindowController> s_shared;

    OnboardingModel m_model;
    SettingsStore& m_settings;
    QPointer<GuideWindow> m_window;
    OnboardingView* m_view = nullptr;
    bool m_closed = false;
};

} // namespace kelvra
