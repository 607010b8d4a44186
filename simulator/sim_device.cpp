/*
 * Runs a simulated device. Received bytes pass through a frame decoder, and each full frame is
 * handled under the device lock: its address is checked, its payload goes to the first matching
 * command, and the handler's reply is framed as a data, acknowledge or error answer. Answers then
 * meet the fault switches, which can drop, corrupt or delay them, before they join the caller's
 * outgoing list. A reset or boot silences the device until a deadline, and the first clock update
 * past it powers up, which also installs a booted firmware. The public accessors take the same
 * mutex, and handled frames notify waitForStats.
 */
#include "simulator/sim_device.h"

#include "simulator/sim_codec.h"
#include "simulator/sim_command_catalog.h"
#include "simulator/sim_parameter_table.h"

#include <algorithm>

namespace qcx::sim {
namespace {

// Answers cannot carry "!" or CR, and an empty one would read as an acknowledge.
std::string answerableText(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == kAnswerStart || c == kFrameEnd; }, '?');
    return text.empty() ? std::string(" ") : text;
}

void corrupt(std::string& frame) {
    // Position 7 is the first payload character of an answer or the first echoed CRC digit of
    // an acknowledge; changing it never creates a start character or a frame end.
    char& c = frame[7];
    // Flipping the low bit breaks the CRC. If that lands on '!' or CR, the second XOR leaves the
    // original XOR 2: a space becomes '!' first, then '"'.
    c = static_cast<char>(c ^ 0x01);
    if (c == kAnswerStart || c == kFrameEnd) {
        c = static_cast<char>(c ^ 0x03);
    }
}

} // namespace

SimDevice::SimDevice(SimConfig config)
    : clock_([] { return std::chrono::steady_clock::now(); }), commands_(simCommandCatalog()) {
    config.identification = answerableText(std::move(config.identification));
    state_.config = std::move(config);
    state_.parameters.load(simParameterTable());
    state_.parameters.loadTexts(simTextTable());
    applyConfigParameters();
    // Longest names first, so a prefix never hides a longer command.
    std::stable_sort(
        commands_.begin(), commands_.end(),
        [](const SimCommand& a, const SimCommand& b) { return a.name.size() > b.name.size(); });
    // Seeding from the default faults makes the drop pattern repeat from run to run; setFaults
    // seeds it again.
    dropRandom_.seed(faults_.dropSeed);
    powerUp();
}

void SimDevice::receive(std::string_view bytes, std::vector<SimOutgoing>& out) {
    // The three-argument form takes a separate decoder, so partial frames of different byte
    // streams do not mix.
    receive(bytes, out, decoder_);
}

void SimDevice::receive(std::string_view bytes, std::vector<SimOutgoing>& out,
                        SimFrameDecoder& decoder) {
    {
        // One lock covers decoding and handling of the whole chunk. The notify comes after
        // unlocking, so waiters can take the lock at once.
        std::lock_guard lock(mutex_);
        stats_.bytesReceived += bytes.size();
        SimRequest request;
        for (char byte : bytes) {
            switch (decoder.feed(byte, request)) {
            case SimFrameDecoder::Result::Frame:
                handleFrame(request, out);
                break;
            case SimFrameDecoder::Result::Rejected:
                ++stats_.framesRejected;
                break;
            case SimFrameDecoder::Result::None:
                break;
            }
        }
    }
    statsChanged_.notify_all();
}

void SimDevice::handleFrame(const SimRequest& request, std::vector<SimOutgoing>& out) {
    // Updating first ends an expired silence with a power-up before this frame is judged.
    updateClock();
    if (keepJournal_) {
        // The journal rebuilds the request frame from its decoded fields, with the CRC digits as
        // received.
        std::string frame(1, request.start);
        appendHex(frame, request.address, 2);
        appendHex(frame, request.sequence, 4);
        frame.append(request.payload).append(request.crcDigits).push_back('\r');
        journal_.push_back({true, std::move(frame)});
    }
    const bool broadcast = request.address == kBroadcastAddress;
    // Frames for another address are counted, but not kept in the payload history or answered.
    if (!broadcast && request.address != state_.config.address) {
        ++stats_.framesForOthers;
        return;
    }
    ++stats_.requestsSeen;
    stats_.lastPayloads.emplace_back(request.payload);
    // The history keeps the latest kPayloadHistory payloads, dropping the oldest first.
    if (stats_.lastPayloads.size() > SimStats::kPayloadHistory) {
        stats_.lastPayloads.pop_front();
    }
    // A silent device still records the request above but sends nothing.
    if (silentUntil_ || faults_.silent) {
        ++stats_.requestsIgnored;
        return;
    }

    // reply_ is reused across frames, so each field a handler may leave alone is reset here; code
    // is read only for errors, which always set it.
    reply_.kind = SimReply::Kind::None;
    reply_.data.clear();
    reply_.delay = std::chrono::milliseconds(0);
    reply_.hangUp = SimHangUp::None;
    // A forced error answers every request without running a handler, so the device state does not
    // change.
    if (faults_.forcedErrorCode >= 0) {
        reply_.kind = SimReply::Kind::Error;
        reply_.code = static_cast<uint8_t>(faults_.forcedErrorCode);
    } else {
        dispatch(request, broadcast);
    }

    std::string frame;
    // Broadcasts are handled but never answered, though a hang-up below can still follow.
    if (!broadcast) {
        switch (reply_.kind) {
        case SimReply::Kind::Data:
            reply_.data = answerableText(std::move(reply_.data));
            appendDataAnswer(frame, request.address, request.sequence, reply_.data);
            break;
        case SimReply::Kind::Acknowledge:
            // The acknowledge echoes the request's CRC digits rather than computing a new CRC.
            appendAcknowledge(frame, request.address, request.sequence, request.crcDigits);
            break;
        case SimReply::Kind::Error: {
            std::string payload = "+";
            appendHex(payload, reply_.code, 2);
            appendDataAnswer(frame, request.address, request.sequence, payload);
            break;
        }
        case SimReply::Kind::None:
            break;
        }
    }
    if (!frame.empty()) {
        emit(std::move(frame), reply_.delay, out);
    }
    // The hang-up goes out as an empty entry after any answer, so the answer leaves first.
    if (reply_.hangUp != SimHangUp::None) {
        out.push_back(SimOutgoing{std::string(), std::chrono::milliseconds(0), reply_.hangUp});
    }
    // Runs after emit so the answer to a reset or boot is out before the silence starts.
    silenceAfterAnswer();
    stats_.firmwareBlocks = state_.bootloader.blocksTaken;
    stats_.firmwareBoots = state_.bootloader.boots;
    stats_.downloadsCut = state_.bootloader.cuts;
    stats_.speedSwitches = state_.speedSwitches;
}

