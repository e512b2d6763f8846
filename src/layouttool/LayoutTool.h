#pragma once
// morvane-layout: the layout file as text and back, checked as Load checks it,
// and two files compared. Each command returns the exit status: 0 done (the
// file would load, the files hold the same state), 1 the file does not decode,
// does not load or differs, 2 a usage error or a file that cannot be read or
// written.

#include "record/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

// A usage error or a file that cannot be read or written: one line on standard error, status 2.
struct EToolError {
    std::string Message;
};

int LayoutToolMain(int argc, char** argv);

int DumpCommand(const TArguments& args);
int BuildCommand(const TArguments& args);
int CheckCommand(const TArguments& args, int& argc, char** argv);
int DiffCommand(const TArguments& args, int& argc, char** argv);
int MergeCommand(const TArguments& args, int& argc, char** argv);
int DefaultsCommand(const TArguments& args, int& argc, char** argv);
// The commands that ask the running program on the session bus: dump --live,
// diff --live, apply --live and watch --live.
bool IsLiveCommand(const std::string& command, const TArguments& args);
int LiveCommand(const std::string& command, const TArguments& args, int& argc, char** argv);

// The layout file that the morvane beside this tool uses, by the program's own rule.
std::string DefaultLayoutFile();
// The program file of that morvane.
std::string MorvaneBesideTool();
// A layout file holds at most what Load reads; its text, with every byte as
// two hex digits or an escape, some times more.
inline constexpr size_t kMaxLayoutFile = TMemoryStream::kMaxFileSize;
inline constexpr size_t kMaxLayoutText = 8 * kMaxLayoutFile;

// A file's bytes, or EToolError naming it.
std::vector<uint8_t> ReadToolFile(const std::string& fileName, size_t maxSize = kMaxLayoutFile);
// A layout file's text from the file named, or from standard input for "-";
// EToolError past kMaxLayoutText.
std::string ReadLayoutText(const std::string& name);
// Text on standard output, whole; EToolError when it cannot be written.
void WriteOut(const std::string& text);
