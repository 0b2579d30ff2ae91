#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvra {

// A view of 8-bit pixels in rows: an alpha mask's rows, its columns laid out
// as rows, or the bytes of a 32-bit layer. The blur, the mask fill and the
// layer use it to skip empty blocks.
struct AlphaPlane {
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;

    // The pixels of a Format_Alpha8 image.
    static AlphaPlane of(QImage& image)
    {
        return {image.bits(), std::size_t(image.bytesPerLine()), image.width(), image.height()};
    }

    std::uint8_t* row(int y) const { return pixels + std::size_t(y) * stride; }

    // Whether every pixel of the block is 0, read eight at a time.
    bool isZero(int x0, int y0, int blockWidth, int blockHeight) const
    {
        for (int y = y0; y < y0 + blockHeight; ++y) {
            const std::uint8_t* line = row(y) + x0;
            int x = 0;
            for (std::uint64_t word = 0; x + 8 <= blockWidth; x += 8) {
                std::memcpy(&word, line + x, 8);
                if (word != 0)
                    return false;
            }
            for (; x < blockWidth; ++x)
                if (line[x] != 0)
                    return false;
        }
        return true;
    }
};

} // namespace kelvra
