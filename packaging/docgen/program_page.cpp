/*
 * Splits an option table's usage rows into titled sections, and joins a page's sections back into
 * one list. A row with an empty name counts as a heading: sectionsOf opens a section titled by its
 * help text, upper-cased and without a trailing colon. allOptions joins the sections in order, and
 * the heading rows are not in it.
 */
#include "program_page.h"

#include <cctype>

namespace qcx::docgen {

namespace {

// "Failure modes of the firmware update:" -> "FAILURE MODES OF THE FIRMWARE UPDATE"
std::string sectionTitle(std::string_view heading) {
    if (heading.ends_with(':')) {
        heading.remove_suffix(1);
    }
    std::string title;
    for (char c : heading) {
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return title;
}

} // namespace

std::vector<OptionSection> sectionsOf(std::string firstTitle,
                                      const std::vector<platform::OptionDoc>& docs) {
    // Rows before any heading go into this first section, so a table that starts with a heading
    // leaves it empty.
    std::vector<OptionSection> sections{{std::move(firstTitle), {}}};
    for (const platform::OptionDoc& doc : docs) {
        if (doc.name.empty()) {
            sections.push_back({sectionTitle(doc.help), {}});
        } else {
            sections.back().options.push_back(doc);
        }
    }
    return sections;
}

std::vector<platform::OptionDoc> allOptions(const ProgramPage& page) {
    std::vector<platform::OptionDoc> all;
    for (const OptionSection& section : page.options) {
        all.insert(all.end(), section.options.begin(), section.options.end());
    }
    return all;
}

} // namespace qcx::docgen
