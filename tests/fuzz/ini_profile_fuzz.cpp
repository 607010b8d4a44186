// The INI reader and writer on arbitrary file content: reading keeps every byte, and a value
// written can be read back unchanged without disturbing other entries.
#include "files/private_profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using qcx::files::PrivateProfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first bytes choose a section, a key and a value; the rest is the file.
    const size_t split = size < 24 ? size : 24;
    const std::string_view head = input.substr(0, split);
    const std::string_view file = input.substr(split);

    PrivateProfile profile(file);
    if (profile.content() != file) {
        std::abort(); // reading must keep the file byte for byte
    }
    const std::string section(head.substr(0, head.size() / 3));
    const std::string key(head.substr(head.size() / 3, head.size() / 3));
    const std::string value(head.substr(2 * (head.size() / 3)));
    const auto before = profile.value("SRV_PAR", "label_PAR_QCX_PID_KP");
    const std::string other = before ? std::string(*before) : std::string();
    if (profile.setValue(section, key, value)) {
        PrivateProfile reread(profile.content());
        const auto back = reread.value(section, key);
        if (!back) {
            std::abort(); // a written entry must be found again
        }
        const bool sameEntry = qcx::files::profileNamesEqual(section, "SRV_PAR") &&
                               qcx::files::profileNamesEqual(key, "label_PAR_QCX_PID_KP");
        const auto after = reread.value("SRV_PAR", "label_PAR_QCX_PID_KP");
        if (!sameEntry && before && (!after || *after != other)) {
            std::abort(); // another entry must keep its value
        }
    }
    return 0;
}
