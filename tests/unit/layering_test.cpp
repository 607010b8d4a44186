// The program's folders are layers, and a source may include only its own folder and the ones
// below it: platform <- model <- port <- link <- params <- {files, tools, firmware} <- remote
// <- app <- ui. Within ui/ neither front end includes the other, the window (ui/qt, a module of
// its own) reaches only the field model and the port, the program's entry never includes the
// window, and the simulated device builds on the platform layer alone. This reads the include lines
// of every source, in every form the preprocessor takes, finds the file each one lands on the way
// the compiler does, and names each one whose file lies in a layer its source may not reach.

#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace qcx {
namespace {

namespace fs = std::filesystem;

using Layers = std::map<std::string, std::set<std::string>>;

// What each layer may include besides itself. A ui/ sub-folder is a layer of its own; "ui" is
// the program's entry point, which picks a front end.
const Layers& allowedIncludes() {
    static const Layers allowed = [] {
        Layers a;
        a["platform"] = {};
        a["model"] = {"platform"};
        a["port"] = {"platform", "model"};
        a["link"] = {"platform", "model", "port"};
        a["params"] = {"platform", "model", "port", "link"};
        a["files"] = a["tools"] = a["firmware"] = {"platform", "model", "port", "link", "params"};
        a["remote"] = a["files"];
        a["remote"].insert({"files", "tools", "firmware"});
        a["app"] = a["remote"];
        a["app"].insert("remote");
        a["ui/launch"] = a["app"];
        a["ui/launch"].insert({"app", "simulator"});
        a["ui/headless"] = a["app"];
        a["ui/headless"].insert("app");
        // The window module holds no core: it reaches the field model and the port only.
        a["ui/qt"] = {"model", "port"};
        // So does the broker's link, which also uses the platform's threads and clock.
        a["ui/mqtt"] = {"platform", "model", "port"};
        a["ui"] = a["ui/launch"];
        a["ui"].insert({"ui/launch", "ui/headless", "ui/mqtt"});
        a["simulator"] = {"platform"};
        return a;
    }();
    return allowed;
}

const std::set<std::string> sourceExtensions = {".h", ".hpp", ".hh", ".cpp", ".cc", ".inc"};

// The project's folders as the build sees them: where the program's and the simulated device's
// sources lie, and the include directories the build passes, searched in this order.
struct SourceTree {
    explicit SourceTree(const fs::path& projectRoot)
        : root(fs::weakly_canonical(projectRoot)), program(root / "ServiceSoftware"),
          simulator(root / "simulator"), includeDirs{program, root} {}

