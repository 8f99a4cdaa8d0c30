#pragma once

#include <string>

// The folder that holds the running executable, with a final "/". Every file
// the program reads or writes is named by appending to it. Computed on the
// first call and kept for the rest of the run.
std::string GetProgramDir();
