#pragma once
// The clearing sound. Each Play starts one more copy, mixed over any copies still
// sounding. Where there is no audio output the game stays silent and says so once.

#include <array>
#include <memory>

class QSoundEffect;

namespace hexhive {

class ClearSound {
  public:
    // A clearing sounds the clip once per pattern plus once for the ball that made
    // them, all at the same moment; the pool holds enough copies for that.
    static constexpr int kCopies = 6;

    ClearSound();
    ~ClearSound();
    ClearSound(const ClearSound&) = delete;
    ClearSound& operator=(const ClearSound&) = delete;

    void Play();

  private:
    static constexpr int kLoadWaitMs = 2000;

    // The copies are made at the first start that finds an audio output.
    bool MakeCopies();

    std::array<std::unique_ptr<QSoundEffect>, kCopies> copies_;
    int next_ = 0;
    bool toldNoOutput_ = false;
};

} // namespace hexhive
