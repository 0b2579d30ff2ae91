#pragma once

#include <QString>

namespace kelvra {

// The update feed's address this build was made with: the CMake cache entry
// KELVRA_UPDATE_FEED_URL, empty by default (a build without an updater).
QString builtInFeedAddress();

} // namespace kelvra
