#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/gui/bitmap.h"

// A bitmap with a label that names its use.
class TCustomBitmap : public TBitmap
{
public:
    explicit TCustomBitmap(std::string name);
    TCustomBitmap(int width, int height, std::string name);

    std::string name;
};

// The process-wide cache of bitmap files, keyed by the exact file name.
class TResourceFactory
{
public:
    // The bitmap loaded from the file, loaded on the first call; the cache
    // owns it. A file that cannot be loaded, or whose picture is smaller than
    // the minimum size, raises TBitmapLoadError and nothing is cached.
    static TCustomBitmap* GetBitmap(std::string fileName, int minimumWidth = 0, int minimumHeight = 0);
    // Deletes every cached bitmap.
    static void ClearCache();
    static std::size_t CachedCount();

private:
    static std::map<std::string, std::unique_ptr<TCustomBitmap>>& Cache();
};
