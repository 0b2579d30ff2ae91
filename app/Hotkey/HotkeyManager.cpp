/*
 * Registers shortcuts with a backend and turns the presses it reports into calls. Each accepted
 * registration is stored with the backend's reference, needed later to remove it, in one map for
 * the slots and another for temporary shortcuts. A press travels the other way as a bare id: it is
 * checked for our signature, queued to the main thread, and resolved to a callback only when the
 * queued call runs.
 */
#include "app/Hotkey/HotkeyManager.h"

#include "support/Log.h"

#include <QMetaObject>

#include <utility>

namespace kelvra {

HotkeyManager::HotkeyManager(std::unique_ptr<HotkeyBackend> backend) : m_backend(std::move(backend)) {}

HotkeyManager::~HotkeyManager() = default;

std::optional<HotkeyError> HotkeyManager::registerSpec(const HotkeySpec& spec, Slot slot)
{
    // Emptying the slot first also keeps its old shortcut out of the comparison below, so giving a
    // slot the shortcut it already has is not reported as a duplicate.
    unregister(slot);
    if (!spec.isValid())
        return HotkeyError::invalidCombination();
    // Only the other slot can still be in this map. Temporary shortcuts are kept elsewhere and do
    // not count as duplicates here.
    for (const auto& [otherSlot, shortcut] : m_refs)
        if (shortcut.spec.keyCode == spec.keyCode && shortcut.spec.modifiers == spec.modifiers)
            return HotkeyError::duplicate();
    installHandlerOnce();
    const HotkeyRegistration result =
        m_backend->registerHotkey(spec.keyCode, spec.modifiers, {signature, hotkeyId(slot)});
    if (result.status == HotkeyStatus::ok && result.ref) {
        m_refs.insert_or_assign(slot, SlotShortcut{*result.ref, spec});
        Log::info(Log::hotkey(), "Registered hotkey %s", spec.displayString());
        return std::nullopt;
    }
    const HotkeyError error = HotkeyError::registrationFailed(result.status);
    Log::error(Log::hotkey(), "cannot register the shortcut %s: %s", spec.displayString(), error.errorDescription());
    return error;
}

void HotkeyManager::unregister(Slot slot)
{
    const auto found = m_refs.find(slot);
    if (found == m_refs.end())
        return;
    // Copied out because erasing the entry invalidates the iterator it is read through.
    const HotkeyRef ref = found->second.ref;
    m_refs.erase(found);
    m_backend->unregisterHotkey(ref);
}

void HotkeyManager::unregister()
{
    unregister(Slot::capture);
    unregister(Slot::text);
    clearTransient();
}

std::optional<HotkeySpec> HotkeyManager::spec(Slot slot) const
{
    const auto found = m_refs.find(slot);
    return found == m_refs.end() ? std::nullopt : std::optional(found->second.spec);
}

void HotkeyManager::setTransient(std::vector<Binding> bindings)
{
    clearTransient();
    installHandlerOnce();
    // The id advances for refused bindings too, which ties it to the position in the list: if the
    // second of three is refused, the stored ids are 100 and 102.
    std::uint32_t id = firstTransientId;
    for (Binding& binding : bindings) {
        const HotkeyRegistration result =
            m_backend->registerHotkey(binding.spec.keyCode, binding.spec.modifiers, {signature, id});
        if (result.status == HotkeyStatus::ok && result.ref)
            m_transient.insert_or_assign(id, TransientShortcut{*result.ref, std::move(binding.run)});
        ++id;
    }
}

void HotkeyManager::clearTransient()
{
    // Emptied before the service hears of it, so that nothing can reach an
    // entry that is on its way out.
    const auto transient = std::exchange(m_transient, {});
    for (const auto& [id, shortcut] : transient)
        m_backend->unregisterHotkey(shortcut.ref);
}

void HotkeyManager::installHandlerOnce()
{
    if (m_handlerInstalled)
        return;
    m_backend->installHandler([this](HotkeyIdentity identity) { handlePress(identity); });
    m_handlerInstalled = true;
}

void HotkeyManager::handlePress(HotkeyIdentity identity)
{
    if (identity.signature != signature)
        return;
    // Only the id is carried along, so a temporary shortcut cleared before the call runs is no
    // longer found and its press does nothing.
    QMetaObject::invokeMethod(
        &m_dispatchContext, [this, id = identity.id] { dispatch(id); }, Qt::QueuedConnection);
}

void HotkeyManager::dispatch(std::uint32_t id)
{
    // Callbacks are copied before they run: an action may well replace the
    // temporary shortcuts (a thumbnail closing on Escape clears its keys),
    // which would destroy the function while it runs.
    if (id == hotkeyId(Slot::capture) || id == hotkeyId(Slot::text)) {
        // The condition above admits just the two slot ids, 1 and 2, so whatever is not capture is
        // text.
        const Slot slot = id == hotkeyId(Slot::capture) ? Slot::capture : Slot::text;
        if (const auto trigger = onTrigger)
            trigger(slot);
        return;
    }
    const auto found = m_transient.find(id);
    if (found == m_transient.end())
        return;
    if (const auto run = found->second.run)
        run();
}

} // namespace kelvra
