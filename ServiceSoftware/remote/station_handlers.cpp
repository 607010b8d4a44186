/*
 * Handlers for station commands: each takes field 1 of the parsed request as its argument, reads
 * state from RemoteContext, and appends reply elements to tx. A missing argument gets
 * missingFieldReply. Replies that need the device answer kComError whenever gbServiceComOK is
 * down, so a stale value is never reported.
 */
#include "remote/station_handlers.h"

#include "files/ini_comparison.h"
#include "platform/number_readers.h"
#include "remote/parameter_names.h"
#include "remote/remote_context.h"

namespace qcx::remote {

void TCPIF_GetSetting(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto name = commandField(fields, 1);
    if (!name) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "parameter name"));
        return;
    }
    // Index i links kWriteNames to context.names.setting, so the two tables must keep the same
    // order. The first name that matches is used.
    for (size_t i = 0; i < kWriteNames.size(); ++i) {
        if (kWriteNames[i].name != *name) {
            continue;
        }
        const std::optional<model::FieldId> display = context.names.setting[i];
        if (!display) {
            tx.SeSoTCP_AddTxMessage("Error Parameter has no value");
            return;
        }
        // Only a reading of the device as it is now is answered, never one from before the
        // connection was lost nor an entry typed but not yet written.
        const model::Field& field = context.fields.get(*display);
        if (!context.conn.gbServiceComOK || field.stale || field.text.empty()) {
            tx.SeSoTCP_AddTxMessage(kComError);
            return;
        }
        // A number's stored value holds every digit; a choice shows its item.
        tx.SeSoTCP_AddTxMessage(replyText(field.tag.empty() ? field.text : field.tag));
        return;
    }
    tx.SeSoTCP_AddTxMessage("Error Parameter not supported");
}

void TCPIF_CompareConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto path = commandField(fields, 1);
    if (!path) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "path"));
        return;
    }
    const files::IniComparison comparison = context.iniConfig.compareConfigFile(*path);
    switch (comparison.result.outcome) {
    case files::IniOutcome::Done:
        break;
    case files::IniOutcome::FileDoesNotExist:
        tx.SeSoTCP_AddTxMessage("ERROR file does not exist");
        return;
    // Every outcome other than Done and FileDoesNotExist is reported with the exception prefix and
    // the comparison's message.
    default:
        tx.SeSoTCP_AddTxMessage(std::string(kExceptionPrefix) +
                                replyText(comparison.result.message));
        return;
    }
    // The device's values are compared only while they are live readings.
    if (!comparison.deviceLive || !context.conn.gbServiceComOK) {
        tx.SeSoTCP_AddTxMessage(kComError);
        return;
    }
    // A warning replaces the whole difference list.
    if (!comparison.result.warning.empty()) {
        tx.SeSoTCP_AddTxMessage("ERROR " + replyText(comparison.result.warning));
        return;
    }
    std::vector<std::string> changes;
    for (const files::IniDifference& d : comparison.differences) {
        // Only entries an import would take are counted. A file of 40 entries with 3 taken gives
        // "Differences|3|40", followed by three elements.
        if (d.verdict == files::ImportVerdict::Taken) {
            changes.push_back(replyText(d.key) + "|" + replyText(d.device) + "|" +
                              replyText(d.file));
        }
    }
    tx.SeSoTCP_AddTxMessage("Differences|" + std::to_string(changes.size()) + "|" +
                            std::to_string(comparison.entries));
    for (const std::string& change : changes) {
        tx.SeSoTCP_AddTxMessage(change);
    }
}

void TCPIF_WaitIdle(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto text = commandField(fields, 1);
    if (!text) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "seconds"));
        return;
    }
    const auto seconds = platform::parsePlainInteger<uint32_t>(*text);
    // A value above 3600 gets the same refusal as unreadable text; 0 is accepted.
    if (!seconds || *seconds > kWaitIdleMaxSeconds) {
        tx.SeSoTCP_AddTxMessage(
            std::string(kExceptionPrefix) + "field 1 (seconds) is not a whole number from 0 to " +
            std::to_string(kWaitIdleMaxSeconds) + ": '" + replyText(*text) + "'");
        return;
    }
    if (!context.requests.workPending()) {
        // The placeholder is resolved when the reply is sent, giving the link verdict at that
        // moment.
        tx.SeSoTCP_AddTxMessage(kOkIfNoComError);
        return;
    }
    // No element is added here; the reply is left to the code that acts on waitIdleMs.
    context.waitIdleMs = static_cast<int64_t>(*seconds) * 1000;
}

} // namespace qcx::remote