    fs::path root;
    fs::path program;
    fs::path simulator;
    std::vector<fs::path> includeDirs;
};

bool isBelow(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The layer a file lies in: the first folder below ServiceSoftware/, or for ui/ its sub-folder
// ("link/eth/eth_link.h" -> "link", "ui/qt/main_window.h" -> "ui/qt", "ui/main.cpp" -> "ui"),
// or "simulator" below simulator/. Empty for a file in no layer, or outside both folders.
std::string layerOf(const SourceTree& tree, const fs::path& file) {
    if (isBelow(file, tree.simulator)) {
        return "simulator";
    }
    if (!isBelow(file, tree.program)) {
        return {};
    }
    const fs::path relative = file.lexically_relative(tree.program);
    auto part = relative.begin();
    std::string layer = part->string();
    if (layer == "ui" && std::distance(relative.begin(), relative.end()) > 2) {
        layer += "/" + std::next(part)->string();
    }
    return allowedIncludes().contains(layer) ? layer : std::string();
}

struct Include {
    std::string path;
    bool quoted = false;
};

// The path an include line names, in either form, however it is indented or spaced.
std::optional<Include> includeOf(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) {
        return std::nullopt;
    }
    return Include{m[2].str(), m[1].str() == "\""};
}

// The file an include lands on, as the compiler searches: a quoted one beside the including
// file first, then either form in the include directories. The folders between are the file
// system's, so "link/../app/x.h" needs a folder link/ where it is tried. Nothing when the file
// is not the project's (a system header).
std::optional<fs::path> resolve(const SourceTree& tree, const fs::path& includer,
                                const Include& include) {
    std::vector<fs::path> dirs;
    if (include.quoted) {
        dirs.push_back(includer.parent_path());
    }
    dirs.insert(dirs.end(), tree.includeDirs.begin(), tree.includeDirs.end());
    for (const fs::path& dir : dirs) {
        std::error_code ec;
        const fs::path candidate = dir / include.path;
        if (fs::is_regular_file(candidate, ec)) {
            return fs::canonical(candidate, ec);
        }
    }
    return std::nullopt;
}

// Every include that lands outside what its file's layer may reach, below the program's
// sources (ServiceSoftware/) and the simulated device (simulator/) of `projectRoot`.
std::vector<std::string> layerViolations(const fs::path& projectRoot) {
    const SourceTree tree(projectRoot);
    std::vector<std::string> found;
    for (const fs::path& scanned : {tree.program, tree.simulator}) {
        if (!fs::is_directory(scanned)) {
            found.push_back(scanned.string() + ": missing");
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(scanned)) {
            if (!entry.is_regular_file() || !sourceExtensions.contains(entry.path().extension())) {
                continue;
            }
            const fs::path file = fs::canonical(entry.path());
            const std::string name = file.lexically_relative(tree.root).string();
            const std::string layer = layerOf(tree, file);
            if (layer.empty()) {
                found.push_back(name + ": in no known layer");
                continue;
            }
            const std::set<std::string>& reach = allowedIncludes().at(layer);
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const auto include = includeOf(line);
                const auto target = include ? resolve(tree, file, *include) : std::nullopt;
                if (!target) {
                    continue;
                }
                const std::string targetLayer = layerOf(tree, *target);
                if (targetLayer == layer || reach.contains(targetLayer)) {
                    continue;
                }
                const std::string where = targetLayer.empty() ? "no layer" : targetLayer;
                found.push_back(name + ":" + std::to_string(number) + ": " + line + " reaches " +
                                where + " (" + target->lexically_relative(tree.root).string() +
                                ") from " + layer);
            }
        }
    }
    return found;
}

