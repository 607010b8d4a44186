#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

#include <array>

// The single-setting download "?SD": one line of a settings dump (id 8, instance 2, value 8,
// seal 8 hex digits). The device takes the value only when the seal matches its own
// identification, firmware version and build, which binds a dump to the firmware it came from.
// The answer is one digit: 0 taken, 1 seal wrong, 2 not a record, 3 no such parameter,
// 4 value outside the limits.
namespace qcx::sim {
namespace {

constexpr size_t kRecordStart = 3;
constexpr size_t kRecordLength = 26;

// CRC-32 over 32-bit words, most significant bit first (polynomial 0x04C11DB7, no reflection).
uint32_t feedWord(uint32_t crc, uint32_t word) {
    crc ^= word;
    for (int bit = 0; bit < 32; ++bit) {
        crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

uint32_t sealOf(const SimConfig& config, uint32_t id, uint32_t instance, uint32_t value) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint32_t word : {id, instance, value}) {
        crc = feedWord(crc, word);
    }
    for (const char c : config.identification) {
        crc = feedWord(crc, static_cast<unsigned char>(c));
    }
    crc = feedWord(crc, config.version);
    return feedWord(crc, config.build);
}

void singleSettingDownload(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint32_t instance = 0;
    uint32_t value = 0;
    uint32_t seal = 0;
    std::string& verdict = ctx.answer();
    if (ctx.payload().size() != kRecordStart + kRecordLength || !ctx.field(3, 8, id) ||
        !ctx.field(11, 2, instance) || !ctx.field(13, 8, value) || !ctx.field(21, 8, seal)) {
        verdict = "2";
        return;
    }
    if (seal != sealOf(ctx.state.config, id, instance, value)) {
        verdict = "1";
        return;
    }
    switch (ctx.state.parameters.write(id, static_cast<uint8_t>(instance), value)) {
    case SimParameterStore::SetResult::Ok:
        verdict = "0";
        break;
    case SimParameterStore::SetResult::Unknown:
        verdict = "3";
        break;
    case SimParameterStore::SetResult::OutOfRange:
        verdict = "4";
        break;
    }
}

constexpr std::array kCommands{
    SimCommand{"?SD", kOnControl, singleSettingDownload},
};

} // namespace

std::span<const SimCommand> simDownloadCommands() {
    return kCommands;
}

} // namespace qcx::sim
