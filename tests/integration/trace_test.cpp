// The trace of a session with the simulated device, over either link: every frame the device
// took in and sent is in the trace, byte for byte and in order, and the shipped dissector, run
// by tshark, decodes each frame as the device understood it.
#include "files/pcapng.h"
#include "files/trace_section.h"
#include "integration/firmware_update_fixture.h"
#include "link/crc.h"
#include "link/hex.h"
#include "support/child_program.h"
#include "support/intel_hex.h"
#include "support/pcapng_reader.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace qcx {
namespace {

using test::TempFolder;

struct LinkCase {
    const char* name;
    bool usb;
};

constexpr LinkCase kLinks[] = {{"Ethernet", false}, {"USB", true}};

// Parameter written by PAR_Set in each session, at instance 1 with the value 12.0.
constexpr uint32_t kNominalCurrent = 0x010100F3;

// A firmware update that the device cuts once, its third block going unanswered; the program
// gives up the update and connects again.
void cutFirmwareUpdate(test::SimulatedProgram& program, const TempFolder& folder) {
    const std::string hex = folder.file("fw.hex");
    TempFolder::write(hex, test::toIntelHex(test::randomImage(4096, 3)));
    sim::SimFaults faults;
    // The device stops answering when the update reaches its third block, so the program waits in
    // vain and must abandon the update.
    faults.boot.cutAtBlock = 3;
    faults.boot.cut = sim::SimCut::Silence;
    program.simulator.device().setFaults(faults);
    // Setting gbButton_Bootloader starts the update with the image and the backup folder set just
    // before; the folder and path must be in place first.
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        core.backup.setFolder(folder.file("backups"));
        core.fields.setText("textBox_BootloaderPath", hex);
        core.bootloader.gbButton_Bootloader = true;
    });
    // The update is over once the program has cleared its own button flag and the service link is
    // up again, which means it gave up and reconnected.
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& core) {
        return !core.bootloader.gbButton_Bootloader && core.conn.gbServiceComOK;
    })) << program.printed();
    EXPECT_EQ(program.simulator.device().stats().downloadsCut, 1u);
}

// Connects over the link of the case, reads everything (as every connection does), writes one
// parameter, over Ethernet also runs a firmware update that the device cuts, then loses the
// device as a pulled cable does; the program is closed, so that its trace is complete.
void recordSession(test::SimulatedProgram& program, const LinkCase& link, const TempFolder& folder,
                   const std::string& tracePath) {
    // The journal has to be on before the program starts, so that it holds every frame from the
    // first identification on, as the trace does.
    program.simulator.device().keepJournal(true);
    app::ProgramOptions options;
    options.trace.path = tracePath;
    if (link.usb) {
        std::string error;
        ASSERT_TRUE(program.simulator.startPty(error)) << error;
        options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
        // With no sysfs roots the scan finds no listed ports, so the pseudo-terminal given as an
        // extra port is the only one tried.
        options.usbDriver.serial.roots.sysfs.clear();
        options.usbDriver.serial.extraPorts = {program.simulator.ptyPath()};
    } else {
        options.deviceArgs = {"qcx-service", "/NoUSBDelay", "/IP",
                              "127.0.0.1:" + std::to_string(program.simulator.port())};
    }
    // The trace path is part of the options, so recording starts with the program itself.
    program.startWith(options);
    // " Connected" is printed only after the full read, so every read frame is already in the
    // trace and the journal when this returns.
    ASSERT_TRUE(test::waitUntil([&] {
        return program.printed().find(" Connected\n") != std::string::npos;
    })) << program.printed();
    // Starts as true so that the assertion fails if the lambda never ran.
    bool failed = true;
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        const float value = 12.0F;
        int32_t bits = 0;
        // The float's 32 bits are sent unchanged as the integer PAR_Set takes.
        std::memcpy(&bits, &value, sizeof bits);
        // PAR_Set returns true when it fails, hence ASSERT_FALSE below.
        failed = core.commands.PAR_Set(kNominalCurrent, 1, bits);
    });
    ASSERT_FALSE(failed);
    if (!link.usb) {
        cutFirmwareUpdate(program, folder);
        // A failed ASSERT only leaves the helper, so the fatal failure is checked here and passed
        // on by returning.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // Stopping the simulator's end of the link is what stands for the pulled cable.
    if (link.usb) {
        program.simulator.stopPty();
    } else {
        program.simulator.stop();
    }
    ASSERT_TRUE(test::waitUntil([&] {
        return program.printed().find(" Communication error with Device\n") != std::string::npos;
    })) << program.printed();
    // Stopping and destroying the program closes its trace file; the file is read only after this.
    program.app->stop();
    program.app.reset();
}

