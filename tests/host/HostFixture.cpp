/*
 * Turns the built VST3 bundle into running instances for the tests, and also opens its binary
 * directly for tests that need the raw module. The bundle path comes from the environment; it is
 * scanned into a description, and a format manager shared by the whole process makes an instance
 * from that. HostedPlugin runs this chain before a test and lets the instance go afterwards.
 * Problems are recorded as GoogleTest failures, but helpers that return a pointer still return
 * null then, so callers have to check it.
 */
#include "HostFixture.h"

#include <cstdlib>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace host
{
namespace
{
juce::AudioPluginFormatManager& formatManager()
{
    static juce::AudioPluginFormatManager manager;
    // The manager lives as long as the process, so the count keeps a second call from adding the
    // VST3 format again.
    if (manager.getNumFormats() == 0)
        manager.addFormat (new juce::VST3PluginFormat());
    return manager;
}

juce::AudioPluginFormat& vst3Format()
{
    // Index 0 is valid because formatManager has added its one format before it returns.
    return *formatManager().getFormat (0);
}
} // namespace

juce::String bundlePath()
{
    const char* path = std::getenv ("NIMBREL_VST3_BUNDLE");
    return path != nullptr ? juce::String (path) : juce::String();
}

juce::File moduleBinary()
{
#ifdef _WIN32
    return juce::File (bundlePath()).getChildFile ("Contents/x86_64-win/Nimbrel.vst3");
#else
    return juce::File (bundlePath()).getChildFile ("Contents/x86_64-linux/Nimbrel.so");
#endif
}

juce::PluginDescription describePlugin()
{
    // The framework's Windows hosting takes the binary itself, not the bundle folder.
#ifdef _WIN32
    const auto scanned = moduleBinary().getFullPathName();
#else
    const auto scanned = bundlePath();
#endif
    juce::OwnedArray<juce::PluginDescription> found;
    // Scans the bundle anew on every call; when several types are found, the first one is used.
    vst3Format().findAllTypesForFile (found, scanned);
    // A blank description matches no format, so createInstance reports the failure.
    if (found.isEmpty())
        return {};
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = formatManager().createPluginInstance (describePlugin(), sampleRate, blockSize, error);
    // ADD_FAILURE rather than an ASSERT macro, which can't be used in a function that returns a
    // value.
    if (instance == nullptr)
        ADD_FAILURE() << "the plug-in could not be instantiated: " << error;
    return instance;
}

void setPlainValue (juce::AudioProcessorParameter& parameter, float plainValue)
{
    // The hosted parameter only knows normalised values; ask it for the text's value.
    parameter.setValueNotifyingHost (parameter.getValueForText (juce::String (plainValue)));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The match is exact, on names cut at 100 characters; the first parameter that fits wins.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no hosted parameter named " << name;
    return nullptr;
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& plugin)
{
    // The caller owns the editor and must destroy it before the plug-in instance.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }
    return editor;
}

#ifdef _WIN32
ModuleLibrary::ModuleLibrary (const juce::File& binary)
{
    handle = LoadLibraryW (binary.getFullPathName().toWideCharPointer());
    if (handle == nullptr)
        error = "LoadLibrary failed with error " + juce::String ((int) GetLastError());
}

ModuleLibrary::~ModuleLibrary()
{
    if (handle != nullptr)
        FreeLibrary (static_cast<HMODULE> (handle));
}

void* ModuleLibrary::findSymbol (const char* name) const
{
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name));
}

bool ModuleLibrary::enter()
{
    auto initDll = reinterpret_cast<bool (*)()> (findSymbol ("InitDll"));
    return initDll != nullptr && initDll();
}

bool ModuleLibrary::exit()
{
    auto exitDll = reinterpret_cast<bool (*)()> (findSymbol ("ExitDll"));
    return exitDll != nullptr && exitDll();
}
#else
ModuleLibrary::ModuleLibrary (const juce::File& binary)
{
    // RTLD_NOW resolves the symbols here, so an unresolved one shows up as an open error and not
    // in the middle of a test.
    handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        error = dlerror();
}

ModuleLibrary::~ModuleLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

void* ModuleLibrary::findSymbol (const char* name) const
{
    // Needs an open library: with a null handle, glibc searches the program's global symbols
    // instead.
    return dlsym (handle, name);
}

bool ModuleLibrary::enter()
{
    // The entry function takes the handle from dlopen, while the exit function takes nothing. A
    // missing symbol counts as a failed call.
    auto moduleEntry = reinterpret_cast<bool (*) (void*)> (findSymbol ("ModuleEntry"));
    return moduleEntry != nullptr && moduleEntry (handle);
}

bool ModuleLibrary::exit()
{
    auto moduleExit = reinterpret_cast<bool (*)()> (findSymbol ("ModuleExit"));
    return moduleExit != nullptr && moduleExit();
}
#endif

void prepare (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize)
{
    // A refused layout leaves this function before prepareToPlay, and the calling test carries on
    // with the failure recorded.
    ASSERT_TRUE (plugin.setBusesLayout (layout));
    plugin.prepareToPlay (sampleRate, blockSize);
}
} // namespace host

void HostedPlugin::SetUp()
{
    ASSERT_TRUE (juce::File (host::bundlePath()).exists()) << "bundle not found: " << host::bundlePath();
    plugin = host::createInstance();
    ASSERT_NE (plugin, nullptr);
}

void HostedPlugin::TearDown()
{
    // TearDown also runs after a failed SetUp, when there may be no instance.
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
}
