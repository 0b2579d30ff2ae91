#pragma once

#include <QLoggingCategory>

namespace kelvra {

// The application's "capture" log as the platform layer writes to it. Qt
// tells categories apart by name, so these lines are switched on and off and
// printed exactly like the application's own capture lines.
const QLoggingCategory& captureLog();

} // namespace kelvra
