#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kelvra {

// What the welcome window shows: its screen, fixed when the window is made,
// and the capture shortcut's registration error, which the shell writes in.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    enum class Step { permission, ready };

    // `remembers`: the screen was chosen automatically, so closing the ready
    // screen marks onboarding as done.
    OnboardingModel(Step step, bool remembers, QObject* parent = nullptr)
        : QObject(parent), m_step(step), m_remembers(remembers)
    {
    }

    Step step() const { return m_step; }
    bool remembers() const { return m_remembers; }

    const std::optional<QString>& hotkeyError() const { return m_hotkeyError; }
    // Notifies only when the text really changes.
    void setHotkeyError(std::optional<QString> error)
    {
        if (error == m_hotkeyError)
            return;
        m_hotkeyError = std::move(error);
        emit hotkeyErrorChanged();
    }

signals:
    void hotkeyErrorChanged();

private:
    Step m_step;
    bool m_remembers;
    std::optional<QString> m_hotkeyError;
};

} // namespace kelvra
