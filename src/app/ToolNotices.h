#pragma once
// What the tool tells a screen reader after a step that shows no text of its
// own: where a control stands, how large it is, its font, what an undo or a
// redo gave back, and what Save and Load did. Plain English, in the form of
// the status text that a selection writes.

#include "toolkit/Control.h"

#include <string>

// "Button1 is at (240, 224)": also the status text of a selection.
std::string PlaceText(const TControl& control);
// "Button1 is 75 by 25"
std::string SizeText(const TControl& control);
// "Button1's font is italic"; "normal" for a font of no style.
std::string FontStyleText(const TControl& control);
// "Button1's font size is 12"
std::string FontSizeText(const TControl& control);

// "a change to Button1": a step that tells nothing of its own, by the first control it changed.
std::string ChangeText(const TControl& control);

// What an undo or a redo tells of the state it gave back, or of the step it took.
std::string UndoneText(const std::string& state);
std::string RedoneText(const std::string& state);
extern const char* const kNothingToUndo;
extern const char* const kNothingToRedo;

// "the Load of ComStyle.cs": a Load, named by its file, as its undo and redo tell it.
std::string LoadStepText(const std::string& fileName);
// "Saved the layout to ComStyle.cs", "Loaded the layout from ComStyle.cs"
std::string SavedText(const std::string& fileName);
std::string LoadedText(const std::string& fileName);
