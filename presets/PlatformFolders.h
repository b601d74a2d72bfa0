#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where the settings store keeps its files on each platform.
struct SettingsFiles
{
    juce::File user;     // read and written
    juce::File allUsers; // machine-wide fallback, only read
};

// The two files named by the store's options (application name, suffix, folder name).
SettingsFiles settingsFilesFor (const juce::PropertiesFile::Options& options);
