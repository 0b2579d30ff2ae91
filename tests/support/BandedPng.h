#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelvra::test {

// The grey of the band a row of a banded picture lies in: eight bands from
// top to bottom, each lighter than the one above.
inline int bandGrey(int row, int height) { return 16 + 32 * int(std::int64_t(row) * 8 / height); }

// Writes an opaque 8-bit RGBA PNG of width × height pixels in eight grey
// bands (bandGrey) without ever holding its pixels: rows are compressed one
// at a time, so a picture of gigabytes costs the test a row of memory.
// Only the first `rowsOfData` rows (all when negative) are in the file, the
// header still naming the full height: a picture cut short. False when the
// file cannot be written.
inline bool writeBandedPng(const QString& path, int width, int height, int rowsOfData = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    const auto chunk = [&](const char type[4], const QByteArray& data) {
        QByteArray bytes(8, '\0');
        qToBigEndian<quint32>(quint32(data.size()), bytes.data());
        std::copy(type, type + 4, bytes.data() + 4);
        bytes += data;
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData() + 4),
                                uInt(data.size() + 4));
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(quint32(crc), tail.data());
        ok = ok && file.write(bytes + tail) == bytes.size() + 4;
    };
    ok = file.write("\x89PNG\r\n\x1a\n", 8) == 8;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    chunk("IHDR", header);

    z_stream stream{};
    deflateInit(&stream, 1);
    const int rows = rowsOfData < 0 ? height : std::min(rowsOfData, height);
    // A row like the one above is filtered as "up": all zeros, which
    // compress to almost nothing.
    std::vector<Bytef> row(std::size_t(width) * 4 + 1);
    std::vector<Bytef> out(1 << 20);
    int previousGrey = -1;
    for (int y = 0; y < rows && ok; ++y) {
        const int grey = bandGrey(y, height);
        if (grey != previousGrey) {
            row[0] = 0;
            for (std::size_t x = 0; x < std::size_t(width); ++x) {
                row[1 + 4 * x] = row[2 + 4 * x] = row[3 + 4 * x] = Bytef(grey);
                row[4 + 4 * x] = 255;
            }
        } else if (row[0] != 2) {
            std::fill(row.begin(), row.end(), Bytef(0));
            row[0] = 2;
        }
        previousGrey = grey;
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            result = deflate(&stream, flush);
            if (const std::size_t made = out.size() - stream.avail_out)
                chunk("IDAT", QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(made)));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
    }
    deflateEnd(&stream);
    chunk("IEND", {});
    return ok && file.flush();
}

} // namespace kelvra::test
