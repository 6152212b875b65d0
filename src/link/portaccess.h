#pragma once
// Why a COM entry's device did not open. Qt 6.4 on Linux reports one
// PermissionError both for a device the user may not open and for one another
// program holds, so the device file's rights decide between the two:
//
//   no such file                 DeviceNotFoundError, "No such file or directory"
//   no read/write right (EACCES) PermissionError, "Permission denied"
//   open in another QSerialPort  PermissionError, "Permission error while locking
//     (any process, any user)      the device" (Qt's lock file in /var/lock)
//   TIOCEXCL without a lock file PermissionError, "Device or resource busy"
//     (EBUSY; root is let through)
//   anything else                e.g. ResourceError, "Input/output error"
#include <QString>

namespace rq7 {

enum class PortFault { None, Absent, NoPermission, Held, Other };

struct PortRefusal {
    PortFault fault = PortFault::None;
    QString reason; // short, with the path: "no permission: /dev/ttyUSB0 (group dialout)"
    QString path;
    QString group;  // the file's group, when joining it would let the user open the device
};

// Why path did not open: error is the QSerialPort::SerialPortError, errorString
// its text; the device file is looked at when the error leaves a doubt.
PortRefusal classifyOpenFailure(const QString &path, int error, const QString &errorString);

// The entry a failed search should explain: the first refused for permission
// in the order the search asks (COM 99 down), else the first held; 0 for none.
int hintEntry(const PortRefusal *entries, int count);
// One line for the COM window; empty for a fault a user cannot act on.
// "COM n" in it is joined by a no-break space.
QString refusalHint(int entry, const PortRefusal &r);

} // namespace rq7
