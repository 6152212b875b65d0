#pragma once
// Content generators of the device model: logged records, transients and the
// menu table, all reproducible from a seed.
#include "sim/simulator.h"

namespace rq7sim {

// A small fixed generator, so that one seed gives the same device on every
// platform and standard library.
class Rng {
public:
    explicit Rng(quint64 seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    quint64 next()
    {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int irange(int a, int b) { return a + int(next() % quint64(b - a + 1)); }

private:
    quint64 s_;
};

struct RecordRecipe {
    int type = 20;        // 20 metric, 21 US, 22 PSI/°C/GPM/HP; 29 empty
    int samples = 100;    // logged lines
    int mask = 31;        // channels: bit 0 P1, 1 P2, 2 T, 3 Q/N, 4 POW
    int interval = 5;     // seconds between lines
    int day = 8900;       // day 1 = 1 January 2000
    int seconds = 36000;  // since midnight
    quint64 seed = 1;
};

struct TransientRecipe {
    int type = 30;        // 30 bar, 31 PSI, 32 bar scale; 39 empty
    int samples = 4000;
    int interval = 1000;  // interval code: 1000, 2000, 5000, 10000
    double peak = 380;    // spike top in bar
    int day = 8900;
    int seconds = 36000;
    quint64 seed = 1;
};

Recording makeRecord(const RecordRecipe &recipe);
Recording makeTransient(const TransientRecipe &recipe);
QList<QByteArray> makeMenu(quint64 seed);

// A table as the device serves it: type code, length (entries incl. these
// two), then the recording's entries. Unknown tables give type 0, length 0.
QList<QByteArray> tableEntries(const DeviceModel &model, int table);

} // namespace rq7sim
