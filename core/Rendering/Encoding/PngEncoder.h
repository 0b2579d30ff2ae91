#pragma once

#include "Rendering/Encoding/ImageEncoder.h"

namespace kelvra {

// Lossless PNG, fast enough that saving a 5K capture is not a wait.
//
// Rows are filtered and compressed in bands of about a megabyte, in
// parallel; the bands join into one deflate stream (each but the last ends
// on a byte boundary with a sync flush, each is primed with the 32 KiB before
// it, and the checksums are combined), so the file is one ordinary PNG.
// Filtering and packing stream through small per-thread buffers: no
// image-sized scratch memory is touched. An opaque image is written as RGB;
// one with any translucent pixel as RGBA with straight alpha. The band
// layout does not depend on the thread count, so the bytes do not either.
class PngEncoder final : public ImageEncoder {
public:
    // threads: how many threads one encode may use; 0 uses every hardware
    // thread.
    explicit PngEncoder(int threads = 0);

    std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const override;

private:
    int m_threads;
};

} // namespace kelvra
