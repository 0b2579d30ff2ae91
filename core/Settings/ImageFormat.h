#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// How saved images are encoded. The raw value is the stored setting; the
// file extension differs from it for JPEG ("jpeg" is stored, "jpg" written).
enum class ImageFormat { png, jpeg };

// The JPEG quality (0...1) until the user picks another.
inline constexpr double defaultJpegQuality = 0.9;

// In the order the settings window offers them.
inline constexpr std::array<ImageFormat, 2> allImageFormats{ImageFormat::png, ImageFormat::jpeg};

QString rawValue(ImageFormat format);
QString fileExtension(ImageFormat format);
QString title(ImageFormat format);
// The format whose raw value matches exactly (case-sensitive); none otherwise.
std::optional<ImageFormat> imageFormatFromRawValue(QStringView rawValue);

} // namespace kelvra
