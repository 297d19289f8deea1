// Times a tap from the X server's side: finds a program's window by its title, waits until its
// picture is still, taps it at a point through XTest (a real pointer event of the X server, as
// a mouse click would be) and reads the window's pixels back until they change. The time from
// the press to the first changed picture is what a child would see; the app and the plain SDL2
// program are timed alike (scripts/bench).
//   glyphie_tap_probe --name TITLE --at FX FY [--settle-ms 1000] [--timeout-ms 3000]
//                     [--find-ms 20000] [--still-ms 20000] [--region FX0 FY0 FX1 FY1]
//                     [--dump FILE.ppm] [--after FILE.ppm] [--verbose]
// Only pixels inside the region (fractions of the window, default all of it) are compared.
// FX, FY are fractions of the window's width and height from its top left. Prints one line of
// JSON: {"ms": ..., "polls": ...}; exits 1 with the reason on stderr otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

Window FindByName(Display* d, Window w, const std::string& name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        const bool match = name == title;
        XFree(title);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = FindByName(d, children[i], name);
    if (children) XFree(children);
    return found;
}

// The window's pixels as the X server holds them (what is on the screen), read through shared
// memory: a read of the whole window then takes a fraction of a millisecond, so the change is
// seen within that of its arrival.
struct Grabber {
    Display* d;
    Window w;
    int width, height;
    XShmSegmentInfo shm{};
    XImage* img = nullptr;

    Grabber(Display* display, Window window, int wide, int high)
        : d(display), w(window), width(wide), height(high) {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        img = XShmCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &shm,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!img) return;
        shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line * img->height),
                           IPC_CREAT | 0600);
        shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XShmAttach(d, &shm);
        XSync(d, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);  // goes when both sides have let go
    }
    ~Grabber() {
        if (!img) return;
        XShmDetach(d, &shm);
        XDestroyImage(img);
        shmdt(shm.shmaddr);
    }
    std::vector<unsigned char> Grab() {
        if (!img || !XShmGetImage(d, w, img, 0, 0, AllPlanes)) return {};
        return std::vector<unsigned char>(img->data, img->data + img->bytes_per_line * img->height);
    }
    // Only the part of the picture inside the region counts (rows y0..y1, columns x0..x1).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Same(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) const {
        if (a.size() != b.size() || a.empty()) return a.size() == b.size();
        const size_t stride = a.size() / static_cast<size_t>(height);
        for (int y = y0; y < y1; ++y) {
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4;
            if (std::memcmp(&a[at], &b[at], static_cast<size_t>(x1 - x0) * 4) != 0) return false;
        }
        return true;
    }
    bool Same(const std::vector<unsigned char>& px) {
        if (!img || !XShmGetImage(d, w, img, 0, 0, AllPlanes)) return false;
        const size_t size = static_cast<size_t>(img->bytes_per_line * img->height);
        return px.size() == size &&
               Same(px, std::vector<unsigned char>(img->data, img->data + size));
    }
};

void Dump(const std::string& path, const std::vector<unsigned char>& px, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    const size_t stride = px.size() / static_cast<size_t>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p =
                &px[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4];
            out.put(static_cast<char>(p[2]))
                .put(static_cast<char>(p[1]))
                .put(static_cast<char>(p[0]));
        }
}

// Where two pictures differ (with --verbose, to see what keeps a window from being still).
void Report(const char* what, const std::vector<unsigned char>& a,
            const std::vector<unsigned char>& b, int width, int height) {
    if (a.size() != b.size() || height <= 0) return;
    const size_t stride = a.size() / static_cast<size_t>(height);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            if (std::memcmp(&a[i], &b[i], 3) == 0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    std::fprintf(stderr, "glyphie_tap_probe: %s: x %d-%d, y %d-%d\n", what, x0, x1, y0, y1);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "glyphie_tap_probe: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name, dump, after;
    bool verbose = false;
    double region[4] = {0, 0, 1, 1};
    double fx = 0.5, fy = 0.5, settleMs = 1000, timeoutMs = 3000, findMs = 20000, stillMs = 20000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (a == "--at" && i + 2 < argc) {
            fx = std::atof(argv[++i]);
            fy = std::atof(argv[++i]);
        } else if (a == "--settle-ms" && i + 1 < argc)
            settleMs = std::atof(argv[++i]);
        else if (a == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atof(argv[++i]);
        else if (a == "--still-ms" && i + 1 < argc)
            stillMs = std::atof(argv[++i]);
        else if (a == "--find-ms" && i + 1 < argc)
            findMs = std::atof(argv[++i]);
        else if (a == "--region" && i + 4 < argc)
            for (double& r : region) r = std::atof(argv[++i]);
        else if (a == "--after" && i + 1 < argc)
            after = argv[++i];
        else if (a == "--verbose")
            verbose = true;
        else if (a == "--dump" && i + 1 < argc)
            dump = argv[++i];
        else
            return Fail("unknown argument " + a);
    }
    if (name.empty()) return Fail("--name is needed");
    Display* d = XOpenDisplay(nullptr);
    if (!d) return Fail("no X display");
    // Closed last, after the grabber has let go of its shared memory.
    struct Closer {
        Display* d;
        ~Closer() { XCloseDisplay(d); }
    } closer{d};
    int ev, er, major, minor;
    if (!XTestQueryExtension(d, &ev, &er, &major, &minor)) return Fail("no XTest extension");

    const auto start = Clock::now();
    Window w = 0;
    while (!(w = FindByName(d, DefaultRootWindow(d), name))) {
        if (MsSince(start) > findMs) return Fail("no window named \"" + name + "\"");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XWindowAttributes attr;
    XGetWindowAttributes(d, w, &attr);
    const int width = attr.width, height = attr.height;
    if (!XShmQueryExtension(d)) return Fail("no MIT-SHM extension");
    Grabber grabber(d, w, width, height);
    grabber.x0 = std::clamp(static_cast<int>(region[0] * width), 0, width);
    grabber.y0 = std::clamp(static_cast<int>(region[1] * height), 0, height);
    grabber.x1 = std::clamp(static_cast<int>(region[2] * width), grabber.x0, width);
    grabber.y1 = std::clamp(static_cast<int>(region[3] * height), grabber.y0, height);

    // Still: the same pixels for settle-ms in a row (start-up, splash and entrances are over).
    std::vector<unsigned char> still = grabber.Grab();
    auto stillSince = Clock::now();
    while (MsSince(stillSince) < settleMs) {
        if (MsSince(start) > findMs + stillMs) {
            if (!dump.empty()) Dump(dump, still, width, height);
            return Fail("the window never kept still");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<unsigned char> now = grabber.Grab();
        if (!grabber.Same(now, still)) {
            if (verbose) Report("changed while settling", still, now, width, height);
            still = std::move(now);
            stillSince = Clock::now();
        }
    }
    if (still.empty()) return Fail("cannot read the window's pixels");
    if (!dump.empty()) Dump(dump, still, width, height);

    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), static_cast<int>(fx * width),
                          static_cast<int>(fy * height), &x, &y, &child);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    still = grabber.Grab();

    const auto t0 = Clock::now();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    long polls = 0;
    for (;;) {
        ++polls;
        if (!grabber.Same(still)) break;
        if (MsSince(t0) > timeoutMs) return Fail("the window did not change after the tap");
    }
    const double ms = MsSince(t0);
    if (!after.empty()) Dump(after, grabber.Grab(), width, height);
    std::printf("{\"ms\": %.3f, \"polls\": %ld, \"width\": %d, \"height\": %d}\n", ms, polls, width,
                height);
    return 0;
}
