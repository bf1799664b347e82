#pragma once
// The loop that carries the game's connection to the sound server. Where Qt runs
// GLib's event loop on the window's thread, as it does on the Linux desktop, the
// connection rides on it and no thread is added; under an event loop of another
// kind the sound library runs a loop on a thread of its own.

struct pa_glib_mainloop;
struct pa_mainloop_api;
struct pa_threaded_mainloop;

namespace hexhive {

class PulseLoop {
  public:
    // To be made on the thread that plays.
    PulseLoop();
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Null when no loop could be made.
    [[nodiscard]] pa_mainloop_api* Api() const;

    // Callbacks run under the loop's lock; whatever they touch is touched only
    // while holding it. Free of cost where the loop shares the caller's thread.
    class Locked {
      public:
        explicit Locked(PulseLoop& loop);
        ~Locked();
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

      private:
        PulseLoop& loop_;
    };

  private:
    pa_glib_mainloop* glib_ = nullptr;
    pa_threaded_mainloop* threaded_ = nullptr;
};

} // namespace hexhive
