#include "platform/gui/bitmap.h"

#include "platform/text_file.h"

TBitmapLoadError::TBitmapLoadError(const std::string& path)
    : std::runtime_error("Cannot load the picture " + path)
{
}

TBitmap::TBitmap()
    : canvas(&image)
{
}

TBitmap::TBitmap(int width, int height)
    : canvas(&image)
{
    SetSize(width, height);
}

void TBitmap::LoadFromFile(const std::string& path)
{
    std::string bytes;
    QImage loaded;
    if (!ReadRegularFile(path, bytes) ||
        !loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())) ||
        loaded.isNull())
        throw TBitmapLoadError(path);
    image = loaded.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::SetSize(int width, int height)
{
    image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(Qt::white);
}
