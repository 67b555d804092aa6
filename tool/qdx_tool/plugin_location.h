#pragma once
// Where the tool looks for a plug-in file: on Linux in the installed tree's
// library folder (lib/ or the one the build was configured with), found
// from the bin/ folder that holds the running program; on Windows the bare name,
// which LoadLibraryA looks for in the program's own folder first.
#include <string>

std::string qdx_pluginPath(const std::string& fileName);
