#include "MosaicMode.h"

namespace kelvra {

QString rawValue(MosaicMode mode)
{
    switch (mode) {
    case MosaicMode::pixelate:
        return QStringLiteral("pixelate");
    case MosaicMode::blur:
        return QStringLiteral("blur");
    }
    return {};
}

std::optional<MosaicMode> mosaicModeFromRawValue(QStringView raw)
{
    for (MosaicMode mode : allMosaicModes) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

} // namespace kelvra
