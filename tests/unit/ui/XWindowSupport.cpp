#include "UiTestSupport.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace uitest
{
namespace
{
// The system's X library, the one the framework itself loads at run time.
void* x11()
{
    static void* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename Function>
Function* x11Function (const char* name)
{
    return x11() != nullptr ? reinterpret_cast<Function*> (dlsym (x11(), name)) : nullptr;
}

// Outside an application the framework installs no X error handler, so the system's
// default one would end the test process on the first error, such as asking about a
// window frame that the window manager has just taken down. A host application ignores
// them; so does this process, for every test in it.
const bool xErrorsTolerated = []
{
    if (auto* setHandler = x11Function<XErrorHandler (XErrorHandler)> ("XSetErrorHandler"))
        setHandler ([] (Display*, XErrorEvent*) { return 0; });
    return true;
}();
} // namespace

void waitUntilShown (juce::Component& window)
{
    auto* openDisplay = x11Function<Display* (const char*)> ("XOpenDisplay");
    auto* closeDisplay = x11Function<int (Display*)> ("XCloseDisplay");
    auto* getAttributes = x11Function<Status (Display*, ::Window, XWindowAttributes*)> ("XGetWindowAttributes");

    if (openDisplay == nullptr || closeDisplay == nullptr || getAttributes == nullptr || window.getPeer() == nullptr)
        return;

    if (auto* display = openDisplay (nullptr))
    {
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        XWindowAttributes attributes {};

        for (int attempt = 0; attempt < 200; ++attempt)
        {
            if (getAttributes (display, handle, &attributes) != 0 && attributes.map_state == IsViewable)
                break;
            juce::Thread::sleep (10);
        }

        closeDisplay (display);
    }
}
} // namespace uitest
