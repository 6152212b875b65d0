#pragma once
// The device's interface mode, shared by the menu transfers and the
// datalogger: the receive buffer and upload counters, the marker search, the
// handshake ('P' / "IFACE#12"), the header words after "UPLD", and the end
// sequence ('E' / "MEAS"). Each transfer is a state machine that runs one
// step per timer tick; these are its common steps.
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
    std::uint32_t TransferState = kIdle;
    int WriteIndex = 0;
};

// The program-wide transfer state; RxBuffer is allocated on first use.
TransferData &transfer();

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

enum class StepResult { Wait, Done, Failed };

// Handshake step (state 0). Wait: bytes were still arriving or nothing
// answered 'P' (repeat next tick). Done: "IFACE#12" seen. Failed: another
// reply, after which the caller shows "Incorrect hardware version".
StepResult handshakeStep(const char *marker = "IFACE#12");

// End sequence: 'E', a short beep, the reply stored at the start of RxBuffer.
// Done when the reply begins "MEAS"; Wait when nothing or something else came.
StepResult endSequence();

// Reads one reply line into RxBuffer (first byte at 0), cut after cut
// characters; returns the number of bytes kept (0 when nothing came).
std::size_t readReplyToBuffer(std::size_t cut);

// Sends "T<n>" and checks for "TBLB" within the first cut characters.
bool selectTable(int table, std::size_t cut);

// Sound hook for the end sequence's beep (QApplication::beep in the program).
extern void (*transferBeep)();

} // namespace rq7
