// The RQ7100's replies and what they change. Everything here is a function
// of the request, the state and the time given: no line, no thread, no clock.
#include "sim/device.h"

#include <algorithm>
#include <cmath>

namespace rq7sim {
namespace {

// Leading decimal number after position from, blanks skipped; -1 when none.
qint64 readNumber(const QByteArray &b, int *pos)
{
    // Starts at *pos, skips blanks and leaves *pos after the last digit read, so calls chain: on
    // "U0 12" from 1 the first call gives 0 with *pos at 2, the next skips the blank and gives 12
    // with *pos at 5.
    int i = *pos;
    while (i < b.size() && b[i] == ' ')
        ++i;
    qint64 v = 0;
    int digits = 0;
    // At most 12 digits are taken, which keeps v below 10^12 and out of overflow; a thirteenth
    // digit ends the read.
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && digits < 12) {
        v = v * 10 + (b[i] - '0');
        ++i;
        ++digits;
    }
    *pos = i;
    // A missing number gives -1, which every caller here treats as absent or invalid.
    return digits ? v : -1;
}

bool validClock(const QByteArray &text)
{
    // Ghh:mm:ss**  dd.mm.yy
    if (text.size() != 21 || text[0] != 'G')
        return false;
    // A '9' in the pattern stands for any digit; every other byte, the two blanks included, must
    // match exactly.
    static const char pattern[] = "G99:99:99**  99.99.99";
    for (int i = 0; i < 21; ++i) {
        if (pattern[i] == '9') {
            if (text[i] < '0' || text[i] > '9')
                return false;
        } else if (text[i] != pattern[i]) {
            return false;
        }
    }
    // two(at) reads a two-digit field: "G23:59:00**  31.12.24" gives hour 23 and month 12, so it
    // passes.
    auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    return two(1) < 24 && two(4) < 60 && two(7) < 60 && two(13) >= 1 && two(13) <= 31 && two(16) >= 1
        && two(16) <= 12;
}

} // namespace

// frame's noise is drawn from frameRng_, started from the model's seed.
Device::Device(DeviceModel model) : model_(std::move(model)), frameRng_(model_.seed) {}

// Measurement commands are heard outside the interface mode only, the
// interface's lines and 'C' inside it only; 'P' and 'E' always.
Device::Framing Device::framing(char first) const
{
    // Only the first byte decides, and iface_ switches the answer for every case except 'P' and
    // 'E'.
    switch (first) {
    case 'P':
    case 'E':
        return Framing::Command;
    case 0x02:
    case 'D':
        return iface_ ? Framing::Ignored : Framing::Command;
    case 'C':
        return iface_ ? Framing::Command : Framing::Ignored;
    case 'T':
    case 'U':
    case 'G':
    case 'A':
        return iface_ ? Framing::Line : Framing::Ignored;
    case 'W':
        return iface_ ? Framing::Write : Framing::Ignored;
    }
    return Framing::Ignored;
}

QByteArray Device::reply(const QByteArray &request, qint64 nowUs)
{
    if (request.isEmpty())
        return {};
    const char c = request[0];
    const Framing kind = framing(c);
    // A lone byte gets a reply only as a command: a bare 'T' in interface mode is framed as a line
    // and gets nothing.
    if (request.size() == 1) {
        if (kind != Framing::Command)
            return {};
        switch (c) {
        case 0x02:
            return model_.identification + "\r\n";
        case 'D':
            return frame(nowUs);
        case 'P':
            // Entering interface mode selects table 0 and drops the cached entries, so the next
            // upload rebuilds them.
            iface_ = true;
            table_ = 0;
            tableData_.clear();
            return "IFACE#12\r\n";
        case 'E':
            // Short on purpose: the program reads the menu values from byte 9
            // of the buffer this reply is written over.
            iface_ = false;
            return "MEAS\r\n";
        case 'C': {
            QByteArray out;
            for (const QByteArray &l : model_.languageTable)
                out += l + "\r\n";
            // An empty language table is still answered with a line end, so the request never goes
            // unanswered.
            return out.isEmpty() ? QByteArray("\r\n") : out;
        }
        }
        return {};
    }
    // 'W' requests are parsed whole; line requests lose their line ends first.
    if (kind == Framing::Write)
        return writeReply(request);
    if (kind == Framing::Line)
        return lineReply(stripLineEnds(request));
    // A longer request that starts with a command byte, such as "DX", gets nothing.
    return {};
}

