#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/programdir.h"

// Puts the generated glyph sheet of the build's program folder
// (MORVANE_PROGRAM_DIR) into the running program's own folder, where
// GetGlyphsBitmap looks for it. Processes run side by side: each puts a whole
// copy in place under a name of its own, then renames it.
inline void InstallGlyphSheet()
{
    const std::string target = GetProgramDir() + "glyphs.bmp";
    const std::string part = target + "." + std::to_string(getpid());
    std::filesystem::copy_file(std::string(MORVANE_PROGRAM_DIR) + "/glyphs.bmp", part,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(part, target);
}
