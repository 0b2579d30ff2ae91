#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

namespace kelvra::bench {

// A screen full of text, as a reading of a whole display meets it: three
// columns of paragraphs at 14 to 20 pixels in sans, serif and monospaced
// faces, dark on light, under a dark bar, and a dark panel of light text.
// Drawn from a fixed list of
// words in a fixed order, so the same size gives the same screen.
struct DenseTextScreen {
    QImage image;
    // Every word drawn, in drawing order.
    QStringList words;

    static DenseTextScreen make(QSize size);
};

// The share of the truth's words (as a multiset) found among the read ones.
double wordRecall(const QStringList& truth, const QStringList& read);

} // namespace kelvra::bench
