#pragma once

#include "core/Rendering/Encoding/ImageEncoder.h"

namespace kelvra {

// Lossless PNG, fast enough that saving a 5K capture is not a wait: about
// Qt's (libpng's default) file size in a fraction of its time.
//
// Rows are filtered and compressed in bands of about a megabyte, in
// parallel; the bands join into one deflate stream (BandCompressor) whose
// checksum is combined from theirs, so the file is one ordinary PNG with one
// IDAT chunk per band. Each thread packs and filters into its own buffers,
// reused between encodes until releaseBuffers(): no image-sized scratch
// memory is touched. An opaque image is written as RGB; one with any
// translucent pixel as RGBA with straight alpha. The band layout does not
// depend on the thread count, so neither do the bytes.
class PngEncoder final : public ImageEncoder {
public:
    // threads: how many threads one encode may use; 0 uses every hardware
    // thread.
    explicit PngEncoder(int threads = 0);

    std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const override;

    // Sets up, on every thread that encodes, what an encode sets up on first
    // use (band buffers, compressor, deflate tables), so that the first save
    // of a launch costs what later ones do. Blocks; any thread.
    static void warmUp();

    // Lets go of the buffers each thread keeps for the next encode: a couple
    // of megabytes per thread that has encoded, which a program waiting in
    // the tray need not hold. A thread writing a band now keeps its own. Any
    // thread.
    static void releaseBuffers();

private:
    int m_threads;
};

} // namespace kelvra
