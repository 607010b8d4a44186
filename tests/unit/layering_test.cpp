// The program's folders are layers, and a source may include only its own folder and the ones
// below it: platform <- model <- link <- params <- {files, tools, firmware} <- remote <- app
// <- ui. This reads the #include lines of every source and names each one that points up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qcx {
namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself.
const std::map<std::string, std::set<std::string>>& allowedIncludes() {
    static const std::map<std::string, std::set<std::string>> allowed = [] {
        std::map<std::string, std::set<std::string>> a;
        a["platform"] = {};
        a["model"] = {"platform"};
        a["link"] = {"platform", "model"};
        a["params"] = {"platform", "model", "link"};
        a["files"] = a["tools"] = a["firmware"] = {"platform", "model", "link", "params"};
        a["remote"] = {"platform", "model", "link", "params", "files", "tools", "firmware"};
        a["app"] = a["remote"];
        a["app"].insert("remote");
        a["ui"] = a["app"];
        a["ui"].insert({"app", "simulator"});
        return a;
    }();
    return allowed;
}

// The folder a quoted include names ("link/eth/eth_link.h" -> "link"); empty for a file of
// the same folder.
std::string includedFolder(const std::string& line) {
    const auto open = line.find('"');
    const auto close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    const std::string path = line.substr(open + 1, close - open - 1);
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> upwardIncludes(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) {
            continue;
        }
        const std::string folder = fs::relative(file, root).begin()->string();
        const auto rule = allowedIncludes().find(folder);
        if (rule == allowedIncludes().end()) {
            found.push_back(fs::relative(file, root).string() + ": in no known layer");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.rfind("#include \"", 0) != 0) {
                continue;
            }
            const std::string target = includedFolder(line);
            if (!target.empty() && target != folder && !rule->second.contains(target)) {
                found.push_back(fs::relative(file, root).string() + ":" + std::to_string(number) +
                                ": " + line + " reaches " + target + " from " + folder);
            }
        }
    }
    return found;
}

TEST(Layering, NoSourceIncludesALayerAboveItsOwn) {
    const fs::path root = fs::path(QCX_SOURCE_DIR) / "ServiceSoftware";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    const std::vector<std::string> upward = upwardIncludes(root);
    for (const std::string& u : upward) {
        ADD_FAILURE() << u;
    }
    EXPECT_TRUE(upward.empty());
}

} // namespace
} // namespace qcx
