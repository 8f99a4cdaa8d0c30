#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/programdir.h"
#include "views/glyphdrawing.h"

// The start of every benchmark that paints: a headless application, and the
// glyph sheet, which the controls take from the program folder (for these
// programs the bench folder), copied there from the build and loaded. Null
// when the sheet cannot be loaded.
inline std::unique_ptr<QApplication> StartPaintingBench(int& argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto application = std::make_unique<QApplication>(argc, argv);
    std::error_code error;
    std::filesystem::copy_file(MORVANE_PROGRAM_DIR "/glyphs.bmp", GetProgramDir() + "glyphs.bmp",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!LoadGlyphSheet())
        return nullptr;
    return application;
}
