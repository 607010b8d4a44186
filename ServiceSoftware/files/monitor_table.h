#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qcx::files {

// The monitor log: named text columns that come into being while logging runs and are never
// removed, and rows appended in logging order. Rows are packed, four bits for each digit,
// separator and sign, into shared blocks, so that a day of rows at one per second stays small;
// any other character is kept too, at a higher cost.
class MonitorTable {
public:
    MonitorTable() = default;
    MonitorTable(const MonitorTable&) = delete;
    MonitorTable& operator=(const MonitorTable&) = delete;

    size_t columnCount() const { return columns_.size(); }
    const std::string& columnName(size_t column) const { return columns_[column]; }
    const std::vector<std::string>& columnNames() const { return columns_; }
    std::optional<size_t> findColumn(std::string_view name) const;
    // The column's index; a new column is added at the end.
    size_t addColumn(std::string_view name);

    // The row being filled: starts empty, takes values by column, and is appended as a whole.
    void beginRow();
    // Stores into the row being filled; a column not yet in the table is added.
    void setValue(std::string_view column, std::string_view value);
    void setValueAt(size_t column, std::string_view value);
    void appendRow();

    size_t rowCount() const { return rows_.size(); }
    // The values of a row, one per column of the table; columns added after the row was taken
    // are empty. `out` is reused so that reading every row allocates little.
    void readRow(size_t row, std::vector<std::string>& out) const;
    // Removes every row and gives their memory back; the columns stay.
    void clearRows();

    // Memory held for rows (blocks and row index), in bytes.
    size_t rowMemoryBytes() const;

    static constexpr size_t kBlockBytes = 64 * 1024;

private:
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        uint32_t size = 0;
        uint32_t used = 0;
    };
    struct RowStart {
        uint32_t block;
        uint32_t offset;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    uint8_t* reserveRowBytes(size_t bytes);

    std::vector<std::string> columns_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> columnIndex_;
    std::vector<std::string> current_;
    size_t nextColumn_ = 0;        // where the next value of a pass in column order is expected
    std::vector<uint8_t> nibbles_; // packing buffer of the row being appended
    std::vector<Block> blocks_;
    std::vector<RowStart> rows_;
};

} // namespace qcx::files
