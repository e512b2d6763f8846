#include "toolkit/qt/PlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Whether an X server answers on the local socket that DISPLAY (":N" or
// ":N.S") names, in the file system or in the abstract namespace.
bool LocalXServerAnswers(const std::string& display) {
    size_t dot = display.find('.');
    std::string number = display.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {false, true}) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;  // cannot tell: let Qt try
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        size_t offset = abstract ? 1 : 0;
        size_t length = std::min(path.size(), sizeof address.sun_path - 1 - offset);
        std::memcpy(address.sun_path + offset, path.data(), length);
        auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length);
        bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
        ::close(fd);
        if (answered) return true;
    }
    return false;
}

// "-platform NAME", also written "--platform NAME", as Qt reads it.
const char* PlatformArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] && (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0))
            return argv[i + 1];
    return nullptr;
}

}  // namespace

TPlatformChoice ChoosePlatform(int argc, char** argv) {
    if (const char* named = PlatformArgument(argc, argv))
        return {named, true, std::string("-platform ") + named, {}};
    if (const char* named = Env("QT_QPA_PLATFORM")) return {named, true, std::string("QT_QPA_PLATFORM=") + named, {}};
    if (const char* display = Env("DISPLAY")) {
        std::string where = std::string("DISPLAY=") + display;
        // A display on another host is left to Qt; a local one that does not answer would make Qt abort.
        if (display[0] == ':' && !LocalXServerAnswers(display))
            return {{}, false, where, "Morvane needs a graphical display, and none answers at " + where + "."};
        return {"xcb", false, where, {}};
    }
    if (const char* wayland = Env("WAYLAND_DISPLAY")) return {"wayland", false, std::string("WAYLAND_DISPLAY=") + wayland, {}};
    return {{}, false, {},
            "Morvane needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)."};
}
