#pragma once
// The clearing sound. Each Play starts one more copy, mixed over any copies still
// sounding. Where there is no audio output the game stays silent and says so once.
//
// The clip is handed once to the desktop's sound server, which keeps it and mixes
// each start itself, as it does for every event sound of the desktop; playing asks
// the server for one more copy and never waits for its answer.

#include "screens/sound/WavClip.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct pa_context;
struct pa_proplist;
struct pa_stream;

namespace hexhive {

class PulseLoop;

class ClearSound {
  public:
    // A clearing sounds the clip once per pattern plus once for the ball that made
    // them, all at the same moment; no more copies than that sound at once.
    static constexpr int kCopies = 6;

    ClearSound();
    ~ClearSound();
    ClearSound(const ClearSound&) = delete;
    ClearSound& operator=(const ClearSound&) = delete;

    void Play();

  private:
    using Clock = std::chrono::steady_clock;

    bool Connect();
    void Disconnect();
    void Upload();
    void StartCopy();
    bool MayStartAnother();
    void TellNoOutput();

    static void OnContextState(pa_context* context, void* self);
    static void OnUploadState(pa_stream* stream, void* self);
    static void OnUploadWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStarted(pa_context* context, std::uint32_t index, void* self);

    std::optional<WavClip> clip_;
    std::unique_ptr<PulseLoop> loop_;
    pa_proplist* eventProperties_ = nullptr;
    // Owned while under the loop's lock (see PulseLoop).
    pa_context* context_ = nullptr;
    pa_stream* upload_ = nullptr;
    qsizetype uploaded_ = 0; // bytes of the clip written to the server
    bool ready_ = false;     // the server holds the clip
    bool failed_ = false;    // the connection broke; made again at the next start
    int waiting_ = 0;        // starts asked for before the server held the clip
    bool toldNoOutput_ = false;
    // When the last kCopies copies started, oldest at next_.
    std::array<Clock::time_point, kCopies> starts_{};
    int next_ = 0;
};

} // namespace hexhive
