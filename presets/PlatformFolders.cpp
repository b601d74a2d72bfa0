#include "PlatformFolders.h"

#if JUCE_WINDOWS

// The framework's own places: the roaming and the machine-wide application-data folders.
SettingsFiles settingsFilesFor (const juce::PropertiesFile::Options& options)
{
    auto user = options;
    user.commonToAllUsers = false;
    auto allUsers = options;
    allUsers.commonToAllUsers = true;
    return { user.getDefaultFile(), allUsers.getDefaultFile() };
}

#else

namespace
{
// The base-directory convention: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
juce::File userConfigFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (configured.startsWithChar ('/'))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

const char* const machineConfigFolder = "/etc/xdg";
} // namespace

// The framework would put these files straight into the home folder and /var; here they
// follow the desktop's configuration folders instead.
SettingsFiles settingsFilesFor (const juce::PropertiesFile::Options& options)
{
    const auto subPath = options.folderName + options.applicationName + options.filenameSuffix;
    return { userConfigFolder().getChildFile (subPath), juce::File (machineConfigFolder).getChildFile (subPath) };
}

#endif
