// Kelvra's entry point: a tray application without a main window. One
// instance runs per display; a second launch asks it to show its settings
// and exits.
#include "app/App/AppDelegate.h"
#include "app/App/AppServices.h"
#include "app/App/InformationOptions.h"
#include "app/App/SingleInstance.h"
#include "app/Support/Scheduler.h"
#include "app/Support/UnixSignalWatcher.h"
#include "platform/Text/OpenMpThreadLimit.h"

#include <QApplication>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <span>

int main(int argc, char** argv)
{
    // Before the application exists: it would open the display.
    if (const std::optional<int> status = kelvra::InformationOptions::answer(
            std::span<char* const>(argv, std::size_t(argc)), QStringLiteral(KELVRA_VERSION), stdout))
        return *status;
    // A log line to a pipe whose reader has gone (a kelvra relaunched by its
    // permission window keeps the pipes of whoever started the first one)
    // fails quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    kelvra::restartWithOpenMpThreadLimit(argv);
    // Image buffers, megabytes for a display, come straight from the kernel
    // and go back to it when freed. glibc would raise its mmap threshold
    // each time such a buffer is freed (up to 32 MiB), after which the next
    // captures' buffers come from the heap, which they leave in pieces it
    // cannot give back: a tray program waiting for its next capture then
    // holds tens of megabytes it does not use. Set explicitly, the
    // threshold stays at glibc's own starting value.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // The shared pool's threads run seldom work (a sound, a launch task):
    // a tray program waiting for its next use keeps none of them long.
    QThreadPool::globalInstance()->setExpiryTimeout(2000);

    kelvra::SingleInstance instance(kelvra::SingleInstance::defaultSocketPath());
    if (instance.claim() == kelvra::SingleInstance::Claim::handedOver)
        return 0;

    // Not QApplication::quit(): a window that keeps itself open on a close
    // would cancel that, and a termination request is not a question.
    kelvra::UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &kelvra::UnixSignalWatcher::terminationRequested, &app,
                     [] { QCoreApplication::exit(0); });

    kelvra::AppDelegateServices services = kelvra::makeAppServices(instance);
    const std::function<void()> warmUpCapture = services.warmUpCapture;
    kelvra::AppDelegate delegate(std::move(services));
    instance.onReopen = [&delegate] { delegate.applicationShouldHandleReopen(); };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    // Launching has finished once the event loop runs.
    kelvra::Scheduler::main().nextTurn(&delegate, [&delegate, warmUpCapture] {
        delegate.applicationDidFinishLaunching();
        warmUpCapture();
    });

    return QApplication::exec();
}
