/*
 * Stores monitor rows compactly. Each value becomes four-bit codes: a digit or one of . , - E
 * takes one code, and any other byte takes three codes behind an escape. The codes are paired into
 * bytes and placed into blocks, and RowStart records where each row begins. Rows are filled
 * through beginRow, setValue and appendRow in that order, and readRow reverses the packing through
 * kCodeChars. Column names map to indexes through columnIndex_, whose transparent hash and
 * equal_to<> allow lookup by string_view without building a string.
 */
#include "files/monitor_table.h"

#include "platform/heap.h"

#include <algorithm>

namespace qcx::files {

namespace {

// Four-bit codes of the packed rows.
constexpr uint8_t kPoint = 10;
constexpr uint8_t kComma = 11;
constexpr uint8_t kMinus = 12;
constexpr uint8_t kExponent = 13;
constexpr uint8_t kFieldEnd = 14;
constexpr uint8_t kEscape = 15; // the next two codes are the high and low half of one byte

// Indexed by codes 0 to 13 only; readRow handles kFieldEnd and kEscape before it would index this
// table.
constexpr char kCodeChars[] = "0123456789.,-E";

void packValue(std::vector<uint8_t>& nibbles, std::string_view value) {
    for (const char c : value) {
        if (c >= '0' && c <= '9') {
            nibbles.push_back(static_cast<uint8_t>(c - '0'));
        } else if (c == '.') {
            nibbles.push_back(kPoint);
        } else if (c == ',') {
            nibbles.push_back(kComma);
        } else if (c == '-') {
            nibbles.push_back(kMinus);
        } else if (c == 'E') {
            nibbles.push_back(kExponent);
        } else {
            // For example, 'a' (0x61) becomes the codes 15, 6, 1, three codes instead of one; a
            // lowercase 'e' is escaped the same way.
            const auto byte = static_cast<uint8_t>(c);
            nibbles.push_back(kEscape);
            nibbles.push_back(static_cast<uint8_t>(byte >> 4));
            nibbles.push_back(static_cast<uint8_t>(byte & 0x0F));
        }
    }
    // Every value, empty ones included, ends with this code, so an empty value costs one code.
    nibbles.push_back(kFieldEnd);
}

} // namespace

std::optional<size_t> MonitorTable::findColumn(std::string_view name) const {
    const auto it = columnIndex_.find(name);
    if (it == columnIndex_.end()) {
        return std::nullopt;
    }
    return it->second;
}

size_t MonitorTable::addColumn(std::string_view name) {
    if (const auto existing = findColumn(name)) {
        return *existing;
    }
    columns_.emplace_back(name);
    columnIndex_.emplace(columns_.back(), columns_.size() - 1);
    // The row being filled gets a slot for the new column at once, so setValueAt can store into
    // it.
    current_.resize(columns_.size());
    return columns_.size() - 1;
}

void MonitorTable::beginRow() {
    for (std::string& value : current_) {
        value.clear();
    }
    nextColumn_ = 0;
}

void MonitorTable::setValue(std::string_view column, std::string_view value) {
    // A sampling pass names the columns in table order, so the expected one is tried first.
    const size_t index = nextColumn_ < columns_.size() && columns_[nextColumn_] == column
                             ? nextColumn_
                             : addColumn(column);
    setValueAt(index, value);
    nextColumn_ = index + 1;
}

void MonitorTable::setValueAt(size_t column, std::string_view value) {
    if (column < current_.size()) {
        current_[column].assign(value);
    }
}

void MonitorTable::appendRow() {
    nibbles_.clear();
    // Trailing empty values are left out: a missing value reads as empty.
    size_t count = current_.size();
    // For example, values "1", "", "" pack as 1 and an end code: two codes, one byte.
    while (count > 0 && current_[count - 1].empty()) {
        --count;
    }
    for (size_t c = 0; c < count; ++c) {
        packValue(nibbles_, current_[c]);
    }
    // An odd count gets a padding end code; "12" gives 1, 2, 14 and then 14 again, two bytes.
    // readRow takes the padding as an empty value or stops before it once every column is filled.
    if (nibbles_.size() % 2 != 0) {
        nibbles_.push_back(kFieldEnd); // reads as one more empty value
    }
    const size_t bytes = nibbles_.size() / 2;
    uint8_t* out = reserveRowBytes(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(nibbles_[2 * i] << 4 | nibbles_[2 * i + 1]);
    }
}

uint8_t* MonitorTable::reserveRowBytes(size_t bytes) {
    // A row never spans two blocks. When the last block lacks room, a new block is started, larger
    // than kBlockBytes only for a single oversized row, and the old block's tail stays unused.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
        const size_t size = std::max(kBlockBytes, bytes);
        blocks_.push_back(Block{std::make_unique<uint8_t[]>(size), static_cast<uint32_t>(size), 0});
    }
    Block& block = blocks_.back();
    // A row start is recorded even for zero bytes, so each appendRow adds one row, even when it
    // has no values.
    rows_.push_back(RowStart{static_cast<uint32_t>(blocks_.size() - 1), block.used});
    uint8_t* at = block.bytes.get() + block.used;
    block.used += static_cast<uint32_t>(bytes);
    return at;
}

void MonitorTable::readRow(size_t row, std::vector<std::string>& out) const {
    out.resize(columns_.size());
    for (std::string& value : out) {
        value.clear();
    }
    if (row >= rows_.size()) {
        return;
    }
    const RowStart start = rows_[row];
    const Block& block = blocks_[start.block];
    // Rows lie in order within a block, so a row ends where the next begins in the same block;
    // otherwise it ends at the block's used mark.
    const uint32_t end = row + 1 < rows_.size() && rows_[row + 1].block == start.block
                             ? rows_[row + 1].offset
                             : block.used;
    size_t field = 0;
    int escaped = 0; // halves of an escaped byte still to come
    uint8_t escapedByte = 0;
    for (uint32_t i = start.offset; i < end && field < out.size(); ++i) {
        for (const uint8_t code : {static_cast<uint8_t>(block.bytes[i] >> 4),
                                   static_cast<uint8_t>(block.bytes[i] & 0x0F)}) {
            if (field >= out.size()) {
                break;
            }
            if (escaped > 0) {
                escapedByte = static_cast<uint8_t>(escapedByte << 4 | code);
                if (--escaped == 0) {
                    out[field].push_back(static_cast<char>(escapedByte));
                }
            } else if (code == kEscape) {
                escaped = 2;
                escapedByte = 0;
            } else if (code == kFieldEnd) {
                ++field;
            } else {
                out[field].push_back(kCodeChars[code]);
            }
        }
    }
}

void MonitorTable::clearRows() {
    // Swapping with empty vectors drops their capacity as well as their contents, which clear
    // alone would keep.
    std::vector<Block>().swap(blocks_);
    std::vector<RowStart>().swap(rows_);
    std::vector<uint8_t>().swap(nibbles_);
    platform::returnFreedMemory();
}

size_t MonitorTable::rowMemoryBytes() const {
    // Capacities and full block sizes are counted, so reserved but unused space is included.
    size_t bytes = rows_.capacity() * sizeof(RowStart) + blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) {
        bytes += block.size;
    }
    return bytes;
}

} // namespace qcx::files
