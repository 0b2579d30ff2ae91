#include "platform/Support/CaptureLog.h"

namespace kelvra {

const QLoggingCategory& captureLog()
{
    // Debug lines stay off unless switched on, as in the application's log.
    static const QLoggingCategory category("org.kelvra.Kelvra.capture", QtInfoMsg);
    return category;
}

} // namespace kelvra
