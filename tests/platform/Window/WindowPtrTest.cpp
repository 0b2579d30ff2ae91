#include "platform/Window/WindowPtr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

using namespace kelvra;

TEST(WindowPtr, ReleasesItsWindowFromTheEventLoop)
{
    QPointer<QWidget> watched;
    {
        WindowPtr<QWidget> window = makeWindow<QWidget>();
        watched = window.get();
    }
    // Still there for the rest of the handler that let it go.
    EXPECT_FALSE(watched.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}
