#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace kelvra {

// Lets an object go from the event loop, once the current turn is over: for
// an object that is letting its owner know it ended (a callback that runs
// inside its own handler) and must not be destroyed under its own feet.
template <class T>
void releaseLater(std::unique_ptr<T> object)
{
    if (!object)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::shared_ptr<T>(std::move(object))] {}, Qt::QueuedConnection);
}

} // namespace kelvra
