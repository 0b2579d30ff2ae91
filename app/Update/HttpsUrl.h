#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

// The one test of every address the updater uses (the feed, where it
// redirects, the download page): a valid https address with a host.
[[nodiscard]] bool isHttpsUrl(const QUrl& url);
// The address in the text when it passes that test, read strictly.
[[nodiscard]] std::optional<QUrl> httpsUrl(const QString& text);

} // namespace kelvra
