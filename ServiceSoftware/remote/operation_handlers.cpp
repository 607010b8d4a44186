/*
 * Handles the remote commands that act on the device as a whole. Import Config, Export Config and
 * Support Bundle do their work within the call and answer its outcome. Write Config, Read Config
 * and Reset QCX only place a request with context.requests and answer at once, so the work itself
 * follows later. Is Connected and IsFlashReady read state, and Bootloader is passed on to the
 * BootloaderCommand held in the context.
 */
#include "remote/operation_handlers.h"

#include "remote/bootloader_command.h"
#include "remote/command_table.h"
#include "remote/remote_context.h"

namespace qcx::remote {

namespace {

// The reply to an INI pass: its outcome, or the reason it did not run or failed.
std::string iniReply(const files::IniResult& result) {
    // PathRefused, ReadFailed and WriteFailed all answer "ERROR Exception: " followed by the
    // pass's message, with line breaks blanked and < and > masked.
    switch (result.outcome) {
    case files::IniOutcome::Done:
        return "OK";
    case files::IniOutcome::FileDoesNotExist:
        return "ERROR file does not exist";
    case files::IniOutcome::DirectoryDoesNotExist:
        return "ERROR Directory does not exist";
    case files::IniOutcome::PathRefused:
    case files::IniOutcome::ReadFailed:
    case files::IniOutcome::WriteFailed:
        break;
    }
    return std::string(kExceptionPrefix) + replyText(result.message);
}

} // namespace

void TCPIF_ImportConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto path = commandField(fields, 1);
    if (!path) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "path"));
        return;
    }
    tx.SeSoTCP_AddTxMessage(iniReply(context.iniConfig.importConfigFile(*path)));
}

void TCPIF_ExportConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto path = commandField(fields, 1);
    if (!path) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "path"));
        return;
    }
    tx.SeSoTCP_AddTxMessage(iniReply(context.iniConfig.exportConfigFile(*path)));
}

void TCPIF_SupportBundle(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto path = commandField(fields, 1);
    if (!path) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "path"));
        return;
    }
    // With no bundle writer set in the context, the answer is "ERROR Exception: no support
    // bundle". Otherwise any error text from the writer is wrapped the same way.
    const auto error = context.saveSupportBundle ? context.saveSupportBundle(std::string(*path))
                                                 : std::optional<std::string>("no support bundle");
    tx.SeSoTCP_AddTxMessage(error ? std::string(kExceptionPrefix) + replyText(*error) : "OK");
}

void TCPIF_WriteConfig(RemoteContext& context, const CommandFields&, TxMessage& tx) {
    // The write sends the entries as they stand now, after the request's earlier commands.
    context.requests.requestWriteConfig();
    tx.SeSoTCP_AddTxMessage(kOkIfNoComError);
}

void TCPIF_ReadConfig(RemoteContext& context, const CommandFields&, TxMessage& tx) {
    context.requests.requestReadConfig();
    tx.SeSoTCP_AddTxMessage(kOkIfNoComError);
}

void TCPIF_ResetQCX(RemoteContext& context, const CommandFields&, TxMessage& tx) {
    // Answers OK even without a connection, because the reset is only requested here.
    context.requests.requestReset();
    tx.SeSoTCP_AddTxMessage("OK");
}

void TCPIF_IsConnected(RemoteContext& context, const CommandFields&, TxMessage& tx) {
    // A pending reset takes precedence over the connection state.
    tx.SeSoTCP_AddTxMessage(context.conn.SeSoTCP_ResetIsPending
                                ? std::string_view("Reset is pending")
                                : kOkIfNoComError);
}

void TCPIF_IsFlashReady(RemoteContext& context, const CommandFields&, TxMessage& tx) {
    // Flash readiness is taken from whether the window's flash field is enabled.
    tx.SeSoTCP_AddTxMessage(context.fields.get(context.flashReady).enabled ? "Yes" : "No");
}

void TCPIF_Bootloader(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    context.bootloaderCommand.TCPIF_Bootloader(fields, tx);
}

} // namespace qcx::remote
