/*
 * Runs one soak lane: it starts a simulated device, either on a pseudo-terminal line for USB or on
 * a local TCP port for Ethernet, then starts the program wired to it. Until the lane's time is up
 * or the program exits, it performs random actions: remote requests, console commands, junk
 * clients, injected faults and firmware updates. It also samples the program's memory and
 * descriptors. Every random choice comes from one generator seeded with the lane's seed. Each
 * broken property becomes one text in the figures' violations, and run returns those figures.
 * Faults and updates end only once the link is reported up again.
 */
#include "soak/soak_lane.h"

#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "soak/soak_process.h"
#include "soak/soak_remote.h"
#include "support/intel_hex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace qcx::soak {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A link is back when the program says so within this time after a fault's end.
constexpr auto kRecoveryBound = 10s;

// Elapsed time as a fraction of seconds; 1250 ms gives 1.25. Used for reply, recovery and exit
// times.
double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The lines of a console's answers: each command's answer ends with one of them.
// The console's answer lines (those that end an answer: "ok..." or "error: ..."), in order;
// status lines come in between.
std::vector<std::string> answerLines(const std::string& output) {
    std::vector<std::string> answers;
    size_t at = 0;
    while (at < output.size()) {
        const size_t end = output.find('\n', at);
        // A last line with no newline yet is still being written, so it is left out until it ends.
        if (end == std::string::npos) {
            break;
        }
        const std::string_view line(output.data() + at, end - at);
        // Only lines starting with "ok" or "error: " count. For example, "ok\nstatus\nerror: x\n"
        // yields two answers and skips the status line.
        if (line.starts_with("ok") || line.starts_with("error: ")) {
            answers.emplace_back(line);
        }
        at = end + 1;
    }
    return answers;
}

// Commands that remote requests draw from. ask expects one reply element for each command, the
// last, unknown one included.
const char* const kRemoteCommands[] = {
    "Is Connected",
    "IsFlashReady",
    "Bootloader|Get Status",
    "Get Parameter|Operation.Current Controller Settings.Kp",
    "Get Parameter|Monitor.Firmware and Hardware Versions.Serial Number",
    "Read Config",
    "No Such Command",
};

enum class Fault { Drop, Corrupt, Delay, ErrorAnswer, Silent, PulledLine, DeviceReset };
// Lists each Fault once, so pick over its size gives every kind the same chance.
constexpr Fault kFaults[] = {Fault::Drop,        Fault::Corrupt, Fault::Delay,
                             Fault::ErrorAnswer, Fault::Silent,  Fault::PulledLine,
                             Fault::DeviceReset};

// Holds one lane's state (setup, generator, simulator, program process, figures and samples) for a
// single call to run.
class Lane {
public:
    // Seeding from the setup makes the lane's sequence of choices repeat for the same seed.
    explicit Lane(const LaneSetup& setup) : setup_(setup), random_(setup.seed) {
        figures_.name = setup.name;
        figures_.usb = setup.usb;
    }

    // Samples once at the start, then before the next action once more than 2 s have passed; a
    // long action such as a fault's sleep simply delays the sample. finish runs only if start
    // succeeded, but the simulator is stopped either way.
    LaneFigures run() {
        if (start()) {
            const auto end = SteadyClock::now() + setup_.duration;
            lastSample_ = SteadyClock::now();
            sample();
            // The loop also ends early if the program exits; finish then records that as a
            // violation.
            while (SteadyClock::now() < end && !program_->ended()) {
                step();
                ++figures_.actions;
                if (SteadyClock::now() - lastSample_ > 2s) {
                    sample();
                }
            }
            finish();
        }
        simulator_.stop();
        return figures_;
    }

private:
    // Violations are only collected; the lane goes on after each one.
    void fail(const std::string& what) { figures_.violations.push_back(what); }

