/*
 * Picks one of two PulseAudio loops at construction: the GLib one when Qt already runs GLib's loop
 * on this thread, otherwise a threaded one. Api and Locked then follow whichever pointer was set,
 * and locking does nothing without the threaded loop.
 */
#include "screens/sound/PulseLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <pulse/glib-mainloop.h>
#include <pulse/thread-mainloop.h>

namespace hexhive {
namespace {

// GLib's default context is the one Qt's dispatcher runs on the main thread.
bool QtRunsGlibDefaultContext() {
    // The null check on app must stay ahead of app->thread().
    const QCoreApplication* app = QCoreApplication::instance();
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return app && dispatcher && QThread::currentThread() == app->thread() &&
           dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

PulseLoop::PulseLoop() {
    if (QtRunsGlibDefaultContext()) {
        glib_ = pa_glib_mainloop_new(nullptr);
        return;
    }
    threaded_ = pa_threaded_mainloop_new();
    if (threaded_ && pa_threaded_mainloop_start(threaded_) < 0) {
        // A loop that failed to start is dropped, so Api returns null and Locked and the
        // destructor skip it.
        pa_threaded_mainloop_free(threaded_);
        threaded_ = nullptr;
    }
}

PulseLoop::~PulseLoop() {
    if (threaded_) {
        // Stopping waits for the loop's thread to end, so no Locked may still be held here.
        pa_threaded_mainloop_stop(threaded_);
        pa_threaded_mainloop_free(threaded_);
    }
    if (glib_) {
        pa_glib_mainloop_free(glib_);
    }
}

pa_mainloop_api* PulseLoop::Api() const {
    if (glib_) {
        return pa_glib_mainloop_get_api(glib_);
    }
    return threaded_ ? pa_threaded_mainloop_get_api(threaded_) : nullptr;
}

PulseLoop::Locked::Locked(PulseLoop& loop) : loop_(loop) {
    if (loop_.threaded_) {
        pa_threaded_mainloop_lock(loop_.threaded_);
    }
}

PulseLoop::Locked::~Locked() {
    if (loop_.threaded_) {
        pa_threaded_mainloop_unlock(loop_.threaded_);
    }
}

} // namespace hexhive
