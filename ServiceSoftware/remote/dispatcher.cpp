/*
 * Runs a request's commands one by one: each piece between "<" markers is split into fields and
 * handed to the first table entry of that name.
 */
#include "remote/dispatcher.h"

#include "remote/command_table.h"
#include "remote/remote_context.h"

namespace qcx::remote {

namespace {

// splitAt never returns an empty list, so front() exists even for an empty command.
void runCommand(RemoteContext& context, std::string_view command, TxMessage& tx) {
    const CommandFields fields = splitAt(command, '|');
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == fields.front()) {
            entry.handler(context, fields, tx);
            return;
        }
    }
    tx.SeSoTCP_AddTxMessage(kCommandNotSupported);
}

} // namespace

std::optional<std::string_view> ProcessMessage(RemoteContext& context, std::string_view RxMessage,
                                               TxMessage& tx) {
    std::string_view rest = RxMessage;
    while (true) {
        const size_t end = rest.find('<');
        runCommand(context, rest.substr(0, end), tx);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(end + 1);
        // Checked only when a "<" followed this command, so a wait that is the request's last
        // command returns nothing.
        if (context.waitIdleMs) {
            return rest;
        }
    }
}

} // namespace qcx::remote
