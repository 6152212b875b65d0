// The device's protocol without a line: whole requests in, replies and state
// out. The pseudo-terminal, timing and faults are tst_simulator's.
#include "sim/device.h"
#include "support/strictmessages.h"

#include <QRegularExpression>
#include <QtTest>

using namespace rq7sim;

namespace {

// Requests as the simulator's parser delivers them: a line with both of the
// program's line ends, a command as its byte.
QByteArray line(const QByteArray &text) { return text + "\r\n\r\n"; }

// "W0 " and 22 values as the menu write sends them.
QByteArray menuWrite(const QByteArrayList &values) { return "W0 " + values.join("  ") + "\r\n"; }

// Value i is i * step + 0.5 printed with four decimals, so step 1.25 gives "0.5000", "1.7500",
// "3.0000" and so on. Twenty-two of them make a write the device accepts; 21 or 23 are refused in
// the rows below.
QByteArrayList menuValues(int n, double step)
{
    QByteArrayList v;
    for (int i = 0; i < n; ++i)
        v << QByteArray::number(i * step + 0.5, 'f', 4);
    return v;
}

// Channel blocks of a 'D' frame: "YNO" -> its value text.
QList<QPair<QByteArray, QByteArray>> frameChannels(const QByteArray &frame)
{
    // A block is Y or N and two capitals, a space, then a signed number with an optional point or
    // comma. The frame's first two bytes, the unit and layout letters, are skipped before
    // matching, so they never count as a channel.
    static const QRegularExpression block(QStringLiteral("([YN][A-Z][A-Z]) (-?[0-9]+(?:[.,][0-9]+)?)"));
    QList<QPair<QByteArray, QByteArray>> out;
    auto it = block.globalMatch(QString::fromLatin1(frame.mid(2)));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out << qMakePair(m.captured(1).toLatin1(), m.captured(2).toLatin1());
    }
    return out;
}

// The text is taken by value, so the comma swap does not touch the caller's bytes; "1,5" and "1.5"
// both read as 1.5.
double number(QByteArray text) { return text.replace(',', '.').toDouble(); }

} // namespace

class TstDevice : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each one starts with the strict message handling in
    // place.
    void init() { rq7test::installStrictMessages(); }
    void replies_data();
    void replies();
    void framing_data();
    void framing();
    void handshakeAndEndSwitchMode();
    void menuWriteKeepsValues();
    void clockKeptOnlyWhenValid();
    void languageTable();
    void uploadOfSelectedTable();
    void frameFollowsTimeAndModel();
    void frameHoldsExtremes();
};

