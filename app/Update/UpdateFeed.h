#pragma once

#include "app/Update/SoftwareVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

// The update feed: one small JSON document, served over https, that names the
// newest release.
//
//     {
//       "version": "1.4.2",
//       "url": "https://example.org/kelvra/download"
//     }
//
// "version"  required; a string of dot-separated decimal numbers (see
//            SoftwareVersion). A newer version than the running one is offered
//            to the user as "Kelvra 1.4.2 is available."
// "url"      optional; the https page where the release is downloaded. The
//            update dialog offers a button that opens it in the browser.
//            An address that is not https is left out (no button).
//
// Other keys are ignored, so a feed can carry more for later versions. The
// document is UTF-8 and at most 64 KiB; a feed that is larger, no JSON
// object, or without a usable "version" counts as no update. The updater only
// ever reads this document: it downloads and runs nothing.
struct UpdateFeed {
    // Bytes read at most before a feed is refused as too large.
    static constexpr qsizetype maximumSize = 64 * 1024;

    SoftwareVersion version;
    std::optional<QUrl> downloadPage;

    // The feed in the bytes, or none with the reason in `problem`.
    [[nodiscard]] static std::optional<UpdateFeed> parse(const QByteArray& json, QString* problem = nullptr);
};

} // namespace kelvra
