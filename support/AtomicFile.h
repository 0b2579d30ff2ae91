#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvra {

// Writes the whole file or nothing: the bytes go to a temporary file beside
// it, which then replaces the file in one rename, so a crash or a full disk
// never leaves half a file. Returns the failure's description, or nothing
// when the file was written.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data);

} // namespace kelvra
