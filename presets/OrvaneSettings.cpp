#include "OrvaneSettings.h"

#include "CheckedFileWrite.h"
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

// The document that juce::PropertiesFile::save writes in XML form. The framework would keep a
// value that reads as XML as element content; a file holding such a value is refused on reading
// and the store only sets numbers, so every value here is a "val" attribute.
juce::XmlElement propertiesDocument (const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);
        entry->setAttribute ("val", values.getAllValues()[i]);
    }

    return document;
}

// As juce::PropertiesFile::save, creating the folder, but through the checked write.
bool writeSettingsFile (juce::PropertiesFile& settings)
{
    const auto target = settings.getFile();

    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    return orvane::writeDocumentChecked (propertiesDocument (settings.getAllProperties()), target);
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
        saveIfChanged (*userFile);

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
    saveIfChanged (user);
}

// The framework's own save would not notice a short write, so it is never left anything to do
// (neither its timer nor its destructor): its change mark is taken over here, and kept until a
// write succeeds.
void OrvaneSettings::saveIfChanged (juce::PropertiesFile& user)
{
    const juce::ScopedLock lock (user.getLock());
    unsavedChanges = unsavedChanges || user.needsToBeSaved();
    user.setNeedsToBeSaved (false);

    if (unsavedChanges)
        unsavedChanges = ! writeSettingsFile (user);
}
