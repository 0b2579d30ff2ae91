#include "platform/Sound/CanberraSoundPlayer.h"

#include <QThreadPool>

#include <canberra.h>

#include <mutex>

namespace kelvra {

// The libcanberra context, made once on first use from whichever thread
// gets there first. libcanberra's calls on one context are thread-safe.
struct CanberraSoundPlayer::Context {
    QByteArray applicationName;
    QByteArray eventId;
    std::once_flag created;
    ca_context* context = nullptr; // null when it could not be made

    ~Context()
    {
        if (context)
            ca_context_destroy(context);
    }

    ca_context* get()
    {
        std::call_once(created, [this] {
            ca_context* made = nullptr;
            if (ca_context_create(&made) != CA_SUCCESS)
                return;
            ca_context_change_props(made, CA_PROP_APPLICATION_NAME, applicationName.constData(), nullptr);
            if (ca_context_open(made) != CA_SUCCESS) {
                ca_context_destroy(made);
                return;
            }
            context = made;
        });
        return context;
    }
};

CanberraSoundPlayer::CanberraSoundPlayer(QByteArray applicationName, QByteArray eventId)
    : m_context(std::make_shared<Context>())
{
    m_context->applicationName = std::move(applicationName);
    m_context->eventId = std::move(eventId);
}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::preload()
{
    QThreadPool::globalInstance()->start([context = m_context] {
        if (ca_context* c = context->get()) {
            // Uploads the sample to a sound server that keeps samples; other
            // backends refuse, and play() then loads it itself.
            ca_context_cache(c, CA_PROP_EVENT_ID, context->eventId.constData(), nullptr);
        }
    });
}

void CanberraSoundPlayer::play()
{
    QThreadPool::globalInstance()->start([context = m_context] {
        if (ca_context* c = context->get())
            ca_context_play(c, 0, CA_PROP_EVENT_ID, context->eventId.constData(), nullptr);
    });
}

} // namespace kelvra
