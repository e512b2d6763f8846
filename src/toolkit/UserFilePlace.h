#pragma once
// Where a program keeps a file of its user's, such as its layout file. Paths
// are the system's bytes, as they come from the system and go to open().

#include <string>

// The full path of the running program's file, as the system reports it
// (/proc/self/exe); empty when the system does not say.
std::string RunningProgramPath();

// The place of the file fileName of the program at programPath: beside the
// program when this user may create files in the program's folder (a copied
// or portable program), else in the user's state folder (an installed program,
// whose folder is not the user's): $XDG_STATE_HOME/<stateFolder>/fileName, or
// ~/.local/state/<stateFolder>/fileName when XDG_STATE_HOME is unset or not an
// absolute path. The answer holds for the moment of the call: a program asks
// once and keeps it, so that one run reads and writes one file.
std::string UserFilePlace(const std::string& programPath, const std::string& stateFolder,
                          const std::string& fileName);

// Makes the folders missing on the way to a file, each open to this user only
// (0700), as the state folder should be. What cannot be made is left to the
// write that follows, which reports the file it could not create. False, with
// nothing more made, when the file is in the user's state folder and a folder
// on the way there is not the user's own (see FoldersAreUsersOwn).
bool MakeFoldersFor(const std::string& filePath);

// For a file in the user's state folder ($XDG_STATE_HOME, or ~/.local/state):
// whether every folder on the way to it below the home folder (or from the
// state folder on, when that is not in the home folder) is this user's and
// may be written by no one else, so that no other user can put a file or a
// link in its place. A folder not yet made counts as the user's. True for a
// file elsewhere.
bool FoldersAreUsersOwn(const std::string& filePath);