struct Frames {
    std::vector<std::string> sent;     // by the program, taken in by the device
    std::vector<std::string> received; // by the program, sent by the device
};

// The program may have sent a last frame that the device never took in, and the device a
// last answer that the program closed on: one frame more on the sending side is allowed.
void expectSameFrames(const std::vector<std::string>& bySender,
                      const std::vector<std::string>& byReceiver, const char* what) {
    // Every failure below is labelled with the direction being compared.
    SCOPED_TRACE(what);
    // The receiving side can never hold more frames than the sending side, and holds at most one
    // fewer.
    ASSERT_GE(bySender.size(), byReceiver.size());
    EXPECT_LE(bySender.size(), byReceiver.size() + 1);
    for (size_t i = 0; i < byReceiver.size(); ++i) {
        // ASSERT stops at the first mismatch, since every later frame would differ as well once
        // one is lost or added.
        ASSERT_EQ(bySender[i], byReceiver[i]) << "frame " << i;
    }
}

TEST(Trace, HoldsEveryFrameOfASessionOnEitherLink) {
    for (const LinkCase& link : kLinks) {
        SCOPED_TRACE(link.name);
        TempFolder folder;
        const std::string path = folder.file("session.pcapng");
        test::SimulatedProgram program(test::quickBootloader());
        recordSession(program, link, folder, path);
        // Leaves the whole test, so a failed Ethernet case also skips the USB case.
        if (HasFatalFailure()) {
            return;
        }
        const auto trace = test::readPcapng(TempFolder::read(path));
        ASSERT_TRUE(trace);

        Frames traced;
        std::vector<std::string> notes;
        for (const auto& packet : trace->packets) {
            // Packets on the notes interface carry status text in their comment, not frames.
            if (packet.interfaceId == files::kNotesInterface) {
                notes.push_back(packet.comment);
            } else {
                (packet.flags == 2 ? traced.sent : traced.received).push_back(packet.data);
            }
        }
        // A journal entry the device received is a frame the program sent, and the reverse.
        Frames journal;
        for (const auto& entry : program.simulator.device().journal()) {
            (entry.received ? journal.sent : journal.received).push_back(entry.frame);
        }
        ASSERT_GT(journal.sent.size(), 50u); // a full read
        // The sender's list goes first: for this direction that is the trace, for the other the
        // journal.
        expectSameFrames(traced.sent, journal.sent, "program to device");
        expectSameFrames(journal.received, traced.received, "device to program");

        auto noted = [&](const std::string& text) {
            return std::find(notes.begin(), notes.end(), text) != notes.end();
        };
        EXPECT_TRUE(noted("Connected"));
        EXPECT_TRUE(noted("Communication error with Device"));
        std::vector<uint64_t> speeds;
        std::vector<std::string> places;
        for (const auto& interface : trace->interfaces) {
            speeds.push_back(interface.speed);
            places.push_back(interface.description);
        }
        // Each link speed opens its own interface, so both speeds must be among the interfaces.
        if (link.usb) {
            // Identified at the initial speed, then switched to the high one.
            EXPECT_NE(std::find(speeds.begin(), speeds.end(), 57600u), speeds.end());
            EXPECT_NE(std::find(speeds.begin(), speeds.end(), 1000000u), speeds.end());
        } else {
            // Over Ethernet the interface description names the simulator's address and port.
            const std::string address = "127.0.0.1:" + std::to_string(program.simulator.port());
            EXPECT_NE(std::find(places.begin(), places.end(), address), places.end());
        }
    }
}

// --- The dissector, through tshark -----------------------------------------------------------

