#pragma once

#include "core/Capture/PixelImage.h"
#include "core/Scroll/RowSummaries.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvra {

// Turns the frames of a scrolling capture (the same screen area grabbed again
// and again while the user scrolls) into one tall image.
//
// Every frame is reduced once to three small summaries per row, and matching
// works on those alone: moving content is found by a vote over rows whose
// hashes match exactly, and when that finds no convincing shift, by a
// tolerant search over coarse brightness profiles (content that re-renders
// slightly differently as it moves). Rows never seen before are appended;
// a footer that stays put at the bottom of every frame is kept once, below
// the newest content.
//
// A plain value; add() and image() must not run concurrently.
class ScrollStitcher {
public:
    // What adding one frame did.
    class Step {
    public:
        enum class Kind {
            grew,      // rows() new rows were appended
            unchanged, // the same content at the same place
            moved,     // the content moved, but only over rows already stitched
            lost,      // the frame does not fit or no shift was found; nothing changed
            full,      // appending would pass the row limit; nothing changed
        };

        static Step grew(std::int64_t rows) { return Step(Kind::grew, rows); }
        static Step unchanged() { return Step(Kind::unchanged, 0); }
        static Step moved() { return Step(Kind::moved, 0); }
        static Step lost() { return Step(Kind::lost, 0); }
        static Step full() { return Step(Kind::full, 0); }

        Kind kind() const { return m_kind; }
        // The rows appended; 0 for every kind but grew.
        std::int64_t rows() const { return m_rows; }

        friend bool operator==(const Step&, const Step&) = default;

    private:
        Step(Kind kind, std::int64_t rows) : m_kind(kind), m_rows(rows) {}
        Kind m_kind;
        std::int64_t m_rows;
    };

    // The first frame's rows start the result. The rightmost ignoredRight
    // columns (a scroll bar that moves on its own) are left out of matching,
    // but at least the first column is always compared. The result never
    // grows beyond limit rows, nor is limited below one frame.
    ScrollStitcher(const PixelImage& first, std::int64_t ignoredRight, std::int64_t limit);

    Step add(const PixelImage& frame);

    std::int64_t width() const { return m_width; }
    std::int64_t frameHeight() const { return m_frameHeight; }
    // The rows stitched so far.
    std::int64_t height() const;
    PixelImage image() const;

    // The content row at the top of the last matched frame (0 for the first
    // frame, growing as the user scrolls down).
    std::int64_t position() const { return m_position; }
    std::int64_t limit() const { return m_limit; }

private:
    // The summaries of one frame over the compared columns.
    struct Frame {
        static constexpr int signatureCells = RowSummaries::signatureCells;

        std::vector<std::uint64_t> hashes;   // of the row's colours, alpha ignored
        std::vector<std::uint8_t> plain;     // 1 when the whole row has one colour
        std::vector<std::uint8_t> signature; // signatureCells brightness cells per row

        std::int64_t rows() const { return std::int64_t(hashes.size()); }
        const std::uint8_t* cells(std::int64_t row) const { return signature.data() + row * signatureCells; }
    };

    Frame summarize(const PixelImage& frame) const;
    static std::optional<std::int64_t> shift(const Frame& from, const Frame& to);
    static std::optional<std::int64_t> votedShift(const Frame& from, const Frame& to);
    static std::optional<std::int64_t> tolerantShift(const Frame& from, const Frame& to);
    static std::int64_t footerRows(const Frame& from, const Frame& to);
    void append(const PixelImage& frame, std::int64_t newRows, std::int64_t footer);

    std::int64_t m_width = 0;
    std::int64_t m_frameHeight = 0;
    double m_scale = 1;
    QByteArray m_data;
    Frame m_reference;
    std::int64_t m_position = 0;
    std::int64_t m_furthest = 0;
    std::int64_t m_comparedEnd = 1; // columns 0 ..< m_comparedEnd are matched
    std::int64_t m_limit = 0;
};

} // namespace kelvra
