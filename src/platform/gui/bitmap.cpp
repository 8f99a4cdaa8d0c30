#include "platform/gui/bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "platform/textfile.h"

namespace {

// The largest picture file that is read. The image reader refuses a picture
// of more than its allocation limit (256 MiB of pixels by default); a file
// holds at most that many bytes of pixels behind its headers.
constexpr std::size_t MAX_FILE_BYTES = 256u * 1024 * 1024 + 65536;

std::uint64_t ReadLittleEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Whether the bytes are a BMP file that ends before the pixel rows its
// headers announce: the image reader takes such a file and leaves the
// missing rows blank. Compressed pixels are left to the reader.
bool IsCutShortBmp(const std::string& bytes)
{
    constexpr std::size_t FILE_HEADER = 14;
    constexpr std::size_t INFO_HEADER = 40;
    constexpr std::uint64_t UNCOMPRESSED = 0;
    constexpr std::uint64_t BIT_FIELDS = 3;
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    if (bytes.size() < FILE_HEADER + INFO_HEADER)
        return true;
    if (bytes.size() < ReadLittleEndian(bytes, 2, 4))
        return true;
    const std::uint64_t compression = ReadLittleEndian(bytes, 30, 4);
    if (ReadLittleEndian(bytes, FILE_HEADER, 4) < INFO_HEADER
        || (compression != UNCOMPRESSED && compression != BIT_FIELDS))
        return false;
    const auto width = static_cast<std::int32_t>(ReadLittleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(ReadLittleEndian(bytes, 22, 4));
    const std::uint64_t bitsPerPixel = ReadLittleEndian(bytes, 28, 2);
    const std::uint64_t rowBytes = (std::uint64_t(std::abs(std::int64_t{width})) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t pixelEnd =
        ReadLittleEndian(bytes, 10, 4) + rowBytes * std::uint64_t(std::abs(std::int64_t{height}));
    return bytes.size() < pixelEnd;
}

// A BMP file goes straight to the image reader's own decoder. Anything else
// the reader recognises by asking each of its image plugins, which loads
// every one of them as a library.
QImage ReadPicture(const std::string& bytes)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        reader.setFormat("bmp");
        reader.setAutoDetectImageFormat(false);
    }
    return reader.read();
}

} // namespace

TBitmapLoadError::TBitmapLoadError(const std::string& path) : std::runtime_error("Cannot load the picture " + path) {}

TBitmapLoadError::TBitmapLoadError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot load the picture " + path + ": " + reason)
{}

TBitmap::TBitmap() : canvas(&image) {}

TBitmap::TBitmap(int width, int height) : canvas(&image)
{
    SetSize(width, height);
}

void TBitmap::LoadFromFile(const std::string& path, int minimumWidth, int minimumHeight)
{
    std::string bytes;
    if (!ReadRegularFile(path, bytes, MAX_FILE_BYTES))
        throw TBitmapLoadError(path);
    const QImage loaded = ReadPicture(bytes);
    if (loaded.isNull())
        throw TBitmapLoadError(path);
    if (IsCutShortBmp(bytes))
        throw TBitmapLoadError(path, "the file ends before its last row of pixels");
    if (loaded.width() < minimumWidth || loaded.height() < minimumHeight)
        throw TBitmapLoadError(path, "it has " + std::to_string(loaded.width()) + " x "
                                         + std::to_string(loaded.height()) + " pixels, at least "
                                         + std::to_string(minimumWidth) + " x " + std::to_string(minimumHeight)
                                         + " are needed");
    image = loaded.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::SetSize(int width, int height)
{
    image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(Qt::white);
}
