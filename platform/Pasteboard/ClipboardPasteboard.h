#pragma once

#include "platform/Pasteboard/Pasteboard.h"

namespace kelvra {

// The pasteboard as Qt's clipboard (the X11 CLIPBOARD selection). The
// contents are offered by this process for as long as it runs and owns the
// selection; other programs read them from it.
class ClipboardPasteboard final : public Pasteboard {
public:
    void replaceContents(const QList<PasteboardItem>& forms) override;
};

} // namespace kelvra