// Each row answers its "before" requests first, and each of these must get a reply. Only then is
// "request" sent, at time 1000. "iface" is the handshake alone, which leaves the device in
// interface mode.
void TstDevice::replies_data()
{
    QTest::addColumn<QByteArrayList>("before"); // requests answered first
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");      // empty: none
    QTest::addColumn<bool>("interfaceAfter");

    const QByteArrayList none;
    const QByteArrayList iface{"P"};
    const QByteArray ok22 = menuWrite(menuValues(22, 1.25));
    QTest::newRow("identification") << none << QByteArray("\x02") << QByteArray("RQ7K100 V2.10\r\n") << false;
    QTest::newRow("handshake") << none << QByteArray("P") << QByteArray("IFACE#12\r\n") << true;
    QTest::newRow("handshake again") << iface << QByteArray("P") << QByteArray("IFACE#12\r\n") << true;
    QTest::newRow("end") << iface << QByteArray("E") << QByteArray("MEAS\r\n") << false;
    QTest::newRow("end in measurement mode") << none << QByteArray("E") << QByteArray("MEAS\r\n") << false;
    QTest::newRow("menu table select") << iface << line("T250") << QByteArray("TBLB 250\r\n") << true;
    // Blanks before the digits are skipped, and the echoed number is padded to three digits: 25
    // becomes "025".
    QTest::newRow("record select, blanks") << iface << line("T 25") << QByteArray("TBLB 025\r\n") << true;
    // A number past 999, or none at all, selects nothing and is echoed as 000.
    QTest::newRow("table out of range") << iface << line("T1000") << QByteArray("TBLB 000\r\n") << true;
    QTest::newRow("table without number") << iface << line("T") << QByteArray("TBLB 000\r\n") << true;
    // Table 7's header has type and length both zero and no entries. The start and count are still
    // echoed as five digits each.
    QTest::newRow("unknown table's header") << QByteArrayList{"P", line("T7")} << line("U0 2")
                                           << QByteArray("UPLD 00000 00002 00000 00000\r\n") << true;
    // An upload line with no count gets no reply, yet the mode stays as it was.
    QTest::newRow("upload without count") << iface << line("U5") << QByteArray() << true;
    QTest::newRow("clock") << iface << line("G09:05:07**  24.05.13") << QByteArray("TIMRD\r\n") << true;
    // Hour 24, month 13, day 0 and a one-digit year are each refused with TIMBAD.
    QTest::newRow("clock, hour 24") << iface << line("G24:05:07**  24.05.13") << QByteArray("TIMBAD\r\n") << true;
    QTest::newRow("clock, month 13") << iface << line("G09:05:07**  24.13.13") << QByteArray("TIMBAD\r\n") << true;
    QTest::newRow("clock, day 0") << iface << line("G09:05:07**  00.05.13") << QByteArray("TIMBAD\r\n") << true;
    QTest::newRow("clock, short") << iface << line("G09:05:07**  24.05.1") << QByteArray("TIMBAD\r\n") << true;
    QTest::newRow("new language table") << iface << line("A") << QByteArray("ASCI\r\n") << true;
    QTest::newRow("language line") << iface << line("ADRUCK P1") << QByteArray("ASCI\r\n") << true;
    // Reading an empty language table answers a lone line end.
    QTest::newRow("empty language table read") << iface << QByteArray("C") << QByteArray("\r\n") << true;
    QTest::newRow("language lines read") << QByteArrayList{"P", line("A"), line("AHallo"), line("AWelt")}
                                         << QByteArray("C") << QByteArray("Hallo\r\nWelt\r\n") << true;
    QTest::newRow("menu write") << iface << ok22 << QByteArray("WACK\r\n") << true;
    QTest::newRow("menu write, commas") << iface << QByteArray(ok22).replace('.', ',') << QByteArray("WACK\r\n") << true;
    QTest::newRow("menu write, one short") << iface << menuWrite(menuValues(21, 1.0)) << QByteArray("WERR\r\n") << true;
    QTest::newRow("menu write, one more") << iface << menuWrite(menuValues(23, 1.0)) << QByteArray("WERR\r\n") << true;
    // Replacing byte 1 turns "W0 " into "W1 ", so the write no longer starts at entry 0.
    QTest::newRow("menu write, not from 0") << iface << QByteArray(ok22).replace(1, 1, "1") << QByteArray("WERR\r\n") << true;
    QByteArrayList dashed = menuValues(22, 1.0);
    dashed[5] = "1-2";
    QTest::newRow("menu write, not a number") << iface << menuWrite(dashed) << QByteArray("WERR\r\n") << true;
    // What the mode does not take is not answered and changes nothing.
    QTest::newRow("poll in interface mode") << iface << QByteArray("D") << QByteArray() << true;
    QTest::newRow("identification in interface mode") << iface << QByteArray("\x02") << QByteArray() << true;
    QTest::newRow("language read in measurement mode") << none << QByteArray("C") << QByteArray() << false;
    QTest::newRow("table select in measurement mode") << none << line("T250") << QByteArray() << false;
    QTest::newRow("clock in measurement mode") << none << line("G09:05:07**  24.05.13") << QByteArray() << false;
    QTest::newRow("menu write in measurement mode") << none << ok22 << QByteArray() << false;
    QTest::newRow("unknown byte") << none << QByteArray("x") << QByteArray() << false;
    QTest::newRow("unknown byte in interface mode") << iface << QByteArray("\xff") << QByteArray() << true;
    // A command byte only counts when it is the whole request; with a line end after it, nothing
    // is answered.
    QTest::newRow("command byte with more") << none << QByteArray("P\r\n") << QByteArray() << false;
    // A line command's letter without its line end is not answered.
    QTest::newRow("line letter alone") << iface << QByteArray("T") << QByteArray() << true;
    QTest::newRow("nothing") << none << QByteArray() << QByteArray() << false;
}

// Every row starts on a fresh device. The model is copied just before the request, so a request
// that gets no reply or WERR can be checked to leave the menu and language table as they were.
void TstDevice::replies()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, interfaceAfter);

    Device dev(DeviceModel::defaults(3));
    for (const QByteArray &b : before)
        QVERIFY2(!dev.reply(b, 0).isEmpty(), b.constData());
    const DeviceModel was = dev.model();
    QCOMPARE(dev.reply(request, 1000), reply);
    QCOMPARE(dev.interfaceMode(), interfaceAfter);
    if (reply.isEmpty() || reply.startsWith("WERR")) {
        QCOMPARE(dev.model().menu, was.menu);
        QCOMPARE(dev.model().languageTable, was.languageTable);
    }
}

