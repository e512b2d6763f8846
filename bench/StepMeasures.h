#pragma once
// The measures of the user's single actions: showing and closing the tool
// window, the editing commands and the selection. Each side of a measure
// is a set of steps; the timed region of a step is the same on both sides:
// the input event, the handler it runs, then the event loop until every
// window that changed is painted again.

#include <functional>
#include <string>
#include <vector>

struct StepSide {
    std::function<void()> Ready;        // once, before the first step
    std::function<void()> Before;       // before each step, outside the timed region; may be empty
    std::function<void(int)> Act;       // the input of the i-th step, from 0
    std::function<std::string()> State;  // what the steps change, as both sides tell it
};

struct StepMeasure {
    std::string Label;
    std::string Name;
    StepSide Morvane;
    StepSide Anchor;
};

// Needs the bench program started.
std::vector<StepMeasure> StepMeasures();

// The timed region of the i-th step.
void TimedStep(const StepSide& side, int i);
