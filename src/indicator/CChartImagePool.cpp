// SPDX-License-Identifier: MIT
#include "CChartImagePool.h"

#include "CChartCache.h"

#include <utility>

namespace QV {

QImage CChartImagePool::take(const QSize& pixels, qreal ratio)
{
    QImage image;
    {
        std::lock_guard<std::mutex> lock(mutex);
        image.swap(spare);
    }
    // Every image given is a chart picture, of the cache's format.
    if (image.size() == pixels && image.isDetached()) {
        image.setDevicePixelRatio(ratio);
        return image;
    }
    return CChartCache::newImage(pixels, ratio);
}

void CChartImagePool::give(QImage image)
{
    if (image.isNull() || !image.isDetached())
        return;
    QImage older;
    {
        std::lock_guard<std::mutex> lock(mutex);
        older.swap(spare);
        spare.swap(image);
    }
    // The image replaced, if any, is freed here, outside the mutex.
}

void CChartImagePool::clear()
{
    QImage kept; // freed after the mutex is released
    std::lock_guard<std::mutex> lock(mutex);
    kept.swap(spare);
}

} // namespace QV