// A reset, or a boot into new firmware, silences the device once its answer is out.
void SimDevice::silenceAfterAnswer() {
    if (!state_.resetRequested && !state_.bootRequested) {
        return;
    }
    // A reset waits resetSilenceMs. A boot waits bootSilenceMs and arms installOnPowerUp_, so the
    // power-up that ends the silence installs the new version. If both flags are set, the reset
    // wins.
    uint32_t silenceMs = state_.config.resetSilenceMs;
    if (state_.resetRequested) {
        ++stats_.resets;
    } else {
        silenceMs = state_.config.bootloader.bootSilenceMs;
        installOnPowerUp_ = true;
    }
    state_.resetRequested = false;
    state_.bootRequested = false;
    silentUntil_ = clock_() + std::chrono::milliseconds(silenceMs);
    // With a zero silence, this call powers the device up at once.
    updateClock();
}

void SimDevice::dispatch(const SimRequest& request, bool broadcast) {
    // Any start character other than the service one counts as the control channel.
    const uint8_t channel = request.start == kServiceStart ? kOnService : kOnControl;
    for (const SimCommand& command : commands_) {
        // The first match wins, and the longest names come first. A command served on the other
        // channel is skipped, which can end in UnknownCommand.
        if (request.payload.starts_with(command.name) && (command.channels & channel) != 0) {
            SimCommandContext context{request, broadcast, state_, reply_};
            command.handler(context);
            return;
        }
    }
    reply_.kind = SimReply::Kind::Error;
    reply_.code = static_cast<uint8_t>(SimError::UnknownCommand);
}

void SimDevice::keepJournal(bool on) {
    std::lock_guard lock(mutex_);
    keepJournal_ = on;
}

std::vector<SimJournalEntry> SimDevice::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

void SimDevice::emit(std::string frame, std::chrono::milliseconds delay,
                     std::vector<SimOutgoing>& out) {
    ++answerCount_;
    // dropEvery 3 drops the 3rd, 6th and 9th answers. The random draw runs only when the counter
    // has not already dropped the answer, so which draws happen depends on dropEvery.
    bool drop = faults_.dropEvery != 0 && answerCount_ % faults_.dropEvery == 0;
    if (!drop && faults_.dropProbability > 0.0) {
        drop =
            std::uniform_real_distribution<double>(0.0, 1.0)(dropRandom_) < faults_.dropProbability;
    }
    if (drop) {
        ++stats_.answersDropped;
        return;
    }
    // This uses the same counter: an answer due both to drop and to be corrupted is dropped.
    if (faults_.corruptEvery != 0 && answerCount_ % faults_.corruptEvery == 0) {
        corrupt(frame);
        ++stats_.answersCorrupted;
    }
    ++stats_.answersSent;
    if (keepJournal_) {
        // The journal holds the answer as sent, corruption included, but not dropped answers.
        journal_.push_back({false, frame});
    }
    out.push_back(
        SimOutgoing{std::move(frame), std::chrono::milliseconds(faults_.delayMs) + delay});
}

void SimDevice::applyConfigParameters() {
    // Forces the config's values into the parameter store so reads report them. The serial number
    // is forced only when set, so otherwise the table default stays.
    state_.parameters.force(kParFirmwareVersion, 1, state_.config.version);
    state_.parameters.force(kParBuildNumber, 1, state_.config.build);
    state_.parameters.force(kParFlashStatus, 1, state_.config.flashStatus);
    if (state_.config.serialNumber) {
        state_.parameters.force(kParHardwareSerialNumber, 1, *state_.config.serialNumber);
    }
}

