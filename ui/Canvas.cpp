/*
 * Draws a row of translucent polygons from three parameters and two tables of random numbers. The
 * tables are filled once in the constructor, so the picture keeps its scatter between repaints and
 * only the parameters move it. Each attachment reports to parameterChanged, which normalises the
 * value and hands it to the matching setter, and the setter stores it and asks for a repaint.
 * paint derives everything else afresh from the stored values and the current size.
 */
#include "Canvas.h"

#include "CanvasRandom.h"
#include "UnitClamp.h"

#include <cmath>
#include <cstdlib>

namespace orvane
{
namespace
{
int nextRandomInteger()
{
#ifdef _WIN32
    return std::rand(); // the C runtime's own generator, shared with the host process
#else
    return processCanvasRandom().next();
#endif
}

float nextJitterFactor()
{
    // Maps 0 to -1 and 32767 to 1, the full range of both generators above.
    return (float) nextRandomInteger() * 2.0f / 32767.0f - 1.0f;
}

// Fades the shapes towards both ends of the row: 0 at the ends, near 1 in the middle.
float edgeFade (int index)
{
    // The 25 is the index of the last shape. Index 0 gives 0, 12 and 13 both give 0.96, and 25
    // gives 0 again, so the row is symmetrical.
    const auto t = (float) index / 25.0f;
    return t <= 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
}

juce::Path dodecagon (float cx, float cy, float r)
{
    constexpr float step = 0.5235988f; // pi / 6
    juce::Path path;

    // Vertex 0 lies straight above the centre; the rest run clockwise on screen.
    for (int k = 0; k < 12; ++k)
    {
        const auto a = (float) k * step;
        const juce::Point<float> vertex (cx + r * std::sin (a), cy - r * std::cos (a));

        if (k == 0)
            path.startNewSubPath (vertex);
        else
            path.lineTo (vertex);
    }

    path.closeSubPath();
    return path;
}
} // namespace

Orvane_Canvas::Orvane_Canvas (juce::AudioProcessorValueTreeState* valueTreeState,
                              juce::String diffusionID,
                              juce::String sizeID,
                              juce::String decayID)
    : diffusionAttachment (valueTreeState, diffusionID),
      sizeAttachment (valueTreeState, sizeID),
      decayAttachment (valueTreeState, decayID)
{
    setColour (shapeColourId, juce::Colour (0xff808080));
    diffusionAttachment.setListener (this);
    sizeAttachment.setListener (this);
    decayAttachment.setListener (this);
    drawRandomTables();
}

Orvane_Canvas::~Orvane_Canvas()
{
    // The attachments outlive this body, so they are detached before any of them could call a
    // canvas that is being destroyed.
    diffusionAttachment.setListener (nullptr);
    sizeAttachment.setListener (nullptr);
    decayAttachment.setListener (nullptr);
}

void Orvane_Canvas::drawRandomTables()
{
    // Offsets and radii take turns, offsets first.
    for (int i = 0; i < tableSize; ++i)
    {
        randomOffsets[(size_t) i] = nextJitterFactor();
        randomRadii[(size_t) i] = nextJitterFactor();
    }
}

void Orvane_Canvas::setDiffusionValue (float newValue)
{
    diffusion = clampToUnit (newValue);
    repaint();
}

void Orvane_Canvas::setSizeValue (float newValue)
{
    size = clampToUnit (newValue);
    repaint();
}

void Orvane_Canvas::setDecayValue (float newValue)
{
    decay = clampToUnit (newValue);
    repaint();
}

void Orvane_Canvas::parameterChanged (juce::RangedAudioParameter* parameter, float newValue)
{
    const auto& changedID = parameter->paramID;
    const auto& range = parameter->getNormalisableRange();
    // The value arrives in the parameter's own units and is snapped to a legal step before it is
    // mapped to 0..1.
    const auto v = range.convertTo0to1 (range.snapToLegalValue (newValue));

    // All three are tested: one ID bound twice updates both.
    if (diffusionAttachment.getParameterID() == changedID)
        setDiffusionValue (v);
    if (sizeAttachment.getParameterID() == changedID)
        setSizeValue (v);
    if (decayAttachment.getParameterID() == changedID)
        setDecayValue (v);
}

void Orvane_Canvas::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (findColour (shapeColourId));

    // The 26 centres run from 50 left of the canvas to 50 right of it. At a width of 400 they are
    // 20 apart.
    const auto spacing = (w + 100.0f) / 25.0f;
    const auto centreY = (h - 4.0f) * 0.5f + 2.0f;
    // At a height of 204 the radius goes from 40 at size 0 to 80 at size 1. The 20 taken off
    // leaves room for the jitter of up to 6 in radius and 12 in offset: 80 + 6 + 12 = 98 of the
    // 102 above the centre.
    const auto baseRadius = (size * 0.5f + 0.5f) * ((h - 4.0f) * 0.5f - 20.0f);
    // Grows with the square of decay, from 1 to 3.5.
    const auto opacityGain = decay * 2.5f * decay + 1.0f;
    const juce::PathStrokeType outline (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (int i = 0; i < shapeCount; ++i)
    {
        const auto fade = edgeFade (i);
        // The sixth power keeps the light in the middle. With decay at 0 the shapes at the ends
        // get 0.01 and the middle ones about 0.52; with decay at 1 the middle would reach 1.8 and
        // is cut to 0.65.
        const auto alpha = juce::jmin (0.65f, (0.649f * std::pow (fade, 6.0f) + 0.01f) * opacityGain);
        const auto r = randomRadii[(size_t) i] * 6.0f * diffusion + baseRadius;
        const auto cx = (float) i * spacing - 50.0f;
        const auto cy = centreY + randomOffsets[(size_t) i] * 12.0f * diffusion;
        const auto shape = dodecagon (cx, cy, r);

        // setOpacity replaces the colour's alpha rather than scaling it.
        g.setOpacity (alpha);
        g.fillPath (shape);
        // The cap of 0.65 keeps the outline's opacity at 0.975 or less, within the valid range.
        g.setOpacity (1.5f * alpha);
        g.strokePath (shape, outline);
    }
}
} // namespace orvane
