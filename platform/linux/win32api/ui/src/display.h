#pragma once
// Opens FLTK's connection to the display, first making sure there is one:
// FLTK itself ends the process when it finds none. False, with the reason
// in `error`, when there is none or FLTK could not watch it.
#include <string>

bool w32_openDisplay(std::string& error);
