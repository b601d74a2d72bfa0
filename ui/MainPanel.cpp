/*
 * Builds the panel, places its controls once and turns zoom clicks into a new window size. The
 * constructor binds each slider and read-out to a parameter by ID, then lays everything out in
 * base pixels, so a change of scale needs no new layout. A zoom click goes through buttonClicked
 * to applyZoom, which updates the scale info shared with the window, resizes that window and
 * stores the scale.
 */
#include "MainPanel.h"

#include "Fonts.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "presets/OrvaneSettings.h"

namespace orvane
{
namespace
{
// Two columns of this width fit a 500-wide panel evenly: 40 to 230 and 270 to 460, with 40 at the
// sides and between them.
constexpr int controlWidth = 190;
constexpr int controlHeight = 20;
constexpr int labelWidth = 80;
constexpr juce::uint32 dimColour = 0xff808080;
constexpr juce::uint32 brightColour = 0xffdcdcdc;

// The section colour behind the track, faint.
juce::Colour trackColourFor (juce::uint32 sectionColour)
{
    // The mask drops the section's own alpha before the faint one goes in: 0xff52b4eb becomes
    // 0x1652b4eb, about 9 percent opaque.
    return juce::Colour ((sectionColour & 0x00ffffffu) | 0x16000000u);
}

// Drops the fraction instead of rounding, so 601.2 gives 601; the window cuts its opening size the
// same way.
int truncated (float v)
{
    return (int) v;
}

void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font,
                 juce::Justification justification, juce::uint32 colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
}
} // namespace

// The component base is complete before the members are built, so the preset controller can
// already add its buttons to this panel. Members are initialised in declaration order, which puts
// the store pointer ahead of the widgets that take it.
Orvane_Editor::Orvane_Editor (OrvaneTemplateAudioProcessor& processor, EditorScaleInfo* zoom)
    : valueTreeState (&processor.parameters),
      settings (&processor.settings),
      scaleInfo (zoom),
      canvas (valueTreeState, PluginConstants::diffusionId, PluginConstants::sizeId, PluginConstants::decayId),
      presetController (*this, &processor.presetManager, zoom->baseWidth),
      preDelaySlider (valueTreeState, PluginConstants::preDelayId),
      diffusionSlider (valueTreeState, PluginConstants::diffusionId),
      sizeSlider (valueTreeState, PluginConstants::sizeId),
      widthSlider (valueTreeState, PluginConstants::widthId),
      decaySlider (valueTreeState, PluginConstants::decayId),
      dampingSlider (valueTreeState, PluginConstants::dampingId),
      preDelayValueLabel (valueTreeState, PluginConstants::preDelayId),
      diffusionValueLabel (valueTreeState, PluginConstants::diffusionId),
      sizeValueLabel (valueTreeState, PluginConstants::sizeId),
      widthValueLabel (valueTreeState, PluginConstants::widthId),
      decayValueLabel (valueTreeState, PluginConstants::decayId),
      dampingValueLabel (valueTreeState, PluginConstants::dampingId),
      frequencySlider (valueTreeState, PluginConstants::frequencyId),
      depthSlider (valueTreeState, PluginConstants::depthId),
      frequencyValueLabel (valueTreeState, PluginConstants::frequencyId),
      depthValueLabel (valueTreeState, PluginConstants::depthId),
      inputSlider (valueTreeState, PluginConstants::inputId),
      sendSlider (valueTreeState, PluginConstants::sendId),
      returnSlider (valueTreeState, PluginConstants::returnId),
      inputValueLabel (valueTreeState, PluginConstants::inputId),
      sendValueLabel (valueTreeState, PluginConstants::sendId),
      returnValueLabel (valueTreeState, PluginConstants::returnId)
{
    layOutFixedControls();

    const auto height = (float) scaleInfo->baseHeight;
    // Rows count upwards from the bottom, 35 apart. With a height of 501, row (0) is 486 - 35 =
    // 451 and row (5) is 486 - 210 = 276.
    const auto row = [height] (int k) { return truncated ((height - 15.0f) - 35.0f * (float) (k + 1)); };

    // Row 6 has no slider, only the title. At a height of 501 the title starts at 241 - 6 = 235
    // and ends at 255, above the first name label at 261.
    layOutSection ({ reverbTitle, "Reverb", 0xff52b4eb, 40, row (6) - 6 },
                   { { preDelaySlider, preDelayNameLabel, preDelayValueLabel, "Pre Delay", row (5), true },
                     { diffusionSlider, diffusionNameLabel, diffusionValueLabel, "Diffusion", row (4), false },
                     { sizeSlider, sizeNameLabel, sizeValueLabel, "Size", row (3), false },
                     { widthSlider, widthNameLabel, widthValueLabel, "Width", row (2), false },
                     { decaySlider, decayNameLabel, decayValueLabel, "Decay", row (1), false },
                     { dampingSlider, dampingNameLabel, dampingValueLabel, "Damping", row (0), true } });

    layOutSection ({ unisonTitle, "Unison", 0xffd9e360, 270, row (6) - 6 },
                   { { frequencySlider, frequencyNameLabel, frequencyValueLabel, "Frequency", row (5), false },
                     { depthSlider, depthNameLabel, depthValueLabel, "Depth", row (4), false } });

    // Mix shares the right-hand column with Unison: its title sits near row 3, below Depth in row
    // 4, and its sliders line up with the lower three of Reverb.
    layOutSection ({ mixTitle, "Mix", 0xffe65758, 270, row (3) - 6 },
                   { { inputSlider, inputNameLabel, inputValueLabel, "Input", row (2), false },
                     { sendSlider, sendNameLabel, sendValueLabel, "Send", row (1), false },
                     { returnSlider, returnNameLabel, returnValueLabel, "Return", row (0), false } });
}

