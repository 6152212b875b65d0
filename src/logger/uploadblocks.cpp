/*
 * Holds the device-free parts of the record upload's block loop: length caps, block request lines,
 * progress text, and the cleanup that joins received blocks into one text.
 */
#include "logger/uploadblocks.h"

#include <cstring>

namespace rq7 {

qint64 capRecordLength(int type, qint64 length)
{
    // Example: type 20 with length 600000 gives 518146, while type 35 with length 1000 stays 1000.
    const qint64 cap = type < 30 ? kRecordEntriesMax : kTransientEntriesMax;
    return length > cap ? cap : length;
}

QByteArray blockRequest(qint64 start, qint64 count)
{
    return 'U' + QByteArray::number(quint32(start)) + ' ' + QByteArray::number(quint32(count));
}

QString uploadProgressText(std::size_t rxLength, qint64 next, const QString &upload, const QString &records)
{
    // next counts the header's two entries, so a next of 1002 shows 1000.
    return upload + ' ' + QString::number(rxLength) + QStringLiteral("B. (") + QString::number(next - 2) + ' '
        + records + ')';
}

void cleanUpBlockHeaders(char *rx, std::size_t length)
{
    // rx must hold length + 1 bytes for this terminator.
    rx[length] = '\0';
    const std::size_t end = std::strlen(rx); // a zero byte from the device ends the text too
    std::size_t i = kHeaderStart;
    auto skipBlanks = [&] {
        while (i < end && rx[i] == ' ')
            ++i;
    };
    auto blankWord = [&] {
        while (i < end && rx[i] != ' ')
            rx[i++] = ' ';
    };
    while (i < end) {
        if (i + 4 <= end && std::memcmp(rx + i, "UPLD", 4) == 0) {
            for (std::size_t k = 0; k < 7 && i + k < end; ++k)
                rx[i + k] = ' ';
            ++i;
            skipBlanks();
            blankWord();
            skipBlanks();
            blankWord();
            // Stops once a blanked header runs up to the end of the text.
            if (i >= end)
                break;
        }
        if (rx[i] == '\n' || rx[i] == '\r')
            rx[i] = ' ';
        ++i;
    }
}

} // namespace rq7
