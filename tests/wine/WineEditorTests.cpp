/*
 * Opens the plug-in's editor in a real Windows window and checks its size and some of its pixels.
 * Each case first puts a zoom into the settings file, or removes the file, then creates the
 * plug-in and shows the editor. Messages are pumped by hand throughout, because no message loop
 * runs while a test body executes. The window is then captured from the screen until the expected
 * colours appear or the attempts run out. The editor goes before the plug-in, and the settings
 * file is removed last.
 */
#include "../host/HostFixture.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace juce
{
// Declared by hand because JUCE's public headers do not offer it. With true it returns false as
// soon as the queue is empty, which ends the inner loop of runMessagesFor.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Where the framework keeps the per-user settings on Windows: the roaming application data.
juce::File userSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvane/Nimbrel/Nimbrel.settings");
}

// Holds the given zoom in the user's settings file for the test's lifetime, or no file at all.
class StoredZoom
{
public:
    // A null factor means that no settings file exists. A factor such as "2.0" is written as the
    // value of EditorScale.
    explicit StoredZoom (const char* factor)
    {
        file.deleteFile();
        if (factor == nullptr)
            return;
        file.getParentDirectory().createDirectory();
        file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"EditorScale\" val=\"")
                              + factor + "\"/>\n</PROPERTIES>\n");
    }

    ~StoredZoom() { file.deleteFile(); }

private:
    const juce::File file = userSettingsFile();
};

// What the screen shows in the area, read back through GDI as a user would see it.
juce::Image grabScreen (juce::Rectangle<int> area)
{
    const int w = area.getWidth(), h = area.getHeight();
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, w, h);
    HGDIOBJ previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, w, h, screen, area.getX(), area.getY(), SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old object
    // goes back first. This also lets the bitmap be deleted below.
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so w times h values hold the whole picture.
    std::vector<DWORD> pixels ((size_t) (w * h));
    const int rows = GetDIBits (memory, bitmap, 0, (UINT) h, pixels.data(), &info, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    // GetDIBits returns the number of rows it copied, 0 on failure. The check comes after the
    // handles are released, so a failed grab leaks nothing, and the caller gets an invalid image.
    if (rows != h)
        return {};

    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) (pixels[(size_t) (y * w + x)] | 0xff000000u)));
    return image;
}

// True as soon as one pixel is within 6 of the target in red, green and blue alike. For 0xff808080
// each channel may run from 122 to 134. One match is enough, so this proves that a colour occurs,
// not that it fills the area.
bool regionHolds (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    const juce::Colour target (argb);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (std::abs (c.getRed() - target.getRed()) <= 6 && std::abs (c.getGreen() - target.getGreen()) <= 6
                && std::abs (c.getBlue() - target.getBlue()) <= 6)
                return true;
        }
    return false;
}

// Dispatches pending messages until the time is up, sleeping between batches. A batch ends after
// 200 messages, so a window that keeps posting new ones cannot stop the deadline from being
// checked.
void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        for (int turn = 0; turn < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++turn)
        {
        }
        juce::Thread::sleep (10);
    }
}

// One test case: the zoom text to store, or null for no file, and the editor size expected from it
// in pixels.
struct Zoom
{
    const char* stored;
    int width, height;
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of Zoom.
// Null is replaced because streaming a null character pointer is undefined.
void PrintTo (const Zoom& zoom, std::ostream* out)
{
    *out << "stored zoom " << (zoom.stored == nullptr ? "none" : zoom.stored) << ", " << zoom.width << " by " << zoom.height;
}

class WindowsEditor : public ::testing::TestWithParam<Zoom>
{
};

TEST_P (WindowsEditor, OpensInANativeWindowAtTheStoredZoom)
{
    const auto zoom = GetParam();
    // Must come before the plug-in is created, so that the file is in place whenever the plug-in
    // reads it. Being declared first, it is also destroyed last.
    StoredZoom settings (zoom.stored);
    auto plugin = host::createInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    {
        const auto editor = host::showEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        runMessagesFor (500);

        // The plug-in's own size, and the native window that the host made for it.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        EXPECT_TRUE (editor->isShowing());
        for (const auto& size : { editor->getBounds(), peer->getBounds() })
        {
            EXPECT_EQ (size.getWidth(), zoom.width);
            EXPECT_EQ (size.getHeight(), zoom.height);
        }

        // The flat background, and the title drawn in the embedded typeface, in content units.
        const auto scale = (float) zoom.width / 500.0f;
        const auto scaled = [scale] (int x, int y, int w, int h) { return (juce::Rectangle<int> (x, y, w, h).toFloat() * scale).toNearestInt(); };
        const auto background = scaled (4, 229, 2, 2);
        const auto title = scaled (15, 15, 150, 20);

        juce::Image shot;
        // Drawing reaches the screen at some later message, so the grab is repeated up to 50 times
        // with 100 ms between. The last shot is the one checked below, where a timeout reports
        // which colour is missing.
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            shot = grabScreen (peer->getBounds());
            if (shot.isValid() && regionHolds (shot, background, 0xff2a2a2a) && regionHolds (shot, title, 0xff808080))
                break;
            runMessagesFor (100);
        }
        ASSERT_TRUE (shot.isValid());
        EXPECT_TRUE (regionHolds (shot, background, 0xff2a2a2a)) << "the background";
        EXPECT_TRUE (regionHolds (shot, title, 0xff808080)) << "the title";

        if (const char* folder = std::getenv ("NIMBREL_SCREENSHOT_FOLDER"))
        {
            const auto file = juce::File (juce::String (folder)).getChildFile ("wine-editor-" + juce::String (zoom.width) + ".png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            EXPECT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (shot, stream)) << file.getFullPathName();
        }
    } // the host closes the plug-in's view with its window

    // Messages left over from closing the window are dispatched while the plug-in still exists.
    runMessagesFor (100);
    plugin.reset();
}

// Without a file the editor has its plain size of 500 by 501; a stored "2.0" doubles both sides.
INSTANTIATE_TEST_SUITE_P (Zooms, WindowsEditor,
                          ::testing::Values (Zoom { nullptr, 500, 501 }, Zoom { "2.0", 1000, 1002 }),
                          [] (const ::testing::TestParamInfo<Zoom>& zoom) { return std::string (zoom.param.stored == nullptr ? "NoSettingsFile" : "Double"); });
} // namespace
