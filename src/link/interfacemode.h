#pragma once
// The device's interface mode, shared by the menu transfers and the
// datalogger: the receive buffer and upload counters, the marker search and
// the header words after "UPLD". The steps that talk to the device are on
// the exchange base (link/exchange.h).
#include <cstddef>
#include <cstdint>

namespace rq7 {

inline constexpr std::size_t kRxBufferSize = 4000000;
inline constexpr std::uint32_t kIdle = 0xFFFFF;

struct TransferData {
    char *RxBuffer = nullptr; // kRxBufferSize bytes, allocated once for the run
    std::size_t RxLength = 0;
    int UploadType = 0;
    int UploadLength = 0;     // the menu table's length (the datalogger keeps its own)
    std::int64_t UploadNext = 0;
    std::int64_t UploadStart = 0;
    std::int64_t UploadBlock = 0;
    std::uint32_t TransferState = kIdle; // the menu machines' shared state word
    int WriteIndex = 0;
};

// The program-wide transfer state; RxBuffer is allocated on first use.
TransferData &transfer();

inline constexpr std::size_t kMarkerSpan = 20; // a marker counts starting at positions 0..19

// Searches marker at positions 0..19 of reply[0..length). Every position
// passed over (and the position before a match) is overwritten with a blank,
// as the device's replies are later parsed with those bytes blanked.
// Returns the position found, or -1.
int markerSearch(char *reply, std::size_t length, const char *marker);

// Header words after "UPLD": starting 7 characters after the marker at
// markerPos, skip two blank-separated words; the next word is read as an
// integer into *type, the one after it into *length. A missing word leaves
// its value unchanged.
void parseUploadHeader(const char *reply, std::size_t length, int markerPos, int *type, int *length2);

// Sound hook for the end sequence's beep (QApplication::beep in the program).
extern void (*transferBeep)();

} // namespace rq7
