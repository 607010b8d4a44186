#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qcx::firmware {

// An error bit of the bootloader's status word and the text that reports it.
struct BootloaderErrorBit {
    uint32_t bit;
    std::string_view text;
};

// In the order they are examined: the first bit set in a status word selects the text.
inline constexpr std::array kBootloaderErrorBits{
    BootloaderErrorBit{0x10, "CRC error detected in the downloaded file.\n"
                             "Please 'Reset QCX' and try again."},
    BootloaderErrorBit{0x20, "The Firmware Identification String does not match. The downloaded "
                             "firmware is not intended for this device.\nPlease 'Reset QCX'."},
    BootloaderErrorBit{0x40, "This firmware is not made for this firmware branch.\n"
                             "Please 'Reset QCX'."},
    BootloaderErrorBit{0x80, "The firmware is too old for this device.\nPlease 'Reset QCX'."},
    BootloaderErrorBit{0x100, "AES decryption failure.\nThe code was encrypted with an different "
                              "key.\nPlease 'Reset QCX'."},
    BootloaderErrorBit{0x200, "This firmware is too new for the currently installed firmware "
                              "version.\nPlease check the Software Release Notes. An intermediate "
                              "firmware might be needed.\nPlease 'Reset QCX'."},
    BootloaderErrorBit{0x400, "Unencrypted firmware file detected.\nIt is not possible to install "
                              "this firmware anymore. Please contact the manufacturer.\nPlease "
                              "'Reset QCX'."},
    BootloaderErrorBit{0x8, "Unspecified error"},
};

} // namespace qcx::firmware
