// Numbers typed as the window types them and sent over the remote interface, in both regional
// conventions, against the simulated device: a decimal mark of the other convention is no
// number (pink, "not a number", refused, nothing written), never a tenfold value; well-formed
// groups write the value they group.
#include "support/core_internals.h"
#include "support/simulated_program.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace qcx {
namespace {

constexpr uint32_t kSetCurrent = 0x0001010B; // float, 0 to 30 A, 5 A at start
constexpr uint32_t kPidTd = 0x00010109;      // float, 0 to 1000 s, 0 at start
constexpr uint32_t kBaudRate = 0x000300C0;   // integer, 1200 to 1000000, 57600 at start

constexpr std::string_view kSetCurrentEntry = "textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL";
constexpr std::string_view kPidTdEntry = "textBox_PAR_QCX_PID_TD";
constexpr std::string_view kBaudRateEntry = "textBox_PAR_UART_BAUDRATE1";

struct Convention {
    const char* name;
    platform::NumberFormat format;
    std::string otherMark;  // "2.5" in the other convention
    std::string tdSlip;     // "1.5" in the other convention
    std::string grouped;    // 115200 grouped
    std::string setCurrent; // 2.5 in this convention
    std::string writtenAs;  // what the hint of setCurrent says
};

bool hintHas(test::CoreInternals& core, std::string_view entry, std::string_view text) {
    return core.fields.get(entry).hint.find(text) != std::string::npos;
}

TEST(EntryNumbers, AMarkOfTheOtherConventionIsRefusedAndGroupsAreRead) {
    const Convention conventions[] = {
        {"English", platform::NumberFormat('.', ','), "2,5", "1,5", "115,200", "2.5",
         "This entry will be written as 2.5 A"},
        {"German", platform::NumberFormat(',', '.'), "2.5", "1.5", "115.200", "2,5",
         "This entry will be written as 2,5 A"},
    };
    for (const Convention& c : conventions) {
        SCOPED_TRACE(c.name);
        test::SimulatedProgram program;
        ASSERT_TRUE(program.start({"/NoUSBDelay", "/SeSoTCP_Interface", "0"}));
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& core) {
            return core.conn.gbServiceComOK && core.remoteServer.listeningPort() != 0 &&
                   core.fields.text("label_status") == "Connected";
        }));
        sim::SimDevice& device = program.simulator.device();
        const uint16_t port = program.onCore([&](test::CoreInternals& core) {
            core.numberFormat = c.format;
            return core.remoteServer.listeningPort();
        });
        test::LineClient client;
        ASSERT_TRUE(client.connect(port));

        // The remote interface refuses the slip, and Write Config sends nothing for it.
        EXPECT_EQ(client.ask(">Set Parameter|Operation.Nominal Output Current Values.Set Current|" +
                             c.otherMark + "\r"),
                  ">Error value out of Range\r\n");
        EXPECT_EQ(client.ask(">Write Config\r"), ">OK\r\n");
        EXPECT_EQ(device.parameter(kSetCurrent, 1), std::bit_cast<uint32_t>(5.0f));

        // Typed as the window types: the slips turn pink with "not a number", the groups read.
        program.onCore([&](test::CoreInternals& core) {
            for (const auto& [entry, text] :
                 {std::pair{kSetCurrentEntry, c.otherMark}, std::pair{kPidTdEntry, c.tdSlip},
                  std::pair{kBaudRateEntry, c.grouped}}) {
                EXPECT_EQ(core.actions.type(core.fields.id(entry), text),
                          app::FrontEndToCore::Result::Done);
            }
            return true;
        });
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& core) {
            return core.fields.get(kSetCurrentEntry).backColor == model::colors::Invalid &&
                   core.fields.get(kPidTdEntry).backColor == model::colors::Invalid &&
                   hintHas(core, kSetCurrentEntry, "Pink: not a number") &&
                   hintHas(core, kPidTdEntry, "Pink: not a number") &&
                   hintHas(core, kBaudRateEntry, "This entry will be written as 115200\n");
        }));
        EXPECT_EQ(program.onCore([](test::CoreInternals& core) {
            return core.fields.get(kBaudRateEntry).backColor;
        }),
                  model::colors::Window);

        const model::FieldId write =
            program.onCore([](test::CoreInternals& core) { return core.ids.writeConfig; });
        EXPECT_EQ(
            program.onCore([&](test::CoreInternals& core) { return core.actions.press(write); }),
            app::FrontEndToCore::Result::Done);
        EXPECT_TRUE(program.waitFor([&](test::CoreInternals& core) {
            return core.actions.work(write) != app::FrontEndToCore::Work::Pending;
        }));
        EXPECT_EQ(device.parameter(kSetCurrent, 1), std::bit_cast<uint32_t>(5.0f));
        EXPECT_EQ(device.parameter(kPidTd, 1), std::bit_cast<uint32_t>(0.0f));
        EXPECT_EQ(device.parameter(kBaudRate, 1), 115200u);
        program.onCore([](test::CoreInternals& core) {
            EXPECT_EQ(core.fields.text(kBaudRateEntry), "") << "written";
            EXPECT_EQ(core.fields.get(kSetCurrentEntry).backColor, model::colors::Invalid)
                << "not written: still there and pink";
            return true;
        });

        // The same value in this convention says what it writes, and is written.
        program.onCore([&](test::CoreInternals& core) {
            return core.actions.type(core.fields.id(kSetCurrentEntry), c.setCurrent);
        });
        EXPECT_TRUE(program.waitFor([&](test::CoreInternals& core) {
            return hintHas(core, kSetCurrentEntry, c.writtenAs);
        }));
        EXPECT_EQ(client.ask(">Write Config\r"), ">OK\r\n");
        EXPECT_EQ(device.parameter(kSetCurrent, 1), std::bit_cast<uint32_t>(2.5f));
    }
}

} // namespace
} // namespace qcx
