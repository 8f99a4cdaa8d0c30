#pragma once

#include <QImage>

#include "painting.h"

// Each draws its group of glyphs into the sheet.
void DrawNotation(QImage& sheet);
void DrawSymbols(QImage& sheet);
void DrawControls(QImage& sheet);
void DrawChooser(QImage& sheet);
