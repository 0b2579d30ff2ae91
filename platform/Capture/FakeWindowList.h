#pragma once

#include "core/Capture/WindowInfo.h"
#include "platform/Capture/WindowList.h"

namespace kelvra {

// A window list for tests: the scripted dictionaries, front to back (add()
// appends a well-formed one; a test may append any dictionary it likes).
class FakeWindowList final : public WindowList {
public:
    QList<QVariantMap> windows;

    void add(const WindowInfo& window) { windows.append(window.dictionary()); }
    // How often the list was read.
    int readCount() const { return m_readCount; }

    QList<QVariantMap> copyWindowInfo() override
    {
        ++m_readCount;
        return windows;
    }

private:
    int m_readCount = 0;
};

} // namespace kelvra
