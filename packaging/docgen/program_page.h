#pragma once

#include "platform/option_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a manual page and a shell completion tell of one program. The options come from the
// tables the program reads its arguments with, so neither can drift from its --help.
namespace qcx::docgen {

struct OptionSection {
    std::string title; // "OPTIONS", "DEVICE OPTIONS", ...
    std::vector<platform::OptionDoc> options;
};

struct Example {
    std::string_view what;                  // one sentence
    std::vector<std::string_view> commands; // one command line each
};

struct TextSection {
    std::string_view title;
    std::vector<std::string_view> paragraphs;
};

// A section of tagged paragraphs after the options: each tag (a command, a name) with what it
// means.
struct ListSection {
    std::string title;
    std::vector<std::string> paragraphs; // before the list
    std::vector<std::pair<std::string, std::string>> items;
};

struct ProgramPage {
    std::string_view name;    // "qcx-service"
    std::string_view summary; // the NAME line after the dash
    std::vector<std::string_view> synopsis;
    std::vector<std::string_view> description; // paragraphs
    std::vector<OptionSection> options;
    std::vector<ListSection> lists{}; // after the options
    std::vector<Example> examples;
    std::vector<TextSection> more;         // EXIT STATUS, FILES, ...
    std::vector<std::string_view> seeAlso; // "qcx-remote(1)"
    // What the completion offers for a word that is no option and no option's value.
    std::vector<std::string> argumentWords{};
};

// A table's usage lines as sections: the rows up to the first heading under `firstTitle`,
// then one section per heading, titled by it.
std::vector<OptionSection> sectionsOf(std::string firstTitle,
                                      const std::vector<platform::OptionDoc>& docs);

// Every option of the page, in order.
std::vector<platform::OptionDoc> allOptions(const ProgramPage& page);

} // namespace qcx::docgen
