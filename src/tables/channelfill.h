#pragma once
// The current data chart's five channel buffers and their filling from the
// table. The drawing of the chart is separate; a fill says whether to draw.
#include "tables/currenttable.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

namespace rq7 {

inline constexpr int kChannels = 5;
inline constexpr int kChannelCapacity = 140000;
// The channels' colours as 0xRRGGBB: P1 fuchsia, P2 green, T maroon, Q/N
// navy, POW red. The chart, its check boxes and the table's cells use them.
inline constexpr unsigned kChannelRgb[kChannels] = {0xFF00FF, 0x008000, 0x800000, 0x000080, 0xFF0000};

struct ChartChannel {
    std::int32_t count = 0;
    float min = 0;
    float max = 0;
    std::vector<float> x = std::vector<float>(kChannelCapacity);
    std::vector<float> y = std::vector<float>(kChannelCapacity);
    std::vector<std::uint8_t> valid = std::vector<std::uint8_t>(kChannelCapacity);
};

// The program's five buffers (P1, P2, T, Q/N, POW), allocated once.
std::array<ChartChannel, kChannels> &ChartChannels();

// What the chart window holds for each channel: its check box and its Max
// and Min texts.
struct ChannelSettings {
    bool checked[kChannels] = {true, true, true, true, true};
    QByteArray maxText[kChannels];
    QByteArray minText[kChannels];
};

struct FillResult {
    QByteArray label1, label2; // date and time of the first sample
    bool draw = false;         // false: the picture stays blank
};

// Fills channel c (0..4) from table column c + 3 and sets every channel's
// count and limits. A table of more than 140000 data rows, or a channel
// outside 0..4, leaves the buffers as they were and the picture blank.
FillResult FillCurrentChannel(const CurrentTable &t, int c, const ChannelSettings &s,
                              std::array<ChartChannel, kChannels> &channels);

// The largest (max) or smallest value of channel k's table column, as the
// chart window's Max and Min labels fill their edits: 100 or 0 when the
// column holds no number. Unreadable cells clear their point's valid flag.
float findColumnExtreme(const CurrentTable &t, bool max, int k, std::array<ChartChannel, kChannels> &channels);

// Delete: every count 140000, every point 0 and invalid.
void clearChannels(std::array<ChartChannel, kChannels> &channels);

} // namespace rq7
