#pragma once

#include <cstdint>

// Variable delay heard through three taps of fixed delay that crossfade on a
// 0.2 s cycle: a changed delay arrives as a crossfade, never as a glide.
struct CrossfadeDelay
{
    static constexpr int numTaps = 3;

    float sampleRate = 44100.0f;
    float crossfadeIncrement = 1.0f / 44100.0f;
    float* data = nullptr;
    std::int32_t length = 0;
    std::int32_t maxSamples = 88200;
    float maxSeconds = 2.0f;
    std::int32_t writeIndex = 0;
    bool firstSample = true;
    float tapPhase[numTaps] = { 2.0f, 1.0f, 0.0f };
    float tapDelay[numTaps] = {};
    float tapState[numTaps] = {};
    // What each tap's latched delay gives its read: slots behind the newest
    // sample and the allpass coefficient. Derived from tapDelay whenever it changes.
    std::int32_t tapReadOffset[numTaps] = {};
    float tapCoefficient[numTaps] = {};

    CrossfadeDelay() = default;
    ~CrossfadeDelay();
    CrossfadeDelay (const CrossfadeDelay&) = delete;
    CrossfadeDelay& operator= (const CrossfadeDelay&) = delete;

    bool isPrepared() const { return data != nullptr; }

    void prepare (float newSampleRate);
    void reset();
    // Negative delays act as 0; in and out may be the same array.
    void process (const float* in, const float* delaySeconds, float* out, int n);
    // process on up to four delays with the same delay times, each negated
    // where negated[c] says so: the same samples as one process call each.
    static void processTogether (CrossfadeDelay* const* delays, const float* const* in, const float* delaySeconds,
                                 const bool* negated, float* const* out, int count, int n);

    // tapDelay[k] = delaySeconds, and what tap k's read follows from it.
    void latchTap (int k, float delaySeconds);

private:
    void updateTapRead (int k);
};
