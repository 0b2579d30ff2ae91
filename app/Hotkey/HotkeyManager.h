#pragma once

#include "platform/Hotkey/HotkeyBackend.h"
#include "app/Hotkey/HotkeyError.h"
#include "core/Settings/HotkeySpec.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

// The program's global shortcuts: two long-lived slots (capture and text
// capture) and a group of temporary shortcuts that transient panels switch on
// while they last (a hovered thumbnail's keys, Return and Escape during a
// scrolling capture). One instance for the life of the process, main thread
// only.
class HotkeyManager final {
public:
    enum class Slot { capture, text };

    // A temporary shortcut and what it does.
    struct Binding {
        HotkeySpec spec;
        std::function<void()> run;
    };

    // "KELV": marks the shortcuts that are ours among all that the shortcut
    // service delivers.
    static constexpr std::uint32_t signature = 'K' << 24 | 'E' << 16 | 'L' << 8 | 'V';
    static constexpr std::uint32_t firstTransientId = 100;
    static constexpr std::uint32_t hotkeyId(Slot slot) { return slot == Slot::capture ? 1 : 2; }

    explicit HotkeyManager(std::unique_ptr<HotkeyBackend> backend);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Makes the given shortcut the slot's. The slot's previous shortcut is
    // removed first, whatever follows: on failure the slot holds nothing.
    [[nodiscard]] std::optional<HotkeyError> registerSpec(const HotkeySpec& spec, Slot slot);
    void unregister(Slot slot);
    // Every slot and every temporary shortcut; called when the program ends.
    void unregister();
    // The slot's registered shortcut, if any.
    std::optional<HotkeySpec> spec(Slot slot) const;

    // Replaces all temporary shortcuts. Binding i gets id 100 + i; one the
    // service refuses is skipped without a word and its id stays unused.
    // Plain keys (Return, Escape) are allowed here.
    void setTransient(std::vector<Binding> bindings);
    void clearTransient();

    // Called with the slot whose shortcut was pressed.
    std::function<void(Slot)> onTrigger;

private:
    struct SlotShortcut {
        HotkeyRef ref;
        HotkeySpec spec;
    };
    struct TransientShortcut {
        HotkeyRef ref;
        std::function<void()> run;
    };

    void installHandlerOnce();
    void handlePress(HotkeyIdentity identity);
    void dispatch(std::uint32_t id);

    std::unique_ptr<HotkeyBackend> m_backend;
    bool m_handlerInstalled = false;
    std::map<Slot, SlotShortcut> m_refs;
    std::map<std::uint32_t, TransientShortcut> m_transient;
    // Presses are handled as posted main-thread work, never inside the
    // service's own event handling; they die with the manager.
    QObject m_dispatchContext;
};

} // namespace kelvra
