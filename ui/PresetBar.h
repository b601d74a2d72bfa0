#pragma once

#include "Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{
class PresetManager;

// The strip along the top of the window: the current preset's name, previous and
// next, and the load and save dialogs. Not a component: it places its buttons on
// the parent it is given and turns their clicks into preset manager calls.
class PresetController : public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::MouseListener
{
public:
    PresetController (juce::Component& parent, PresetManager* presetManager, int layoutWidth);
    ~PresetController() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& event) override;

    void savePresetDialog();
    void loadPresetDialog (bool startAtCurrentPreset);

    void handleSaveChooserResult (const juce::FileChooser& chooser);
    void handleLoadChooserResult (const juce::FileChooser& chooser);

private:
    using ChooserCallback = std::function<void (const juce::FileChooser&)>;

    void placeGlyphButton (Orvane_ShapeButton& button, int x, int shape);
    void launchDialog (const juce::String& title, const juce::File& start, int flags, const ChooserCallback& callback);

    juce::Component* parent = nullptr;
    PresetManager* presetManager = nullptr;
    Orvane_TextButton presetNameButton;
    Orvane_ShapeButton previousButton;
    Orvane_ShapeButton nextButton;
    Orvane_ShapeButton saveButton;
    Orvane_ShapeButton loadButton;
    ChooserCallback loadCallback;
    ChooserCallback saveCallback;
    std::unique_ptr<juce::FileChooser> fileChooser;

    // Lets a dialog that outlives the bar find out that the bar is gone.
    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetController)
};
} // namespace orvane
