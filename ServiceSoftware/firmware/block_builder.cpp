#include "firmware/block_builder.h"

#include "link/hex.h"

#include <algorithm>

namespace qcx::firmware {

namespace {
constexpr uint8_t kLf = '\n';
constexpr uint8_t kCr = '\r';

bool isLineEnd(uint8_t c) {
    return c == kLf || c == kCr;
}
} // namespace

BlockBuilder::Result BlockBuilder::build(FirmwareCharacters& file) {
    Result result;
    Length = 0;
    TxBuffer[0] = '?';
    TxBuffer[1] = 'B';
    TxBuffer[2] = 'S';
    for (;;) {
        if (pendingLength_ != 0) {
            lineLength_ = pendingLength_;
            pendingLength_ = 0;
        } else if (!readLine(file)) {
            result.outcome = Outcome::LineTooLong;
            return result;
        }
        const uint32_t before = Length;
        // Stripping removes at most two characters, so a longer line cannot fit; it is not
        // even copied.
        const bool fits = before + lineLength_ <= kMaxData + 2;
        if (fits) {
            std::copy_n(line_.begin(), lineLength_, TxBuffer.begin() + kHeaderLength + Length);
            Length += static_cast<uint32_t>(lineLength_);
            stripLineEnd();
        }
        if (!fits || Length > kMaxData) {
            Length = before;
            if (before == 0) {
                result.outcome = Outcome::LineTooLong;
                return result;
            }
            pendingLength_ = lineLength_; // line_ still holds it
            break;
        }
        if (file.FirmwareSource_IsEndOfFile()) {
            break;
        }
        ++result.linesCounted;
        if (result.linesCounted == kLinesPerBlock) {
            break;
        }
    }
    link::AddUlHex(TxBuffer.data() + 3, Length);
    if (Length >= kMinData) {
        result.outcome = Outcome::Send;
    } else {
        result.outcome = Length == 0 || finished(file) ? Outcome::Drop : Outcome::ShortBlock;
    }
    return result;
}

// Reads up to and including the next LF, or to the end of the file. False when the line does
// not fit the line buffer, so could never fit a block.
bool BlockBuilder::readLine(FirmwareCharacters& file) {
    lineLength_ = 0;
    while (!file.FirmwareSource_IsEndOfFile()) {
        if (lineLength_ == line_.size()) {
            return false;
        }
        const uint8_t c = file.FirmwareSource_fgetc();
        line_[lineLength_++] = c;
        if (c == kLf) {
            break;
        }
    }
    return true;
}

// Removes up to two line-end characters from the end of the block's data, so that neither an
// LF nor a CR LF travels.
void BlockBuilder::stripLineEnd() {
    for (int i = 0; i < 2 && Length > 0 && isLineEnd(TxBuffer[kHeaderLength + Length - 1]); ++i) {
        --Length;
    }
}

} // namespace qcx::firmware
