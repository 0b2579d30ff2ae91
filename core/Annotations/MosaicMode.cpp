#include "core/Annotations/MosaicMode.h"

#include "core/Settings/RawValue.h"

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
    return caseWithRawValue<MosaicMode>(allMosaicModes, raw);
}

} // namespace kelvra
