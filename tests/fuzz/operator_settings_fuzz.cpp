// The settings file of the operator: any text parses without a crash, and the pass word is
// never empty nor carries a line break or surrounding blanks.
#include "app/operator_settings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = qcx::app::parseOperatorSettings(text);
    const std::string& word = settings.loginPassWord;
    if (word.empty() || word.find('\n') != std::string::npos || word.front() == ' ' ||
        word.back() == ' ') {
        std::abort();
    }
    return 0;
}
