// The support bundle, asked for over the remote interface of the headless program connected to
// its simulated device, unpacked with tar: every part is there, the trace is a capture of the
// session, and no pass word is in it.
#include "app/operator_settings.h"
#include "support/pcapng_reader.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qcx {
namespace {

using test::TempFolder;

// Starts the headless program with its simulated device and a remote listener on a port picked at
// start, then asks for a support bundle over the remote interface.
TEST(SupportBundle, HoldsEveryPartOfTheCaseAndNoPassWord) {
    test::SimulatedProgram program;
    ASSERT_TRUE(program.start({"/NoUSBDelay", "/SeSoTCP_Interface", "0"}));
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
        return c.conn.gbServiceComOK && c.remoteServer.listeningPort() != 0;
    }));
    const uint16_t port =
        program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); });
    test::LineClient client;
    ASSERT_TRUE(client.connect(port));

    TempFolder folder;
    // The space in the file name checks that a path containing a space works in the command and in
    // the quoted tar call below.
    const std::string bundle = folder.file("case 17.tar.gz");
    EXPECT_EQ(client.ask(">Support Bundle|" + bundle + "\r"), ">OK\r\n");
    // A path inside a missing folder must be refused. rfind with position 0 tests that the reply
    // starts with the exception prefix.
    const std::string refused =
        client.ask(">Support Bundle|" + folder.file("missing/b.tar.gz") + "\r");
    EXPECT_EQ(refused.rfind(">ERROR Exception: ", 0), 0u) << refused;

    const std::string unpacked = folder.file("unpacked");
    std::filesystem::create_directory(unpacked);
    // The single quotes keep the space in the bundle path from splitting the tar arguments.
    ASSERT_EQ(std::system(("tar -xzf '" + bundle + "' -C '" + unpacked + "'").c_str()), 0);
    std::map<std::string, std::string> files;
    // Only top-level entries are read, so every expected part must sit at the root of the archive.
    for (const auto& entry : std::filesystem::directory_iterator(unpacked)) {
        files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
    }
    for (const char* name :
         {"README.txt", "versions.txt", "command-line.txt", "config.ini", "settings.zrpar",
          "monitor.csv", "status-history.txt", "trace.pcapng"}) {
        EXPECT_TRUE(files.contains(name)) << name;
    }
    EXPECT_NE(files["versions.txt"].find("device firmware: 1.15"), std::string::npos)
        << files["versions.txt"];
    EXPECT_NE(files["command-line.txt"].find("/SeSoTCP_Interface"), std::string::npos);
    EXPECT_NE(files["status-history.txt"].find("Z Connected\n"), std::string::npos)
        << files["status-history.txt"];
    EXPECT_NE(files["config.ini"].find("["), std::string::npos);
    // The trace must parse as pcapng and hold more than 50 packets from the session it captured.
    const auto trace = test::readPcapng(files["trace.pcapng"]);
    ASSERT_TRUE(trace);
    EXPECT_GT(trace->packets.size(), 50u);
    // Every file in the bundle is searched for the default pass word, including the binary trace.
    for (const auto& [name, content] : files) {
        EXPECT_EQ(content.find(app::OperatorSettings::kDefaultPassWord), std::string::npos) << name;
    }
}

} // namespace
} // namespace qcx