std::string runCommand(const std::string& command) {
    // Returns only the command's standard output, and an empty string when the pipe cannot be
    // opened.
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    // Reads until fread returns 0 at the end of the output.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

// The order here is the column order of every row decodeWithTshark returns.
const char* const kFields[] = {"qcx.kind",     "qcx.address",  "qcx.seq",    "qcx.command",
                               "qcx.param_id", "qcx.instance", "qcx.crc_ok", "qcx.response_to"};

// One row of tshark's field output per frame, fields in the order of kFields; "" when absent.
std::vector<std::vector<std::string>> decodeWithTshark(const std::string& capture,
                                                       const std::string& errors) {
    // -2 runs tshark in two passes, -Y qcx keeps only frames the dissector claimed, and the fields
    // are separated by tabs.
    std::string command = "tshark -2 -X lua_script:" QCX_SOURCE_DIR
                          "/packaging/wireshark/qcx.lua -r '" +
                          capture + "' -Y qcx -T fields -E separator=/t";
    for (const char* field : kFields) {
        command += std::string(" -e ") + field;
    }
    // Standard error goes to the file, where the caller looks for error messages.
    command += " 2>'" + errors + "'";
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(runCommand(command));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            // Boolean fields are turned into "1" and "0", so crc_ok compares with the "1" the
            // expected rows hold.
            row.push_back(cell == "True" ? "1" : cell == "False" ? "0" : cell);
        }
        // getline gives no cell for empty fields at the end of a line, so the row is padded with
        // "" to one cell per field.
        row.resize(std::size(kFields));
        rows.push_back(row);
    }
    return rows;
}

// Reads up to `digits` hex characters starting at `at`, stopping at the end of the text; "00A5"
// from 0 with 4 digits gives 165.
uint32_t hexAt(const std::string& text, size_t at, size_t digits) {
    uint32_t value = 0;
    for (size_t i = 0; i < digits && at + i < text.size(); ++i) {
        value = value * 16 + link::HEXtoNr(static_cast<uint8_t>(text[at + i]));
    }
    return value;
}

std::string hexId(uint32_t id) {
    char text[16];
    // Eight lowercase hex digits after "0x": 255 becomes "0x000000ff", matching how parameter ids
    // are written in the expected rows.
    std::snprintf(text, sizeof text, "0x%08x", id);
    return text;
}

// What the dissector must show for a request as the device took it in: its targets are where
// the device reads them.
std::vector<std::string> expectedRequest(const std::string& frame) {
    // A frame is a start character, two address digits, four sequence digits, the payload, four
    // CRC digits and '\r'; removing the first 7 and last 5 characters leaves the payload.
    const std::string payload = frame.substr(7, frame.size() - 12);
    // Commands starting with '?' are three characters long, the others two.
    const std::string command = payload.substr(0, payload[0] == '?' ? 3 : 2);
    std::vector<std::string> ids;
    std::vector<std::string> instances;
    // Each target is an id of idDigits hex digits followed by a two-digit instance.
    auto target = [&](size_t at, size_t idDigits) {
        ids.push_back(hexId(hexAt(payload, at, idDigits)));
        instances.push_back(std::to_string(hexAt(payload, at + idDigits, 2)));
    };
    if (command == "?PR" || command == "?PL") {
        target(3, 8);
    } else if (command == "PS") {
        target(2, 8);
    } else if (command == "?PX") {
        // The two digits after ?PX give the count, and each target takes 10 characters; a count of
        // 2 gives targets at 5 and 15.
        for (uint32_t i = 0; i < hexAt(payload, 3, 2); ++i) {
            target(5 + 10 * i, 8);
        }
    } else if (command == "?VB" || command == "?VR" || command == "?VL" || command == "?VM") {
        // These commands address their targets with four-digit ids instead of eight.
        target(3, 4);
    } else if (command == "VB" || command == "VS") {
        target(2, 4);
    }
    auto joined = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) {
            out += (out.empty() ? "" : ",") + p;
        }
        return out;
    };
    // Every request is expected to have a correct CRC, since the device took it in, and no
    // response_to.
    return {"request",
            std::to_string(hexAt(frame, 1, 2)),
            std::to_string(hexAt(frame, 3, 4)),
            command,
            joined(ids),
            joined(instances),
            "1",
            ""};
}

