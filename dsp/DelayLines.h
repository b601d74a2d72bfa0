#pragma once

#include <cstdint>

// Storage and four-point cubic read shared by the tank lines and the diffuser
// stages. The newest sample sits at writeIndex; a delay of 0 reads it back.
struct CircularLine
{
    // Slot 0 of the buffer; it may lie a little into the memory obtained, at memory.
    float* data = nullptr;
    float* memory = nullptr;
    std::int32_t length = 0;
    std::int32_t writeIndex = 0;
    float sampleRate = 0.0f;
    std::int32_t maxSamples = 0;
    float maxSeconds;

    explicit CircularLine (float capacitySeconds) : maxSeconds (capacitySeconds) {}
    ~CircularLine();
    CircularLine (const CircularLine&) = delete;
    CircularLine& operator= (const CircularLine&) = delete;

    bool isPrepared() const { return data != nullptr; }

    // Catmull-Rom read at delaySeconds behind the newest sample.
    float readCubic (float delaySeconds) const;

protected:
    // Releases any earlier buffer and obtains maxSamples + extraSlots cleared
    // floats, starting offsetSlots floats into the memory obtained.
    void allocate (float newSampleRate, std::int32_t extraSlots, std::int32_t offsetSlots);
    void clear();

    void advanceWriteIndex()
    {
        writeIndex += 1;
        if (writeIndex == length)
            writeIndex = 0;
    }
};

// One tank line: up to 2 s of delay.
struct DelayBuffer : CircularLine
{
    DelayBuffer() : CircularLine (2.0f) {}

    // offsetSlots: see cacheSetOffset.
    void prepare (float newSampleRate, std::int32_t offsetSlots = 0);
    void reset();
    float processSample (float input, float delaySeconds);
};

// One diffuser stage: an allpass around a line of up to 0.5 s. The two extra
// slots keep the four-point read inside stored history at the full delay.
struct ModulatedAllpass : CircularLine
{
    float lastOut = 0.0f;

    ModulatedAllpass() : CircularLine (0.5f) {}

    // offsetSlots: see cacheSetOffset.
    void prepare (float newSampleRate, std::int32_t offsetSlots = 0);
    void reset();
    void process (const float* in, const float* delaySeconds, float g, float* out, int n);
    // Each chain's stages one after another on its in, the result in its out
    // (the stages between working in out as well): the same samples as a
    // process call for each stage in turn. Stage k of every chain delays by
    // delaySeconds[k]; one or two chains. delaysHeld: each delaySeconds[k]
    // has one value for the whole block.
    static void processChains (ModulatedAllpass* const* chains, int numChains, int numStages, const float* const* in,
                               const float* const* delaySeconds, bool delaysHeld, float g, float* const* out, int n);

private:
    static void processEach (ModulatedAllpass* const* stages, const float* const* in, const float* delaySeconds, float g,
                             float* const* out, int count, int n);
    void processSamples (const float* in, const float* delaySeconds, float g, float* out, int begin, int end);
};

// Lines that share one write position are written at the same place in their
// buffers. Buffers from the system start on page boundaries, so without an
// offset all those writes would fall in one set of the processor's first-level
// cache and evict each other. The k-th such line starts k cache lines into its
// memory. At the usual sample rates the offsets fit in the unused end of a
// buffer's last page; at 96 kHz the diffuser's last eight stages take one page more.
constexpr std::int32_t cacheSetOffset (int k)
{
    return (k % 16) * 16;
}
