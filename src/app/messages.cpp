/*
 * Holds the default captions of the start window's labels and of the texts the program adds, and
 * keeps one current caption per label in a single table built from those defaults on first use.
 * Both tables share one index: the 33 start window labels come first and the added texts follow
 * them. Msg() finds a label by name with a linear search and returns its current caption.
 * setMessageCaption() overwrites that caption, so later Msg() calls see the new text.
 * messageLabels() and programMessages() hand out the default tables, which captions set later
 * never change.
 */
#include "app/messages.h"

#include <QtGlobal>
#include <iterator>

namespace rq7 {
namespace {

// The start window's labels in their order. A label's position here, not the number in its name,
// gives its index, so the names need not run without gaps.
const MessageLabel kLabels[] = {
    {"Msg0", "English"},
    {"Msg1", "Close rq7cfg RQ7100 ? "},
    {"Msg2", "None COM selection"},
    {"Msg3", "COM error "},
    {"Msg4", "Transfer O.K."},
    {"Msg5", "Menu"},
    {"Msg6", "Bad data format"},
    {"Msg7", "Transfer aborted"},
    {"Msg8", "Data overwrite ?"},
    {"Msg9", "Menu"},
    {"Msg10", "Save Table"},
    {"Msg11", "Open Table"},
    {"Msg12", "Save Table"},
    {"Msg13", "Open Table"},
    {"Msg14", "Lines"},
    {"Msg15", "Date"},
    {"Msg16", "Time"},
    {"Msg17", "Print page"},
    {"Msg18", "Lines"},
    {"Msg19", "Records"},
    {"Msk19", "Save menu setup to file"},
    {"Msg20", "Open file to set menu"},
    {"Msg21", "None sensor"},
    {"Msg22", "None units"},
    {"Msg23", "Interval"},
    {"Msg24", "No Record"},
    {"Msg25", "Records"},
    {"Msg26", "Upload"},
    {"Msg27", "Bytes"},
    {"Msg28", "Capacity %"},
    {"Msg30", "Error"},
    {"Msg31", "Incorrect hardware version"},
    {"Msg32", "Time"},
};
// This is 33 entries; an added text's index is this count plus its position in kAdded.
constexpr int kDesignCount = int(std::size(kLabels));

// Texts the program adds, in the order of the language file's section 12.
// Texts cannot hold line ends: the language file separates texts with them.
const MessageLabel kAdded[] = {
    {"TableTooLarge", "The table is too large to be written as text; nothing was written."},
    {"UploadStopped", "The device stopped answering after %1 of %2 records."},
    {"UploadNoData", "The device answered without data after %1 of %2 records."},
    {"UploadShown", "The records received are shown."},
    {"UploadNothing", "No record was received."},
    {"FilesNotWritten",
     "These files could not be written in %1: %2. The uploaded table is shown; save it elsewhere with Save Txt."},
    {"UploadAbandoned", "Upload abandoned"},
    {"ExcelNotOpened", "%1 was written, but no program opened it."},
    {"ClockSet", "RQ7100 clock set to %1 %2"},
    {"LastReading", "Last reading %1"},
    {"PortLost", "%1 was lost: check the cable, then Find COM."},
    {"Waiting", "Waiting for the RQ7100 ... %1 s"},
    {"NoDeviceFound", "No RQ7100 found"},
    {"PortNoPermissionGroup", "No permission for %1: join group %2 (sudo adduser %3 %2), then log in again."},
    {"PortNoPermission", "No permission for %1: ask the administrator for access."},
    {"PortHeld", "%1 (COM\xa0" "%2) is held by another program: close it, then Find COM."},
    {"PortMissing", "no such device: %1"},
    {"PortNoRights", "no permission: %1 (group %2)"},
    {"PortBusy", "held by another program: %1"},
    {"PortCannotOpen", "cannot open: %1 (%2)"},
    {"PrintFailed", "The printout could not be written to %1; nothing usable was printed."},
    {"PathError", "Path %1 Error"},
    {"WarningCaption", "Warning"},
    {"TransientItem", "Transient %1"},
    {"RecordItem", "Record %1"},
    {"TableSend", "Table transfer >"},
    {"TableEcho", "Table transfer <"},
    {"TableSendMore", "Table transfer >>"},
    {"TransferRead", "Transfer Read"},
    {"BadEnd", "Bad End"},
    {"EchoTimeOut", "Echo Time Out"},
    {"TransferError", "Transfer Error"},
    {"BadComSelection", "Bad COM selection"},
    {"TargetEeprom", "Target EEprom:%1 bytes"},
    {"SourceModify", "Source modify"},
    {"ReadFileTitle", "Read File"},
    {"SaveFileTitle", "Save File"},
    {"LanguageFilter", "Txt files (*.txt)|*.txt|Source files (*.c)|*.c|All files (*.*)|*.*"},
    {"ChartZoomHint", "Drag across the chart to zoom in; a double click shows the whole recording."},
    {"ChartZoomedHint", "Zoomed in: drag again to zoom further; a double click shows the whole recording."},
    {"ExportMenu", "Export..."},
    {"ExportTitle", "Export table"},
    {"ExportFilterXlsx", "Excel workbook (*.xlsx)"},
    {"ExportFilterCsv", "CSV for tools (*.csv)"},
    {"ExportFailed", "%1 could not be written: %2"},
    {"ExportProgress", "Exporting %1..."},
    {"ExportCancel", "Cancel"},
    {"ExportDateTime", "Date time"},
    {"ExportSheetData", "Data"},
    {"ExportSheetChart", "Chart"},
    {"PictureMenu", "Save picture..."},
    {"PictureTitle", "Save chart picture"},
    {"PictureFilterPng", "PNG picture, also at double size as @2x (*.png)"},
    {"PictureFilterSvg", "SVG drawing (*.svg)"},
    {"PictureFilterPdf", "PDF page (*.pdf)"},
    {"LiveTrend", "Live trend"},
    {"TrendSpan", "Last %1 min"},
    {"TrendPause", "Pause"},
    {"TrendRecord", "Record..."},
    {"TrendStopRecording", "Stop recording"},
    {"TrendRecordTitle", "Record live readings"},
    {"TrendRecordFilter", "CSV files (*.csv)"},
    {"TrendRecording", "Recording to %1: %2 lines"},
    {"TrendNotRecording", "Not recording"},
    {"TrendRecordFailed", "Recording to %1 stopped: %2"},
    {"TrendFileGone", "%1 was removed; recording stopped."},
    {"TrendGap", "no readings from %1 to %2"},
    {"TrendPaused", "Paused: the view stands still, recording goes on."},
    {"TrendNoReadings", "No readings yet: tick Process to poll the device."},
    {"ExportIncomplete", "the file came out incomplete; the disk or the temporary folder may be full"},
    {"ExportColumnsCut", "Only the first %1 of %2 columns fit in a workbook; the rest were left out."},
    {"ExportRowsCut", "Only the first %1 of %2 rows fit in a workbook; the rest were left out."},
    {"ExportNotNumbers", "the numbers in the file do not read back as numbers"},
    {"OpenNotFile", "%1 is not a regular file (a device or a pipe); only files can be opened."},
    {"OpenRowsCut", "%1 lines were read; the rest of %2 was left out, since a table holds at most %1 lines."},
    {"TrendClockBack", "the clock was set back from %1 to %2"},
    {"OpenTextCut", "%1 lines were read; the rest of %2 was left out, since a table reads at most %3 characters of a file."},
    {"UploadNoAnswer", "The device stopped answering before the record's length came; no record was received."},
};
// Adding a text here needs kProgramMessageCount raised too, and that constant also sets section
// 12's entry count in the language file reader.
static_assert(int(std::size(kAdded)) == kProgramMessageCount, "section 12 has one entry per added text");
constexpr int kCount = kDesignCount + kProgramMessageCount;

// Maps the shared index to its default: i = 35 falls past the 33 labels and gives kAdded[2],
// "UploadNoData". Expects 0 <= i < kCount.
const MessageLabel &label(int i) { return i < kDesignCount ? kLabels[i] : kAdded[i - kDesignCount]; }

// The captions as they stand now, starting from the defaults.
struct Captions {
    QString text[kCount];
    // Fills every slot from the defaults as Latin-1, so a caption that no language file replaced
    // reads as its default.
    Captions()
    {
        for (int i = 0; i < kCount; ++i)
            text[i] = QString::fromLatin1(label(i).caption);
    }
};

QString &caption(int i)
{
    // Built on the first call from any function here, after which the captions persist for the
    // run; C++ makes that first construction happen only once, even across threads.
    static Captions c;
    return c.text[i];
}

// Linear search over all kCount names; the first match wins, and -1 means the name is unknown.
int indexOf(QLatin1String name)
{
    for (int i = 0; i < kCount; ++i)
        if (name == QLatin1String(label(i).name))
            return i;
    return -1;
}

// The same search for QString names, as setMessageCaption and isMessageLabel receive them; the
// comparison is exact and case-sensitive.
int indexOf(const QString &name)
{
    for (int i = 0; i < kCount; ++i)
        if (name == QLatin1String(label(i).name))
            return i;
    return -1;
}

} // namespace

// Returns the default start window captions, not the current ones; count is set to 33 and must not
// be null.
const MessageLabel *messageLabels(int *count)
{
    *count = kDesignCount;
    return kLabels;
}

// The added texts' defaults, in section 12 order; count receives kProgramMessageCount.
const MessageLabel *programMessages(int *count)
{
    *count = kProgramMessageCount;
    return kAdded;
}

bool isMessageLabel(const QString &name) { return indexOf(name) >= 0; }

QString Msg(const char *label)
{
    // A null label searches as the empty name, which matches no label, so it is logged and an
    // empty string is returned.
    const char *name = label ? label : "";
    const int i = indexOf(QLatin1String(name));
    if (i < 0) {
        // A typo in a label name would otherwise show an empty box.
        qCritical("Msg: unknown message label \"%s\"", name);
        return QString::fromLatin1(name);
    }
    // Returns by value, so a later setMessageCaption does not change text a caller has already
    // taken.
    return caption(i);
}

bool setMessageCaption(const QString &label, const QString &text)
{
    const int i = indexOf(label);
    if (i < 0)
        return false;
    // Only the current caption changes; the default tables stay as they were.
    caption(i) = text;
    return true;
}

} // namespace rq7
