#include "help/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

#include "help/pagecheck.h"
#include "help/pngcheck.h"

namespace {
// The most bytes that a decoded pixel takes: four channels of 16 bits.
constexpr long long MAX_PIXEL_BYTES = 8;

// Qt's limit on the memory of a decoded picture, set for as long as this
// lives. The limit is one for the whole process; the program decodes its
// pictures on the user-interface thread alone.
class TAllocationLimit
{
public:
    explicit TAllocationLimit(long long bytes) : previous(QImageReader::allocationLimit())
    {
        constexpr long long MEGABYTE = 1024 * 1024;
        QImageReader::setAllocationLimit(static_cast<int>(std::max(1LL, (bytes + MEGABYTE - 1) / MEGABYTE)));
    }
    ~TAllocationLimit() { QImageReader::setAllocationLimit(previous); }
    TAllocationLimit(const TAllocationLimit&) = delete;
    TAllocationLimit& operator=(const TAllocationLimit&) = delete;

private:
    const int previous;
};
} // namespace

QImage DecodePicture(const std::string& bytes, long long maxPixels)
{
    if (!ShowablePng(bytes, maxPixels))
        return {};
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const TAllocationLimit limit(maxPixels * MAX_PIXEL_BYTES);
    const QImage picture = reader.read();
    const long long pixels = static_cast<long long>(picture.width()) * picture.height();
    if (picture.width() > MAX_PICTURE_SIDE || picture.height() > MAX_PICTURE_SIDE || pixels > maxPixels)
        return {};
    return picture;
}
