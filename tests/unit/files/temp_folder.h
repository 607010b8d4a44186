/*
 * Gives each test a fresh, uniquely named folder under the system temporary folder and deletes it
 * with everything in it when the object goes out of scope. Tests build paths inside it with file()
 * and check what the code under test left behind with read and entryCount. Copying is deleted, so
 * only one object ever removes a given folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>

namespace qcx::test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qcx-ini-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern's own buffer, hence data(); if it
        // fails, path_ stays empty.
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        // Owner permissions are added back before removal so remove_all can enter folders a test
        // left unreadable. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    static void write(const std::string& path, const std::string& content) {
        // Binary mode keeps "\r\n" exactly as given; a path that cannot be opened writes nothing
        // and reports nothing.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        // A file that cannot be opened reads as the empty string.
        out << in.rdbuf();
        return out.str();
    }
    size_t entryCount() const {
        size_t n = 0;
        // Counts direct entries only, not what lies inside subfolders.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path_)) {
            ++n;
        }
        return n;
    }

private:
    std::string path_;
};

} // namespace qcx::test
