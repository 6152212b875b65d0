// The device model: default content and the INI loader.
#include "sim/generate.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace rq7sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Expects lo <= hi; for example clampTo(450, 0, 400) gives 400 and clampTo(-3, 0, 400) gives 0.
double clampTo(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// Fixed-point text with exactly the given decimals, for example num(62.345, 1) gives "62.3".
QByteArray num(double v, int decimals) { return QByteArray::number(v, 'f', decimals); }

} // namespace

Recording makeRecord(const RecordRecipe &recipe)
{
    Recording r;
    // A type 29 request or no samples gives an empty recording: typeCode 29 and no entries,
    // whatever type was asked for.
    if (recipe.type == 29 || recipe.samples <= 0) {
        r.typeCode = 29;
        return r;
    }
    r.typeCode = recipe.type;
    Rng rng(recipe.seed);
    // All draws come from the recipe's seed in a fixed order, so inserting or reordering a draw
    // changes every value generated for that seed.
    const double phase = rng.range(0, 2 * kPi);
    const double period = rng.range(20, 60); // one working cycle of the machine, in lines
    const double base = rng.range(120, 200);
    // Only the low 8 bits are kept and written as each line's first entry, but only bits 0 to 4
    // add values, so bits 5 to 7 show in the mask entry alone.
    const int mask = recipe.mask & 0xFF;
    int day = recipe.day;
    int secs = recipe.seconds;
    // Eight is the most entries a line can have: mask, day, seconds and five channel values.
    r.entries.reserve(recipe.samples * 8);
    for (int i = 0; i < recipe.samples; ++i) {
        const double warm = 1.0 - std::exp(-i / std::max(1.0, recipe.samples / 4.0));
        // p1 swings 150 either side of base and is then clamped to 0..400; with base 150 the
        // sine's top gives about 300 and its bottom is cut at 0.
        const double p1 = clampTo(base + 150 * std::sin(2 * kPi * i / period + phase) + rng.range(-4, 4), 0, 400);
        // P2 tracks P1: p1 = 200 gives about 0.28 * 200 + 10 = 66.
        const double p2 = clampTo(0.28 * p1 + 10 + rng.range(-2, 2), 0, 400);
        const double t = clampTo(24 + 38 * warm + rng.range(-0.4, 0.4), 20, 80);
        const double q = clampTo(70 + 60 * std::sin(2 * kPi * i / (period * 1.7) + phase / 2) + rng.range(-1.5, 1.5), 0, 150);
        // Power in kW from bar and L/min: 200 bar at 60 gives 200 * 60 / 600 = 20.
        const double kw = p1 * q / 600.0;
        double v[5] = {p1, p2, t, q, kw};
        // Types 21 and 22 convert the metric values: pressures bar to PSI, flow L/min to US
        // gallons, power kW to HP. Only type 21 also turns the temperature from °C into °F.
        if (recipe.type == 21 || recipe.type == 22) {
            v[0] *= 14.5038;
            v[1] *= 14.5038;
            v[3] /= 3.78541;
            v[4] *= 1.34102;
            if (recipe.type == 21)
                v[2] = v[2] * 9.0 / 5.0 + 32.0;
        }
        // A line is mask, day and seconds, then one value per set bit in bit order, with power at
        // two decimals and the rest at one; mask 7 gives six entries: mask, day, seconds, P1, P2,
        // T.
        r.entries << QByteArray::number(mask) << QByteArray::number(day) << QByteArray::number(secs);
        for (int bit = 0; bit < 5; ++bit)
            if (mask & (1 << bit))
                r.entries << num(v[bit], bit == 4 ? 2 : 1);
        secs += recipe.interval;
        // Past midnight the seconds roll into the next day, for example 86395 + 5 gives 0 on day +
        // 1; the loop also handles intervals of more than a day.
        while (secs >= 86400) {
            secs -= 86400;
            ++day;
        }
    }
    return r;
}

