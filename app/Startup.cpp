#include "app/Startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QThreadPool>

#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hexhive {

QString StartupErrorText(const QString& what) {
    return what.endsWith('.') ? what : what + '.';
}

void ShowStartupError(const QString& message) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), message);
}

namespace {

// Qt converts large pictures on helper threads; they need not idle on for half
// a minute after the first frame.
constexpr int kHelperThreadLingerMs = 2000;
// Pictures come and go as windows open and close. With a fixed threshold each
// large one lives in a mapping of its own and is returned whole when freed;
// glibc's sliding threshold would instead move them into the heap, where a long
// session leaves it fragmented and growing.
constexpr int kOwnMappingFromBytes = 256 * 1024;

void TuneProcess() {
    QThreadPool::globalInstance()->setExpiryTimeout(kHelperThreadLingerMs);
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
#endif
}

} // namespace

int RunMainWindow(const MainWindowFactory& makeWindow, const ErrorReporter& report) {
    TuneProcess();
    try {
        const std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        report(StartupErrorText(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        report(StartupErrorText("An unknown error stopped the game"));
    }
    return kStartupFailed;
}

} // namespace hexhive
