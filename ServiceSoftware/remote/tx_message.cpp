/*
 * Collects reply elements behind the leading ">", each closed by "<", and complete() turns them
 * into the line that is sent.
 */
#include "remote/tx_message.h"

namespace qcx::remote {

void TxMessage::SeSoTCP_AddTxMessage(std::string_view NewSub) {
    SeSoTCP_TxMesssage.append(NewSub);
    // Every element gets its "<", even an empty one.
    SeSoTCP_TxMesssage.push_back('<');
}

std::string TxMessage::complete(bool serviceComOK, bool wrongVersionConnected) const {
    // Priority: OK when the link is up, then the wrong-version verdict, otherwise kComError.
    const std::string_view verdict = serviceComOK            ? "OK"
                                     : wrongVersionConnected ? "WORNG_VERSION_CONNECTED"
                                                             : kComError;
    std::string line;
    line.reserve(SeSoTCP_TxMesssage.size() + 2);
    // Each occurrence of the placeholder is replaced, including one that sits inside a longer
    // element.
    for (size_t pos = 0; pos < SeSoTCP_TxMesssage.size();) {
        if (SeSoTCP_TxMesssage.compare(pos, kOkIfNoComError.size(), kOkIfNoComError) == 0) {
            line.append(verdict);
            pos += kOkIfNoComError.size();
        } else {
            line.push_back(SeSoTCP_TxMesssage[pos++]);
        }
    }
    // A reply with no elements is just ">", which is kept, so it goes out as ">\r\n". ">A<"
    // becomes ">A\r\n".
    if (line.size() > 1) {
        line.pop_back(); // the "<" behind the last element
    }
    line.append("\r\n");
    for (char& c : line) {
        if (static_cast<unsigned char>(c) > 127) {
            c = '?';
        }
    }
    return line;
}

} // namespace qcx::remote
