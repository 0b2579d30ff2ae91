#pragma once

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QRect>
#include <QString>

// The drop target (tools/DropTarget) running as a program of its own: the
// window of another program that a picture is dragged out onto. The
// program's path is KELVRA_DROP_TARGET.
namespace kelvra::test {

class DropTargetProcess {
public:
    DropTargetProcess()
    {
        m_process.start(QStringLiteral(KELVRA_DROP_TARGET), {});
        if (waitUntil([&] { return m_process.canReadLine(); })) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.size() == 5 && words[0] == "ready")
                m_frame = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
        }
    }
    ~DropTargetProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Its window, once shown; empty when it did not come up.
    QRect frame() const { return m_frame; }
    // "dropped PATH W H", once a drop came.
    QString nextLine()
    {
        waitUntil([&] { return m_process.canReadLine(); });
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
    QRect m_frame;
};

} // namespace kelvra::test
