#pragma once

#include "PlatformFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The per-user settings ("EditorScale"), kept in an XML properties file outside the host's
// project. Nothing is opened until the first read or write; the all-users file is a
// read-only fallback.
class OrvaneSettings
{
public:
    OrvaneSettings();
    explicit OrvaneSettings (SettingsFiles filesToUse);
    ~OrvaneSettings();

    double getValue (const juce::String& key, double defaultValue);

    // Writes the file at once when the stored text changes; an unreadable file is left alone.
    void setValue (const juce::String& key, double value);

private:
    juce::PropertiesFile& userSettings();
    void saveIfChanged (juce::PropertiesFile& user);

    const juce::String makerName { "Orvane" };
    const juce::String productName { "Nimbrel" };
    const juce::PropertiesFile::Options options;
    const SettingsFiles files;
    std::unique_ptr<juce::PropertiesFile> allUsersFile;
    std::unique_ptr<juce::PropertiesFile> userFile;
    bool unsavedChanges = false;

    JUCE_DECLARE_NON_COPYABLE (OrvaneSettings)
};
