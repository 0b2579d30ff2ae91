// A window of another program that takes file drops, for the tests that drag
// a picture out of Kelvra: it says "ready X Y W H" (its frame in global
// coordinates) once shown, then for each drop "dropped PATH W H" with the
// size of the picture the file holds (0 0 when it is no picture).
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class DropTarget final : public QWidget {
protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QString path = event->mimeData()->urls().value(0).toLocalFile();
        const QImage picture(path);
        std::printf("dropped %s %d %d\n", qPrintable(path), picture.width(), picture.height());
        std::fflush(stdout);
        event->acceptProposedAction();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DropTarget target;
    target.setWindowTitle(QStringLiteral("Drop Target"));
    target.setAcceptDrops(true);
    target.setGeometry(200, 200, 400, 300);
    target.show();
    QTimer::singleShot(300, &target, [&] {
        const QRect frame = target.geometry();
        std::printf("ready %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stdout);
    });
    return QApplication::exec();
}
