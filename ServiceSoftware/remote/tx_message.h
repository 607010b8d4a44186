#pragma once

#include <string>
#include <string_view>

namespace qcx::remote {

// The element a handler answers when the verdict depends on the link state at send time.
inline constexpr std::string_view kOkIfNoComError = "!OK_IF_NO_COM_ERROR!";
// The reply element of a command that needed the device while no link reached it.
inline constexpr std::string_view kComError = "ERROR COM";

// The reply under assembly: ">", then each element followed by "<".
class TxMessage {
public:
    void begin() { SeSoTCP_TxMesssage = ">"; }
    void SeSoTCP_AddTxMessage(std::string_view NewSub);
    const std::string& text() const { return SeSoTCP_TxMesssage; }

    // The reply line as sent: placeholders resolved with the flags as they are now, the last
    // "<" removed, CR LF appended, 7-bit ASCII ("?" for anything else).
    std::string complete(bool serviceComOK, bool wrongVersionConnected) const;

private:
    std::string SeSoTCP_TxMesssage = ">";
};

} // namespace qcx::remote
