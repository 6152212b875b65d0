// rq7sim: serves the RQ7100 on a pseudo-terminal until SIGINT or SIGTERM
// (or, with --exit-on-eof, until standard input ends). The first line of
// standard output is the slave path to open.
#include "sim/simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Signals are read from a signalfd below, so block them before any
    // thread starts.
    sigset_t stopSignals;
    // The same set is handed to signalfd further down, so the signals blocked here and the signals
    // read there stay the same two.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. A thread started before this call could still take the
    // signal's default action, and the process would end without the simulator being stopped.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("rq7sim");
    QCoreApplication::setApplicationVersion(RQ7_VERSION);
    QCommandLineParser p;
    p.setApplicationDescription("Plays the RQ7100 on a pseudo-terminal. Prints the slave path first.\n"
                                "Exit status: 0 when stopped, 1 when it cannot start, 2 for a bad command line.");
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption model("model", "Device model INI file.", "file");
    const QCommandLineOption seed("seed", "Seed of the default device (default 1).", "n", "1");
    const QCommandLineOption link("link", "Place a symlink to the slave at this path.", "path");
    const QCommandLineOption wire("wire-rate", "Pace replies at 230400 baud.");
    const QCommandLineOption comma("comma", "Measurement frames with decimal commas.");
    const QCommandLineOption silent("silent", "Read everything, answer nothing.");
    const QCommandLineOption latency("latency", "Wait this long before every reply.", "ms", "0");
    const QCommandLineOption burst("burst",
                                   "Deliver replies in packets of at most this many bytes, as a USB-serial adapter "
                                   "does (62 for FTDI chips); 0: off (default).",
                                   "bytes", "0");
    const QCommandLineOption burstLatency("burst-latency",
                                          "The adapter's latency timer: a packet that is not full goes this long "
                                          "after its first byte (default 16).",
                                          "ms", "16");
    const QCommandLineOption eof("exit-on-eof", "Also stop when standard input ends.");
    const QCommandLineOption cut("cut",
                                 "Cut the line once this many reply bytes have gone out, counted from the first 'P' "
                                 "(the start of an interface exchange): the device falls silent, keeping its mode.",
                                 "bytes");
    const QCommandLineOption cutUnplug("cut-unplug",
                                       "The cut unplugs the device instead: the pseudo-terminal closes (and the "
                                       "--link symlink goes).");
    const QCommandLineOption cutBack("cut-back",
                                     "The device comes back this long after the cut (an unplugged one on a new "
                                     "pseudo-terminal, printed as a new line, with the --link symlink moved to it).",
                                     "ms");
    p.addOptions({model, seed, link, wire, comma, silent, latency, burst, burstLatency, eof, cut, cutUnplug, cutBack});
    // A bad command line ends with 2 (Qt's own handling would give 1).
    if (!p.parse(app.arguments())) {
        std::fprintf(stderr, "rq7sim: %s\nTry 'rq7sim --help' for the options.\n", qPrintable(p.errorText()));
        return 2;
    }
    // showHelp(0) and showVersion() end the process themselves, so nothing below runs for --help
    // or --version.
    if (p.isSet("help"))
        p.showHelp(0);
    if (p.isSet("version"))
        p.showVersion();
    // The simulator takes no positional arguments, so any stray word is a command-line error with
    // status 2.
    if (!p.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "rq7sim: unexpected argument '%s'.\nTry 'rq7sim --help' for the options.\n",
                     qPrintable(p.positionalArguments().first()));
        return 2;
    }

    bool ok = false;
    // The text must read as an unsigned whole number; anything else ends with status 2 before the
    // device is built.
    const uint seedValue = p.value(seed).toUInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "rq7sim: --seed needs a whole number\n");
        return 2;
    }
    const int latencyMs = p.value(latency).toInt(&ok);
    if (!ok || latencyMs < 0) {
        std::fprintf(stderr, "rq7sim: --latency needs a number of milliseconds\n");
        return 2;
    }
    const int burstBytes = p.value(burst).toInt(&ok);
    if (!ok || burstBytes < 0) {
        std::fprintf(stderr, "rq7sim: --burst needs a number of bytes\n");
        return 2;
    }
    const int burstMs = p.value(burstLatency).toInt(&ok);
    if (!ok || burstMs < 0) {
        std::fprintf(stderr, "rq7sim: --burst-latency needs a number of milliseconds\n");
        return 2;
    }
    // Without --cut the plan is never armed, yet the check below still rejects --cut-unplug or
    // --cut-back given alone.
    rq7sim::Cut cutPlan;
    if (p.isSet(cut)) {
        cutPlan.afterBytes = p.value(cut).toLongLong(&ok);
        if (!ok || cutPlan.afterBytes < 0) {
            std::fprintf(stderr, "rq7sim: --cut needs a number of bytes\n");
            return 2;
        }
    }
    if (p.isSet(cutBack)) {
        cutPlan.backAfterMs = p.value(cutBack).toInt(&ok);
        if (!ok || cutPlan.backAfterMs < 0) {
            std::fprintf(stderr, "rq7sim: --cut-back needs a number of milliseconds\n");
            return 2;
        }
    }
    if ((p.isSet(cutUnplug) || p.isSet(cutBack)) && !p.isSet(cut)) {
        std::fprintf(stderr, "rq7sim: --cut-unplug and --cut-back need --cut\n");
        return 2;
    }
    // Silent is the fallback: the device keeps its pseudo-terminal and its mode but stops
    // answering.
    cutPlan.mode = p.isSet(cutUnplug) ? rq7sim::Cut::Mode::Unplug : rq7sim::Cut::Mode::Silent;
    cutPlan.from = "P";
    // With --model the loaded file replaces this device wholesale, so --seed then has no effect;
    // the file's own [device] seed decides.
    rq7sim::DeviceModel m = rq7sim::DeviceModel::defaults(seedValue);
    if (p.isSet(model)) {
        QString err;
        auto loaded = rq7sim::DeviceModel::load(p.value(model), &err);
        if (!loaded) {
            std::fprintf(stderr, "rq7sim: %s\n", qPrintable(err));
            return 2;
        }
        m = *loaded;
    }
    // Applied after loading, so --comma overrides a file's comma = false; the flag can only turn
    // commas on.
    if (p.isSet(comma))
        m.decimalComma = true;

    rq7sim::Simulator sim(m);
    sim.setWireRate(p.isSet(wire));
    sim.setSilent(p.isSet(silent));
    sim.setReplyLatency(latencyMs);
    sim.setBurstDelivery(burstBytes, burstMs);
    // A failed start exits with 1, kept apart from the 2 of command-line errors.
    if (!sim.start()) {
        std::fprintf(stderr, "rq7sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The path goes out and is flushed before the symlink attempt, so a reader waiting on the
    // first line gets it even when stdout is a pipe and the link then fails.
    std::printf("%s\n", qPrintable(sim.slavePath()));
    std::fflush(stdout);
    if (p.isSet(link) && !sim.placeSymlink(p.value(link))) {
        std::fprintf(stderr, "rq7sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The cut is armed only once the path has been printed.
    if (p.isSet(cut))
        sim.armCut(cutPlan);

    // Wait for a stop signal, or for the end of standard input when asked.
    const int sigFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    // The simulator is already running here, so it is stopped before the exit with 1.
    if (sigFd < 0) {
        std::fprintf(stderr, "rq7sim: signalfd failed\n");
        sim.stop();
        return 1;
    }
    const bool watchStdin = p.isSet(eof);
    // Last pass's cut state, so that the end of a cut is seen as a change and not as a steady
    // state.
    bool wasCut = false;
    QString shownPath = sim.slavePath();
    for (;;) {
        // When standard input is not watched its descriptor is -1, which poll skips, so only the
        // signal descriptor can wake it.
        pollfd fds[2] = {{sigFd, POLLIN, 0}, {watchStdin ? STDIN_FILENO : -1, POLLIN, 0}};
        // With --cut-back, poll wakes every 100 ms so a device coming back is announced without
        // waiting for other input; otherwise it blocks until a signal or input event.
        const int r = poll(fds, 2, p.isSet(cutBack) ? 100 : -1);
        // A device back from being unplugged is on a new pseudo-terminal,
        // which may have the old one's number: its path goes out each time.
        const rq7sim::CutState state = sim.cutState();
        const bool cutNow = state == rq7sim::CutState::Cut || state == rq7sim::CutState::Unplugging;
        // The path is printed either when the text differs or when an unplug cut ends; the second
        // case covers a new terminal that got the old path.
        if ((wasCut && !cutNow && cutPlan.mode == rq7sim::Cut::Mode::Unplug) || sim.slavePath() != shownPath) {
            shownPath = sim.slavePath();
            std::printf("%s\n", qPrintable(shownPath));
            std::fflush(stdout);
        }
        wasCut = cutNow;
        // The cut bookkeeping above runs even for an interrupted poll. EINTR retries; any other
        // poll error leaves the loop and the program still exits with 0.
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The pending signal is never read from sigFd; its arrival alone ends the loop.
        if (fds[0].revents & POLLIN)
            break;
        // POLLHUP is tested too, because at end of input poll may report only a hangup; the read
        // then returns 0 and ends the loop.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char b[256];
            // Input is read and discarded, since only its end matters; EINTR and EAGAIN keep the
            // loop going.
            const ssize_t n = read(STDIN_FILENO, b, sizeof b);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }
    }
    close(sigFd);
    // Every normal stop (signal, end of input or poll error) stops the simulator and exits with 0.
    sim.stop();
    return 0;
}
