/*
 * Keeps the five fixed-size chart channel buffers as one function-local static and fills them from
 * a current data table. Row 0 of the table is the header, columns 1 and 2 hold the date and time,
 * and columns 3 to 7 hold the five channels. FillCurrentChannel rewrites one channel's points
 * together with every channel's count and limits. findColumnExtreme scans a single column to fill
 * the chart's Max or Min edits. clearChannels resets every buffer.
 */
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
    // Row 0 is the header, so this is the data row count; an empty table gives 0, not -1.
    const int n = std::max(0, t.RowCount - 1);
    // The labels are read even when the checks below return without filling anything.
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
        const float v = cell.isEmpty() ? 0.0f : scanFloat32(cell, &ok);
        // An empty cell leaves ok false, so it also clears its point.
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

float findColumnExtreme(const CurrentTable &t, bool max, int k, std::array<ChartChannel, kChannels> &channels)
{
    // If no cell reads, best stays past the checks below, which then give 100 or 0.
    float best = max ? -1e29f : 1e29f;
    if (k >= 0 && k < kChannels) {
        for (int r = 1; r < t.RowCount; ++r) {
            // Only the first 255 bytes of a cell are read.
            const QByteArray cell = t.cells.cell(k + 3, r).left(255);
            bool ok = false;
            const float v = cell.isEmpty() ? 0.0f : scanFloat32(cell, &ok);
            if (!ok) {
                // Rows beyond the buffer are not flagged, but their values still count toward the
                // extreme.
                if (r - 1 < kChannelCapacity)
                    channels[k].valid[r - 1] = 0;
                continue;
            }
            if (max ? v > best : v < best)
                best = v;
        }
    }
    if (max && best < -1e28f)
        return 100;
    if (!max && best > 1e28f)
        return 0;
    return best;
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
