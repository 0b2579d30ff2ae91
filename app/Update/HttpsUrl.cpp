/*
 * Tests a URL's validity, scheme and host; QUrl lowercases the scheme, so one typed in capitals
 * passes too.
 */
#include "app/Update/HttpsUrl.h"

namespace kelvra {

bool isHttpsUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

std::optional<QUrl> httpsUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!isHttpsUrl(url))
        return std::nullopt;
    return url;
}

} // namespace kelvra