void SimDevice::powerUp() {
    poweredUpAt_ = clock_();
    silentUntil_.reset();
    // A link speed of 0 means the line runs at initialLineSpeed again.
    state_.linkSpeed = 0;
    // The bootloader keeps its failure switches and counters through this.
    state_.bootloader.powerUp();
    if (installOnPowerUp_) {
        installOnPowerUp_ = false;
        const SimBootloaderConfig& boot = state_.config.bootloader;
        // Only a set value replaces the config: with versionAfterBoot unset, the version stays
        // 115.
        state_.config.version = boot.versionAfterBoot.value_or(state_.config.version);
        state_.config.build = boot.buildAfterBoot.value_or(state_.config.build);
        applyConfigParameters();
    }
}

// Ends a reset silence that has run out and brings the time of the moving values up to date.
void SimDevice::updateClock() {
    const auto now = clock_();
    if (silentUntil_ && now >= *silentUntil_) {
        powerUp();
    }
    // Moving parameter values are computed from this age.
    state_.secondsSincePowerUp = std::chrono::duration<double>(now - poweredUpAt_).count();
    state_.now = now;
}

SimConfig SimDevice::config() const {
    std::lock_guard lock(mutex_);
    return state_.config;
}

void SimDevice::setConfig(const SimConfig& config) {
    std::lock_guard lock(mutex_);
    state_.config = config;
    // The identification is made answerable here as well as in the constructor.
    state_.config.identification = answerableText(config.identification);
    applyConfigParameters();
}

uint8_t SimDevice::address() const {
    std::lock_guard lock(mutex_);
    return state_.config.address;
}

void SimDevice::setFlashStatus(uint32_t flashStatus) {
    std::lock_guard lock(mutex_);
    state_.config.flashStatus = flashStatus;
    applyConfigParameters();
}

SimFaults SimDevice::faults() const {
    std::lock_guard lock(mutex_);
    SimFaults faults = faults_;
    faults.boot = state_.bootloader.faults; // a cut that has fired has cleared itself
    return faults;
}

void SimDevice::setFaults(const SimFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    state_.bootloader.faults = faults.boot;
    // Any value below -1 means no forced error, and values above 255 become 255.
    faults_.forcedErrorCode = std::clamp(faults.forcedErrorCode, -1, 255);
    // A new fault set starts its drop and corrupt counting and its random drops afresh.
    answerCount_ = 0;
    dropRandom_.seed(faults.dropSeed);
}

SimStats SimDevice::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool SimDevice::waitForStats(const std::function<bool(const SimStats&)>& done,
                             std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Returns false if done still fails when the timeout runs out.
    return statsChanged_.wait_for(lock, timeout, [&] { return done(stats_); });
}

void SimDevice::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    // Restarting poweredUpAt_ on the new clock keeps both times on one clock. A pending silence
    // restarts from now with resetSilenceMs.
    poweredUpAt_ = clock_();
    if (silentUntil_) {
        silentUntil_ = poweredUpAt_ + std::chrono::milliseconds(state_.config.resetSilenceMs);
    }
}

std::optional<uint32_t> SimDevice::parameter(uint32_t id, uint8_t instance) const {
    std::lock_guard lock(mutex_);
    return state_.parameters.read(id, instance, state_.secondsSincePowerUp);
}

bool SimDevice::setParameter(uint32_t id, uint8_t instance, uint32_t bits) {
    std::lock_guard lock(mutex_);
    return state_.parameters.force(id, instance, bits);
}

std::optional<std::string> SimDevice::text(uint16_t id, uint8_t instance) const {
    std::lock_guard lock(mutex_);
    const std::string* value = state_.parameters.text(id, instance);
    // A copy is returned, so the caller holds no pointer into the store once the lock is released.
    return value == nullptr ? std::nullopt : std::optional<std::string>(*value);
}

uint32_t SimDevice::linkSpeed() const {
    std::lock_guard lock(mutex_);
    return state_.linkSpeed;
}

uint32_t SimDevice::lineSpeed() {
    std::lock_guard lock(mutex_);
    updateClock(); // a reset silence that has run out ends in a power-up
    // After a power-up with no "CS" yet, this is initialLineSpeed, e.g. 57600.
    return state_.linkSpeed != 0 ? state_.linkSpeed : state_.config.initialLineSpeed;
}

void SimDevice::restartLine() {
    std::lock_guard lock(mutex_);
    if (!state_.config.keepsHighSpeed) {
        state_.linkSpeed = 0;
    }
}

uint64_t SimDevice::branchIdQueries() const {
    std::lock_guard lock(mutex_);
    return state_.branchIdQueries;
}

bool SimDevice::restarting() const {
    std::lock_guard lock(mutex_);
    // A silence past its deadline counts as over even before updateClock clears it, since this
    // const method does not power up.
    if (silentUntil_ && clock_() >= *silentUntil_) {
        return false;
    }
    return silentUntil_.has_value();
}

} // namespace qcx::sim
