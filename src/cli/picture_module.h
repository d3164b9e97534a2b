#pragma once
// The theme commands' picture codec from the pictures module (grinpack-pictures.so), which the
// grinpack executable loads when a theme command first asks, so that the program links no Qt.
// Calls cross into the module as plain data only (themes/theme_picture_module.h); the module's
// failures come back as messages and are thrown again on this side as std::runtime_error.

#include <string>
#include <vector>

namespace gp {

// The module's file name on this system.
extern const char kThemePictureModuleFile[];

// Where the program looks for the module, in order: beside itself, where it is installed
// (../lib/grinpack-tool), then `buildPath` (the build tree that made it).
std::vector<std::string> ThemePictureModuleCandidates(const std::string& buildPath);

// The theme commands then use the first of `candidates` that loads, loaded when one of them
// first asks; when none does they say they cannot work with pictures and which file was missing.
void UseThemePictureModule(std::vector<std::string> candidates);

}  // namespace gp