QByteArray Device::lineReply(const QByteArray &text)
{
    switch (text[0]) {
    case 'T': {
        int pos = 1;
        const qint64 n = readNumber(text, &pos);
        // A missing number or one above 999 selects table 0; "T5" gives "TBLB 005".
        table_ = n < 0 || n > 999 ? 0 : int(n);
        tableData_ = tableEntries(model_, table_);
        return "TBLB " + QByteArray::number(table_).rightJustified(3, '0') + "\r\n";
    }
    case 'U':
        return uploadReply(text);
    case 'G':
        if (!validClock(text))
            return "TIMBAD\r\n";
        clock_ = text;
        return "TIMRD\r\n";
    case 'A': {
        const QByteArray line = text.mid(1);
        if (line.isEmpty()) {
            model_.languageTable.clear(); // "A" alone opens a new table
        } else {
            // A full table refuses the line and keeps what it has.
            if (model_.languageTable.size() >= kMaxLanguageLines)
                return "FULL\r\n";
            model_.languageTable.append(line);
        }
        return "ASCI\r\n";
    }
    }
    return {};
}

// "U<first> <count>": the entries first .. first+count-1 of the selected
// table, after "UPLD", the first entry and the count, both five digits wide.
QByteArray Device::uploadReply(const QByteArray &text)
{
    int pos = 1;
    const qint64 first = readNumber(text, &pos);
    qint64 count = readNumber(text, &pos);
    if (first < 0 || count < 0)
        return {};
    // The header repeats the capped count, not how many entries follow.
    count = std::min<qint64>(count, kMaxBlock);
    // After 'P' cleared the cache, the entries of the selected table are built here.
    if (tableData_.isEmpty())
        tableData_ = tableEntries(model_, table_);
    // A first entry past the table's end leaves end at or below first, so only the header is sent.
    const qint64 end = std::min<qint64>(first + count, tableData_.size());
    // "U3 12" starts "UPLD 00003 00012".
    QByteArray out = "UPLD " + QByteArray::number(first).rightJustified(5, '0') + ' '
        + QByteArray::number(count).rightJustified(5, '0');
    if (first == 0) {
        // Entries that would not fit the header's one line stay out.
        for (qint64 i = first; i < end; ++i) {
            // The 1 is the blank before the entry and the 2 the closing CR LF, so the first
            // block's line never exceeds kMaxHeaderLine.
            if (out.size() + 1 + tableData_[int(i)].size() + 2 > kMaxHeaderLine)
                break;
            out += ' ' + tableData_[int(i)];
        }
    } else {
        out.reserve(int((end - first) * 8 + 24));
        for (qint64 i = first; i < end; ++i)
            out += ' ' + tableData_[int(i)];
    }
    return out + "\r\n";
}

// 'W', "0 ", 22 values, CR LF: menu entries 0 to 21.
QByteArray Device::writeReply(const QByteArray &request)
{
    QByteArray body = request.mid(1);
    // Decimal commas are turned into points before the values are checked.
    body.replace(',', '.');
    const QList<QByteArray> parts = body.simplified().split(' ');
    // simplified collapses runs of blanks, so 23 parts are "0" and the 22 values.
    if (parts.size() != 23 || parts[0] != "0")
        return "WERR\r\n";
    QList<QByteArray> values;
    for (int i = 1; i < parts.size(); ++i) {
        bool ok = false;
        parts[i].toDouble(&ok);
        if (!ok)
            return "WERR\r\n";
        // The text as sent is kept, not the parsed number.
        values << parts[i];
    }
    // The menu is padded to 28 entries so indices 0 to 21 exist; entries 22 to 27 are left as they
    // are.
    while (model_.menu.size() < 28)
        model_.menu << QByteArray("0.0000");
    // Nothing is written until all 22 values have parsed, so a bad value leaves the menu
    // unchanged.
    for (int i = 0; i < 22; ++i)
        model_.menu[i] = values[i];
    return "WACK\r\n";
}

