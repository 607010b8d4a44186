// The trace options: the file, its bound and the size of the recent past kept in memory.
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

TEST(TraceOptions, FileBoundAndRing) {
    // The "--trace-size" value of 5 is read as mebibytes, giving 5 * 1024 * 1024 bytes, and "512K"
    // for the ring is read as kibibytes.
    const ProgramOptions o = parseProgramOptions(
        {"qcx-service", "--trace", "/tmp/t.pcapng", "--trace-size", "5", "--trace-ring", "512K"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.trace.path, "/tmp/t.pcapng");
    EXPECT_EQ(o.trace.rotateBytes, 5u * 1024 * 1024);
    EXPECT_EQ(o.trace.ringBytes, 512u * 1024);

    // Without options the trace has no path, a rotate size of 0 and a ring of 2 MiB.
    const ProgramOptions defaults = parseProgramOptions({"qcx-service"});
    EXPECT_EQ(defaults.trace.path, "");
    EXPECT_EQ(defaults.trace.rotateBytes, 0u);
    EXPECT_EQ(defaults.trace.ringBytes, 2u * 1024 * 1024);
}

TEST(TraceOptions, RingSizes) {
    struct Case {
        const char* text;
        std::optional<size_t> bytes; // none: refused
    };
    // The suffixes K and M may be written in either case, and a plain number is a count of bytes.
    // 256M is the largest size taken; a sign, a space, a G suffix, a bare suffix or empty text are
    // all refused with the same message.
    const Case cases[] = {
        {"2M", 2u * 1024 * 1024},
        {"64k", 64u * 1024},
        {"1000", 1000u},
        {"0", 0u},
        {"256M", 256u * 1024 * 1024},
        {"257M", std::nullopt},
        {"M", std::nullopt},
        {"-1", std::nullopt},
        {"2 M", std::nullopt},
        {"2G", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const ProgramOptions o = parseProgramOptions({"qcx-service", "--trace-ring", c.text});
        if (c.bytes) {
            EXPECT_EQ(o.error, "") << c.text;
            EXPECT_EQ(o.trace.ringBytes, *c.bytes) << c.text;
        } else {
            EXPECT_EQ(o.error, "--trace-ring needs a size such as 2M, 512K or 0 (at most 256M)")
                << c.text;
        }
    }
    EXPECT_EQ(parseProgramOptions({"qcx-service", "--trace", ""}).error,
              "--trace needs a file name");
    // Unlike a ring of 0, a trace size of 0 is refused.
    EXPECT_NE(parseProgramOptions({"qcx-service", "--trace-size", "0"}).error, "");
}

} // namespace
} // namespace qcx::app
