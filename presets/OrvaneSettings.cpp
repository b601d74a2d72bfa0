#include "OrvaneSettings.h"

#include "CheckedFileWrite.h"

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

// The document that juce::PropertiesFile::save writes in XML form: a value that reads as XML
// is kept as a child element, any other as the "val" attribute.
juce::XmlElement propertiesDocument (const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);

        if (auto valueAsXml = juce::parseXML (values.getAllValues()[i]))
            entry->addChildElement (valueAsXml.release());
        else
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
