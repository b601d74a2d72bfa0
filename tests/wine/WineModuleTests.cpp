/*
 * Checks the built Windows module from outside: what it exports, which run-time libraries it
 * brings in, and how it sounds. The first two tests load the binary directly and inspect the
 * process. The third runs it as a hosted plug-in and compares its impulse output with a file
 * written beforehand by the Linux module, whose path comes from an environment variable.
 */
#include "../host/HostFixture.h"
#include "ImpulseRender.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The names in the export directory of a loaded module.
juce::StringArray exportedNames (void* module, int& numFunctions)
{
    // The module handle is the address where the image is mapped. The offsets in its headers count
    // from there, so each one is added to the base before use.
    const auto* base = static_cast<const unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*> (base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*> (base + exports->AddressOfNames);

    // Counts functions exported without a name too, which the list of names cannot show.
    numFunctions = (int) exports->NumberOfFunctions;
    juce::StringArray result;
    for (DWORD k = 0; k < exports->NumberOfNames; ++k)
        result.add (reinterpret_cast<const char*> (base + names[k]));
    return result;
}

juce::File referenceImpulseFile()
{
    const char* path = std::getenv ("NIMBREL_REFERENCE_IMPULSE");
    return path != nullptr ? juce::File (juce::String (path)) : juce::File();
}
} // namespace

TEST (WindowsModule, ExportsTheThreeEntryPointsAndNothingElse)
{
    host::ModuleLibrary library (host::moduleBinary());
    ASSERT_TRUE (library.isOpen()) << library.getError();

    int numFunctions = 0;
    auto names = exportedNames (library.getHandle(), numFunctions);
    // Sorting makes the comparison independent of the order in the export table.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" "), "ExitDll GetPluginFactory InitDll");
    EXPECT_EQ (numFunctions, 3) << "exports by ordinal only";
}

TEST (WindowsModule, NeedsNoMinGwRunTimeLibrary)
{
    host::ModuleLibrary library (host::moduleBinary());
    ASSERT_TRUE (library.isOpen()) << library.getError();

    // GetModuleHandleA only finds modules already loaded in this process. The test program shares
    // that process, so it must not depend on these libraries either.
    for (const auto* runtime : { "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll" })
        EXPECT_EQ (GetModuleHandleA (runtime), nullptr) << runtime << " was loaded with the module";
}

TEST_F (HostedPlugin, ProcessesTheImpulseAsTheLinuxModuleDoes)
{
    const auto expected = impulse::read (referenceImpulseFile());
    // An unset variable, a missing file and a file of the wrong length all end here, as each is
    // read as an empty buffer.
    ASSERT_GT (expected.getNumSamples(), 0) << "no reference output at " << referenceImpulseFile().getFullPathName();

    const auto output = impulse::render (*plugin);
    ASSERT_EQ (output.getNumSamples(), expected.getNumSamples());

    float largestDifference = 0.0f;
    float largestMagnitude = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            largestDifference = std::max (largestDifference, std::abs (output.getSample (ch, i) - expected.getSample (ch, i)));
            largestMagnitude = std::max (largestMagnitude, std::abs (expected.getSample (ch, i)));
        }

    std::cout << "impulse: largest difference from the Linux module " << largestDifference
              << " (largest sample " << largestMagnitude << ")\n";
    // Two silent outputs would agree perfectly, so the reference must contain some signal.
    EXPECT_GT (largestMagnitude, 0.0f);
    // The limit is absolute, about 120 dB below full scale, and leaves room for rounding
    // differences between the two builds.
    EXPECT_LE (largestDifference, 1.0e-6f);
}
