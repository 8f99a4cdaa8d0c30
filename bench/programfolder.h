#pragma once

#include <filesystem>

#include "platform/programdir.h"

// The bench's own folder made a program folder: the glyph sheet and the
// instrument sets of the built program (MORVANE_PROGRAM_DIR), and no
// settings file yet.
inline void PrepareProgramFolder()
{
    namespace fs = std::filesystem;
    const fs::path source = MORVANE_PROGRAM_DIR;
    const fs::path target = GetProgramDir();
    fs::copy_file(source / "glyphs.bmp", target / "glyphs.bmp", fs::copy_options::overwrite_existing);
    fs::copy(source / "instruments", target / "instruments",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(target / "config.xml");
}