// These rows show how a request's first byte is framed in each mode. Measuring takes only P, E, D
// and STX as commands. Interface mode drops D and STX, takes C as a command, T, U, G and A as
// lines, and W as a write.
void TstDevice::framing_data()
{
    QTest::addColumn<char>("first");
    QTest::addColumn<int>("measuring");  // Device::Framing outside interface mode
    QTest::addColumn<int>("interface");  // and inside it
    using F = Device::Framing;
    QTest::newRow("P") << 'P' << int(F::Command) << int(F::Command);
    QTest::newRow("E") << 'E' << int(F::Command) << int(F::Command);
    QTest::newRow("D") << 'D' << int(F::Command) << int(F::Ignored);
    QTest::newRow("STX") << '\x02' << int(F::Command) << int(F::Ignored);
    QTest::newRow("C") << 'C' << int(F::Ignored) << int(F::Command);
    for (char c : {'T', 'U', 'G', 'A'})
        QTest::newRow(QByteArray(1, c).constData()) << c << int(F::Ignored) << int(F::Line);
    QTest::newRow("W") << 'W' << int(F::Ignored) << int(F::Write);
    QTest::newRow("CR") << '\r' << int(F::Ignored) << int(F::Ignored);
    QTest::newRow("lower p") << 'p' << int(F::Ignored) << int(F::Ignored);
    QTest::newRow("digit") << '0' << int(F::Ignored) << int(F::Ignored);
}

void TstDevice::framing()
{
    QFETCH(char, first);
    QFETCH(int, measuring);
    QFETCH(int, interface);
    Device dev(DeviceModel::defaults());
    QCOMPARE(int(dev.framing(first)), measuring);
    // The handshake switches to interface mode between the two checks on the same device.
    dev.reply("P", 0);
    QCOMPARE(int(dev.framing(first)), interface);
}

// D is answered only outside interface mode. setInterfaceMode enters that mode without a
// handshake, and the poll then goes unanswered as after P.
void TstDevice::handshakeAndEndSwitchMode()
{
    Device dev(DeviceModel::defaults());
    QVERIFY(!dev.interfaceMode());
    QVERIFY(dev.reply("D", 0).endsWith("\r\n"));
    dev.reply("P", 0);
    QVERIFY(dev.interfaceMode());
    QCOMPARE(dev.reply(line("T25"), 0), QByteArray("TBLB 025\r\n"));
    QCOMPARE(dev.selectedTable(), 25);
    // A new handshake starts with no table selected.
    dev.reply("P", 0);
    QCOMPARE(dev.selectedTable(), 0);
    QCOMPARE(dev.reply(line("U0 2"), 0), QByteArray("UPLD 00000 00002 00000 00000\r\n"));
    dev.reply("E", 0);
    QVERIFY(!dev.interfaceMode());
    QVERIFY(dev.reply("D", 0).endsWith("\r\n"));
    dev.setInterfaceMode(true);
    QVERIFY(dev.reply("D", 0).isEmpty());
}

void TstDevice::menuWriteKeepsValues()
{
    Device dev(DeviceModel::defaults(2));
    const QByteArrayList before = dev.model().menu;
    // At least 28 entries, so some lie past the 22 a write covers and can be checked to stay.
    QVERIFY(before.size() >= 28);
    dev.reply("P", 0);
    QByteArrayList written = menuValues(22, 1.25);
    // A negative value is accepted as it stands.
    written[3] = "-7.5";
    QCOMPARE(dev.reply(menuWrite(written), 0), QByteArray("WACK\r\n"));
    QCOMPARE(dev.model().menu.mid(0, 22), written);
    QCOMPARE(dev.model().menu.mid(22), before.mid(22)); // the device's own entries stay
    // Read back as the menu table, in the written text.
    dev.reply(line("T250"), 0);
    // Positions 0 and 1 of an upload are the type and length. So "U2 3" returns written entries 0
    // to 2, in the text they were written in.
    const QByteArray r = dev.reply(line("U2 3"), 0);
    QCOMPARE(r, "UPLD 00002 00003 " + written.mid(0, 3).join(' ') + "\r\n");
    // Commas are taken as decimal points.
    QCOMPARE(dev.reply(menuWrite(menuValues(22, 2.0)).replace('.', ','), 0), QByteArray("WACK\r\n"));
    // The stored values equal the point form, so commas are turned into points before they are
    // kept.
    QCOMPARE(dev.model().menu.mid(0, 22), menuValues(22, 2.0));
}

