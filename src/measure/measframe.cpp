/*
 * Decodes the measurement poll's reply into a unit letter, a layout letter and four channel
 * blocks, then works out what each display panel shows for the decoded frame. decodeMeasFrame
 * reads a fixed four-byte header and then a value text of varying length for each channel.
 * viewOfFrame chooses the panel layout through layoutOf and, for each used panel, builds the
 * display text and asks SensorLabel for its caption. The poll calls hasLineEnd before it treats a
 * reply as a frame.
 */
#include "measure/measframe.h"

namespace rq7 {

bool hasLineEnd(const QByteArray &reply)
{
    // The bound i + 1 < size keeps reply[i + 1] in range, so an empty or one-byte reply returns
    // false without reading past the end.
    for (int i = 0; i + 1 < reply.size(); ++i)
        if (reply[i] == '\r' && reply[i + 1] == '\n')
            return true;
    return false;
}

namespace {

// Compared as unsigned, bytes 0x80 and up pass as value bytes. A byte from 'A' to 0x7F, or a CR,
// ends the value.
bool isValueByte(unsigned char b) { return (b < 'A' && b != '\r') || b >= 0x80; }

} // namespace

MeasFrame decodeMeasFrame(const QByteArray &reply)
{
    MeasFrame f;
    const int n = reply.size();
    // The index is never negative here, so one upper-bound test is enough to keep every header
    // read in range.
    auto at = [&](int i) -> char { return i < n ? reply[i] : '\0'; };
    f.unit = at(0);
    f.layout = at(1);
    int pos = 2;
    // Worked example: the reply "UE" + "YNO " + "12.5\r\n" gives channel 0 present 'Y', mode 'N',
    // quantity 'O', spare ' ' and value "12.5". The CR then ends the loop, so channels 1 to 3 keep
    // quantity 0.
    for (int k = 0; k < 4; ++k) {
        MeasChannel &c = f.channel[k];
        c.present = at(pos);
        c.mode = at(pos + 1);
        c.quantity = at(pos + 2);
        c.spare = at(pos + 3);
        pos += 4;
        const int start = pos;
        while (pos < n && isValueByte(static_cast<unsigned char>(reply[pos])))
            ++pos;
        // Only the stored text is cut to kValueMax. pos has already moved past the whole run, so
        // the next header still starts in the right place.
        c.value = reply.mid(start, qMin(pos - start, kValueMax));
        // When the byte that stopped the value is neither CR nor the end, it is a letter, and it
        // is read as the next channel's present byte.
        if (pos >= n || reply[pos] == '\r')
            break;
    }
    return f;
}

namespace {

QString label(const char *name, int spaces, const QString &unit) { return QLatin1String(name) + QString(spaces, ' ') + unit; }

} // namespace

QString SensorLabel(char u, char f, char m, char q, const QString &msg21, const QString &msg22)
{
    // An absent sensor gives msg21 and an unknown unit letter gives msg22. Both checks come before
    // the quantity is looked at.
    if (f != 'Y')
        return msg21;
    if (u != 'U' && u != 'V' && u != 'W')
        return msg22;
    const bool metric = u == 'U';
    const bool us = u == 'V';
    const QString pressure = metric ? QStringLiteral("bar") : QStringLiteral("psi");
    const QString degree = QString(QChar(0xB0));
    // Quantity 'O' is P1 and 'P' is P2. The name plus its padding is always 13 characters: "P1"
    // with 11 spaces, or "P1max" and "P1min" with 8.
    if ((q == 'O' || q == 'P') && (m == 'N' || m == 'A' || m == 'I')) {
        const char *name = nullptr;
        if (m == 'N')
            name = q == 'O' ? "P1" : "P2";
        else if (m == 'A')
            name = q == 'O' ? "P1max" : "P2max";
        else
            name = q == 'O' ? "P1min" : "P2min";
        return label(name, m == 'N' ? 11 : 8, pressure);
    }
    const QString flowUnit = metric ? QStringLiteral("l/min") : (us ? QStringLiteral("US GPM") : QStringLiteral("UK GPM"));
    const QString speedUnit = metric ? QStringLiteral("l/min") : (us ? QStringLiteral("US RPM") : QStringLiteral("UK RPM"));
    switch (q) {
    case 'T':
        return label("T", 12, degree + (us ? QStringLiteral("F ") : QStringLiteral("C ")));
    case 'Q':
    case 'S':
        return label("Q/N", metric ? 10 : 7, flowUnit);
    case 'R':
        return label("U/N", metric ? 10 : 7, speedUnit);
    case 'D':
        return label("P1-P2", 8, pressure);
    case 'E':
        return label("PW", 11, metric ? QStringLiteral("kW ") : QStringLiteral("HP "));
    default:
        // An unknown quantity reads "No Sensor" in US units and msg21 otherwise.
        return us ? QStringLiteral("No Sensor") : msg21;
    }
}

// Letters E to G choose four panels, and A to D and H to M choose the single large panel. Any
// other letter, 0 included, gives Ignored, and showFrame then leaves the window as it was.
PanelLayout layoutOf(char l)
{
    switch (l) {
    case 'E': case 'F': case 'G':
        return PanelLayout::Four;
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'I': case 'J': case 'K': case 'L': case 'M':
        return PanelLayout::One;
    default:
        return PanelLayout::Ignored;
    }
}

FrameView viewOfFrame(const MeasFrame &f, const QString &msg21, const QString &msg22)
{
    FrameView v;
    v.layout = layoutOf(f.layout);
    if (v.layout == PanelLayout::Ignored)
        return v;
    // In the One layout only channel[0] is used, and it fills panel[0].
    const int count = v.layout == PanelLayout::Four ? 4 : 1;
    const QString placeholder = v.layout == PanelLayout::Four ? QStringLiteral("  -- -- -- ") : QStringLiteral("-- -- -- --");
    for (int k = 0; k < count; ++k) {
        const MeasChannel &c = f.channel[k];
        PanelView &p = v.panel[k];
        if (c.quantity == 0)
            continue; // empty display, label as it was
        // A zero byte ends the text as the display shows it.
        const int nul = c.value.indexOf('\0');
        const QByteArray shown = nul < 0 ? c.value : c.value.left(nul);
        // An absent sensor shows the dashed placeholder for its layout. A present one shows two
        // spaces and then the value text.
        p.display = c.present == 'Y' ? QStringLiteral("  ") + QString::fromLatin1(shown) : placeholder;
        p.labelChanged = true;
        p.label = SensorLabel(f.unit, c.present, c.mode, c.quantity, msg21, msg22);
    }
    return v;
}

} // namespace rq7
