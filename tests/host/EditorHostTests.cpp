#include "HostFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <optional>
#include <string>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Reads back what the X server shows in a window, plug-in's embedded window included,
// through the system's X library loaded at run time.
class WindowGrabber
{
public:
    WindowGrabber()
        : library (dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (library == nullptr)
            return;

        // As a host application does: an X error must not end the process.
        if (auto setHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (library, "XSetErrorHandler")))
            setHandler ([] (Display*, XErrorEvent*) { return 0; });

        openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (dlsym (library, "XCloseDisplay"));
        getImage = reinterpret_cast<decltype (getImage)> (dlsym (library, "XGetImage"));

        if (openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr)
            display = openDisplay (nullptr);
    }

    ~WindowGrabber()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

    bool isAvailable() const { return display != nullptr; }

    juce::Image grab (juce::Component& window)
    {
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        auto* picture = getImage (display, handle, 0, 0, (unsigned) window.getWidth(), (unsigned) window.getHeight(), AllPlanes, ZPixmap);

        if (picture == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, window.getWidth(), window.getHeight(), false);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (XGetPixel (picture, x, y) | 0xff000000u)));

        XDestroyImage (picture);
        return image;
    }

private:
    void* library;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Display* display = nullptr;
};

// A folder name of its own for this process: tests run side by side in several processes.
juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + juce::String ((int) getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt64()));
}

// Points the plug-in's per-user settings at a fresh folder holding this zoom factor.
class StoredZoom
{
public:
    explicit StoredZoom (const char* factor)
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);

        const auto file = folder.getChildFile ("Orvane/Nimbrel/Nimbrel.settings");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"EditorScale\" val=\"")
                              + factor + "\"/>\n</PROPERTIES>\n");
    }

    ~StoredZoom()
    {
        previous ? setenv ("XDG_CONFIG_HOME", previous->c_str(), 1) : unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

private:
    const juce::File folder { uniqueTemporaryFolder ("nimbrel-host-") };
    std::optional<std::string> previous;
};

// The screenshots go to the top of the build folder, which holds the bundle at
// Nimbrel_artefacts/<config>/VST3/Nimbrel.vst3.
juce::File screenshotFile (const juce::String& name)
{
    const auto buildFolder = juce::File (host::bundlePath()).getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
    return buildFolder.getChildFile ("screenshots").getChildFile (name);
}

// Whether the colour is near the given one, channel by channel.
bool isNear (juce::Colour c, juce::uint32 argb)
{
    const juce::Colour target (argb);
    return std::abs (c.getRed() - target.getRed()) <= 6 && std::abs (c.getGreen() - target.getGreen()) <= 6
           && std::abs (c.getBlue() - target.getBlue()) <= 6;
}

bool regionHolds (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isNear (image.getPixelAt (x, y), argb))
                return true;
    return false;
}

struct Zoom
{
    const char* stored;
    float scale;
    int width, height;
    const char* fileName;
};

// Opens the hosted plug-in's editor in a real window at the stored zoom, checks what it
// shows and saves a screenshot of it.
void openAndPhotograph (const Zoom& zoom)
{
    WindowGrabber grabber;
    if (! grabber.isAvailable())
        GTEST_SKIP() << "no X display to photograph the window on";

    StoredZoom settings (zoom.stored);
    auto plugin = host::createInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    {
        const auto editor = host::showEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), zoom.width);
        EXPECT_EQ (editor->getHeight(), zoom.height);

        const auto scaled = [&zoom] (int x, int y, int w, int h)
        {
            return (juce::Rectangle<int> (x, y, w, h).toFloat() * zoom.scale).toNearestInt();
        };

        // Places that the plug-in's drawing fixes, in content units.
        struct Check
        {
            const char* what;
            juce::Rectangle<int> area;
            juce::uint32 colour;
        };

        const Check checks[] {
            { "the background", scaled (4, 229, 2, 2), 0xff2a2a2a },
            { "the title", scaled (15, 15, 150, 20), 0xff808080 },
            { "the preset name", scaled (150, 15, 200, 20), 0xffdcdcdc },
            { "the Reverb heading", scaled (40, 235, 190, 20), 0xff52b4eb },
            { "the Mix heading", scaled (270, 340, 190, 20), 0xffe65758 },
        };

        const auto looksRight = [&checks] (const juce::Image& image)
        {
            return image.isValid()
                   && std::all_of (std::begin (checks), std::end (checks),
                                   [&image] (const Check& check) { return regionHolds (image, check.area, check.colour); });
        };

        // Runs the message loop until the plug-in has drawn, and until no other test's
        // window lies over this one, for a few seconds at most.
        juce::Image shot;
        for (int attempt = 0; attempt < 100 && ! looksRight (shot); ++attempt)
        {
            for (int turn = 0; turn < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++turn)
            {
            }
            juce::Thread::sleep (50);
            shot = grabber.grab (*editor);
        }

        ASSERT_TRUE (shot.isValid());
        EXPECT_EQ (editor->getWidth(), zoom.width);
        for (const auto& check : checks)
            EXPECT_TRUE (regionHolds (shot, check.area, check.colour)) << check.what;

        const auto file = screenshotFile (zoom.fileName);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, stream));
    } // the editor leaves the desktop as the host closes it, after the plug-in's view

    for (int turn = 0; turn < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++turn)
    {
    }
}

TEST (EditorInHost, OpensAtTheBaseSizeAndIsPhotographed)
{
    openAndPhotograph ({ "1.0", 1.0f, 500, 501, "editor-zoom-1.0.png" });
}

TEST (EditorInHost, OpensAtTwiceTheSizeFromTheStoredZoomAndIsPhotographed)
{
    openAndPhotograph ({ "2.0", 2.0f, 1000, 1002, "editor-zoom-2.0.png" });
}
} // namespace