// A valid line is kept as sent, without its line ends. An invalid one, minute 60 here, is refused
// and leaves the last valid line in place. The first and last moments of the century are both
// accepted.
void TstDevice::clockKeptOnlyWhenValid()
{
    Device dev(DeviceModel::defaults());
    dev.reply("P", 0);
    QCOMPARE(dev.reply(line("G23:59:59**  31.12.99"), 0), QByteArray("TIMRD\r\n"));
    QCOMPARE(dev.clockLine(), QByteArray("G23:59:59**  31.12.99"));
    QCOMPARE(dev.reply(line("G23:60:59**  31.12.99"), 0), QByteArray("TIMBAD\r\n"));
    QCOMPARE(dev.clockLine(), QByteArray("G23:59:59**  31.12.99"));
    QCOMPARE(dev.reply(line("G00:00:00**  01.01.00"), 0), QByteArray("TIMRD\r\n"));
    QCOMPARE(dev.clockLine(), QByteArray("G00:00:00**  01.01.00"));
}

void TstDevice::languageTable()
{
    Device dev(DeviceModel::defaults());
    dev.reply("P", 0);
    // The last row holds a byte above 127, which must come back unchanged.
    const QByteArrayList rows{"Hallo", "DRUCK P1", QByteArray("Temp. \xb0" "C")};
    dev.reply(line("A"), 0);
    for (const QByteArray &row : rows)
        QCOMPARE(dev.reply(line("A" + row), 0), QByteArray("ASCI\r\n"));
    QCOMPARE(dev.model().languageTable, rows);
    // The read joins the lines with CRLF and ends with one more.
    QCOMPARE(dev.reply("C", 0), rows.join("\r\n") + "\r\n");
    // "A" alone opens a new table.
    dev.reply(line("A"), 0);
    QVERIFY(dev.model().languageTable.isEmpty());
    // The table is bounded: the line after the last is refused, not kept.
    for (int i = 0; i < kMaxLanguageLines; ++i)
        QCOMPARE(dev.reply(line("A" + QByteArray::number(i)), 0), QByteArray("ASCI\r\n"));
    QCOMPARE(dev.reply(line("Aone more"), 0), QByteArray("FULL\r\n"));
    QCOMPARE(dev.model().languageTable.size(), kMaxLanguageLines);
    QCOMPARE(dev.model().languageTable.last(), QByteArray::number(kMaxLanguageLines - 1));
}

// Record 4 is given type 20 and 300 entries, 1000 to 1299. The header's type 20 below shows that
// T25 selects it.
void TstDevice::uploadOfSelectedTable()
{
    DeviceModel m = DeviceModel::defaults(5);
    m.records[4].typeCode = 20;
    m.records[4].entries.clear();
    for (int i = 0; i < 300; ++i)
        m.records[4].entries << QByteArray::number(1000 + i);
    Device dev(m);
    dev.reply("P", 0);
    QCOMPARE(dev.reply(line("T25"), 0), QByteArray("TBLB 025\r\n"));
    // Type and length (entries with these two) come first.
    const QByteArray header = dev.reply(line("U0 4"), 0);
    // Length 302 is the 300 entries plus type and length. Count 4 leaves room for two entries
    // after those two.
    QCOMPARE(header, QByteArray("UPLD 00000 00004 00020 00302 1000 1001\r\n"));
    // A header reply stays within one line of 101 bytes, whole entries only.
    const QByteArray wide = dev.reply(line("U0 300"), 0);
    QVERIFY2(wide.size() <= kMaxHeaderLine, wide.constData());
    QVERIFY(wide.startsWith("UPLD 00000 00300 00020 00302 1000 1001 1002"));
    // Each entry here has four digits plus a space, so five bytes; one more would pass the line's
    // limit.
    QVERIFY(wide.size() + 5 > kMaxHeaderLine); // one more entry would not fit
    // A block: the entries asked for, stopping at the table's end.
    QCOMPARE(dev.reply(line("U 10 3"), 0), QByteArray("UPLD 00010 00003 1008 1009 1010\r\n"));
    QCOMPARE(dev.reply(line("U300 5"), 0), QByteArray("UPLD 00300 00005 1298 1299\r\n"));
    QCOMPARE(dev.reply(line("U400 5"), 0), QByteArray("UPLD 00400 00005\r\n"));
    // A count beyond the block limit is cut to it, in the header too.
    const QByteArray big = dev.reply(line("U2 99999"), 0);
    // 99999 is cut to 10000 and echoed as such. Entries still run from position 2, entry 0, to the
    // table's last, 1299.
    QVERIFY(big.startsWith("UPLD 00002 10000 1000 "));
    QVERIFY(big.endsWith(" 1299\r\n"));
    // Another table selected: its entries.
    dev.reply(line("T250"), 0);
    // After T250, "U2 1" returns the first menu value.
    QCOMPARE(dev.reply(line("U2 1"), 0), "UPLD 00002 00001 " + m.menu[0] + "\r\n");
}

