#include "toolkit/UserFilePlace.h"

#include "toolkit/SysUtils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && IsAbsolute(user->pw_dir)) return user->pw_dir;
    return {};
}

// The user's state folder, without its final "/"; empty when there is no home to put it in.
std::string StateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(state)) return state;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state";
}

}  // namespace

std::string RunningProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0) return {};
        if (static_cast<size_t>(got) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(got));
        buffer.resize(buffer.size() * 2);  // cut short: a longer path than the buffer
    }
}

std::string UserFilePlace(const std::string& programPath, const std::string& stateFolder,
                          const std::string& fileName) {
    std::string beside = ExtractFilePath(programPath);
    // Creating a file in a folder takes the right to write it and to pass through it.
    if (!beside.empty() && ::access(beside.c_str(), W_OK | X_OK) == 0) return beside + fileName;
    std::string state = StateHome();
    // With no home at all there is nowhere better: the save then says it cannot create the file.
    if (state.empty()) return beside + fileName;
    return state + "/" + stateFolder + "/" + fileName;
}

void MakeFoldersFor(const std::string& filePath) {
    for (size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1)) {
        std::string folder = filePath.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}
