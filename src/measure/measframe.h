#pragma once
// The reply to the measurement poll: a unit letter, a layout letter and up to
// four channel blocks (present flag, mode, quantity, spare, value text), and
// what the main window's panels show for it. Values stay text as sent.
#include <QByteArray>
#include <QString>

namespace rq7 {

inline constexpr int kValueMax = 49; // characters kept of one value text

struct MeasChannel {
    char present = 0;  // 'Y' = sensor present
    char mode = 0;     // 'N' current, 'A' maximum, 'I' minimum
    char quantity = 0; // 0 = channel not in the frame
    char spare = 0;
    QByteArray value;  // at most kValueMax bytes
};

struct MeasFrame {
    char unit = 0;   // 'U' metric, 'V' US, 'W' UK
    char layout = 0;
    MeasChannel channel[4];
};

// True when the reply holds a CR LF pair starting before its last byte.
bool hasLineEnd(const QByteArray &reply);

// Decodes a reply (first byte included). Bytes past the end of a short reply
// read as 0, so a missing channel has quantity 0. A value text runs over every
// byte below 'A' other than CR, and over 0x80..0xFF; a longer one than
// kValueMax keeps its first kValueMax bytes.
MeasFrame decodeMeasFrame(const QByteArray &reply);

// The label of a display panel. msg21/msg22 are the captions of the message
// labels for "no sensor" and "no units".
QString SensorLabel(char unit, char present, char mode, char quantity, const QString &msg21, const QString &msg22);

enum class PanelLayout { Ignored, Four, One };
PanelLayout layoutOf(char layoutLetter);

// What one display panel is set to by a frame.
struct PanelView {
    QString display;        // the display text
    bool labelChanged = false;
    QString label;          // the new label when labelChanged
};

struct FrameView {
    PanelLayout layout = PanelLayout::Ignored;
    PanelView panel[4];     // Four: channels 1..4; One: panel[0] only
};

FrameView viewOfFrame(const MeasFrame &f, const QString &msg21, const QString &msg22);

} // namespace rq7
