/*
 * Renders a ProgramPage as a section 1 man(7) page in one appended string. Every piece of page
 * text passes through roffText before heading, paragraph or reference wraps it in roff requests.
 * manPage emits, in order, the title line, NAME, SYNOPSIS, DESCRIPTION, one section per option
 * section, one per list section, EXAMPLES, the remaining text sections and SEE ALSO. EXAMPLES and
 * SEE ALSO appear only when the page has entries for them.
 */
#include "man_page.h"

#include <cctype>

namespace qcx::docgen {

namespace {

// The usage wraps help texts for a terminal; the page lets the reader's width do that.
std::string joinedLines(std::string_view text) {
    // Turning newlines into blanks makes roff fill the text to the reader's width instead of
    // keeping the usage's breaks.
    std::string out(text);
    for (char& c : out) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string out;
    for (char c : text) {
        // toupper gets the character as unsigned char, because a negative char value is undefined
        // for it; "qcx-sim" gives "QCX-SIM".
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

void heading(std::string& out, std::string_view title) {
    // The title is quoted so that a title with blanks, such as "SEE ALSO", stays one argument of
    // .SH.
    out += ".SH \"" + roffText(title) + "\"\n";
}

void paragraph(std::string& out, std::string_view text) {
    out += ".PP\n" + roffText(text) + "\n";
}

// "qcx-remote(1)" -> bold name, plain section.
std::string reference(std::string_view page) {
    // Without '(' the whole text is bold and the section part is empty. For example,
    // "qcx-remote(1)" gives \fBqcx\-remote\fR(1).
    const size_t open = page.find('(');
    return "\\fB" + roffText(page.substr(0, open)) + "\\fR" +
           roffText(open == std::string_view::npos ? "" : page.substr(open));
}

} // namespace

std::string roffText(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // A '.' or '\'' at the start of a line would make roff read that line as a request, so the
        // zero-width \& goes in front; the quote is then escaped as well.
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        switch (c) {
        case '\\':
            out += "\\e";
            break;
        case '-':
            // \- prints a real minus sign, so option names copied from the page still work in a
            // shell.
            out += "\\-";
            break;
        case '\'':
            out += "\\(aq";
            break;
        case '`':
            out += "\\(ga";
            break;
        default:
            out += c;
        }
        // This is set after each character, so the next character knows whether it opens a line;
        // the first character counts as a line start.
        lineStart = c == '\n';
    }
    return out;
}

std::string manPage(const ProgramPage& page, std::string_view version) {
    std::string out;
    // The arguments of .TH are the upper-case title, section 1, an empty date, the name and
    // version as source, and the manual's name.
    out += ".TH \"" + upper(page.name) + "\" 1 \"\" \"" + roffText(page.name) + " " +
           roffText(version) + "\" \"User Commands\"\n";
    // Option names and paths stay whole: no hyphenation, no stretched lines.
    out += ".nh\n.ad l\n";
    heading(out, "NAME");
    out += roffText(page.name) + " \\- " + roffText(page.summary) + "\n";

    heading(out, "SYNOPSIS");
    for (size_t i = 0; i < page.synopsis.size(); ++i) {
        // A .br goes between synopsis lines but not before the first, so each form starts on its
        // own line.
        out += (i == 0 ? "" : ".br\n") + roffText(page.synopsis[i]) + "\n";
    }

    heading(out, "DESCRIPTION");
    for (std::string_view text : page.description) {
        paragraph(out, text);
    }

    for (const OptionSection& section : page.options) {
        heading(out, section.title);
        for (const platform::OptionDoc& option : section.options) {
            out += ".TP\n\\fB" + roffText(option.name) + "\\fR";
            if (!option.valueName.empty()) {
                out += " \\fI" + roffText(option.valueName) + "\\fR";
            }
            // The option's help is joined into one line and set as the body of a tagged paragraph
            // under the bold name and italic value name.
            out += "\n" + roffText(joinedLines(option.help)) + "\n";
        }
    }

    for (const ListSection& section : page.lists) {
        heading(out, section.title);
        for (const std::string& text : section.paragraphs) {
            paragraph(out, text);
        }
        for (const auto& [tag, text] : section.items) {
            // The tag is quoted so that a tag holding blanks stays one argument to .B.
            out += ".TP\n.B \"" + roffText(tag) + "\"\n";
            // An empty text writes no body line, which leaves the tag alone.
            out += text.empty() ? std::string() : roffText(text) + "\n";
        }
    }

    if (!page.examples.empty()) {
        heading(out, "EXAMPLES");
        for (const Example& example : page.examples) {
            paragraph(out, example.what);
            // The commands are set unfilled and indented by 4, so each one keeps its own line
            // exactly as typed.
            out += ".PP\n.RS 4\n.nf\n";
            for (std::string_view command : example.commands) {
                out += roffText(command) + "\n";
            }
            out += ".fi\n.RE\n";
        }
    }

    for (const TextSection& section : page.more) {
        heading(out, section.title);
        for (std::string_view text : section.paragraphs) {
            paragraph(out, text);
        }
    }

    if (!page.seeAlso.empty()) {
        heading(out, "SEE ALSO");
        for (size_t i = 0; i < page.seeAlso.size(); ++i) {
            // Every reference but the last is followed by a comma.
            out += reference(page.seeAlso[i]) + (i + 1 < page.seeAlso.size() ? ",\n" : "\n");
        }
    }
    return out;
}

} // namespace qcx::docgen
