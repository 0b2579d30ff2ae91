/*
 * Creates the JSON-backed defaults at their standard path, with a callback that logs reported
 * problems as errors.
 */
#include "app/Settings/StandardUserDefaults.h"

#include "support/Log.h"

namespace kelvra {

std::unique_ptr<JsonFileUserDefaults> makeStandardUserDefaults()
{
    return std::make_unique<JsonFileUserDefaults>(JsonFileUserDefaults::standardFilePath(), [](const QString& problem) {
        Log::error(Log::app(), "%s", problem);
    });
}

} // namespace kelvra
