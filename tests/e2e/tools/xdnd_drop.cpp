// Drops a URL list on an X window as a file manager does, through the XDND protocol (version
// 5): enter, position, drop, and the list handed over on the XdndSelection. xdotool moves the
// pointer and presses keys, but carries no drag and drop data.
//
// Usage: xdnd_drop WINDOW URI-LIST-FILE
// Exit status 0 when the target took the drop (XdndFinished accepted), 1 when it refused it,
// 2 for a usage or X error, 3 when the target did not answer within ten seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr long xdndVersion = 5;
constexpr auto answerTime = std::chrono::seconds(10);

struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList;
};

Atoms atomsOf(Display *display)
{
    const auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
    return {atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus"), atom("XdndDrop"),
            atom("XdndFinished"), atom("XdndSelection"), atom("XdndActionCopy"), atom("text/uri-list")};
}

void sendMessage(Display *display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the list to whoever asks for it on the XdndSelection.
void answerSelectionRequest(Display *display, const XSelectionRequestEvent &request, const Atoms &atoms,
                            const std::string &list)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == atoms.uriList && request.property != None) {
        XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// The next client message of this type to our window, answering selection requests meanwhile.
bool awaitMessage(Display *display, Atom type, const Atoms &atoms, const std::string &list, XClientMessageEvent &message)
{
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                answerSelectionRequest(display, event.xselectionrequest, atoms, list);
            if (event.type == ClientMessage && event.xclient.message_type == type) {
                message = event.xclient;
                return true;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval pause{0, 100000};
        select(fd + 1, &readable, nullptr, nullptr, &pause);
    }
    std::fprintf(stderr, "xdnd_drop: no answer from the target\n");
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW URI-LIST-FILE\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    std::ifstream in(argv[2], std::ios::binary);
    const std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Display *display = XOpenDisplay(nullptr);
    if (!display || !in) {
        std::fprintf(stderr, "xdnd_drop: no display or no list\n");
        return 2;
    }
    const Atoms atoms = atomsOf(display);
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    // A timestamp from the server, for the selection and the messages.
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(display, source, PropertyChangeMask, &event);
    const Time now = event.xproperty.time;
    XSetSelectionOwner(display, atoms.selection, source, now);

    // The middle of the target, in root coordinates.
    XWindowAttributes attributes;
    XGetWindowAttributes(display, target, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);

    XClientMessageEvent answer{};
    sendMessage(display, target, atoms.enter, long(source), xdndVersion << 24, long(atoms.uriList), None, None);
    sendMessage(display, target, atoms.position, long(source), 0, (long(x) << 16) | long(y), long(now),
                long(atoms.actionCopy));
    if (!awaitMessage(display, atoms.status, atoms, list, answer))
        return 3;
    if (!(answer.data.l[1] & 1)) {
        std::fprintf(stderr, "xdnd_drop: the target refuses the drop\n");
        return 1;
    }
    sendMessage(display, target, atoms.drop, long(source), 0, long(now), None, None);
    if (!awaitMessage(display, atoms.finished, atoms, list, answer))
        return 3;
    XCloseDisplay(display);
    return (answer.data.l[1] & 1) ? 0 : 1;
}