void TstDevice::frameFollowsTimeAndModel()
{
    DeviceModel m = DeviceModel::defaults(4);
    m.unitLetter = 'U';
    m.layoutLetter = 'E';
    // Two devices built from one model must give the same frame for the same time.
    Device a(m), b(m);
    // One seed, one time: one frame; the wave follows the time given.
    const QByteArray f0 = a.reply("D", 0);
    QCOMPARE(b.reply("D", 0), f0);
    QVERIFY(f0.startsWith("UE") && f0.endsWith("\r\n"));
    const auto ch0 = frameChannels(f0);
    QCOMPARE(ch0.size(), 4);
    QCOMPARE(ch0[0].first, QByteArray("YNO"));
    QCOMPARE(ch0[3].first, QByteArray("YNQ"));
    QVERIFY(qAbs(number(ch0[0].second) - 180) <= 0.7); // P1 at the middle of its wave
    // The quarter of a 7.3e6 wave, 1825000 in the time units of the us loop below, takes P1 from
    // 180 to its top of 270. That puts the wave's height at 90.
    const qint64 quarter = qint64(7.3e6 / 4);           // P1's wave at its top
    const auto chTop = frameChannels(a.reply("D", quarter));
    QVERIFY2(qAbs(number(chTop[0].second) - 270) <= 0.7, chTop[0].second.constData());
    // Two replies at the same time differ, so each frame carries noise on top of the wave.
    QVERIFY(a.reply("D", quarter) != a.reply("D", quarter)); // the noise moves

    // US units, decimal commas, one panel.
    m.unitLetter = 'V';
    m.layoutLetter = 'A';
    m.decimalComma = true;
    Device us(m);
    const QByteArray fu = us.reply("D", 0);
    QVERIFY(fu.startsWith("VA"));
    const auto chu = frameChannels(fu);
    QCOMPARE(chu.size(), 1);
    QVERIFY(!fu.contains('.'));
    // 180 times the bar-to-psi factor 14.5038 is about 2610.7. The margin of 12 allows for whole
    // numbers and noise.
    QVERIFY2(qAbs(number(chu[0].second) - 180 * 14.5038) <= 12, fu.constData()); // psi, whole numbers
}

// In every frame YAO holds the highest YNO seen so far, YIO the lowest, and NNT reads "0.0".
// Samples every 250000 up to 8000000 make 33 frames, more than one 7.3e6 wave. The swing of about
// 180 therefore passes 150.
void TstDevice::frameHoldsExtremes()
{
    DeviceModel m = DeviceModel::defaults(6);
    m.layoutLetter = 'E';
    m.frameChannels = {"YAO", "YIO", "NNT", "YNO"};
    Device dev(m);
    double top = -1, bottom = 1e9;
    for (qint64 us = 0; us <= 8000000; us += 250000) {
        const auto ch = frameChannels(dev.reply("D", us));
        QCOMPARE(ch.size(), 4);
        const double now = number(ch[3].second);
        top = std::max(top, now);
        bottom = std::min(bottom, now);
        // The device's extremes must equal those of the sampled frames.
        QCOMPARE(number(ch[0].second), top);    // the highest P1 so far
        QCOMPARE(number(ch[1].second), bottom); // the lowest
        QCOMPARE(ch[2].second, QByteArray("0.0")); // no sensor
    }
    QVERIFY(top - bottom > 150); // a whole wave went by
}

QTEST_GUILESS_MAIN(TstDevice)
#include "tst_device.moc"
