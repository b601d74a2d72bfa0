#include "OrvaneSettings.h"

namespace
{
juce::PropertiesFile::Options settingsOptions (const juce::String& makerName, const juce::String& productName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    options.folderName = makerName + "/" + productName + "/";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

OrvaneSettings::OrvaneSettings()
    : options (settingsOptions (makerName, productName)),
      files (settingsFilesFor (options))
{
}

OrvaneSettings::OrvaneSettings (SettingsFiles filesToUse)
    : options (settingsOptions (makerName, productName)),
      files (std::move (filesToUse))
{
}

OrvaneSettings::~OrvaneSettings()
{
    // The all-users file never changes here, so only the user file can have anything to save.
    if (userFile != nullptr)
        userFile->saveIfNeeded();

    userFile.reset();
    allUsersFile.reset();
}

juce::PropertiesFile& OrvaneSettings::userSettings()
{
    if (userFile == nullptr)
    {
        auto allUsersOptions = options;
        allUsersOptions.commonToAllUsers = true;
        allUsersFile = std::make_unique<juce::PropertiesFile> (files.allUsers, allUsersOptions);
        userFile = std::make_unique<juce::PropertiesFile> (files.user, options);
        userFile->setFallbackPropertySet (allUsersFile.get());
    }

    return *userFile;
}

double OrvaneSettings::getValue (const juce::String& key, double defaultValue)
{
    auto& user = userSettings();
    return user.isValidFile() ? user.getDoubleValue (key, defaultValue) : defaultValue;
}

void OrvaneSettings::setValue (const juce::String& key, double value)
{
    auto& user = userSettings();

    if (! user.isValidFile())
        return;

    user.setValue (key, juce::var (value));
    user.saveIfNeeded();
}
