/*
 * Writes the history as rows of five texts, handing each to the caller's function as soon as it is
 * made; the law's share is repeated in every row beside its band.
 */
#include "ShareTable.h"

#include "NumberText.h"

#include <array>

void shareTableLines(std::span<const ShareHistory::Point> points, std::int32_t coins, double headsProbability,
                     const TableLine& line)
{
    line(std::array<std::string, 5>{"投擲次數", "正面比例", "理論", "下界", "上界"});
    for (const auto& [tosses, share] : points) {
        const double halfWidth = lawBandHalfWidth(coins, headsProbability, double(tosses));
        line(std::array{exactNumber(tosses), exactNumber(share), exactNumber(headsProbability),
                        exactNumber(headsProbability - halfWidth), exactNumber(headsProbability + halfWidth)});
    }
}
