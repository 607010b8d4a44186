// The program's folders are layers, and a source may include only its own folder and the ones
// below it: platform <- model <- link <- params <- {files, tools, firmware} <- remote <- app
// <- ui. Within ui/ neither front end includes the other, and the simulated device builds on
// the platform layer alone. This reads the include lines of every source, in every form the
// preprocessor takes, and names each one that points the wrong way.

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
        a["ui"] = a["ui/launch"];
        a["ui"].insert({"ui/launch", "ui/headless"});
        a["simulator"] = {"platform"};
        return a;
    }();
    return allowed;
}

// The layer a path below the project's root names: its first folder, or for ui/ its sub-folder
// ("link/eth/eth_link.h" -> "link", "ui/qt/main_window.h" -> "ui/qt", "ui/main.cpp" -> "ui").
std::string layerOf(const fs::path& relative) {
    auto part = relative.begin();
    if (part == relative.end()) {
        return {};
    }
    std::string layer = part->string();
    if (layer == "ui" && std::distance(relative.begin(), relative.end()) > 2) {
        layer += "/" + std::next(part)->string();
    }
    return layer;
}

// The path an include line names, in either form, however it is indented or spaced.
std::optional<std::string> includedPath(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) {
        return std::nullopt;
    }
    return m[1].str();
}

// Every include that points outside what its file's layer may reach, below the program's
// sources (ServiceSoftware/) and the simulated device (simulator/) of `projectRoot`.
std::vector<std::string> layerViolations(const fs::path& projectRoot) {
    std::vector<std::string> found;
    const struct {
        fs::path root;     // where the include paths start
        fs::path scanned;  // the folder whose files are read
        bool underProject; // "simulator/..." is named from the project's root
    } trees[] = {{projectRoot / "ServiceSoftware", projectRoot / "ServiceSoftware", false},
                 {projectRoot, projectRoot / "simulator", true}};
    for (const auto& tree : trees) {
        if (!fs::is_directory(tree.scanned)) {
            found.push_back(tree.scanned.string() + ": missing");
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(tree.scanned)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() ||
                (file.extension() != ".h" && file.extension() != ".cpp")) {
                continue;
            }
            const fs::path relative = fs::relative(file, tree.root);
            const std::string layer = layerOf(relative);
            const auto rule = allowedIncludes().find(layer);
            if (rule == allowedIncludes().end()) {
                found.push_back(relative.string() + ": in no known layer");
                continue;
            }
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const auto path = includedPath(line);
                if (!path || path->find('/') == std::string::npos) {
                    continue; // a system header, or one beside the file
                }
                const std::string target = layerOf(fs::path(*path));
                if (!allowedIncludes().contains(target) || target == layer ||
                    rule->second.contains(target)) {
                    continue;
                }
                found.push_back(relative.string() + ":" + std::to_string(number) + ": " + line +
                                " reaches " + target + " from " + layer);
            }
        }
    }
    return found;
}

TEST(Layering, NoSourceIncludesALayerItMayNotReach) {
    const std::vector<std::string> wrong = layerViolations(QCX_SOURCE_DIR);
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

// A tree with one planted violation of each form: the check must name every one of them, and
// nothing in the allowed lines beside them.
TEST(Layering, CheckFindsEveryFormOfAnUpwardInclude) {
    test::TempFolder folder;
    const fs::path root = folder.path();
    const auto plant = [&](const std::string& file, const std::string& content) {
        fs::create_directories((root / file).parent_path());
        test::TempFolder::write((root / file).string(), content);
    };
    const std::string allowed = "#include \"platform/clock.h\"\n#include <vector>\n"
                                "#include \"near.h\"\n";
    plant("ServiceSoftware/link/quoted.cpp", allowed + "#include \"app/service_core.h\"\n");
    plant("ServiceSoftware/link/angled.h", allowed + "#include <remote/remote_server.h>\n");
    plant("ServiceSoftware/params/indented.cpp", allowed + "    #include \"files/ini_config.h\"\n");
    plant("ServiceSoftware/model/spaced.cpp", allowed + "#  include \"link/crc.h\"\n");
    plant("ServiceSoftware/tools/tabbed.cpp", allowed + "\t#\tinclude\t<firmware/bootloader.h>\n");
    plant("ServiceSoftware/ui/qt/window.cpp", "#include \"port/front_end.h\"\n#include <vector>\n"
                                              "#include \"near.h\"\n"
                                              "#include \"ui/headless/console.h\"\n");
    plant("ServiceSoftware/ui/headless/front.cpp", allowed + "#include \"ui/qt/main_window.h\"\n");
    plant("ServiceSoftware/ui/main.cpp", allowed + "#include \"ui/qt/window_front_end.h\"\n");
    plant("simulator/sim_device.cpp", allowed + "#include \"link/crc.h\"\n");
    plant("ServiceSoftware/app/fine.cpp", allowed + "#include \"remote/remote_server.h\"\n");

    const std::vector<std::string> wrong = layerViolations(root);
    const std::vector<std::string> expected = {
        "quoted.cpp:4: #include \"app/service_core.h\" reaches app from link",
        "angled.h:4: #include <remote/remote_server.h> reaches remote from link",
        "indented.cpp:4:     #include \"files/ini_config.h\" reaches files from params",
        "spaced.cpp:4: #  include \"link/crc.h\" reaches link from model",
        "tabbed.cpp:4: \t#\tinclude\t<firmware/bootloader.h> reaches firmware from tools",
        "window.cpp:4: #include \"ui/headless/console.h\" reaches ui/headless from ui/qt",
        "front.cpp:4: #include \"ui/qt/main_window.h\" reaches ui/qt from ui/headless",
        "main.cpp:4: #include \"ui/qt/window_front_end.h\" reaches ui/qt from ui",
        "sim_device.cpp:4: #include \"link/crc.h\" reaches link from simulator",
    };
    for (const std::string& e : expected) {
        const bool named = std::any_of(wrong.begin(), wrong.end(),
                                       [&](const std::string& w) { return w.ends_with(e); });
        EXPECT_TRUE(named) << "not found: " << e;
    }
    EXPECT_EQ(wrong.size(), expected.size()) << ::testing::PrintToString(wrong);
}

} // namespace
} // namespace qcx
