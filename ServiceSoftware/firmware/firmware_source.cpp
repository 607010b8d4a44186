/*
 * Reads the opened firmware file one byte at a time through a 64 KiB cache. fill() reloads the
 * cache at the read position whenever that position falls outside it, and both the end test and
 * fgetc go through fill(). FirmwareSource_fseek only moves the position, so the next fill decides
 * whether to reload.
 */
#include "firmware/firmware_source.h"

#include <cerrno>
#include <cstring>

namespace qcx::firmware {

bool FirmwareSource::FirmwareSource_fopen(const std::string& path) {
    // Reopening first clears the cache, position, length and error left by a previous file.
    FirmwareSource_fclose();
    if (!BootloaderBinaryReader.open(path)) {
        return false;
    }
    length_ = BootloaderBinaryReader.size();
    return true;
}

bool FirmwareSource::FirmwareSource_IsEndOfFile() const {
    return !fill();
}

uint8_t FirmwareSource::FirmwareSource_fgetc() {
    if (!fill()) {
        return 0;
    }
    return buffer_[static_cast<size_t>(position_++ - bufferStart_)];
}

bool FirmwareSource::fill() const {
    if (position_ >= length_) {
        return false;
    }
    if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferCount_) {
        return true;
    }
    bufferStart_ = position_;
    const auto count = BootloaderBinaryReader.readAt(position_, buffer_.data(), buffer_.size());
    // A failed read (no value) and a zero-byte read both leave the cache empty. length_ is then
    // cut to the position, so every later end test stops at this point.
    bufferCount_ = count.value_or(0);
    if (bufferCount_ == 0) {
        readError_ =
            count ? "the file has become shorter since it was opened" : std::strerror(errno);
        length_ = position_;
        return false;
    }
    return true;
}

void FirmwareSource::FirmwareSource_fseek(uint32_t position) {
    position_ = position;
}

void FirmwareSource::FirmwareSource_fclose() {
    BootloaderBinaryReader.close();
    bufferStart_ = 0;
    bufferCount_ = 0;
    position_ = 0;
    length_ = 0;
    readError_.clear();
}

} // namespace qcx::firmware
