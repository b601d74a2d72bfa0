#include "OrvaneSettings.h"

#include "DocumentReader.h"
#include "SettingsFileReader.h"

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

// The framework's reader has no bounds of its own, so it only gets a file that passed them.
// In place of a refused file it gets the file's folder, which it can neither read nor
// write as settings: the store then treats the file as unreadable for its whole life.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options)
{
    const auto readable = orvane::isReadableSettingsFile (file);
    return std::make_unique<juce::PropertiesFile> (readable ? file : file.getParentDirectory(), options);
}

// The set whose value getDoubleValue would read: the user file's own, else its fallback's.
const juce::PropertySet* setHolding (const juce::PropertySet& settings, const juce::String& key)
{
    for (const auto* set = &settings; set != nullptr; set = set->getFallbackPropertySet())
        if (set->containsKey (key))
            return set;

    return nullptr;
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
        allUsersFile = openSettingsFile (files.allUsers, allUsersOptions);
        userFile = openSettingsFile (files.user, options);
        userFile->setFallbackPropertySet (allUsersFile.get());
    }

    return *userFile;
}

double OrvaneSettings::getValue (const juce::String& key, double defaultValue)
{
    auto& user = userSettings();

    if (! user.isValidFile())
        return defaultValue;

    // Read here rather than by the framework, whose number reader overflows on huge exponents.
    const auto* holder = setHolding (user, key);
    return holder != nullptr ? orvane::readNumber (holder->getValue (key)) : defaultValue;
}

void OrvaneSettings::setValue (const juce::String& key, double value)
{
    auto& user = userSettings();

    if (! user.isValidFile())
        return;

    user.setValue (key, juce::var (value));
    user.saveIfNeeded();
}
