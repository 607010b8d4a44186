/*
 * A link-host test double that appends each report from the link layer to a public member, so a
 * test can inspect them afterwards. It answers switch and entry queries from public members that
 * the test sets before driving the link. Nothing is cleared automatically; records accumulate
 * until the test resets the members.
 */
#pragma once

// A link host that records what the link layer reports and answers its switches and entries
// from plain members; the one link-host double of the tests.

#include "link/link_host.h"

#include <string>
#include <vector>

namespace qcx::test {

class RecordingLinkHost final : public link::LinkHost {
public:
    void DebugMsg(std::string_view text) override { debug.emplace_back(text); }
    void CommError() override { ++commErrors; }
    void showStatus(std::string_view text) override { statuses.emplace_back(text); }
    void showReason(std::string_view text) override { reasons.emplace_back(text); }
    void showLamp(model::Color color) override { lamps.push_back(color); }
    // Every switch other than ServiceComDisabled is answered by addressSettingEnabled.
    bool switchOn(link::LinkSwitch which) const override {
        return which == link::LinkSwitch::ServiceComDisabled ? serviceComDisabled
                                                             : addressSettingEnabled;
    }
    std::string entryText(link::LinkEntry which) const override {
        switch (which) {
        case link::LinkEntry::EthernetAddress:
            return ethernetAddress;
        case link::LinkEntry::InitialSpeed:
            return initialSpeed;
        case link::LinkEntry::HighSpeed:
            return highSpeed;
        }
        // Reached only for an entry value outside the three named cases, and answers with an empty
        // string.
        return {};
    }
    void showFirmwareVersion(std::string_view version, std::string_view build) override {
        firmwareVersion = version;
        firmwareBuild = build;
    }
    void setCycleInterval(uint32_t ms) override { interval = ms; }
    void initialise_service() override { ++initialisations; }
    void SetAddressFeature() override { ++addressFeatureSteps; }
    void internalError(std::string_view text) override { internalErrors.emplace_back(text); }

    // Returns a shared empty string before the first status. The returned reference may not
    // survive a later push onto statuses.
    const std::string& lastStatus() const {
        static const std::string none;
        return statuses.empty() ? none : statuses.back();
    }

    // Answers.
    bool serviceComDisabled = false;
    bool addressSettingEnabled = false;
    std::string ethernetAddress;
    // These defaults are given as the entry texts for the two speed entries unless a test changes
    // them.
    std::string initialSpeed = "57600";
    std::string highSpeed = "1000000";

    // Records.
    std::vector<std::string> debug;
    int commErrors = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> reasons;
    std::vector<model::Color> lamps;
    std::string firmwareVersion;
    std::string firmwareBuild;
    uint32_t interval = 0;
    int initialisations = 0;
    int addressFeatureSteps = 0;
    std::vector<std::string> internalErrors;
};

} // namespace qcx::test
