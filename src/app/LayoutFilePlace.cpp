/*
 * Fixes the folder and file names that UserFilePlace is given for the layout file.
 */
#include "app/LayoutFilePlace.h"

#include "toolkit/UserFilePlace.h"

std::string LayoutFileFor(const std::string& programPath) {
    return UserFilePlace(programPath, "morvane", "ComStyle.cs");
}