Recording makeTransient(const TransientRecipe &recipe)
{
    Recording r;
    // As with records: type 39 or no samples gives typeCode 39 with no entries.
    if (recipe.type == 39 || recipe.samples <= 0) {
        r.typeCode = 39;
        return r;
    }
    r.typeCode = recipe.type;
    Rng rng(recipe.seed);
    // Raw samples of a 12-bit converter; the program scales them back with
    // (s / f1 - f2) * f5 / (f3 - f2) - f4.
    const double f1 = 1, f2 = 0, f3 = 4096, f4 = 0;
    const double f5 = recipe.type == 31 ? 5800 : 400; // full scale, PSI or bar
    // Only type 31 converts bar to PSI, so its samples are measured against the 5800 PSI full
    // scale.
    const double toUnit = recipe.type == 31 ? 14.5038 : 1.0;
    const double base = rng.range(90, 140);
    // The spike top is held between the quiet level and 400, so the rise never goes downward.
    const double peak = clampTo(recipe.peak, base, 400);
    // The trigger falls at a fifth of the run, for example sample 800 of 4000.
    const int trigger = recipe.samples / 5;
    const double tau = rng.range(30, 60);
    const double ring = rng.range(18, 30);

    QList<int> raw;
    raw.reserve(recipe.samples);
    for (int i = 0; i < recipe.samples; ++i) {
        double p = base; // before the trigger the line is quiet: exact repeats
        if (i >= trigger) {
            const int k = i - trigger;
            // Six samples rise linearly: k = 0 gives base + (peak - base) / 6, and k = 5 reaches
            // the peak.
            if (k < 6)
                p = base + (peak - base) * (k + 1) / 6.0;
            else {
                // Damped ringing; the dips stay shallower than the peaks.
                double swing = (peak - base) * std::exp(-(k - 6) / tau) * std::cos(2 * kPi * (k - 6) / ring);
                // Only negative swings are scaled, so after a peak of +60 a trough of -60 is
                // written as -21.
                if (swing < 0)
                    swing *= 0.35;
                // Noise is added only after the trigger's rise, so the quiet stretch gives
                // identical raw values that pack into runs below.
                p = base + swing + rng.range(-0.6, 0.6);
            }
        }
        const double scaled = clampTo(p, 0, 400) * toUnit;
        // A pressure becomes a 12-bit count: 380 bar at type 30 gives 380 / 400 * 4096 = 3891.2,
        // rounded to 3891; at type 31 it is 5511.4 PSI, giving 3892.
        raw << int(clampTo(std::lround(scaled / f5 * f3), 0, 4095));
    }
    // Header order: day, seconds, f1 to f5, interval code, trigger index and sample count; the
    // packed samples follow.
    r.entries << QByteArray::number(recipe.day) << QByteArray::number(recipe.seconds) << num(f1, 1) << num(f2, 1)
              << num(f3, 1) << num(f4, 1) << num(f5, 1) << QByteArray::number(recipe.interval)
              << QByteArray::number(trigger) << QByteArray::number(recipe.samples);
    // Runs of equal samples are packed as 65280 + repeat count.
    for (int i = 0; i < raw.size();) {
        // j stops at the first sample that differs from raw[i], so j - i is the run length.
        int j = i + 1;
        while (j < raw.size() && raw[j] == raw[i])
            ++j;
        r.entries << QByteArray::number(raw[i]);
        int repeats = j - i - 1;
        // A run of one or two equal samples is written out plainly. Longer runs write the value
        // once, then markers of at most 255 repeats each: 600 equal samples give the value, 65535,
        // 65535 and 65369 (255 + 255 + 89 = 599).
        if (repeats < 2) {
            for (int k = 0; k < repeats; ++k)
                r.entries << QByteArray::number(raw[i]);
        } else {
            while (repeats > 0) {
                const int n = std::min(repeats, 255);
                r.entries << QByteArray::number(65280 + n);
                repeats -= n;
            }
        }
        i = j;
    }
    return r;
}

QList<QByteArray> makeMenu(quint64 seed)
{
    // The XOR gives the menu its own stream, apart from the Rng(seed) draws in defaults, so menu
    // draws and record draws do not shift each other.
    Rng rng(seed ^ 0x6D656E75ull);
    // The positions matter: the loader addresses entries as 0 to 27, and table 250 serves them in
    // this order.
    const double values[28] = {
        400, 400,                       // SCALE P1, P2
        1, 0,                           // SCALE FLOW, DSCALE FLOW
        1, 0,                           // SCALE RPM, DSCALE RPM
        20, 1.5, 200, 15, 2000, 150,    // flow table: F1 Q1 F2 Q2 F3 Q3
        0,                              // units EU
        1,                              // flow selected
        double(rng.irange(1, 4)),       // save interval
        double(rng.irange(0, 17)),      // threshold
        3,                              // flow type 150 LPM
        0,                              // English
        1,                              // backlight on
        0,                              // reserved
        std::round(rng.range(0.995, 1.005) * 10000) / 10000, // device calibration
        std::round(rng.range(-0.05, 0.05) * 10000) / 10000,
        210, 224, 2091007,              // firmware, record plan, record memory
        double(rng.irange(0, 200000)),  // memory in use
        std::round(rng.range(7.6, 8.4) * 100) / 100, // battery volts
        double(rng.irange(100, 5000)),  // operating hours
    };
    QList<QByteArray> menu;
    // Every entry gets four decimals, for example 400 becomes "400.0000".
    for (double v : values)
        menu << QByteArray::number(v, 'f', 4);
    return menu;
}