TEST(Trace, TheShippedDissectorDecodesEveryFrameAsTheDeviceUnderstoodIt) {
    // command -v prints nothing when tshark cannot be found on the path.
    ASSERT_FALSE(runCommand("command -v tshark").empty())
        << "tshark is missing: scripts/install-deps.sh installs it";
    for (const LinkCase& link : kLinks) {
        SCOPED_TRACE(link.name);
        TempFolder folder;
        const std::string path = folder.file("session.pcapng");
        test::SimulatedProgram program(test::quickBootloader());
        recordSession(program, link, folder, path);
        if (HasFatalFailure()) {
            return;
        }
        const std::string errors = folder.file("tshark-errors.txt");
        const auto rows = decodeWithTshark(path, errors);
        const std::string errorText = TempFolder::read(errors);
        // "rror" matches both "Error" and "error" in tshark's messages.
        EXPECT_EQ(errorText.find("rror"), std::string::npos) << errorText;

        std::vector<std::vector<std::string>> requests;
        std::vector<std::vector<std::string>> answers;
        for (const auto& row : rows) {
            (row[0] == "request" ? requests : answers).push_back(row);
        }
        std::vector<std::vector<std::string>> expectedRequests;
        // Maps a decimal sequence number to the command of the request last sent with it, so each
        // answer can be expected to show its request's command.
        std::map<std::string, std::string> commandBySequence;
        std::vector<std::vector<std::string>> expectedAnswers;
        for (const auto& entry : program.simulator.device().journal()) {
            if (entry.received) {
                expectedRequests.push_back(expectedRequest(entry.frame));
                commandBySequence[expectedRequests.back()[2]] = expectedRequests.back()[3];
                continue;
            }
            const std::string& frame = entry.frame;
            // Twelve characters are just the header and the trailer: an acknowledge carries no
            // payload.
            const bool acknowledge = frame.size() == 12;
            const std::string sequence = std::to_string(hexAt(frame, 3, 4));
            // A '+' as the first payload character makes it an error answer.
            expectedAnswers.push_back({acknowledge       ? "acknowledge"
                                       : frame[7] == '+' ? "error answer"
                                                         : "data answer",
                                       std::to_string(hexAt(frame, 1, 2)), sequence,
                                       commandBySequence[sequence], "", "", "1", "linked"});
        }
        ASSERT_GT(expectedRequests.size(), 50u);
        // The actual frame number depends on the capture's numbering, so an answer only needs to
        // be linked to some request.
        for (auto& row : answers) {
            // The frame number of the request it answers: that it is there is what counts.
            row[7] = row[7].empty() ? "" : "linked";
        }
        // The trace may hold one request more than the device took in, but never fewer.
        ASSERT_GE(requests.size(), expectedRequests.size());
        EXPECT_LE(requests.size(), expectedRequests.size() + 1);
        for (size_t i = 0; i < expectedRequests.size(); ++i) {
            ASSERT_EQ(requests[i], expectedRequests[i]) << "request " << i;
        }
        // The device may have sent one answer more than the trace holds.
        ASSERT_GE(expectedAnswers.size(), answers.size());
        EXPECT_LE(expectedAnswers.size(), answers.size() + 1);
        for (size_t i = 0; i < answers.size(); ++i) {
            ASSERT_EQ(answers[i], expectedAnswers[i]) << "answer " << i;
        }
    }
}

