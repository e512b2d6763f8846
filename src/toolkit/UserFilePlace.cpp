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
    std::string home = HomeFolder();
    std::string folder = IsAbsolute(state) ? state : home.empty() ? std::string() : home + "/.local/state";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool Under(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// How long the shortest folder on the way to filePath is that must be the
// user's own (every longer one must be too); npos when filePath is not in the
// user's state folder.
size_t OwnFoldersFrom(const std::string& filePath) {
    std::string state = StateHome();
    if (!Under(filePath, state)) return std::string::npos;
    std::string home = HomeFolder();
    // In the home folder: those below the home, made on the way; else the state folder on.
    return Under(state, home) ? home.size() + 1 : state.size();
}

bool IsUsersOwnFolder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Walks the folders on the way to filePath from the top, making each missing
// one when make is set; false at the first of the user's state folders that is
// not the user's own, before anything is made in it.
bool WalkFoldersFor(const std::string& filePath, bool make) {
    const size_t from = OwnFoldersFrom(filePath);
    for (size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1)) {
        std::string folder = filePath.substr(0, slash);
        if (make && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return true;
        if (folder.size() >= from && !IsUsersOwnFolder(folder)) return false;
    }
    return true;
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

bool MakeFoldersFor(const std::string& filePath) { return WalkFoldersFor(filePath, true); }

bool FoldersAreUsersOwn(const std::string& filePath) { return WalkFoldersFor(filePath, false); }
