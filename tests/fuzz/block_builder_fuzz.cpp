// Builds the download blocks of an arbitrary file and checks what every block promises.

#include "firmware/block_builder.h"
#include "link/hex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class BytesFile final : public qcx::firmware::FirmwareCharacters {
public:
    BytesFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool FirmwareSource_IsEndOfFile() const override { return position_ >= size_; }
    uint8_t FirmwareSource_fgetc() override {
        check(position_ < size_); // never read past the end
        return data_[position_++];
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qcx::firmware::BlockBuilder;
    BytesFile file(data, size);
    BlockBuilder builder;
    size_t lineFeeds = 0;
    for (size_t i = 0; i < size; ++i) {
        lineFeeds += data[i] == '\n' ? 1 : 0;
    }
    size_t counted = 0;
    // Every block takes at least one line, so the file runs out within as many blocks as it has
    // lines.
    for (size_t blocks = 0; !builder.finished(file); ++blocks) {
        check(blocks <= lineFeeds + 2);
        const BlockBuilder::Result result = builder.build(file);
        counted += result.linesCounted;
        check(result.linesCounted <= BlockBuilder::kLinesPerBlock);
        if (result.outcome == BlockBuilder::Outcome::LineTooLong) {
            break;
        }
        if (result.outcome == BlockBuilder::Outcome::Drop) {
            // Only nothing, or the end of the file, may be dropped.
            check(builder.Length < BlockBuilder::kMinData);
            check(builder.Length == 0 || builder.finished(file));
            continue;
        }
        if (result.outcome == BlockBuilder::Outcome::ShortBlock) {
            check(builder.Length > 0 && builder.Length < BlockBuilder::kMinData);
            check(!builder.finished(file));
            break;
        }
        check(builder.Length >= BlockBuilder::kMinData && builder.Length <= BlockBuilder::kMaxData);
        const auto payload = builder.payload();
        check(payload.size() == BlockBuilder::kHeaderLength + builder.Length);
        check(payload[0] == '?' && payload[1] == 'B' && payload[2] == 'S');
        check(qcx::link::HexToUl(payload.data() + 3) == builder.Length);
        for (size_t i = BlockBuilder::kHeaderLength; i < payload.size(); ++i) {
            check(payload[i] != '\n');
        }
    }
    check(counted <= lineFeeds);
    return 0;
}
