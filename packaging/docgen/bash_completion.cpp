/*
 * Builds the text of a bash completion script for one ProgramPage. The script's function is named
 * by functionName and looks at the word before the cursor. After a value option it offers serial
 * ports, file names or nothing, using the case branches that pattern builds with valueKind.
 * Otherwise a non-option word is completed from the page's argument words, if it has any, and
 * every other word from the option names.
 */
#include "bash_completion.h"

#include <stdexcept>

namespace qcx::docgen {

namespace {

using platform::OptionDoc;
using platform::OptionKind;

// "qcx-service" -> "_qcx_service"
std::string functionName(std::string_view program) {
    // Every '-' becomes '_' and all other characters are kept, behind a leading underscore:
    // "qcx-sim" gives "_qcx_sim".
    std::string name = "_";
    for (char c : program) {
        name += c == '-' ? '_' : c;
    }
    return name;
}

// Each non-switch option lands in exactly one kind, so the case branches emitted below never share
// a pattern.
enum class ValueKind { SerialPort, File, Other };

ValueKind valueKind(const OptionDoc& option) {
    // The name is tested before the value name, so --serial-port is a port option whatever value
    // name it carries.
    if (option.name == "--serial-port") {
        return ValueKind::SerialPort;
    }
    if (option.valueName == "PATH" || option.valueName == "FILE") {
        return ValueKind::File;
    }
    return ValueKind::Other;
}

// The case pattern of the options whose value is of `kind`; empty when there are none.
std::string pattern(const std::vector<OptionDoc>& options, ValueKind kind) {
    std::string out;
    for (const OptionDoc& option : options) {
        // Switches take no value, so the word after one falls through the case and is completed as
        // usual.
        if (option.kind != OptionKind::Switch && valueKind(option) == kind) {
            // The names are joined into a bash case alternation, e.g. "--a | --b"; the first name
            // gets no separator.
            out += (out.empty() ? "" : " | ") + std::string(option.name);
        }
    }
    return out;
}

} // namespace

std::string bashCompletion(const ProgramPage& page) {
    const std::vector<OptionDoc> options = allOptions(page);
    const std::string function = functionName(page.name);
    std::string words;
    for (const OptionDoc& option : options) {
        // The names go inside single quotes for compgen -W, split on blanks, so an option name
        // must hold neither a blank nor a quote.
        words += (words.empty() ? "" : " ") + std::string(option.name);
    }

    std::string out = "# bash completion for " + std::string(page.name) +
                      ", written from its option table at build time.\n\n";
    // prev stays empty when the cursor is on word 0, so no negative index into COMP_WORDS is
    // taken.
    out += function + "() {\n"
                      "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
                      "    local prev=\n"
                      "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                      "    COMPREPLY=()\n"
                      "    case $prev in\n";
    // A branch is written only for a non-empty pattern, since a case label with no pattern is not
    // valid bash.
    if (const std::string ports = pattern(options, ValueKind::SerialPort); !ports.empty()) {
        out += "    " + ports +
               ")\n"
               "        local port\n"
               "        for port in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*; do\n"
               "            [[ -e $port && $port == \"$cur\"* ]] && COMPREPLY+=(\"$port\")\n"
               "        done\n"
               "        return 0\n"
               "        ;;\n";
    }
    if (const std::string files = pattern(options, ValueKind::File); !files.empty()) {
        out += "    " + files +
               ")\n"
               "        compopt -o filenames 2>/dev/null\n"
               "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
               "        return 0\n"
               "        ;;\n";
    }
    if (const std::string others = pattern(options, ValueKind::Other); !others.empty()) {
        // These options return with an empty reply, so the shell offers nothing rather than option
        // names as their value.
        out += "    " + others +
               ")\n"
               "        return 0\n"
               "        ;;\n";
    }
    out += "    esac\n";
    if (!page.argumentWords.empty()) {
        // A word begun that is no option is an argument: the words hold blanks, so they are
        // offered one per line, matched against the word as the shell gives it, unquoted.
        std::string list;
        for (const std::string& word : page.argumentWords) {
            // The words are pasted into a single-quoted shell string, which a quote would end;
            // failing here keeps a broken script from being written.
            if (word.find('\'') != std::string::npos) {
                throw std::logic_error("a completion word holds a quote: " + word);
            }
            list += (list.empty() ? "" : "\n") + word;
        }
        // $2, the word bash passes to the function, is preferred over COMP_WORDS. One leading
        // quote is stripped, so 'Set P matches. Lines are split on newlines alone, so words keep
        // their blanks. A lone match ending in '|' gets no trailing space, so the argument can
        // follow it directly.
        out += "    local word=${2-$cur}\n"
               "    if [[ -n $word && $word != -* ]]; then\n"
               "        word=${word#[\\\"\\']}\n"
               "        local words='" +
               list +
               "'\n"
               "        local IFS=$'\\n'\n"
               "        mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$word\")\n"
               "        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *'|' ]] &&\n"
               "            compopt -o nospace 2>/dev/null\n"
               "        return 0\n"
               "    fi\n";
    }
    // This runs for every word not handled above: the option names matching the current word.
    out += "    mapfile -t COMPREPLY < <(compgen -W '" + words +
           "' -- \"$cur\")\n"
           "}\n"
           "complete -F " +
           function + " " + std::string(page.name) + "\n";
    return out;
}

} // namespace qcx::docgen
