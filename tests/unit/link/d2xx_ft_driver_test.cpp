// The driver calls through the vendor library loaded at run time, proven with the test double
// of that library, whose devices are pseudo-terminals of simulated devices.
#include "link/usb/d2xx_ft_driver.h"
#include "platform/dynamic_library.h"
#include "simulator/sim_server.h"
#include "support/fake_d2xx/fake_d2xx_control.h"
#include "support/ft_exchange.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qcx::link {
namespace {

// Loads the test double alongside the driver under test (the loader shares one copy) and starts
// two simulated devices on pseudo-terminals for a test to list as the library's devices.
class D2xxFtDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(controls_.open(QCX_FAKE_D2XX_LIBRARY, error)) << error;
        setDevices_ = reinterpret_cast<test::fake_d2xx::SetDevices>(
            controls_.symbol("fake_d2xx_set_devices"));
        setHeld_ =
            reinterpret_cast<test::fake_d2xx::SetHeld>(controls_.symbol("fake_d2xx_set_held"));
        calls_ = reinterpret_cast<test::fake_d2xx::Calls>(controls_.symbol("fake_d2xx_calls"));
        ASSERT_TRUE(setDevices_ && setHeld_ && calls_);
        for (auto& simulator : simulators_) {
            ASSERT_TRUE(simulator.startPty(error)) << error;
            paths_.push_back(simulator.ptyPath());
        }
    }

    // The devices the library lists, one per terminal path; `held` is in use by another program.
    void useDevices(const std::vector<std::string>& ttys, int held = -1) {
        std::vector<const char*> pointers;
        for (const auto& tty : ttys) {
            pointers.push_back(tty.c_str());
        }
        setDevices_(pointers.data(), static_cast<uint32_t>(pointers.size()));
        setHeld_(held);
    }

    platform::DynamicLibrary controls_;
    test::fake_d2xx::SetDevices setDevices_ = nullptr;
    test::fake_d2xx::SetHeld setHeld_ = nullptr;
    test::fake_d2xx::Calls calls_ = nullptr;
    std::array<sim::SimulatorServer, 2> simulators_;
    std::vector<std::string> paths_;
};

TEST_F(D2xxFtDriverTest, ListsOpensAndTalksThroughTheLibrary) {
    useDevices(paths_, 0);
    D2xxFtDriver driver(QCX_FAKE_D2XX_LIBRARY);
    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    ASSERT_EQ(count, 2u);
    std::array<FtDeviceInfo, 1> records{};
    uint32_t listed = 0;
    ASSERT_EQ(driver.FT_GetDeviceInfoList(records, listed), kFtOk);
    EXPECT_EQ(listed, 2u);
    EXPECT_EQ(std::string(records[0].Description), paths_[0]);

    FtHandle handle = nullptr;
    EXPECT_NE(driver.FT_Open(0, handle), kFtOk) << "device 0 is held by another program";
    ASSERT_EQ(driver.FT_Open(1, handle), kFtOk);
    test::configureAsTheLinkDoes(driver, handle);

    EXPECT_EQ(test::exchangeFrame(driver, handle, "%000002?VI66AD\r", nullptr),
              "!00000200730001BA4E\r");
    EXPECT_EQ(driver.FT_ResetPort(handle), kFtOk);
    EXPECT_EQ(driver.FT_Close(handle), kFtOk);

    EXPECT_EQ(std::string(calls_()),
              "FT_CreateDeviceInfoList\nFT_GetDeviceInfoList\nFT_Open 0\nFT_Open 1\n"
              "FT_SetBaudRate 57600\nFT_SetDataCharacteristics 8 0 0\nFT_SetFlowControl 0 0 0\n"
              "FT_SetTimeouts 2500 100\nFT_Purge 1\nFT_Purge 2\nFT_SetResetPipeRetryCount 300\n"
              "FT_SetDeadmanTimeout 6000\nFT_SetLatencyTimer 1\nFT_ResetPort\nFT_Close\n");
}

// More devices than the caller's list has room for: the library still gets room for all of
// them, and the caller gets its share.
TEST_F(D2xxFtDriverTest, ManyDevicesDoNotOverrunTheList) {
    useDevices(std::vector<std::string>(150, paths_[0]));
    D2xxFtDriver driver(QCX_FAKE_D2XX_LIBRARY);
    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    EXPECT_EQ(count, 150u);
    std::array<FtDeviceInfo, 100> records{};
    uint32_t listed = 0;
    ASSERT_EQ(driver.FT_GetDeviceInfoList(records, listed), kFtOk);
    EXPECT_EQ(listed, 150u);
    EXPECT_EQ(records[99].LocId, 99u);
}

TEST(D2xxFtDriverLoading, LibraryThatCannotBeUsedIsTheMissingDriver) {
    const struct {
        const char* library;
        const char* reason;
    } cases[] = {
        {"/nonexistent/libftd2xx.so", "libftd2xx.so"},
        {QCX_UNLOADABLE_D2XX_LIBRARY, "qcx_fake_d2xx_missing_dependency"},
        {"libm.so.6", "the driver library has no FT_CreateDeviceInfoList"},
    };
    for (const auto& c : cases) {
        D2xxFtDriver driver(c.library);
        uint32_t count = 0;
        try {
            driver.FT_CreateDeviceInfoList(count);
            ADD_FAILURE() << c.library << " was taken for the driver";
        } catch (const FtDriverMissing& missing) {
            EXPECT_NE(std::string(missing.what()).find(c.reason), std::string::npos)
                << missing.what();
        }
        // Nothing else reaches a library that is not there.
        FtHandle handle = nullptr;
        EXPECT_NE(driver.FT_Open(0, handle), kFtOk);
        EXPECT_NE(driver.FT_Close(handle), kFtOk);
    }
}

} // namespace
} // namespace qcx::link