    // Uniform in 0..count-1, so count must be at least 1; pick(10) gives 0 to 9.
    size_t pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
    }
    // Both ends are included: between(1, 3) gives 1, 2 or 3.
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    // Sets the simulated bootloader's timings before anything connects. It then starts the device
    // side for the chosen link, writes a firmware file, and starts the program, requiring "
    // Connected" on its output within 60 s.
    bool start() {
        sim::SimConfig config;
        config.bootloader.activationMs = 20;
        config.bootloader.clearMs = 200;
        config.bootloader.verifyMs = 50;
        config.bootloader.bootSilenceMs = 300;
        simulator_.device().setConfig(config);
        std::string error;
        // Remote requests, junk clients and link checks all go to this port, which the program is
        // told to serve.
        remotePort_ = freeLoopbackPort();
        std::vector<std::string> argv{
            setup_.servicePath,          "--headless", "--console", "/SeSoTCP_Interface",
            std::to_string(remotePort_), "/NoUSBDelay"};
        if (setup_.usb) {
            line_ = setup_.folder + "/line";
            // Over USB the program is handed line_, a symbolic link to the pseudo-terminal, not
            // the terminal's own path.
            if (!simulator_.startPty(error) || !pointLineAtDevice()) {
                fail("the simulated device's line does not start: " + error);
                return false;
            }
            argv.insert(argv.end(), {"--serial-port", line_});
        } else {
            // Port 0 is passed here, and the port the simulator then reports goes into the
            // program's arguments.
            if (!simulator_.start("127.0.0.1", 0, error)) {
                fail("the simulated device does not start: " + error);
                return false;
            }
            argv.insert(argv.end(), {"/IP", "127.0.0.1:" + std::to_string(simulator_.port())});
        }
        hexPath_ = setup_.folder + "/firmware.hex";
        // A 16 KiB image seeded from the lane's seed, written once; every update in the lane
        // flashes this same file.
        std::ofstream(hexPath_) << test::toIntelHex(
            test::randomImage(16 * 1024, static_cast<uint32_t>(setup_.seed)));
        program_ = std::make_unique<ServiceProcess>(argv);
        if (!program_->started() || !program_->waitFor(
                                        [](const std::string& out, const std::string&) {
                                            return out.find(" Connected\n") != std::string::npos;
                                        },
                                        60s)) {
            fail("the program does not connect at the start");
            return false;
        }
        return true;
    }

    // The program opens the line through a link of its own, so a replugged line keeps its name.
    bool pointLineAtDevice() {
        // A leftover ".new" is removed first because create_symlink fails when the name exists.
        // rename then replaces line_ in one step, so the name never goes missing between plugs.
        const std::string fresh = line_ + ".new";
        std::error_code ec;
        std::filesystem::remove(fresh, ec);
        std::filesystem::create_symlink(simulator_.ptyPath(), fresh, ec);
        if (!ec) {
            std::filesystem::rename(fresh, line_, ec);
        }
        return !ec;
    }

    void step() {
        // Weights out of ten: remote request 3, console command 2, junk client 1, fault 3, update
        // 1.
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
            remoteRequest();
            break;
        case 3:
        case 4:
            consoleCommand();
            break;
        case 5:
            junkClient();
            break;
        case 6:
        case 7:
        case 8:
            fault();
            break;
        default:
            update();
            break;
        }
    }

    // A request of one to four commands: one reply element for each.
    void remoteRequest() {
        // One to four commands. Two picks give, for example, ">Is Connected<Read Config\r": ">"
        // first, "<" between commands, "\r" at the end.
        const size_t commands = 1 + pick(4);
        std::string request = ">";
        for (size_t i = 0; i < commands; ++i) {
            request +=
                (i > 0 ? "<" : "") + std::string(kRemoteCommands[pick(std::size(kRemoteCommands))]);
        }
        ask(request + "\r", commands);
    }

    // Counts and times the request, and records a violation if there is no reply or the element
    // count differs from commands. The reply is returned for callers such as update.
    std::optional<std::string> ask(const std::string& request, size_t commands) {
        ++figures_.remoteRequests;
        figures_.remoteCommands += commands;
        const auto asked = SteadyClock::now();
        const auto reply = remoteAsk(remotePort_, request, kAnswerLimit);
        // An unanswered request also counts, with the time remoteAsk took to give up.
        figures_.slowestReplySeconds = std::max(figures_.slowestReplySeconds, secondsSince(asked));
        if (!reply) {
            fail("remote request unanswered: " + request);
        } else if (replyElements(*reply) != commands) {
            fail("remote reply of " + std::to_string(replyElements(*reply)) + " elements to " +
                 std::to_string(commands) + " commands: " + *reply);
        }
        return reply;
    }

    void consoleCommand() {
        // Index 4 exports into a folder that is never created, so its answer must be an error.
        const std::string commands[] = {
            "get label_status",
            "list label_uc_",
            "press button_ReadConfig",
            "press button_ExportLoggedDataToCSV " + setup_.folder + "/monitor.csv",
            "press button_ExportConfig " + setup_.folder + "/missing/device.ini",
            "press button_create_zrparFile " + setup_.folder + "/device.zrpar",
        };
        const size_t which = pick(std::size(commands));
        // Answers are counted before writing, so this command's answer is found by position even
        // when earlier output is still there.
        const size_t before = answerLines(program_->output()).size();
        ++figures_.consoleCommands;
        program_->writeLine(commands[which]);
        std::string answer;
        if (!program_->waitFor(
                [&](const std::string& out, const std::string&) {
                    // This command's answer is the first after those before it, whatever status
                    // lines follow it.
                    const std::vector<std::string> answers = answerLines(out);
                    if (answers.size() <= before) {
                        return false;
                    }
                    answer = answers[before];
                    return true;
                },
                kAnswerLimit)) {
            fail("console command unanswered: " + commands[which]);
            return;
        }
        // Error answers are only counted, since faults make some expected; only the export to a
        // missing folder must fail.
        if (answer.starts_with("error: ")) {
            ++figures_.consoleErrors;
        } else if (which == 4) {
            fail("a console export to a missing folder answered: " + answer);
        }
    }

    void junkClient() {
        ++figures_.junkClients;
        // One to 300 bytes.
        std::string junk(static_cast<size_t>(between(1, 300)), '\0');
        const char symbols[] = ">|<\r\n$A1 ";
        for (char& c : junk) {
            // About half the bytes come from the symbols, with sizeof - 1 leaving out the
            // terminating NUL; the rest are any byte value.
            c = pick(2) == 0 ? symbols[pick(sizeof symbols - 1)] : static_cast<char>(pick(256));
        }
        remoteJunk(remotePort_, junk);
    }

    // Applies one random fault to the simulated device for 500 to 4000 ms, optionally asks a
    // request during it, clears it, replugs a pulled USB line and then waits for the link.
    void fault() {
        ++figures_.faults;
        if (setup_.usb) {
            chooseDeviceModel();
        }
        const Fault kind = kFaults[pick(std::size(kFaults))];
        sim::SimFaults faults;
        // Drawing the drop seed from the lane's generator keeps drop patterns part of the replay.
        faults.dropSeed = static_cast<uint32_t>(random_());
        bool pulled = false;
        switch (kind) {
        case Fault::Drop:
            faults.dropProbability = 0.5;
            break;
        case Fault::Corrupt:
            faults.corruptEvery = static_cast<uint32_t>(between(1, 3));
            break;
        case Fault::Delay:
            // Over USB an answer after the 300 ms the link waits counts as lost.
            faults.delayMs =
                static_cast<uint32_t>(setup_.usb ? between(50, 600) : between(200, 3500));
            break;
        case Fault::ErrorAnswer:
            faults.forcedErrorCode = between(1, 255);
            break;
        case Fault::Silent:
            faults.silent = true;
            break;
        case Fault::PulledLine:
            if (setup_.usb) {
                simulator_.stopPty();
                pulled = true;
            } else {
                faults.silent = true; // a cable pulled and put back keeps the connection
            }
            break;
        case Fault::DeviceReset:
            // The reset is asked before any faults are set, and its reply must still hold one
            // element.
            ask(">Reset QCX\r", 1);
            break;
        }
        simulator_.device().setFaults(faults);
        // The fault's end is fixed here, so the optional request below eats into its duration
        // rather than extending it.
        const auto faultEnd = SteadyClock::now() + std::chrono::milliseconds(between(500, 4000));
        if (pick(2) == 0) {
            // Even during the fault, this two-command request must be answered with exactly two
            // elements.
            ask(">Is Connected<Get Parameter|Operation.Current Controller Settings.Kp\r", 2);
        }
        std::this_thread::sleep_until(faultEnd);
        // Faults are cleared before the line is plugged in again.
        simulator_.device().setFaults({});
        if (pulled) {
            std::string error;
            if (!simulator_.startPty(error) || !pointLineAtDevice()) {
                fail("the line cannot be plugged in again: " + error);
            }
        }
        awaitLink("after a fault");
    }

    // Over USB the device plays, from this fault on, one of the two ways it may treat its line:
    // back at the initial speed once the program let go of the port or it was plugged in again
    // (the device as designed), or keeping the high speed until a reset.
    void chooseDeviceModel() {
        // Runs once per USB fault, so faultsKeepingHighSpeed never exceeds faults.
        sim::SimConfig config = simulator_.device().config();
        config.keepsHighSpeed = pick(2) == 0;
        simulator_.device().setConfig(config);
        figures_.faultsKeepingHighSpeed += config.keepsHighSpeed ? 1 : 0;
    }

    // Waits until the program reports the link up again; the bound counts from `since`.
    void awaitLink(const std::string& after) {
        // Only the exact reply ">OK\r\n" ends the wait; other replies or none retry after 100 ms.
        // It gives up after kAnswerLimit. A recovery slower than kRecoveryBound is still counted
        // and timed, but is also a violation.
        const auto since = SteadyClock::now();
        while (true) {
            const auto reply = remoteAsk(remotePort_, ">Is Connected\r", kAnswerLimit);
            if (reply == ">OK\r\n") {
                break;
            }
            if (SteadyClock::now() - since > kAnswerLimit) {
                fail("the link is not back " + after);
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        const double took = secondsSince(since);
        ++figures_.recoveries;
        figures_.worstRecoverySeconds = std::max(figures_.worstRecoverySeconds, took);
        if (took > std::chrono::duration<double>(kRecoveryBound).count()) {
            fail("the link came back " + std::to_string(took) + " s " + after);
        }
    }

    // An update, cut at a random block in most runs: a cut one never reports success.
    void update() {
        // Starts an update of the lane's firmware file, polls its status while it runs, and checks
        // that a cut update never reports success and that none stays running.
        ++figures_.updates;
        sim::SimFaults faults;
        // Three updates in four get a cut at a block from 1 to 60; over USB the only cut is
        // Silence.
        if (pick(4) != 0) {
            faults.boot.cutAtBlock = static_cast<uint32_t>(between(1, 60));
            faults.boot.cut = setup_.usb ? sim::SimCut::Silence
                                         : std::array{sim::SimCut::Silence, sim::SimCut::Close,
                                                      sim::SimCut::Reset}[pick(3)];
        }
        simulator_.device().setFaults(faults);
        // The update counts as cut only if the simulator's count of cut downloads rose during it.
        const uint64_t cutsBefore = simulator_.device().stats().downloadsCut;
        const auto started = ask(">Bootloader|Start|" + hexPath_ + "\r", 1);
        std::string status;
        const auto since = SteadyClock::now();
        // Polling starts only after an exact ">OK\r\n" to the start. It stops at the first status
        // that is not ">Running|", or after kAnswerLimit with the status still running, which is
        // then reported below. If the start fails, status stays empty and the update is neither
        // successful nor running.
        while (started == ">OK\r\n" && SteadyClock::now() - since < kAnswerLimit) {
            status = ask(">Bootloader|Get Status\r", 1).value_or("");
            if (!status.starts_with(">Running|")) {
                break;
            }
            std::this_thread::sleep_for(200ms);
        }
        const bool cut = simulator_.device().stats().downloadsCut > cutsBefore;
        figures_.updatesCut += cut ? 1 : 0;
        figures_.updatesSuccessful += status.starts_with(">Successful|") ? 1 : 0;
        if (cut && status.starts_with(">Successful|")) {
            fail("an update cut at block " + std::to_string(faults.boot.cutAtBlock) +
                 " reported: " + status);
        }
        if (status.starts_with(">Running|")) {
            fail("an update did not end: " + status);
        }
        simulator_.device().setFaults({});
        awaitLink("after an update");
    }

    // Also resets lastSample_, which run uses to space samples 2 s apart.
    void sample() {
        lastSample_ = SteadyClock::now();
        const long rss = program_->residentKiB();
        const long fds = program_->openDescriptors();
        // Readings of zero or less, such as the -1 returned when /proc cannot be read, are
        // skipped.
        if (rss > 0) {
            rss_.push_back(rss);
        }
        if (fds > 0) {
            fds_.push_back(fds);
        }
    }

    // RSS and descriptors are flat: the second half's peak stays near the first half's, the
    // first fifth (start-up, first passes) left out.
    void checkFlat() {
        // With fewer than six samples of either kind there is no verdict, and the start and end
        // figures stay -1.
        if (rss_.size() < 6 || fds_.size() < 6) {
            return;
        }
        // With 10 samples, from = 2 and mid = 2 + 4 = 6, so the halves' peaks are taken over
        // indices 2..5 and 6..9.
        const auto halves = [](const std::vector<long>& v) {
            const size_t from = v.size() / 5;
            const size_t mid = from + (v.size() - from) / 2;
            return std::pair{*std::max_element(v.begin() + static_cast<long>(from),
                                               v.begin() + static_cast<long>(mid)),
                             *std::max_element(v.begin() + static_cast<long>(mid), v.end())};
        };
        const auto [rssFirst, rssSecond] = halves(rss_);
        const auto [fdsFirst, fdsSecond] = halves(fds_);
        figures_.rssStartKiB = rssFirst;
        figures_.rssEndKiB = rssSecond;
        figures_.fdsStart = fdsFirst;
        figures_.fdsEnd = fdsSecond;
        // With rssFirst = 100000 KiB and 8 MiB slack, the limit is 100000 + 10000 + 8192 = 118192
        // KiB.
        if (rssSecond > rssFirst + rssFirst / 10 + setup_.memorySlackMiB * 1024) {
            fail("resident memory grew from " + std::to_string(rssFirst) + " to " +
                 std::to_string(rssSecond) + " KiB");
        }
        // More than two extra open descriptors late in the run count as growth.
        if (fdsSecond > fdsFirst + 2) {
            fail("open descriptors grew from " + std::to_string(fdsFirst) + " to " +
                 std::to_string(fdsSecond));
        }
    }

    void finish() {
        sample();
        checkFlat();
        // Checked before terminate, which would end the program itself.
        if (program_->ended()) {
            fail("the program ended by itself");
        }
        const int status = program_->terminate(std::chrono::seconds(30), figures_.exitSeconds);
        // terminate returns -1 after it had to use SIGKILL, and that also fails this check.
        if (!(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            fail("the program did not exit 0 on SIGTERM (status " + std::to_string(status) + ")");
        }
        const std::string errors = program_->errors();
        for (const char* report : {"Sanitizer", "runtime error:"}) {
            if (const size_t at = errors.find(report); at != std::string::npos) {
                // Quotes from up to 200 characters before the report, 1200 characters at most.
                fail("sanitizer report: " + errors.substr(at > 200 ? at - 200 : 0, 1200));
            }
        }
    }

    // A reference: the LaneSetup must outlive the Lane, as it does within runLane's call.
    const LaneSetup& setup_;
    // The single source of every random choice in the lane, so one seed replays them all.
    std::mt19937_64 random_;
    LaneFigures figures_;
    sim::SimulatorServer simulator_;
    std::unique_ptr<ServiceProcess> program_;
    uint16_t remotePort_ = 0;
    std::string line_;
    std::string hexPath_;
    SteadyClock::time_point lastSample_;
    std::vector<long> rss_;
    std::vector<long> fds_;
};

} // namespace

// The Lane lives only for this call; its destructors stop the simulator and the program process.
LaneFigures runLane(const LaneSetup& setup) {
    return Lane(setup).run();
}

} // namespace qcx::soak
