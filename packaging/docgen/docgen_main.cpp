// Writes the manual pages and the bash completions of the three programs from their option
// tables: qcx-docgen OUTDIR VERSION makes OUTDIR/man1/NAME.1 and OUTDIR/completions/NAME.
#include "bash_completion.h"
#include "man_page.h"
#include "pages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The text is written unchanged, replacing any old file. The stream is checked only after close,
// because close flushes the buffer and a failed final write shows up only then.
bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "qcx-docgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qcx-docgen OUTDIR VERSION\n");
        return 2;
    }
    using namespace qcx::docgen;
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    // Errors here are ignored on purpose: a directory that cannot be made shows up as failed
    // writes of its files.
    std::filesystem::create_directories(root / "man1", ec);
    std::filesystem::create_directories(root / "completions", ec);
    bool ok = true;
    for (const ProgramPage& page : {servicePage(), remotePage(), simulatorPage()}) {
        const std::string name(page.name);
        // writeFile is called before "&& ok", so every file is still tried after a failure; ok
        // stays false once any write fails, giving exit status 1.
        ok = writeFile(root / "man1" / (name + ".1"), manPage(page, argv[2])) && ok;
        ok = writeFile(root / "completions" / name, bashCompletion(page)) && ok;
    }
    return ok ? 0 : 1;
}
