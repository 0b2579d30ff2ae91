#pragma once

#include "platform/Pasteboard/Pasteboard.h"

namespace kelvra {

// A pasteboard that only remembers what it was given: for tests.
class RecordingPasteboard final : public Pasteboard {
public:
    void replaceContents(const QList<PasteboardItem>& forms) override
    {
        m_contents = forms;
        ++m_writeCount;
    }

    const QList<PasteboardItem>& contents() const { return m_contents; }
    int writeCount() const { return m_writeCount; }

private:
    QList<PasteboardItem> m_contents;
    int m_writeCount = 0;
};

} // namespace kelvra
