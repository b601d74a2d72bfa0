#pragma once

namespace juce
{
class Component;
}

// The editor's zoom state, owned by the editor and shared with the main panel.
struct EditorScaleInfo
{
    juce::Component* editor = nullptr;
    int baseWidth = 0;
    int baseHeight = 0;
    float scale = 1.0f;
    float scaleStep = 0.0f;
    float minScale = 0.0f;
    float maxScale = 0.0f;
};
