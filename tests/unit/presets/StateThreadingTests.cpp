#include "PresetTestSupport.h"

#include <thread>

using namespace presets_test;

// The host may save and restore its state on a thread of its own while the window steps
// through presets on the message thread. Run under the thread sanitizer, this shows that
// the two never touch the current path or the parameter tree at the same time.
TEST (StateThreading, HostStateCallsAndPresetStepsRunSideBySide)
{
    TemporaryFolder folder;
    const juce::File presets[] = {
        writePreset (folder.file ("A.ovp"), 10.0f),
        writePreset (folder.file ("B.ovp"), 20.0f),
        writePreset (folder.file ("C.ovp"), 30.0f),
    };
    OrvaneTemplateAudioProcessor processor;
    auto& manager = processor.presetManager;
    manager.loadPreset (presets[0]);
    ChangeCounter changes (manager);

    // Chunks that name one of the presets and give Size its value.
    juce::MemoryBlock chunks[3];
    for (int i = 0; i < 3; ++i)
    {
        OrvaneTemplateAudioProcessor source;
        source.presetManager.loadPreset (presets[i]);
        source.getStateInformation (chunks[i]);
    }

    constexpr int rounds = 200;
    std::thread host ([&]
    {
        for (int round = 0; round < rounds; ++round)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto& chunk = chunks[round % 3];
            processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        }
    });

    juce::StringArray namesSeen;
    for (int round = 0; round < rounds; ++round)
    {
        round % 2 == 0 ? manager.loadNextPreset() : manager.loadPreviousPreset();
        namesSeen.addIfNotAlreadyThere (manager.getCurrentPresetName());
        runMessageLoop (0);
    }
    host.join();
    runMessageLoop (10);

    for (const auto& name : namesSeen)
        EXPECT_TRUE (name == "A" || name == "B" || name == "C") << name;
    EXPECT_GT (changes.count, 0);

    // Whoever came last, the path and the parameters belong to the same preset.
    const auto last = manager.getCurrentPresetName();
    const auto expectedSize = last == "A" ? 10.0f : last == "B" ? 20.0f : 30.0f;
    // A restore and a preset load round the value through the curve differently.
    EXPECT_NEAR (plainValue (processor, "Size"), expectedSize, 1.0e-4f);
}