QList<QByteArray> tableEntries(const DeviceModel &model, int table)
{
    const Recording *rec = nullptr;
    QList<QByteArray> body;
    int type = 0;
    // Table numbers map as 250 for the menu, 1 and 2 for the transients and 21 to 244 for records
    // 1 to 224; any other number leaves type 0.
    if (table == 250) {
        type = 250;
        body = model.menu;
    } else if (table == 1 || table == 2) {
        rec = &model.transients[table - 1];
    } else if (table >= 21 && table <= 244) {
        rec = &model.records[table - 21];
    }
    if (rec) {
        type = rec->typeCode;
        body = rec->entries;
    }
    QList<QByteArray> out;
    out.reserve(body.size() + 2);
    // The length counts the two header entries. An unknown table gives 0 and 0 with no body, while
    // an empty type 29 record gives 29 and 2.
    const int length = type == 0 ? 0 : int(body.size()) + 2;
    // Both header fields are padded to five digits, for example type 29 becomes "00029".
    // rightJustified does not truncate, so a larger length keeps all of its digits.
    out << QByteArray::number(type).rightJustified(5, '0') << QByteArray::number(length).rightJustified(5, '0');
    out += body;
    return out;
}

DeviceModel DeviceModel::defaults(quint32 seed)
{
    DeviceModel m;
    m.seed = seed;
    m.unitLetter = 'U';
    m.layoutLetter = 'E';
    // The menu draws on its own seeded stream, so it does not depend on the draws below.
    m.menu = makeMenu(seed);
    // Everything below comes from this one stream in a fixed order (first day, transient peak,
    // time and seed, then each record), so reordering changes the default device for every seed.
    Rng rng(seed);
    const int firstDay = 8800 + rng.irange(0, 400); // a day in 2024 or 2025

    TransientRecipe tr;
    tr.type = 30;
    tr.samples = 4000;
    tr.peak = rng.range(330, 390);
    tr.day = firstDay;
    tr.seconds = rng.irange(28800, 61200);
    tr.seed = rng.next();
    m.transients[0] = makeTransient(tr);
    // The second transient slot is empty: type 39 with no entries.
    m.transients[1].typeCode = 39;

    // Logged records: the first plan used, the rest empty. Two of them span
    // several 1000-entry blocks.
    struct Slot { int type, samples, mask, interval; };
    // Each slot gets its base sample count plus up to a tenth more, for example 300 becomes 300 to
    // 330 lines.
    const Slot plan[] = {
        {20, 300, 31, 5},  {20, 40, 7, 1},   {21, 150, 31, 15}, {22, 60, 15, 2},
        {20, 1000, 31, 1}, {20, 20, 1, 60},  {21, 80, 13, 5},   {22, 25, 31, 30},
    };
    int day = firstDay;
    for (int i = 0; i < 224; ++i) {
        // Slots past the eight planned ones become empty type 29 records.
        if (i >= int(sizeof plan / sizeof plan[0])) {
            m.records[i].typeCode = 29;
            continue;
        }
        RecordRecipe recipe;
        recipe.type = plan[i].type;
        recipe.samples = plan[i].samples + rng.irange(0, plan[i].samples / 10);
        recipe.mask = plan[i].mask;
        recipe.interval = plan[i].interval;
        // Each record starts 0 to 3 days after the previous one, so the records are in day order.
        day += rng.irange(0, 3);
        recipe.day = day;
        recipe.seconds = rng.irange(25200, 64800);
        recipe.seed = rng.next();
        m.records[i] = makeRecord(recipe);
    }
    return m;
}

// ---------------------------------------------------------------- INI loader

