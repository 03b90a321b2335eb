// Stand-in for the remote-support program: one top-level X11 window that
// paints the picture the capture waits for. Plain xcb, so the test decides
// every property the capture reads (title, owner, mapping, process id).
//
// Options: --red N (red pixels in the banner; all of it by default),
//          --untitled, --owned, --unmapped, --iconic
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int width = 320;
constexpr int height = 240;
// Colours are 0xRRGGBB and go out as raw 32-bit pixels, so they show as intended on a root visual
// with that channel layout.
constexpr uint32_t background = 0xC8C8C8;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t white = 0xFFFFFF;

// Returns the pixels row by row, with (x, y) at index y * 320 + x. Both rectangles include their
// end coordinates, so the banner is 205 by 44, or 9020 pixels. With redPixels at 300 the first
// banner row is all red and the second only in its first 95 pixels. Zero or less leaves the banner
// in the background colour, and more than 9020 changes nothing further.
std::vector<uint32_t> picture(long redPixels)
{
    std::vector<uint32_t> pixels(width * height, background);
    // Banner (44, 29)-(248, 72), filled row by row up to redPixels.
    long painted = 0;
    for (int y = 29; y <= 72; ++y) {
        for (int x = 44; x <= 248 && painted < redPixels; ++x, ++painted)
            pixels[y * width + x] = red;
    }
    // Label (12, 191)-(84, 214).
    for (int y = 191; y <= 214; ++y) {
        for (int x = 12; x <= 84; ++x)
            pixels[y * width + x] = white;
    }
    return pixels;
}

// Waits for the server's answer and creates the atom if it does not exist yet. A failed request
// gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// Leaves the window unmapped; main() decides about that. A null title leaves both name properties
// out instead of setting them to empty text.
xcb_window_t createWindow(xcb_connection_t *c, xcb_screen_t *screen, const char *title)
{
    const xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of the mask bits, lowest first. Without the exposure events
    // main() would never paint.
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 20, 20, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    if (title) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(strlen(title)), title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                            uint32_t(strlen(title)), title);
    }
    return window;
}

void paint(xcb_connection_t *c, xcb_window_t window, xcb_gcontext_t gc, uint8_t depth,
           const std::vector<uint32_t> &pixels)
{
    // A band at a time keeps each request below the core protocol's limit.
    constexpr int band = 40;
    // One band is 320 * 40 * 4 = 51200 bytes, while the whole picture would be 307200, more than
    // the 262140 a core request can hold. The height must stay a multiple of the band, or the last
    // request would read past the pixels.
    for (int y = 0; y < height; y += band) {
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, band, 0, int16_t(y), 0, depth,
                      uint32_t(width * band * 4), reinterpret_cast<const uint8_t *>(&pixels[y * width]));
    }
    xcb_flush(c);
}

}

int main(int argc, char **argv)
{
    // Has to match the banner size in picture(), so that the default fills it.
    long redPixels = 205L * 44;
    bool untitled = false, owned = false, unmapped = false, iconic = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // As the last argument --red has no number and is ignored like an unknown option. Text
        // that is not a number counts as 0.
        if (option == "--red" && i + 1 < argc)
            redPixels = std::atol(argv[++i]);
        else if (option == "--untitled")
            untitled = true;
        else if (option == "--owned")
            owned = true;
        else if (option == "--unmapped")
            unmapped = true;
        else if (option == "--iconic")
            iconic = true;
    }

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // xcb_connect() does not return null on failure, so the error has to be asked for.
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    const xcb_window_t window = createWindow(c, screen, untitled ? nullptr : "Remote support");
    // The owner is never mapped; the transient-for property alone ties the window to it.
    if (owned) {
        const xcb_window_t owner = createWindow(c, screen, "Owner");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    }
    if (iconic) {
        // What a window manager records for a minimised window.
        const xcb_atom_t wmState = atom(c, "WM_STATE");
        // 3 is the iconic state of the ICCCM, followed by the icon window, here none.
        const uint32_t state[] = {3, XCB_WINDOW_NONE};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    if (!unmapped && !iconic)
        xcb_map_window(c, window);
    xcb_flush(c);

    const std::vector<uint32_t> pixels = picture(redPixels);
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        // The top bit marks events sent by another client and is masked out, so both kinds of
        // exposure lead to a repaint.
        if ((event->response_type & 0x7f) == XCB_EXPOSE)
            paint(c, window, gc, screen->root_depth, pixels);
        free(event);
    }
    xcb_disconnect(c);
    return 0;
}
