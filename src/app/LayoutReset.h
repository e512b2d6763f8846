#pragma once
// Starting over: the layout file set aside, so that the next Load finds none
// and every control keeps the place the program gives it.

#include <string>

// Renames layoutFile to layoutFile + ".bak", replacing an older one, and
// tells what was done (or that there was no file) on standard output; 0. When
// the file cannot be set aside, says why on standard error and changes
// nothing; 2.
int ResetLayoutFile(const std::string& layoutFile);
