#include "remote/dispatcher.h"

#include "remote/command_table.h"

namespace qcx::remote {

void ProcessMessage(RemoteContext& context, std::string_view RxMessage, TxMessage& tx) {
    for (std::string_view command : splitAt(RxMessage, '<')) {
        const CommandFields fields = splitAt(command, '|');
        bool handled = false;
        for (const CommandEntry& entry : kCommands) {
            if (entry.name == fields.front()) {
                entry.handler(context, fields, tx);
                handled = true;
                break;
            }
        }
        if (!handled) {
            tx.SeSoTCP_AddTxMessage(kCommandNotSupported);
        }
    }
}

} // namespace qcx::remote
