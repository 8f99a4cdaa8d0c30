#pragma once

#include <QImage>
#include <stdexcept>
#include <string>

#include "platform/gui/canvas.h"

// Raised when a picture file is missing, cannot be read or is damaged.
class TBitmapLoadError : public std::runtime_error
{
public:
    explicit TBitmapLoadError(const std::string& path);
    // A picture that was read but cannot serve, and why.
    TBitmapLoadError(const std::string& path, const std::string& reason);
};

// An RGB32 picture with its canvas. A new or resized bitmap is white.
class TBitmap
{
public:
    TBitmap();
    TBitmap(int width, int height);
    virtual ~TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Replaces the picture with the file's; throws TBitmapLoadError and keeps
    // the old picture when the file cannot be read, when it is a BMP file cut
    // short of the pixel rows its header announces, or when the picture is
    // smaller than the minimum size.
    void LoadFromFile(const std::string& path, int minimumWidth = 0, int minimumHeight = 0);
    void SetSize(int width, int height);
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    TCanvas& Canvas() { return canvas; }
    const TCanvas& Canvas() const { return canvas; }

private:
    QImage image;
    TCanvas canvas;
};
