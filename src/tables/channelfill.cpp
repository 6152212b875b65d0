#include "tables/channelfill.h"

#include "app/helpers.h"

#include <algorithm>

namespace rq7 {

std::array<ChartChannel, kChannels> &ChartChannels()
{
    static std::array<ChartChannel, kChannels> channels;
    return channels;
}

FillResult FillCurrentChannel(const CurrentTable &t, int c, const ChannelSettings &s,
                              std::array<ChartChannel, kChannels> &channels)
{
    FillResult r;
    const int n = std::max(0, t.RowCount - 1);
    r.label1 = t.cells.cell(1, 1);
    r.label2 = t.cells.cell(2, 1);
    if (c < 0 || c >= kChannels || n > kChannelCapacity)
        return r;
    for (int i = 0; i < kChannels; ++i) {
        channels[i].count = n;
        channels[i].max = ReadLimitValue(s.maxText[i]);
        channels[i].min = ReadLimitValue(s.minText[i]);
    }
    ChartChannel &ch = channels[c];
    for (int j = 0; j < n; ++j) {
        const QByteArray cell = t.cells.cell(c + 3, j + 1);
        bool ok = false;
        const float v = cell.isEmpty() ? 0.0f : float(scanFloat(cell, &ok));
        if (!ok) {
            ch.valid[j] = 0;
        } else if (s.checked[c]) {
            ch.x[j] = float(j);
            ch.y[j] = v;
            ch.valid[j] = 1;
        }
    }
    r.draw = true;
    return r;
}

void clearChannels(std::array<ChartChannel, kChannels> &channels)
{
    for (ChartChannel &ch : channels) {
        ch.count = kChannelCapacity;
        std::fill(ch.x.begin(), ch.x.end(), 0.0f);
        std::fill(ch.y.begin(), ch.y.end(), 0.0f);
        std::fill(ch.valid.begin(), ch.valid.end(), std::uint8_t(0));
    }
}

} // namespace rq7
