#pragma once

#include "simulator/sim_bootloader.h"
#include "simulator/sim_config.h"
#include "simulator/sim_frame_decoder.h"
#include "simulator/sim_parameters.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qcx::sim {

// Error codes of the device's error answers ("+" and two hex digits).
enum class SimError : uint8_t {
    UnknownCommand = 0x01,   // no such command, or not on this channel
    MalformedPayload = 0x02, // wrong length, a field that is not hexadecimal, a bad count
    UnknownParameter = 0x03, // no parameter with this id and instance
    OutOfRange = 0x04,       // value outside the parameter's limits, text too long, bad address
};

// Device state the command handlers work on. The device holds its lock while a handler runs.
struct SimState {
    SimConfig config; // config.address is the current address ("SA" changes it)
    SimParameterStore parameters;
    double secondsSincePowerUp = 0.0;
    std::chrono::steady_clock::time_point now{}; // the device's clock at this request
    uint32_t linkSpeed = 0;     // last speed announced with "CS" since power-up (0: none)
    uint64_t speedSwitches = 0; // "CS" executed, in all
    uint64_t branchIdQueries = 0;
    bool resetRequested = false; // the device goes silent once the answer is out
    SimBootloader bootloader;
    bool bootRequested = false; // silent once the answer is out, then up with the new firmware
};

// How the device leaves a connection: not at all, by closing it, or by resetting it.
enum class SimHangUp : uint8_t { None, Close, Reset };

// The answer a handler chooses.
struct SimReply {
    enum class Kind { None, Data, Acknowledge, Error };
    Kind kind = Kind::None;
    std::string data;                   // payload of a data answer
    uint8_t code = 0;                   // error code
    std::chrono::milliseconds delay{0}; // the time the device takes before it answers
    SimHangUp hangUp = SimHangUp::None; // how the connection the request came on ends
};

// One request on its way through a handler.
struct SimCommandContext {
    const SimRequest& request;
    bool broadcast;
    SimState& state;
    SimReply& reply;

    std::string_view payload() const { return request.payload; }
    // Reads a strict hexadecimal field at [pos, pos + digits) of the payload.
    bool field(size_t pos, size_t digits, uint32_t& value) const;

    std::string& answer(); // cleared payload buffer of a data answer, filled by the caller
    void acknowledge() { reply.kind = SimReply::Kind::Acknowledge; }
    void fail(SimError error) {
        reply.kind = SimReply::Kind::Error;
        reply.code = static_cast<uint8_t>(error);
    }
    void silence() { reply.kind = SimReply::Kind::None; }
};

inline constexpr uint8_t kOnService = 1;
inline constexpr uint8_t kOnControl = 2;
inline constexpr uint8_t kOnBoth = kOnService | kOnControl;

// One command of the device: the payload prefix that names it, the channels it is served on
// and its handler.
struct SimCommand {
    std::string_view name;
    uint8_t channels;
    void (*handler)(SimCommandContext&);
};

// Command tables, one per file; the catalogue joins them.
std::span<const SimCommand> simServiceCommands();
std::span<const SimCommand> simTextCommands();
std::span<const SimCommand> simControlCommands();
std::span<const SimCommand> simDownloadCommands();
std::span<const SimCommand> simBootloaderCommands();

} // namespace qcx::sim
