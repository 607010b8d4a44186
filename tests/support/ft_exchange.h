#pragma once

#include "link/usb/ft_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

namespace qcx::test {

// Configures an open device as the USB link does after opening it; every call must succeed.
inline void configureAsTheLinkDoes(link::FtDriver& driver, link::FtHandle handle) {
    using namespace link;
    EXPECT_EQ(driver.FT_SetBaudRate(handle, 57600), kFtOk);
    EXPECT_EQ(driver.FT_SetDataCharacteristics(handle, kFtBits8, kFtStopBits1, kFtParityNone),
              kFtOk);
    EXPECT_EQ(driver.FT_SetFlowControl(handle, kFtFlowNone, 0, 0), kFtOk);
    EXPECT_EQ(driver.FT_SetTimeouts(handle, 2500, 100), kFtOk);
    EXPECT_EQ(driver.FT_Purge(handle, kFtPurgeRx), kFtOk);
    EXPECT_EQ(driver.FT_Purge(handle, kFtPurgeTx), kFtOk);
    EXPECT_EQ(driver.FT_SetResetPipeRetryCount(handle, 300), kFtOk);
    EXPECT_EQ(driver.FT_SetDeadmanTimeout(handle, 6000), kFtOk);
    EXPECT_EQ(driver.FT_SetLatencyTimer(handle, 1), kFtOk);
}

// Writes one frame through the driver calls and collects the answer up to its carriage
// return, polling the waiting count as the link does; "" when none came within five seconds.
inline std::string exchangeFrame(link::FtDriver& driver, link::FtHandle handle,
                                 const std::string& frame, link::FtInputWaiter* waiter) {
    uint32_t sent = 0;
    EXPECT_EQ(driver.FT_Write(handle, reinterpret_cast<const uint8_t*>(frame.data()),
                              static_cast<uint32_t>(frame.size()), sent),
              link::kFtOk);
    EXPECT_EQ(sent, frame.size());
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((answer.empty() || answer.back() != '\r') &&
           std::chrono::steady_clock::now() < deadline) {
        if (waiter != nullptr) {
            waiter->waitForInput(handle, 100);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        uint32_t waiting = 0;
        uint32_t queued = 0;
        uint32_t events = 0;
        if (driver.FT_GetStatus(handle, waiting, queued, events) != link::kFtOk || waiting == 0) {
            continue;
        }
        std::array<uint8_t, 64> buffer{};
        uint32_t got = 0;
        EXPECT_EQ(
            driver.FT_Read(handle, buffer.data(), std::min<uint32_t>(waiting, buffer.size()), got),
            link::kFtOk);
        answer.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return answer.find('\r') == std::string::npos ? std::string() : answer;
}

} // namespace qcx::test
