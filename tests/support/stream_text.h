#pragma once

#include <cstdio>
#include <string>

namespace qcx::test {

// Everything written to a temporary stream so far.
inline std::string streamText(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out.append(buffer, n);
    }
    return out;
}

} // namespace qcx::test