namespace {

struct Section {
    QString name;
    int line = 0;
    QList<QPair<QString, QString>> keys; // in file order, repeats kept
    // Holds the line of each key's first occurrence, so errors about a repeatable key point to its
    // first line.
    QHash<QString, int> keyLine;
};

bool isNumber(const QByteArray &t)
{
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

// Runs of whitespace collapse, so "1  2\t3" gives three words.
QList<QByteArray> words(const QString &v)
{
    QList<QByteArray> out;
    const auto parts = v.toLatin1().simplified().split(' ');
    for (const QByteArray &p : parts)
        if (!p.isEmpty())
            out << p;
    return out;
}

class Loader {
public:
    QString error;

    // Records the message and returns false, so callers can write return fail(...).
    bool fail(int line, const QString &what)
    {
        error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return false;
    }

    // Both bounds are inclusive, and the error reports the key's first line.
    bool toInt(const Section &s, const QString &key, const QString &v, int lo, int hi, int *out)
    {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        if (!ok || n < lo || n > hi)
            return fail(s.keyLine.value(key), QStringLiteral("%1 must be a whole number from %2 to %3").arg(key).arg(lo).arg(hi));
        *out = n;
        return true;
    }

    // Exactly one byte must remain after trimming.
    bool letter(const Section &s, const QString &key, const QString &v, char *out)
    {
        const QByteArray t = v.trimmed().toLatin1();
        if (t.size() != 1)
            return fail(s.keyLine.value(key), QStringLiteral("%1 must be one letter").arg(key));
        *out = t[0];
        return true;
    }

    bool device(const Section &s, DeviceModel &m)
    {
        // Keys apply in file order; seed is skipped because load reads it before the defaults are
        // built.
        for (const auto &[k, v] : s.keys) {
            const int line = s.keyLine.value(k);
            if (k == "seed") {
                continue; // applied before the other sections
            } else if (k == "identification") {
                m.identification = v.trimmed().toLatin1();
            } else if (k == "unit") {
                if (!letter(s, k, v, &m.unitLetter))
                    return false;
            } else if (k == "layout") {
                if (!letter(s, k, v, &m.layoutLetter))
                    return false;
            } else if (k == "comma") {
                // Case does not matter: TRUE, False, 1 and 0 are all accepted.
                const QString t = v.trimmed().toLower();
                if (t != "true" && t != "false" && t != "1" && t != "0")
                    return fail(line, "comma must be true or false");
                m.decimalComma = t == "true" || t == "1";
            } else if (k == "channels") {
                // One to four blocks of exactly three bytes each; the given list replaces the
                // channel list as a whole.
                const auto ch = words(v);
                if (ch.isEmpty() || ch.size() > 4)
                    return fail(line, "channels takes one to four blocks");
                for (const QByteArray &c : ch)
                    if (c.size() != 3)
                        return fail(line, "a channel block is three letters: flag, mode, quantity");
                m.frameChannels = ch;
            } else {
                return fail(line, QStringLiteral("unknown key %1").arg(k));
            }
        }
        return true;
    }

    bool menu(const Section &s, DeviceModel &m)
    {
        // Pads the menu to 28 entries so that every index from 0 to 27 can be written.
        while (m.menu.size() < 28)
            m.menu << QByteArray("0.0000");
        for (const auto &[k, v] : s.keys) {
            const int line = s.keyLine.value(k);
            if (k == "values") {
                const auto vals = words(v);
                // values fills from index 0 onward and leaves the rest as they were. Keys apply in
                // file order, so an index key placed before values can be overwritten by it.
                if (vals.size() > 28)
                    return fail(line, "the menu has 28 entries");
                for (int i = 0; i < vals.size(); ++i) {
                    if (!isNumber(vals[i]))
                        return fail(line, QStringLiteral("menu value %1 is not a number").arg(i));
                    m.menu[i] = vals[i];
                }
            } else {
                bool ok = false;
                const int idx = k.toInt(&ok);
                const QByteArray t = v.trimmed().toLatin1();
                if (!ok || idx < 0 || idx > 27)
                    return fail(line, QStringLiteral("unknown key %1 (values, or an entry 0 to 27)").arg(k));
                if (!isNumber(t))
                    return fail(line, QStringLiteral("menu entry %1 is not a number").arg(idx));
                m.menu[idx] = t;
            }
        }
        return true;
    }

    // A transient or record slot: explicit entries, or a generator recipe.
    bool recording(const Section &s, bool transient, int slot, quint32 seed, Recording *out)
    {
        // Each entries key appends to the same list, and every word must read as a number.
        QList<QByteArray> entries;
        bool haveEntries = false;
        QHash<QString, QString> kv;
        for (const auto &[k, v] : s.keys) {
            if (k == "entries") {
                haveEntries = true;
                for (const QByteArray &w : words(v)) {
                    if (!isNumber(w))
                        return fail(s.keyLine.value(k), QStringLiteral("entry %1 is not a number").arg(QString::fromLatin1(w)));
                    entries << w;
                }
                continue;
            }
            static const QSet<QString> transientKeys = {"type", "samples", "interval", "peak", "day", "time", "seed"};
            static const QSet<QString> recordKeys = {"type", "samples", "mask", "interval", "day", "time", "seed"};
            if (!(transient ? transientKeys : recordKeys).contains(k))
                return fail(s.keyLine.value(k), QStringLiteral("unknown key %1").arg(k));
            kv.insert(k, v);
        }
        // type is required even when entries are given.
        if (!kv.contains("type"))
            return fail(s.line, QStringLiteral("[%1] needs a type").arg(s.name));
        int type = 0;
        if (!toInt(s, "type", kv.value("type"), 0, 255, &type))
            return false;
        const QList<int> allowed = transient ? QList<int>{30, 31, 32, 39} : QList<int>{20, 21, 22, 29};
        if (!allowed.contains(type))
            return fail(s.keyLine.value("type"), QStringLiteral("type %1 does not fit [%2]").arg(type).arg(s.name));
        const bool empty = type == 29 || type == 39;
        // Explicit entries and a samples count exclude each other.
        if (haveEntries && kv.contains("samples"))
            return fail(s.line, QStringLiteral("[%1] has both entries and samples").arg(s.name));
        // Empty types take no content; recipe keys such as day are accepted but unused.
        if (empty) {
            if (haveEntries || kv.contains("samples"))
                return fail(s.line, QStringLiteral("[%1] is empty (type %2) and takes no content").arg(s.name).arg(type));
            *out = Recording{type, {}};
            return true;
        }
        // Explicit entries are taken as given, with no header or length added, and any recipe keys
        // are ignored.
        if (haveEntries) {
            *out = Recording{type, entries};
            return true;
        }
        if (!kv.contains("samples"))
            return fail(s.line, QStringLiteral("[%1] needs entries or samples").arg(s.name));
        // Without a seed key, each slot gets a seed derived from the file seed and the slot, for
        // example file seed 1 and slot 3 give 1003, so slots differ.
        int samples = 0, interval = 0, day = 8900, time = 36000, rseed = int(seed) * 1000 + slot;
        if (!toInt(s, "samples", kv.value("samples"), 1, 500000, &samples))
            return false;
        if (kv.contains("day") && !toInt(s, "day", kv.value("day"), 1, 36500, &day))
            return false;
        if (kv.contains("time") && !toInt(s, "time", kv.value("time"), 0, 86399, &time))
            return false;
        if (kv.contains("seed") && !toInt(s, "seed", kv.value("seed"), 0, 2147483647, &rseed))
            return false;
        // Transients take an interval from 1 to 100000 and a whole-number peak from 0 to 400; both
        // keep the recipe defaults when absent.
        if (transient) {
            TransientRecipe t;
            t.type = type;
            t.samples = samples;
            t.day = day;
            t.seconds = time;
            t.seed = quint64(rseed);
            if (kv.contains("interval")) {
                if (!toInt(s, "interval", kv.value("interval"), 1, 100000, &interval))
                    return false;
                t.interval = interval;
            }
            if (kv.contains("peak")) {
                int peak = 0;
                if (!toInt(s, "peak", kv.value("peak"), 0, 400, &peak))
                    return false;
                t.peak = peak;
            }
            *out = makeTransient(t);
        } else {
            // Records take an interval from 1 to 86400 and a mask from 0 to 255; both keep the
            // recipe defaults when absent.
            RecordRecipe r;
            r.type = type;
            r.samples = samples;
            r.day = day;
            r.seconds = time;
            r.seed = quint64(rseed);
            if (kv.contains("interval")) {
                if (!toInt(s, "interval", kv.value("interval"), 1, 86400, &interval))
                    return false;
                r.interval = interval;
            }
            if (kv.contains("mask")) {
                int mask = 0;
                if (!toInt(s, "mask", kv.value("mask"), 0, 255, &mask))
                    return false;
                r.mask = mask;
            }
            *out = makeRecord(r);
        }
        return true;
    }
};

} // namespace

std::optional<DeviceModel> DeviceModel::load(const QString &path, QString *error)
{
    // Every message is prefixed with the path; a null error pointer just drops it.
    auto failWith = [&](const QString &what) -> std::optional<DeviceModel> {
        if (error)
            *error = path + ": " + what;
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failWith(f.errorString());
    // One byte past 16 MiB is read, so a file of exactly the limit passes and a larger one fails.
    const QByteArray text = f.read(16 * 1024 * 1024 + 1);
    if (text.size() > 16 * 1024 * 1024)
        return failWith("file too large");

    QList<Section> sections;
    // The text is split on LF; a CR left before it is removed by trimmed().
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        const int no = i + 1;
        // Only whole lines are comments; a ';' after a value stays part of the value.
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // "[]" fails the size check. Names are lower-cased, so [Menu] after [menu] counts as
            // the same section given twice.
            if (!line.endsWith(']') || line.size() < 3)
                return failWith(QStringLiteral("line %1: bad section header").arg(no));
            Section s;
            s.name = line.mid(1, line.size() - 2).trimmed().toLower();
            s.line = no;
            for (const Section &o : sections)
                if (o.name == s.name)
                    return failWith(QStringLiteral("line %1: section [%2] given twice").arg(no).arg(s.name));
            sections << s;
            continue;
        }
        const int eq = line.indexOf('=');
        // A position of 0 or -1 rejects both an empty key such as "= 5" and a line with no '='.
        if (eq <= 0)
            return failWith(QStringLiteral("line %1: expected key = value").arg(no));
        if (sections.isEmpty())
            return failWith(QStringLiteral("line %1: key outside a section").arg(no));
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        Section &s = sections.last();
        // Only entries and line may repeat within a section; any other key is allowed once.
        const bool repeatable = key == "entries" || key == "line";
        if (!repeatable && s.keyLine.contains(key))
            return failWith(QStringLiteral("line %1: %2 given twice").arg(no).arg(key));
        s.keys << qMakePair(key, value);
        if (!s.keyLine.contains(key))
            s.keyLine.insert(key, no);
    }

