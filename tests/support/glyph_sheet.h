#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/program_dir.h"

// Puts the generated glyph sheet into the tests' own program folder, where
// GetGlyphsBitmap looks for it. Test processes run side by side: each puts a
// whole copy in place under a name of its own, then renames it.
inline void InstallGlyphSheet()
{
    const std::string target = GetProgramDir() + "glyphs.bmp";
    const std::string part = target + "." + std::to_string(getpid());
    std::filesystem::copy_file(std::string(MORVANE_PROGRAM_DIR) + "/glyphs.bmp", part,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(part, target);
}
