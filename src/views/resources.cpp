/*
 * Loads each bitmap file once and hands out plain pointers into the cache, which stay usable only
 * until ClearCache deletes the bitmaps.
 */
#include "views/resources.h"

TCustomBitmap::TCustomBitmap(std::string name) : name(std::move(name)) {}

TCustomBitmap::TCustomBitmap(int width, int height, std::string name) : TBitmap(width, height), name(std::move(name)) {}

std::map<std::string, std::unique_ptr<TCustomBitmap>>& TResourceFactory::Cache()
{
    static std::map<std::string, std::unique_ptr<TCustomBitmap>> cache;
    return cache;
}

TCustomBitmap* TResourceFactory::GetBitmap(std::string fileName, int minimumWidth, int minimumHeight)
{
    // The minimum sizes count only when the file is loaded; a hit returns the bitmap as it is.
    auto found = Cache().find(fileName);
    if (found != Cache().end())
        return found->second.get();
    auto bitmap = std::make_unique<TCustomBitmap>("ResourceFatory");
    // Loading comes before the cache entry, so a load that throws frees the bitmap and leaves the
    // cache unchanged.
    bitmap->LoadFromFile(fileName, minimumWidth, minimumHeight);
    TCustomBitmap* result = bitmap.get();
    Cache().emplace(std::move(fileName), std::move(bitmap));
    return result;
}

void TResourceFactory::ClearCache()
{
    Cache().clear();
}

std::size_t TResourceFactory::CachedCount()
{
    return Cache().size();
}
