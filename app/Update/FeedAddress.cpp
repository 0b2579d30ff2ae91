#include "app/Update/FeedAddress.h"

// Defined for this file only (app/CMakeLists.txt), so changing the address
// rebuilds one file.
#ifndef KELVRA_UPDATE_FEED_URL
#define KELVRA_UPDATE_FEED_URL ""
#endif

namespace kelvra {

QString builtInFeedAddress() { return QStringLiteral(KELVRA_UPDATE_FEED_URL); }

} // namespace kelvra