    // The seed picks the default device the file starts from.
    quint32 seed = 1;
    // The seed is found before any section applies, because the defaults and each slot's derived
    // seed depend on it.
    for (const Section &s : sections) {
        if (s.name == "device" && s.keyLine.contains("seed")) {
            for (const auto &[k, v] : s.keys) {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                if (k == "seed" && (!ok || n < 0 || n > 0xFFFFFFFFll))
                    return failWith(QStringLiteral("line %1: seed must be a whole number from 0 to 4294967295").arg(s.keyLine.value("seed")));
                if (k == "seed")
                    seed = quint32(n);
            }
        }
    }
    // The file edits the default device of its seed, so a file holding only a seed gives the same
    // device as --seed with that number.
    DeviceModel m = defaults(seed);

    Loader ld;
    // Sections apply in file order, and the first failure ends the whole load.
    for (const Section &s : sections) {
        bool ok = true;
        if (s.name == "device") {
            ok = ld.device(s, m);
        } else if (s.name == "menu") {
            ok = ld.menu(s, m);
        } else if (s.name == "language") {
            // A [language] section replaces the table: each line key appends one entry in order,
            // and a section with no keys leaves the table empty.
            m.languageTable.clear();
            for (const auto &[k, v] : s.keys) {
                if (k != "line") {
                    ok = ld.fail(s.keyLine.value(k), QStringLiteral("unknown key %1").arg(k));
                    break;
                }
                m.languageTable << v.toLatin1();
            }
        } else if (s.name.startsWith("transient") || s.name.startsWith("record")) {
            const bool transient = s.name.startsWith("transient");
            bool numOk = false;
            // The slot number follows the prefix, so [record12] addresses records[11] and
            // [transient2] addresses transients[1].
            const int n = s.name.mid(transient ? 9 : 6).toInt(&numOk);
            const int last = transient ? 2 : 224;
            if (!numOk || n < 1 || n > last) {
                ok = ld.fail(s.line, QStringLiteral("no slot [%1] (transient1-2, record1-224)").arg(s.name));
            } else {
                Recording r;
                ok = ld.recording(s, transient, n, seed, &r);
                // The slot changes only when its section parsed without error.
                if (ok)
                    (transient ? m.transients[n - 1] : m.records[n - 1]) = r;
            }
        } else {
            ok = ld.fail(s.line, QStringLiteral("unknown section [%1]").arg(s.name));
        }
        if (!ok)
            return failWith(ld.error);
    }
    return m;
}

} // namespace rq7sim
