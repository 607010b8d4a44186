// Copies a configuration from one simulated device to another through an INI file, as a
// service technician does: read device A, export, connect device B, import, write.

#include "app/application.h"
#include "files/ini_config.h"
#include "simulator/sim_device.h"
#include "simulator/sim_parameter_table.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <thread>

namespace qcx::files {
namespace {

using test::TempFolder;

constexpr uint32_t kKp = 0x00010107;           // float, shown x 100
constexpr uint32_t kEnableSource = 0x00010106; // choice, offset 0
constexpr uint32_t kExttAdcA01 = 0x0202000D;   // calibration, guarded by the serial number

// Raw 32-bit form of a float, as the simulated device stores it, so parameters can be set and
// compared word for word.
uint32_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// One program connected over TCP to a simulated device of its own.
class Station : public test::SimulatedProgram {
public:
    // The serial is set before start(), so each station reads its own number from the first poll.
    // 305 and 306 make the calibration rule refuse the copy.
    explicit Station(uint32_t serial) {
        simulator.device().setParameter(sim::kParHardwareSerialNumber, 1, serial);
    }

    // Polls the simulated device directly, not the program's fields, to see what was actually
    // written.
    bool waitForDevice(const std::function<bool(sim::SimDevice&)>& done) {
        return test::waitUntil([&] { return done(simulator.device()); });
    }
    std::string text(std::string_view field) {
        return onCore([&](test::CoreInternals& core) { return core.fields.text(field); });
    }
};

TEST(IniCopy, AConfigurationTravelsFromOneDeviceToAnotherWithoutItsCalibration) {
    TempFolder dir;
    const std::string path = dir.file("station.ini");

    Station a(305);
    a.simulator.device().setParameter(kKp, 1, floatBits(0.5f));
    a.simulator.device().setParameter(kEnableSource, 1, 1);
    a.simulator.device().setParameter(kExttAdcA01, 1, floatBits(1.5f));
    ASSERT_TRUE(a.start());
    // Waiting for "50" ensures the export holds values read from device A, not empty fields.
    ASSERT_TRUE(a.waitFor([](test::CoreInternals& core) {
        return core.conn.gbServiceComOK && core.fields.text("label_PAR_QCX_PID_KP") == "50";
    }));
    IniResult exported;
    test::runWithCore(*a.app, [&](test::CoreInternals& core) {
        exported = core.iniConfig.exportConfigFile(path);
    });
    ASSERT_TRUE(exported.ok()) << exported.message;
    const std::string file = TempFolder::read(path);
    // A CR LF on both sides means the match is a whole line of its own, with something before it.
    EXPECT_NE(file.find("\r\nlabel_PAR_QCX_PID_KP=50\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nlabel_PAR_QCX_ENABLE_SOURCE=Static ON\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nlabelM_PAR_VER_HW_SERNR=305\r\n"), std::string::npos);

    Station b(306);
    ASSERT_TRUE(b.start());
    ASSERT_TRUE(b.waitFor([](test::CoreInternals& core) {
        // Waiting for B's serial ensures the import is judged against B's serial, not an empty
        // one.
        return core.conn.gbServiceComOK && core.fields.text("labelM_PAR_VER_HW_SERNR") == "306";
    }));
    IniResult imported;
    test::runWithCore(*b.app, [&](test::CoreInternals& core) {
        imported = core.iniConfig.importConfigFile(path);
    });
    ASSERT_TRUE(imported.ok()) << imported.message;
    EXPECT_EQ(b.text("textBox_PAR_QCX_PID_KP"), "50");
    EXPECT_EQ(b.text("comboBox_PAR_QCX_ENABLE_SOURCE"), "Static ON");
    EXPECT_EQ(b.text("textBox_PAR_EXTT_ADCADJ_A01"), ""); // another serial number
    EXPECT_EQ(b.text("textBox_PAR_VER_HW_SERNR"), "");    // factory rows are never imported
    EXPECT_EQ(b.text("label_PAR_QCX_PID_KP"), "25");      // nothing sent yet

    // Writing is a separate step. Only this click sends the imported values to device B.
    test::runWithCore(*b.app, [](test::CoreInternals& core) { core.button_WriteConfig_Click(); });
    ASSERT_TRUE(b.waitForDevice([](sim::SimDevice& d) {
        return d.parameter(kKp, 1) == floatBits(0.5f) && d.parameter(kEnableSource, 1) == 1u;
    }));
    // B's calibration offset stays at 0.0 rather than A's 1.5, because the serials differ.
    EXPECT_EQ(b.simulator.device().parameter(kExttAdcA01, 1), floatBits(0.0f));
    EXPECT_EQ(b.simulator.device().parameter(sim::kParHardwareSerialNumber, 1), 306u);
}

} // namespace
} // namespace qcx::files
