#pragma once

#include <QString>

#include <optional>

namespace kelvra::PrivateFolder {

// The folder at the path, made with mode 0700 when missing, once it is
// certain to be this user's alone: a real directory (not a link), owned by
// this user and closed to the group and others. None otherwise (another user
// made it first, or planted a link), and nothing is changed there.
std::optional<QString> ensure(const QString& path);

// The user's runtime folder: $XDG_RUNTIME_DIR when it is set, else a private
// folder "kelvra-<uid>" in the temporary directory, else (another user made
// that one first) a private folder "kelvra" in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache, made with its parents). None when none of
// them can be had.
std::optional<QString> runtime();

} // namespace kelvra::PrivateFolder
