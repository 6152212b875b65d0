#pragma once
// The record upload tests' set-up: the window set against the simulated
// device with its test record, the upload ticked by hand, and what the
// device's block replies and the texts made of them should be.
#include "app/windowset.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "link/interfacemode.h"
#include "logger/datatexts.h"
#include "logger/loggerworker.h"
#include "logger/recordupload.h"
#include "logger/uploadblocks.h"
#include "measure/mainwindow.h"
#include "sim/generate.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <vector>

namespace rq7test {

// Record 1: 500 lines of P1 and P2, 2500 entries, values with decimal commas.
inline rq7sim::DeviceModel uploadTestDevice()
{
    rq7sim::DeviceModel m = rq7sim::DeviceModel::defaults(7);
    rq7sim::RecordRecipe r;
    r.type = 20;
    r.samples = 500;
    r.mask = 3;
    r.interval = 2;
    r.seed = 11;
    m.records[0] = rq7sim::makeRecord(r);
    for (QByteArray &e : m.records[0].entries)
        e.replace('.', ',');
    return m;
}

// A recording as the device's table: the header's two entries, then the rest.
inline QList<QByteArray> tableOf(const rq7sim::Recording &r)
{
    QList<QByteArray> t{QByteArray::number(r.typeCode).rightJustified(5, '0'),
                        QByteArray::number(r.entries.size() + 2).rightJustified(5, '0')};
    return t + r.entries;
}

// The block replies the device gives for a table, one after the other, as
// rq7cfg.tmp keeps them (commas as points).
inline QByteArray blocksOf(const QList<QByteArray> &table, qint64 blockSize = rq7::kFastBlock)
{
    QByteArray out;
    const qint64 length = table.size();
    for (qint64 first = 2; first < length; first += blockSize) {
        const qint64 count = std::min(blockSize, length - first);
        out += "UPLD " + QByteArray::number(first).rightJustified(5, '0') + ' '
            + QByteArray::number(count).rightJustified(5, '0');
        for (qint64 i = first; i < first + count; ++i)
            out += ' ' + table[int(i)];
        out += "\r\n";
    }
    out.replace(',', '.');
    return out;
}

// The texts the builders make of the given blocks, as the upload hands
// them on.
inline QByteArray currentTextOf(const QByteArray &blocks)
{
    QByteArray rx = blocks + '\0';
    rq7::cleanUpBlockHeaders(rx.data(), std::size_t(blocks.size()));
    std::vector<char> text(rq7::kTextBufferSize);
    return rq7::BuildCurrentDataText(rx.data(), std::size_t(rx.size()), text.data(), text.size(), "Date", "Time")
        .bytes;
}

inline QByteArray transientTextOf(const QByteArray &blocks)
{
    QByteArray rx = blocks + '\0';
    rq7::cleanUpBlockHeaders(rx.data(), std::size_t(blocks.size()));
    std::vector<char> text(rq7::kTextBufferSize);
    return rq7::BuildTransientDataText(rx.data(), std::size_t(rx.size()), text.data(), text.size()).bytes;
}

class UploadFixture : public DeviceFixture {
protected:
    rq7::TMEMOForm *memo = nullptr;
    rq7::TForm1 *f1 = nullptr;

    // For initTestCase: the window set on the test device, the Datalogger
    // page shown.
    bool setUpUpload()
    {
        if (!setUpWindowSet(4, uploadTestDevice()))
            return false;
        memo = rq7::windows().MEMOForm;
        f1 = rq7::windows().Form1;
        f1->Tabs->setCurrentIndex(2);
        rq7::transferBeep = [] {};
        return true;
    }
    // For init: the device fresh and no table or chart window showing.
    bool freshUpload()
    {
        if (!openFreshDevice())
            return false;
        prompt->asked.clear();
        prompt->answers.clear();
        const rq7::Windows &w = rq7::windows();
        for (QWidget *window : {static_cast<QWidget *>(w.TABLE1Form), static_cast<QWidget *>(w.TABLE2Form),
                                static_cast<QWidget *>(w.GForm1), static_cast<QWidget *>(w.GForm2)})
            window->hide();
        return true;
    }

    HandTicks ticks() { return HandTicks(*sim, *clock, [this] { memo->Timer1Timer(); }); }
    void tick() { ticks().tick(); }
    void run(int limit = 20000)
    {
        ticks().run(memo->Timer1, limit);
        // The table is built and shown over a few turns of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!memo->handingOff(), 10000);
    }
    rq7::UploadState state() const { return memo->upload()->state(); }
    void upload(int entry)
    {
        f1->Record->setCurrentRow(entry);
        f1->UploadxClick();
    }
    // Ticks until the upload reaches state s.
    void tickUntilState(rq7::UploadState s, int limit = 500)
    {
        for (int n = 0; n < limit && state() != s && memo->Timer1->isActive(); ++n)
            tick();
        QCOMPARE(state(), s);
    }
    QList<QByteArray> blockRequests() const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : sim->requests())
            if (r.startsWith('U') && !r.startsWith("U0 "))
                out << r;
        return out;
    }
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Record 1's block replies, one after the other.
    QByteArray recordBlocks() const { return blocksOf(tableOf(sim->model().records[0])); }
    // The reply to block n (from 0) of record 1.
    QByteArray recordBlock(int n) const
    {
        const QList<QByteArray> lines = recordBlocks().split('\n');
        return lines.value(n) + '\n';
    }
};

} // namespace rq7test