Orvane_Editor::~Orvane_Editor()
{
    zoomInButton.removeListener (this);
    zoomOutButton.removeListener (this);
}

void Orvane_Editor::layOutFixedControls()
{
    const auto width = scaleInfo->baseWidth;
    const auto height = scaleInfo->baseHeight;

    for (auto* zoomButton : { &zoomOutButton, &zoomInButton })
    {
        const auto isZoomOut = zoomButton == &zoomOutButton;
        zoomButton->setBounds (isZoomOut ? 0 : width - 20, isZoomOut ? 0 : height - 20, 20, 20);
        zoomButton->setShape (isZoomOut ? Orvane_ShapeButton::zoomOut : Orvane_ShapeButton::zoomIn);
        zoomButton->setColour (normalColourId, juce::Colour (dimColour));
        zoomButton->setColour (pressedColourId, juce::Colour (brightColour));
        zoomButton->addListener (this);
        addAndMakeVisible (*zoomButton);
    }

    titleLabel.setBounds (15, 15, 150, 20);
    setUpLabel (titleLabel, PluginConstants::productName + " " + PluginConstants::versionString, headerFont(),
                juce::Justification::left, dimColour);
    addAndMakeVisible (titleLabel);

    canvas.setBounds (0, 50, width, 160);
    canvas.setColour (shapeColourId, juce::Colour (0xff52b4eb));
    addAndMakeVisible (canvas);
}

// Section and rows hold references to the panel's own widgets, so these can be changed here
// although both structs are const, and no widget is copied.
void Orvane_Editor::layOutSection (const Section& section, std::initializer_list<ParameterRow> rows)
{
    section.title.setBounds (section.x, section.y, controlWidth, controlHeight);
    setUpLabel (section.title, section.text, sectionFont(), juce::Justification::centred, section.colour);
    addAndMakeVisible (section.title);

    for (const auto& parameter : rows)
    {
        auto& slider = parameter.slider;
        slider.setBounds (section.title.getX(), parameter.row, controlWidth, controlHeight);
        if (parameter.centreMark)
            slider.enableCentreMark();
        slider.setColour (thumbColourId, juce::Colour (section.colour));
        slider.setColour (trackColourId, trackColourFor (section.colour));
        addAndMakeVisible (slider);

        // The name starts 3 left of the slider and the read-out ends 3 right of it, since 80 - 77
        // = 3. For a slider at x = 40 they span 37 to 117 and 153 to 233.
        parameter.nameLabel.setBounds (slider.getX() - 3, slider.getY() - 15, labelWidth, controlHeight);
        setUpLabel (parameter.nameLabel, parameter.name, labelFont(), juce::Justification::left, section.colour);
        addAndMakeVisible (parameter.nameLabel);

        // Keeps the read-out's own font; justification and colour follow the section.
        auto& readout = parameter.valueLabel;
        readout.setBounds (slider.getRight() - 77, slider.getY() - 15, labelWidth, controlHeight);
        readout.setJustificationType (juce::Justification::right);
        readout.setColour (juce::Label::textColourId, juce::Colour (section.colour));
        addAndMakeVisible (readout);
    }
}

// Only the two zoom buttons report here; the preset controller listens to its own buttons.
void Orvane_Editor::buttonClicked (juce::Button* button)
{
    if (button == &zoomOutButton)
        applyZoom (scaleInfo->scale - scaleInfo->scaleStep);
    if (button == &zoomInButton)
        applyZoom (scaleInfo->scale + scaleInfo->scaleStep);
}

// Steps are added, not multiplied, then clamped: from 1.9, a step of 0.2 asks for 2.1 and a limit
// of 2.0 cuts it to 2.0. The settings key must match the one the window's constructor reads.
void Orvane_Editor::applyZoom (float newScale)
{
    auto s = newScale;

    if (s > scaleInfo->maxScale)
        s = scaleInfo->maxScale;
    else if (s < scaleInfo->minScale)
        s = scaleInfo->minScale;

    // The shared scale must change before setSize, because the window's resized() runs inside that
    // call and reads it for the content transform; in the other order the content would keep the
    // old scale.
    scaleInfo->scale = s;
    scaleInfo->editor->setSize (truncated ((float) scaleInfo->baseWidth * s),
                                truncated ((float) scaleInfo->baseHeight * s));

    // The store writes its file only when the value changed.
    settings->setValue ("EditorScale", (double) s);
}
} // namespace orvane
