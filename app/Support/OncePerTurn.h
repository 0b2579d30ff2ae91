#pragma once

#include "app/Support/Scheduler.h"

#include <QObject>

#include <functional>

namespace kelvra {

// An action that runs once in the next turn of the event loop however often
// it is asked for in this one: a view following a model that changes many
// times a turn (a pen stroke changes the document on every move) brings
// itself up to date once. Lives inside its owner (a member); nothing runs
// once the owner is gone.
class OncePerTurn final {
public:
    OncePerTurn(QObject* owner, std::function<void()> action) : m_owner(owner), m_action(std::move(action)) {}
    OncePerTurn(const OncePerTurn&) = delete;
    OncePerTurn& operator=(const OncePerTurn&) = delete;

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        Scheduler::main().nextTurn(m_owner, [this] {
            m_pending = false;
            m_action();
        });
    }

private:
    QObject* m_owner;
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace kelvra
