/*
 * Lays out a two-level treemap. compute weighs each extension by its non-negative bytes, folds the
 * small ones into one "other" item, squarifies that level into the bounds, then has addFiles fill
 * each large extension tile with its biggest files. Top tiles come first in m_tiles; each one's
 * files follow later as a contiguous run named by firstChild and childCount, which tileAt reads
 * back.
 */
#include "tables/TreemapPicture.h"
#include "tables/TreemapLayout.h"

#include <algorithm>

TreemapPicture TreemapPicture::compute(const TreemapInput &input, const QRectF &bounds, const TreemapMetrics &metrics)
{
    TreemapPicture picture;
    const std::vector<TreemapExtension> &extensions = input.extensions;
    // Set to -1 before the bounds check, so even an empty picture answers for every extension
    // index.
    picture.m_tileOfExtension.assign(extensions.size(), -1);
    if (bounds.width() <= 0.0 || bounds.height() <= 0.0)
        return picture;

    std::vector<double> weights;
    weights.reserve(extensions.size());
    for (const TreemapExtension &e : extensions)
        weights.push_back(double(std::max<qint64>(e.bytes, 0)));
    TreemapLayout::Split split = TreemapLayout::splitSmall(weights, bounds.width() * bounds.height(), metrics.minArea);
    for (int i : split.merged)
        picture.m_otherBytes += std::max<qint64>(extensions[size_t(i)].bytes, 0);
    picture.m_merged = std::move(split.merged);

    // The items biggest first, "other" (index -1) where its bytes put it.
    std::vector<int> items = std::move(split.kept);
    if (!picture.m_merged.empty()) {
        // Keeps the items in descending order for squarify. Example: kept weights 500, 300, 100
        // and otherBytes 200 give a, b, -1, c; when nothing is lighter, "other" goes last.
        const auto at = std::find_if(items.begin(), items.end(),
                                     [&](int i) { return weights[size_t(i)] < double(picture.m_otherBytes); });
        items.insert(at, -1);
    }
    std::vector<double> itemWeights;
    itemWeights.reserve(items.size());
    for (int i : items)
        itemWeights.push_back(i < 0 ? double(picture.m_otherBytes) : weights[size_t(i)]);
    const std::vector<QRectF> rects = TreemapLayout::squarify(itemWeights, bounds);

    for (size_t k = 0; k < items.size(); ++k) {
        if (rects[k].isNull())
            continue; // no bytes
        TreemapTile tile;
        tile.rect = rects[k];
        tile.extension = items[k];
        if (items[k] < 0)
            picture.m_otherTile = int(picture.m_tiles.size());
        else
            picture.m_tileOfExtension[size_t(items[k])] = int(picture.m_tiles.size());
        picture.m_tiles.push_back(tile);
    }
    // Fixed before any file tile exists, so tiles 0 .. m_topCount - 1 are exactly the top level.
    picture.m_topCount = int(picture.m_tiles.size());
    for (int top = 0; top < picture.m_topCount; ++top)
        picture.addFiles(input, top, metrics);
    return picture;
}

void TreemapPicture::addFiles(const TreemapInput &input, int top, const TreemapMetrics &metrics)
{
    // A copy, because push_back below can reallocate m_tiles and would leave a reference dangling.
    const TreemapTile parent = m_tiles[size_t(top)];
    if (parent.extension < 0)
        return;
    const TreemapExtension &e = input.extensions[size_t(parent.extension)];
    // Also keeps e.bytes from being a zero divisor in the scale below.
    if (e.biggest.empty() || e.bytes <= 0)
        return;
    const QRectF inner = parent.rect.adjusted(metrics.padding, metrics.padding + metrics.labelHeight, -metrics.padding,
                                              -metrics.padding);
    if (inner.width() < metrics.minInnerWidth || inner.height() < metrics.minInnerHeight)
        return;

    // Files are biggest first, so the ones big enough to be drawn are a
    // prefix; the rest of the bytes is one unlabelled item.
    const double scale = inner.width() * inner.height() / double(e.bytes);
    std::vector<double> weights;
    qint64 drawn = 0;
    for (const TreemapFile &f : e.biggest) {
        // Ends the prefix at the first file that is empty, too small or past the extension's
        // bytes. Example: 5760 px for 1000 bytes is 5.76 px a byte, so a 10-byte file (57.6 px,
        // under 64) stops it.
        if (f.size <= 0 || double(f.size) * scale < metrics.minFileArea || drawn + f.size > e.bytes)
            break;
        weights.push_back(double(f.size));
        drawn += f.size;
    }
    if (weights.empty())
        return;
    const int files = int(weights.size());
    const double rest = double(e.bytes - drawn);
    const auto restAt = std::find_if(weights.begin(), weights.end(), [rest](double w) { return w < rest; });
    const int restIndex = int(restAt - weights.begin());
    weights.insert(restAt, rest);
    const std::vector<QRectF> rects = TreemapLayout::squarify(weights, inner);

    m_tiles[size_t(top)].firstChild = int(m_tiles.size());
    for (int k = 0; k < files + 1; ++k) {
        if (k == restIndex)
            continue;
        TreemapTile tile;
        tile.rect = rects[size_t(k)];
        tile.extension = parent.extension;
        // Example: with restIndex 1, k = 0 is file 0 and k = 2 is file 1.
        tile.file = k < restIndex ? k : k - 1;
        m_tiles.push_back(tile);
    }
    // The rest gets no tile, so points in its area resolve to the extension tile.
    m_tiles[size_t(top)].childCount = files;
}

int TreemapPicture::tileOfExtension(int extension) const
{
    return extension >= 0 && size_t(extension) < m_tileOfExtension.size() ? m_tileOfExtension[size_t(extension)] : -1;
}

int TreemapPicture::tileAt(const QPointF &point) const
{
    for (int top = 0; top < m_topCount; ++top) {
        const TreemapTile &tile = m_tiles[size_t(top)];
        if (!tile.rect.contains(point))
            continue;
        for (int c = tile.firstChild; c < tile.firstChild + tile.childCount; ++c) {
            if (m_tiles[size_t(c)].rect.contains(point))
                return c;
        }
        return top;
    }
    return -1;
}
