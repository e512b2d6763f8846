#include "app/LayoutReset.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int ResetLayoutFile(const std::string& layoutFile) {
    const std::string aside = layoutFile + ".bak";
    struct stat info {};
    // What Load does not take for a file (a folder, nothing) is not set aside either.
    if (::lstat(layoutFile.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        if (errno == ENOENT || errno == ENOTDIR || S_ISDIR(info.st_mode)) {
            std::printf("morvane: there is no layout file at %s; the program starts from its own layout\n",
                        layoutFile.c_str());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        std::fprintf(stderr, "morvane: cannot reach the layout file %s: %s\n", layoutFile.c_str(), std::strerror(errno));
        return 2;
    }
    // One rename: the file is either still in its place or whole under its new name.
    if (std::rename(layoutFile.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr, "morvane: cannot set the layout file %s aside as %s: %s; nothing was changed\n",
                     layoutFile.c_str(), aside.c_str(), std::strerror(errno));
        return 2;
    }
    std::printf("morvane: the layout file is set aside as %s; the program starts from its own layout.\n"
                "To get it back: mv '%s' '%s'\n",
                aside.c_str(), aside.c_str(), layoutFile.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
