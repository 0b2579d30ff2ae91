// A window of another program for the scrolling capture to record: a
// scroll area over a generated page four viewports high (tests/support/
// ScrollPage.h), optionally between a fixed header and footer. The tests and
// the tour start it as a process of its own, since a scrolling capture
// orders its own program's windows out of the region it reads.
//
//   ScrollFixture [--at X Y] [--viewport W H] [--fill-height] [--header-footer]
//                 [--page-out PATH]
//
// --at places the window's top left (Qt's global coordinates, default
// 100 100); --viewport sets the page's visible part (default 600 x 300; the
// vertical scroll bar is beside it, always shown); --fill-height makes the
// window as tall as the visible area of its screen; --page-out writes what
// a complete capture of the window shows (header, whole page, footer) as a
// PNG. Once the window is on screen it prints one line to standard output:
//   ready WINDOW_X WINDOW_Y WINDOW_W WINDOW_H VIEWPORT_X VIEWPORT_Y VIEWPORT_W VIEWPORT_H
// in Qt's global coordinates, then runs until it is ended.

#include "tests/support/ScrollPage.h"
#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int bandHeight = 40;

// Where the window's top left lies on the root, as the X server has it.
QPoint rootPosition(WId window)
{
    kelvra::x11::X11Connection* x = kelvra::x11::X11Connection::shared();
    if (!x)
        return QPoint(-1, -1);
    xcb_connection_t* c = x->get();
    const auto reply = kelvra::x11::takeReply(
        xcb_translate_coordinates_reply, c, xcb_translate_coordinates(c, xcb_window_t(window), x->root(), 0, 0));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
}

QLabel* imageLabel(const QImage& image)
{
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    label->setFixedSize(image.size());
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto value = [&](const QString& option, int index, int fallback) {
        const qsizetype at = arguments.indexOf(option);
        return at >= 0 && at + index < arguments.size() ? arguments[at + index].toInt() : fallback;
    };
    const QPoint position(value(QStringLiteral("--at"), 1, 100), value(QStringLiteral("--at"), 2, 100));
    const int viewportWidth = value(QStringLiteral("--viewport"), 1, 600);
    int viewportHeight = value(QStringLiteral("--viewport"), 2, 300);
    const bool bands = arguments.contains(QStringLiteral("--header-footer"));
    if (arguments.contains(QStringLiteral("--fill-height"))) {
        // The screen the window goes on: a second monitor may be shorter
        // than the primary.
        const QScreen* screen = QGuiApplication::screenAt(position);
        const QRect available = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
        viewportHeight = available.height() - (bands ? 2 * bandHeight : 0);
    }

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Kelvra scroll fixture"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QImage page = kelvra::test::scrollPage(viewportWidth, 4 * viewportHeight);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(imageLabel(page));
    const int barWidth = area->verticalScrollBar()->sizeHint().width();
    area->setFixedSize(viewportWidth + barWidth, viewportHeight);

    const int width = viewportWidth + barWidth;
    const QImage header = kelvra::test::scrollBand(width, bandHeight, true);
    const QImage footer = kelvra::test::scrollBand(width, bandHeight, false);
    if (bands)
        layout->addWidget(imageLabel(header));
    layout->addWidget(area);
    if (bands)
        layout->addWidget(imageLabel(footer));

    if (const qsizetype at = arguments.indexOf(QStringLiteral("--page-out")); at >= 0 && at + 1 < arguments.size()) {
        // What a whole capture shows: the scroll bar's columns are left out,
        // since the bar moves while the page scrolls.
        const int top = bands ? bandHeight : 0;
        QImage content(viewportWidth, page.height() + 2 * top, QImage::Format_RGB32);
        QPainter painter(&content);
        if (bands)
            painter.drawImage(0, 0, header);
        painter.drawImage(0, top, page);
        if (bands)
            painter.drawImage(0, top + page.height(), footer);
        painter.end();
        if (!content.save(arguments[at + 1])) {
            std::fprintf(stderr, "ScrollFixture: cannot write %s\n", qPrintable(arguments[at + 1]));
            return 1;
        }
    }

    window.move(position);
    window.show();
    window.activateWindow();
    // Exposed, and placed where asked. Asked of the X server: the window
    // manager moves the window after it is mapped, and Qt does not always
    // hear of it.
    if (!kelvra::test::waitUntil([&] {
            return window.windowHandle() && window.windowHandle()->isExposed() &&
                   rootPosition(window.winId()) == position;
        }))
        return 1;
    kelvra::test::waitUntil([&] { return false; }, 200); // painted and settled
    const QRect frame(position, window.size());
    const QRect viewport(position + area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
    std::printf("ready %d %d %d %d %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height(), viewport.x(),
                viewport.y(), viewport.width(), viewport.height());
    std::fflush(stdout);
    return app.exec();
}
