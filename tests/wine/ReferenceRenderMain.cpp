// Renders the impulse through the Linux module and writes the file that the Windows
// module's output is compared with.
#include "../host/HostFixture.h"
#include "ImpulseRender.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nimbrel_reference_render OUTPUT_FILE (bundle in NIMBREL_VST3_BUNDLE)\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    auto plugin = host::createInstance (impulse::sampleRate, impulse::blockSize);
    if (plugin == nullptr)
        return 1;

    const auto output = impulse::render (*plugin);
    plugin->releaseResources();
    plugin.reset();

    if (! impulse::write (output, juce::File (juce::String (argv[1]))))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
