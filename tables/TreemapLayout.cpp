#include "tables/TreemapLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace TreemapLayout {

namespace {

bool counts(double weight)
{
    return weight > 0.0 && std::isfinite(weight);
}

// The most elongated rectangle of a row of `count` areas summing to `sum`,
// with the smallest `least` and the biggest `most`, laid along a side of
// length `side`: the row is sum / side thick, an area a is a / thickness
// long. The worst is either the biggest (too long) or the smallest (too
// thin), as a ratio of at least 1.
double worstOfRow(double sum, double least, double most, double side)
{
    const double side2 = side * side;
    const double sum2 = sum * sum;
    return std::max(side2 * most / sum2, sum2 / (side2 * least));
}

} // namespace

double aspectRatio(const QRectF &rect)
{
    const double w = rect.width(), h = rect.height();
    if (w <= 0.0 || h <= 0.0)
        return std::numeric_limits<double>::infinity();
    return w > h ? w / h : h / w;
}

std::vector<QRectF> squarify(const std::vector<double> &weights, const QRectF &bounds)
{
    std::vector<QRectF> rects(weights.size());
    if (bounds.width() <= 0.0 || bounds.height() <= 0.0)
        return rects;
    std::vector<int> items;
    double total = 0.0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (counts(weights[i])) {
            items.push_back(int(i));
            total += weights[i];
        }
    }
    if (items.empty())
        return rects;

    const double scale = bounds.width() * bounds.height() / total;
    const auto areaOf = [&](size_t k) { return weights[size_t(items[k])] * scale; };
    QRectF free = bounds;
    size_t start = 0;
    while (start < items.size()) {
        const bool alongHeight = free.width() >= free.height(); // the row is a column at the left
        const double side = alongHeight ? free.height() : free.width();

        double sum = areaOf(start), least = sum, most = sum;
        double worst = worstOfRow(sum, least, most, side);
        size_t end = start + 1;
        for (; end < items.size(); ++end) {
            const double area = areaOf(end);
            const double grown = worstOfRow(sum + area, std::min(least, area), std::max(most, area), side);
            if (grown > worst)
                break;
            sum += area;
            least = std::min(least, area);
            most = std::max(most, area);
            worst = grown;
        }

        // The last row takes whatever is left, so that rounding leaves no gap
        // at the far edge; likewise the last item of a row ends at the side's
        // end.
        const bool lastRow = end == items.size();
        const double extent = alongHeight ? free.width() : free.height();
        const double thickness = lastRow ? extent : std::min(extent, sum / side);
        double along = alongHeight ? free.top() : free.left();
        const double sideEnd = alongHeight ? free.bottom() : free.right();
        for (size_t k = start; k < end; ++k) {
            const double length = k + 1 == end ? sideEnd - along : areaOf(k) / thickness;
            QRectF &rect = rects[size_t(items[k])];
            if (alongHeight)
                rect = QRectF(free.left(), along, thickness, length);
            else
                rect = QRectF(along, free.top(), length, thickness);
            along += length;
        }
        if (alongHeight)
            free.setLeft(free.left() + thickness);
        else
            free.setTop(free.top() + thickness);
        start = end;
    }
    return rects;
}

Split splitSmall(const std::vector<double> &weights, double boundsArea, double minArea)
{
    std::vector<int> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    const auto weightOf = [&](int i) { return counts(weights[size_t(i)]) ? weights[size_t(i)] : 0.0; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weightOf(a) > weightOf(b); });

    double total = 0.0;
    for (int i : order)
        total += weightOf(i);
    // An item is small when weight / total * boundsArea < minArea.
    const double threshold
        = total > 0.0 && boundsArea > 0.0 ? minArea / boundsArea * total : std::numeric_limits<double>::infinity();
    const auto firstSmall = std::find_if(order.begin(), order.end(), [&](int i) { return weightOf(i) < threshold; });

    Split split;
    if (order.end() - firstSmall < 2) {
        split.kept = std::move(order);
        return split;
    }
    split.kept.assign(order.begin(), firstSmall);
    split.merged.assign(firstSmall, order.end());
    return split;
}

} // namespace TreemapLayout