// One measurement line: unit, layout, then per channel flag, mode, quantity,
// a spare byte (a blank) and the value; nowUs drives the wave.
QByteArray Device::frame(qint64 nowUs)
{
    static constexpr double kPi = 3.14159265358979323846;
    const double t = double(nowUs) / 1e6;
    auto noise = [&](double a) { return frameRng_.range(-a, a); };
    const double p1 = std::clamp(180 + 90 * std::sin(2 * kPi * t / 7.3) + noise(0.6), 0.0, 400.0);
    const double p2 = std::clamp(0.3 * p1 + 12 + 8 * std::sin(2 * kPi * t / 3.1) + noise(0.3), 0.0, 400.0);
    const double temp = std::clamp(42 + 6 * std::sin(2 * kPi * t / 97) + noise(0.1), 20.0, 80.0);
    const double flow = std::clamp(75 + 40 * std::sin(2 * kPi * t / 11 + 1) + noise(0.4), 0.0, 150.0);
    const double rpm = std::clamp(1450 + 40 * std::sin(2 * kPi * t / 13) + noise(3), 0.0, 6000.0);
    const char unit = model_.unitLetter;
    const bool us = unit == 'V', uk = unit == 'W';
    // Units 'V' and 'W' scale the pressures by 14.5038 and show them without decimals.
    const double psi = (us || uk) ? 14.5038 : 1.0;

    const char layout = model_.layoutLetter;
    const bool onePanel = QByteArray("ABCDHIJKLM").contains(layout);
    QByteArray out;
    out += unit;
    out += layout;
    // Layouts in this list send one channel, others up to four, never more than the model lists.
    const int channels = std::min<int>(onePanel ? 1 : 4, int(model_.frameChannels.size()));
    for (int k = 0; k < channels; ++k) {
        // A short code is padded with 'N': "Y" becomes "YNN".
        const QByteArray ch = model_.frameChannels[k].leftJustified(3, 'N', true);
        double v = 0;
        int dec = 1;
        switch (ch[2]) {
        case 'O': v = p1 * psi; dec = psi > 1 ? 0 : 1; break;
        case 'P': v = p2 * psi; dec = psi > 1 ? 0 : 1; break;
        case 'D': v = (p1 - p2) * psi; dec = psi > 1 ? 0 : 1; break;
        case 'T': v = us ? temp * 9 / 5 + 32 : temp; break;
        case 'Q':
        case 'S': v = us ? flow / 3.78541 : uk ? flow / 4.54609 : flow; dec = (us || uk) ? 2 : 1; break;
        case 'R': v = rpm; dec = 0; break;
        case 'E': v = p1 * flow / 600 * ((us || uk) ? 1.34102 : 1.0); dec = 2; break;
        default: v = 0; break;
        }
        // Each position keeps its lowest and highest value; 'A' as second letter sends the
        // highest, 'I' the lowest.
        double &lo = extreme_[k][0];
        double &hi = extreme_[k][1];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (ch[1] == 'A')
            v = hi;
        else if (ch[1] == 'I')
            v = lo;
        // Only a first letter 'Y' sends the value: unit 'V' with p1 at 200 gives 2900.76, sent as
        // "2901".
        QByteArray value = ch[0] == 'Y' ? QByteArray::number(v, 'f', dec) : QByteArray("0.0");
        // The comma replaces the point after formatting, so the fixed "0.0" becomes "0,0" too.
        if (model_.decimalComma)
            value.replace('.', ',');
        out += ch;
        out += ' ';
        out += value;
    }
    return out + "\r\n";
}

} // namespace rq7sim
