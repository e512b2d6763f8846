#pragma once
// The running program's controls as layout records, set against the layout
// file or applied from the layout tool's text: what the session bus offers
// beside the tool window's own commands.

#include <string>
#include <vector>

// The records of every control as a Save would write them now, as
// 'morvane-layout dump' prints them (json: as 'dump --json'). With the tool
// window hidden, its hidden component lists are not there to be written.
std::string RunningLayoutText(bool json);

// What differs between the layout file and the running controls, as
// 'morvane-layout diff FILE' would print it against the records a Save would
// write now: file values on the left. What belongs to the browser of the tool
// window alone is left out: its hidden component lists, its two lists, the
// window box's text and the status text (what no step of undo counts). Raises
// Load's message when there is no layout file or it cannot be read, and the
// decoder's when it does not decode.
std::string RunningDifference();
// The same against the records of a text in the layout tool's syntax, checked
// as Apply checks it, named by label in the lines that tell of one side only.
std::string RunningDifferenceFromText(const std::string& utf8, const std::string& label);
// Whether RunningDifference has a line; false also when there is no file to compare.
bool RunningDiffersFromFile();

class TControl;

// One line of RunningDifference, with the control and the entry it tells of.
struct TRunningChange {
    std::string Line;
    TControl* Control = nullptr;
    std::string Key;         // the entry's path as the line names it ("#2" for a second one)
    bool TakesBack = false;  // a line of one entry, which can be set back alone
};
// The lines of RunningDifference, in its order. Raises what it raises.
std::vector<TRunningChange> RunningChanges();
// Sets the entry of one line back to the layout file's value (or to what its
// absence stands for), as one step of undo.
void TakeBack(const TRunningChange& change);

// Records in the layout tool's text syntax applied as Load applies a file:
// at most the size of a layout file, parsed within Load's memory budget,
// checked against every control, applied all or none as one step of undo;
// the tool window then closes, as after a Load.
// Raises Load's message, after "line L, column C: " where the text says
// where it is refused.
void ApplyLayoutText(const std::string& utf8);