TEST(Layering, NoSourceIncludesALayerItMayNotReach) {
    const std::vector<std::string> wrong = layerViolations(QCX_SOURCE_DIR);
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

// A small tree with the headers the includes land on, one planted violation per file in every
// form an include can take, and allowed lines beside each: the check must name every violation
// and nothing else.
TEST(Layering, CheckFindsEveryFormOfAnUpwardInclude) {
    test::TempFolder folder;
    const fs::path root = folder.path();
    const auto plant = [&](const std::string& file, const std::string& content) {
        fs::create_directories((root / file).parent_path());
        test::TempFolder::write((root / file).string(), content);
    };
    for (const char* header :
         {"platform/clock.h", "model/fields.h", "port/front_end.h", "link/crc.h", "link/near.h",
          "files/ini_config.h", "firmware/bootloader.h", "remote/remote_server.h",
          "app/service_core.h", "ui/headless/console.h", "ui/qt/main_window.h",
          "ui/launch/launch.h"}) {
        plant(std::string("ServiceSoftware/") + header, "#pragma once\n");
    }
    plant("simulator/sim_device.h", "#pragma once\n");
    plant("tests/support/helper.h", "#pragma once\n");
    // Allowed: a system header, one beside the file, one below by a relative path, and the
    // simulated device from the program's start-up by a path from the project's root.
    plant("ServiceSoftware/link/fine.cpp", "#include <vector>\n#include \"near.h\"\n"
                                           "#include \"../platform/clock.h\"\n"
                                           "#include <model/fields.h>\n");
    plant("ServiceSoftware/ui/launch/fine.cpp", "#include \"simulator/sim_device.h\"\n"
                                                "#include \"ServiceSoftware/app/service_core.h\"\n"
                                                "#include \"launch.h\"\n");
    plant("simulator/fine.cpp", "#include \"simulator/sim_device.h\"\n"
                                "#include \"sim_device.h\"\n#include \"platform/clock.h\"\n");
    // The window reaches the core through the port alone.
    plant("ServiceSoftware/ui/qt/fine.cpp", "#include \"port/front_end.h\"\n"
                                            "#include \"model/fields.h\"\n#include <QWidget>\n");

    const std::string head = "#include \"platform/clock.h\"\n#include <vector>\n";
    const struct {
        std::string file;
        std::string include;
        std::string named; // what the check says after the file's name and line
    } planted[] = {
        {"ServiceSoftware/link/quoted.cpp", "#include \"app/service_core.h\"",
         "reaches app (ServiceSoftware/app/service_core.h) from link"},
        {"ServiceSoftware/link/angled.h", "#include <remote/remote_server.h>",
         "reaches remote (ServiceSoftware/remote/remote_server.h) from link"},
        {"ServiceSoftware/params/indented.cpp", "    #include \"files/ini_config.h\"",
         "reaches files (ServiceSoftware/files/ini_config.h) from params"},
        {"ServiceSoftware/model/spaced.cpp", "#  include \"link/crc.h\"",
         "reaches link (ServiceSoftware/link/crc.h) from model"},
        {"ServiceSoftware/tools/tabbed.cpp", "\t#\tinclude\t<firmware/bootloader.h>",
         "reaches firmware (ServiceSoftware/firmware/bootloader.h) from tools"},
        {"ServiceSoftware/ui/qt/window.cpp", "#include \"ui/headless/console.h\"",
         "reaches ui/headless (ServiceSoftware/ui/headless/console.h) from ui/qt"},
        {"ServiceSoftware/ui/headless/front.cpp", "#include \"../qt/main_window.h\"",
         "reaches ui/qt (ServiceSoftware/ui/qt/main_window.h) from ui/headless"},
        // The program loads the window as a module; it never includes it.
        {"ServiceSoftware/ui/main.cpp", "#include \"ui/qt/main_window.h\"",
         "reaches ui/qt (ServiceSoftware/ui/qt/main_window.h) from ui"},
        {"simulator/sim_device.cpp", "#include \"link/crc.h\"",
         "reaches link (ServiceSoftware/link/crc.h) from simulator"},
        // Paths whose first folder names no layer, or the including file's own.
        {"ServiceSoftware/link/parent.cpp", "#include \"../app/service_core.h\"",
         "reaches app (ServiceSoftware/app/service_core.h) from link"},
        {"ServiceSoftware/link/through.cpp", "#include \"link/../app/service_core.h\"",
         "reaches app (ServiceSoftware/app/service_core.h) from link"},
        {"simulator/through.cpp", "#include \"link/../app/service_core.h\"",
         "reaches app (ServiceSoftware/app/service_core.h) from simulator"},
        {"simulator/rooted.cpp", "#include \"ServiceSoftware/app/service_core.h\"",
         "reaches app (ServiceSoftware/app/service_core.h) from simulator"},
        {"ServiceSoftware/app/tested.cpp", "#include \"../../tests/support/helper.h\"",
         "reaches no layer (tests/support/helper.h) from app"},
        // Every kind of source file is read.
        {"ServiceSoftware/link/eth/frame.hpp", "#include \"../../remote/remote_server.h\"",
         "reaches remote (ServiceSoftware/remote/remote_server.h) from link"},
        {"ServiceSoftware/link/usb/bridge.hh", "#include <app/service_core.h>",
         "reaches app (ServiceSoftware/app/service_core.h) from link"},
        {"ServiceSoftware/params/table.inc", "#include \"firmware/bootloader.h\"",
         "reaches firmware (ServiceSoftware/firmware/bootloader.h) from params"},
        {"simulator/sim_port.cc", "#include <model/fields.h>",
         "reaches model (ServiceSoftware/model/fields.h) from simulator"},
    };
    std::vector<std::string> expected;
    for (const auto& p : planted) {
        plant(p.file, head + p.include + "\n");
        expected.push_back(p.file + ":3: " + p.include + " " + p.named);
    }
    // The window module holds no core, not even the platform layer.
    expected.push_back("ServiceSoftware/ui/qt/window.cpp:1: #include \"platform/clock.h\" reaches "
                       "platform (ServiceSoftware/platform/clock.h) from ui/qt");
    plant("ServiceSoftware/stray.h", "#pragma once\n");
    expected.push_back("ServiceSoftware/stray.h: in no known layer");

    std::vector<std::string> wrong = layerViolations(root);
    std::sort(wrong.begin(), wrong.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(wrong, expected);
}

} // namespace
} // namespace qcx