// Frames of every shape, well formed ones with their right CRC as well as cut, altered and
// random ones: the dissector takes each one (marking what it cannot decode as malformed) and
// never fails on one.
TEST(Trace, TheDissectorTakesAnyFrameWithoutFailing) {
    // A fixed seed yields the same frames on every run, so a failure can be reproduced.
    std::mt19937 random(20261214);
    // Gives a value from 0 to n-1; n must not be 0.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // "+" and "" are included so that error-like and empty commands come up too.
    const char* const commands[] = {"?PR", "PS",  "?PL", "?PX", "?DS", "RS",  "JB", "?ID",
                                    "?IF", "?VI", "CS",  "?BI", "?VB", "VB",  "SA", "?VR",
                                    "?VL", "?VM", "VS",  "?SD", "?BC", "?BS", "+",  ""};
    // The first 16 characters are hex digits; the rest, used now and then, are not.
    const char digits[] = "0123456789ABCDEFabcdefG!%#\r ";
    std::string out;
    files::pcapng::appendSectionHeader(out, "test");
    files::pcapng::appendInterface(out, {files::pcapng::kLinkTypeFrames, "usb", {}, 0});
    constexpr size_t kFrames = 3000;
    for (size_t i = 0; i < kFrames; ++i) {
        std::string frame;
        // One frame in five is up to 39 random bytes, possibly none.
        if (pick(5) == 0) {
            for (size_t n = pick(40); n > 0; --n) {
                frame.push_back(static_cast<char>(random()));
            }
        } else {
            frame = std::string(1, "%#!"[pick(3)]);
            // Six hex digits stand where address and sequence go.
            for (int d = 0; d < 6; ++d) {
                frame.push_back(digits[pick(16)]);
            }
            frame += commands[pick(std::size(commands))];
            // Payloads are mostly under 30 characters, with one in four up to 499.
            for (size_t n = pick(4) == 0 ? pick(500) : pick(30); n > 0; --n) {
                // One character in eight may come from the whole set, including non-hex
                // characters; the size minus one leaves out the string's terminating zero.
                frame.push_back(digits[pick(pick(8) == 0 ? std::size(digits) - 1 : 16)]);
            }
            char crc[5];
            // The CRC covers everything before it, start character included, as four uppercase hex
            // digits; the five-byte buffer leaves room for the terminating zero.
            std::snprintf(
                crc, sizeof crc, "%04X",
                link::crc16(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()));
            frame += crc;
            frame += '\r';
            // One frame in four is cut to a random length from 0 up to its full size; of the rest,
            // one in four has one byte replaced, so 9 in 16 stay intact.
            if (pick(4) == 0) {
                frame.resize(pick(frame.size() + 1));
            } else if (pick(4) == 0) {
                frame[pick(frame.size())] = static_cast<char>(random());
            }
        }
        files::pcapng::appendPacket(
            out, {0,
                  static_cast<int64_t>(i) * 1000,
                  files::pcapng::Direction::Unknown,
                  std::span(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()),
                  {}});
    }
    TempFolder folder;
    const std::string path = folder.file("random.pcapng");
    TempFolder::write(path, out);
    const std::string errors = folder.file("tshark-errors.txt");
    // Without a display filter each frame yields a row, whether the dissector claimed it or not.
    const std::string decoded = runCommand(
        "tshark -2 -X lua_script:" QCX_SOURCE_DIR "/packaging/wireshark/qcx.lua -r '" + path +
        "' -T fields -e frame.number -e qcx.kind -e _ws.expert.message 2>'" + errors + "'");
    const std::string errorText = TempFolder::read(errors);
    EXPECT_EQ(errorText.find("rror"), std::string::npos) << errorText;
    size_t rows = 0;
    std::istringstream lines(decoded);
    std::string line;
    while (std::getline(lines, line)) {
        ++rows;
        // A decoding that failed on the way is caught and named after what failed.
        EXPECT_EQ(line.find("Malformed frame:"), std::string::npos) << line;
        EXPECT_EQ(line.find("Lua Error"), std::string::npos) << line;
    }
    // One row per frame means tshark read every packet in the file.
    EXPECT_EQ(rows, kFrames);
}

// A trace file that cannot be written stops the program at its start, saying why.
TEST(Trace, AnUnwritableTraceFileIsRefusedAtStart) {
    test::ChildProgram service({QCX_SERVICE_BINARY, "--headless", "--trace",
                                "/nonexistent-folder/session.pcapng", "/NoUSBDelay"});
    // Until the program ends and closes its output.
    EXPECT_FALSE(service.waitFor([](const std::string&, const std::string&) { return false; }));
    const int status = service.wait();
    // The program must exit on its own with a nonzero status, not be killed by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    // The message names the path and the system's reason for the failure.
    EXPECT_NE(service.errors.find("cannot write the trace file /nonexistent-folder/"
                                  "session.pcapng: No such file or directory"),
              std::string::npos)
        << service.errors;
}

} // namespace
} // namespace qcx
