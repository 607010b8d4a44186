/*
 * Checks the profile reader and editor, which works on a file's bytes in memory. Lookups match
 * sections and keys in any case, trim blanks and control characters, and drop one pair of matching
 * quotes. Writes change only the value part of an entry or add lines, so every other byte stays as
 * it was. New entries go at the end of the first section of that name, before its trailing blank
 * lines, and a missing section is added at the end of the file with CRLF line ends. Files with a
 * UTF-16 byte-order mark are read and written back in that encoding, and names that could not
 * stand as one entry are refused.
 */
#include "files/private_profile.h"

#include <gtest/gtest.h>

namespace qcx::files {
namespace {

// Shared by the read and write tests: a comment line, a key padded with blanks around '=' and its
// value, and a blank line that closes the first section.
const std::string kFile = "; written by hand\r\n"
                          "[SRV_PAR]\r\n"
                          "label_PAR_QCX_PID_KP=0.85\r\n"
                          "  label_PAR_QCX_PID_TI  =  12.5  \r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "keep=me\r\n";

// Both names match in any case and the value loses its blanks; only a whole key matches, and only
// within its own section.
TEST(PrivateProfileRead, FindsValuesWithoutRegardToCaseAndWithoutSurroundingBlanks) {
    PrivateProfile file(kFile);
    struct Case {
        std::string_view section, key;
        std::optional<std::string_view> expected;
    } cases[] = {
        {"SRV_PAR", "label_PAR_QCX_PID_KP", "0.85"}, {"srv_par", "LABEL_par_qcx_pid_kp", "0.85"},
        {"SRV_PAR", "label_PAR_QCX_PID_TI", "12.5"}, {"Other", "keep", "me"},
        {"SRV_PAR", "keep", std::nullopt},      // key of another section
        {"Missing", "keep", std::nullopt},      // missing section
        {"SRV_PAR", "label_PAR", std::nullopt}, // a prefix is not the key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

// A key before the first header belongs to no section, lines starting with ';' or '#' are
// comments, an empty key never matches, and "empty=" is an entry with an empty value, unlike a
// missing one.
TEST(PrivateProfileRead, CommentsAndKeysBeforeAnySectionAreNotEntries) {
    PrivateProfile file("k=outside\r\n[S]\r\n;k=comment\r\n#k=hash\r\nno equals\r\n=novalue\r\n"
                        "empty=\r\n");
    EXPECT_EQ(file.value("S", "k"), std::nullopt);
    EXPECT_EQ(file.value("S", "empty"), std::string_view(""));
    EXPECT_EQ(file.value("S", ""), std::nullopt);
}

// A UTF-8 byte-order mark is skipped when looking for the first header and kept at the start when
// the file is written.
TEST(PrivateProfileRead, AByteOrderMarkDoesNotHideTheFirstSection) {
    PrivateProfile file("\xEF\xBB\xBF[SRV_PAR]\r\nk=1\r\n");
    EXPECT_EQ(file.value("SRV_PAR", "k"), std::string_view("1"));
    ASSERT_TRUE(file.setValue("SRV_PAR", "k", "2"));
    EXPECT_EQ(file.content(), "\xEF\xBB\xBF[SRV_PAR]\r\nk=2\r\n");
}

// Only the value is rewritten: the key keeps its case and leading blanks from the file, while the
// blanks around '=' and after the old value go, as the second entry shows.
TEST(PrivateProfileWrite, ReplacesAnExistingValueInPlaceAndKeepsEveryOtherByte) {
    PrivateProfile file(kFile);
    ASSERT_TRUE(file.setValue("srv_par", "LABEL_PAR_QCX_PID_KP", "1.5"));
    ASSERT_TRUE(file.setValue("SRV_PAR", "label_PAR_QCX_PID_TI", "7"));
    EXPECT_EQ(file.content(), "; written by hand\r\n"
                              "[SRV_PAR]\r\n"
                              "label_PAR_QCX_PID_KP=1.5\r\n"
                              "  label_PAR_QCX_PID_TI=7\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "keep=me\r\n");
}

// A new key goes after the section's last entry and before the blank line that ends it, or at the
// end of the file for the last section; the section is found in any case, and the new key keeps
// the case it was given.
TEST(PrivateProfileWrite, AddsANewKeyAtTheEndOfItsSectionBeforeTheBlankLines) {
    PrivateProfile file(kFile);
    ASSERT_TRUE(file.setValue("SRV_PAR", "label_PAR_QCX_PID_TD", "3"));
    ASSERT_TRUE(file.setValue("other", "added", "x"));
    EXPECT_EQ(file.content(), "; written by hand\r\n"
                              "[SRV_PAR]\r\n"
                              "label_PAR_QCX_PID_KP=0.85\r\n"
                              "  label_PAR_QCX_PID_TI  =  12.5  \r\n"
                              "label_PAR_QCX_PID_TD=3\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "keep=me\r\n"
                              "added=x\r\n");
}

// In an empty file each section is added at the end when it is first written, and a later key for
// the first section goes at that section's end, ahead of the section added after it.
TEST(PrivateProfileWrite, AddsAMissingSectionAtTheEndInWriteOrder) {
    PrivateProfile file;
    ASSERT_TRUE(file.setValue("SRV_PAR", "a", "1"));
    ASSERT_TRUE(file.setValue("BIG_PAR", "t", "Ready"));
    ASSERT_TRUE(file.setValue("SRV_PAR", "b", "2"));
    EXPECT_EQ(file.content(), "[SRV_PAR]\r\na=1\r\nb=2\r\n[BIG_PAR]\r\nt=Ready\r\n");
}

// Existing LF line ends stay, a last line without an ending gets CRLF first, and every added line
// ends in CRLF.
TEST(PrivateProfileWrite, KeepsLfLinesAndEndsAnUnterminatedLastLineBeforeAddingOne) {
    PrivateProfile file("[S]\na=1\n[T]\nb=2");
    ASSERT_TRUE(file.setValue("S", "a", "9"));
    ASSERT_TRUE(file.setValue("T", "c", "3"));
    EXPECT_EQ(file.content(), "[S]\na=9\n[T]\nb=2\r\nc=3\r\n");
}

// Bytes above 127 in values and comments pass through reading and writing untouched.
TEST(PrivateProfileWrite, KeepsBytesAbove127AsTheyAre) {
    const std::string content = "[S]\r\ntext=\xB0"
                                "C \xE4\xF6\xFC\r\n;\xFF\xFE comment\r\n";
    PrivateProfile file(content);
    EXPECT_EQ(file.value("S", "text"), std::string_view("\xB0"
                                                        "C \xE4\xF6\xFC"));
    ASSERT_TRUE(file.setValue("S", "new", "\xA7"));
    EXPECT_EQ(file.content(), content + "new=\xA7\r\n");
}

// Each CR and each LF in a value is written as one blank, so the value stays on its line and the
// text after it adds no section or entry.
TEST(PrivateProfileWrite, ALineBreakInAValueCannotAddEntries) {
    PrivateProfile file;
    ASSERT_TRUE(file.setValue("S", "a", "x\r\n[S]\r\nb=injected"));
    EXPECT_EQ(file.value("S", "b"), std::nullopt);
    EXPECT_EQ(file.content(), "[S]\r\na=x  [S]  b=injected\r\n");
}

// Each name is tried on a fresh one-section file: empty names, ']' in a section, '=' in a key,
// line breaks, a leading blank or control character, a trailing control character, and a key
// starting with '[' or ';' must all be refused with the file unchanged.
TEST(PrivateProfileWrite, RefusesNamesThatCannotStandInAFile) {
    const std::pair<std::string_view, std::string_view> bad[] = {
        {"", "k"},   {"S", ""},   {"S]", "k"}, {"S", "k=v"}, {"S\r\n", "k"},
        {"S", " k"}, {"S", "[k"}, {"S", ";k"}, {"S", "k\v"}, {"\x1AS", "k"},
    };
    for (auto [section, key] : bad) {
        PrivateProfile file("[S]\r\n");
        EXPECT_FALSE(file.setValue(section, key, "v")) << section << "/" << key;
        EXPECT_EQ(file.content(), "[S]\r\n");
    }
}

// A file as an editor saves it in UTF-16, with its byte-order mark.
std::string utf16(std::u16string_view text, bool little = true) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        // Each code unit splits into its low and high byte, and little-endian puts the low byte
        // first, so u"k" becomes the bytes 6B 00 after FF FE.
        const auto low = static_cast<char>(u & 0xFF);
        const auto high = static_cast<char>(u >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

// Files as editors, other tools and the earlier Windows program leave them, read and written
// as that program's profile calls do.
struct ProfileCase {
    // Name that SCOPED_TRACE shows when a case fails.
    std::string_view what;
    std::string file;
    std::string_view section, key;
    std::optional<std::string_view> written; // a write of this value; nothing: a read
    std::optional<std::string> expected;     // the value read, or the file after the write
};

// Cases without a written value are reads, whose expected value is the text or nullopt; the others
// are writes, whose expected value is the whole file afterwards. In UTF-16 files a character
// beyond 8 bits reads as '?', yet a key holding one still does not match the same key with '?' in
// its place.
const ProfileCase kProfileCases[] = {
    // One pair of matching quotes around a value is not part of it.
    {"quoted number", "[S]\r\nk=\"0.85\"\r\n", "S", "k", {}, "0.85"},
    {"single-quoted choice", "[S]\r\nk='Static ON'\r\n", "S", "k", {}, "Static ON"},
    {"blanks outside the quotes go, inside stay",
     "[S]\r\nk = \" a b \" \r\n",
     "S",
     "k",
     {},
     " a b "},
    {"only the outer pair", "[S]\r\nk=\"a\"b\"\r\n", "S", "k", {}, "a\"b"},
    {"an empty pair", "[S]\r\nk=\"\"\r\n", "S", "k", {}, ""},
    {"quotes that differ stay", "[S]\r\nk=\"a'\r\n", "S", "k", {}, "\"a'"},
    {"a lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", {}, "\""},
    {"a closing quote alone stays", "[S]\r\nk=5\"\r\n", "S", "k", {}, "5\""},
    {"a write replaces a quoted value", "[S]\r\nk=\"0.85\"\r\n", "S", "k", "1.5",
     "[S]\r\nk=1.5\r\n"},

    // A UTF-16 file is read, and written back in its own encoding.
    {"UTF-16 LE", utf16(u"[S]\r\nk=1.5\r\n"), "S", "k", {}, "1.5"},
    {"UTF-16 BE", utf16(u"[S]\r\nk=1.5\r\n", false), "S", "k", {}, "1.5"},
    {"UTF-16 8-bit character",
     utf16(u"[S]\r\nk=20\u00B0C\r\n"),
     "S",
     "k",
     {},
     "20\xB0"
     "C"},
    {"UTF-16 character beyond 8 bits", utf16(u"[S]\r\nk=\u4E2Dx\r\n"), "S", "k", {}, "?x"},
    {"UTF-16 key beyond 8 bits is not the key asked for",
     utf16(u"[S]\r\nk\u4E2D=1\r\n"),
     "S",
     "k?",
     {},
     std::nullopt},
    {"UTF-16 LE write in place keeps every other character", utf16(u";\u4E2D\r\n[S]\r\nk=1\r\n"),
     "S", "k", "2", utf16(u";\u4E2D\r\n[S]\r\nk=2\r\n")},
    {"UTF-16 BE new section in the file's encoding", utf16(u"[S]\r\nk=1", false), "T", "n", "\xB0",
     utf16(u"[S]\r\nk=1\r\n[T]\r\nn=\u00B0\r\n", false)},
    {"UTF-16 odd last byte stays at the end", utf16(u"[S]\r\nk=1\r\n") + "x", "S", "k", "2",
     utf16(u"[S]\r\nk=2\r\n") + "x"},

    // Control characters around lines, keys and values are trimmed with the blanks.
    {"line ends converted twice", "[S]\r\r\nk=Static ON\r\r\n", "S", "k", {}, "Static ON"},
    {"VT, FF and Ctrl-Z", "[S]\r\n\x1A k\f=\v1.5\x1A\f\r\n", "S", "k", {}, "1.5"},
    {"a write keeps a CR CR LF ending", "[S]\r\r\nk=1\r\r\n", "S", "k", "2", "[S]\r\r\nk=2\r\r\n"},

    // Only the first section of a name is read and written.
    {"first section read", "[S]\r\na=1\r\na=2\r\n[T]\r\n[s]\r\na=3\r\nc=4\r\n", "S", "a", {}, "1"},
    {"later section not read", "[S]\r\na=1\r\n[T]\r\n[s]\r\nc=4\r\n", "S", "c", {}, std::nullopt},
    {"new key goes into the first section", "[S]\r\na=1\r\n[T]\r\n[s]\r\nc=4\r\n", "S", "c", "5",
     "[S]\r\na=1\r\nc=5\r\n[T]\r\n[s]\r\nc=4\r\n"},

    // CR alone ends a line.
    {"CR lines read", "[S]\rk=1\rj=2\r", "S", "j", {}, "2"},
    {"CR lines written", "[S]\rk=1\rj=2\r", "S", "k", "3", "[S]\rk=3\rj=2\r"},

    // A "[" line without "]" is no section header.
    {"unclosed header leaves the section open", "[S]\r\n[T\r\nk=1\r\n", "S", "k", {}, "1"},
    {"unclosed header opens none", "[S]\r\n[T\r\nk=1\r\n", "T", "k", {}, std::nullopt},
    {"unclosed header: a write adds the section", "[S]\r\n[T\r\nk=1\r\n", "T", "k", "2",
     "[S]\r\n[T\r\nk=1\r\n[T]\r\nk=2\r\n"},

    // A key alone on its line is an empty entry, and a write fills that line.
    {"key alone reads empty", "[S]\r\nk\r\nk=1\r\n", "S", "k", {}, ""},
    {"key alone is filled", "[S]\r\nk\r\nk=1\r\n", "S", "k", "2", "[S]\r\nk=2\r\nk=1\r\n"},
    {"key alone with blanks is filled", "[S]\r\n  K \x1A\r\n", "S", "k", "2", "[S]\r\n  K=2\r\n"},

    // Written by the earlier program onto a file an editor had saved as "Unicode".
    {"earlier program's UTF-16 export",
     utf16(u"[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=0.85\r\nlabel_PAR_QCX_ENABLE_SOURCE=Static ON\r\n"
           u"[BIG_PAR]\r\nlabel_PAR_DISP_DEF_TEXT1=Ready\r\n"),
     "SRV_PAR",
     "label_PAR_QCX_ENABLE_SOURCE",
     {},
     "Static ON"},
};

TEST(PrivateProfile, ReadsAndWritesFilesAsTheEarlierProgramDid) {
    for (const ProfileCase& c : kProfileCases) {
        SCOPED_TRACE(c.what);
        PrivateProfile file(c.file);
        // Parsing alone must change nothing, whatever the encoding, line ends or stray bytes.
        EXPECT_EQ(file.content(), c.file); // reading keeps every byte
        if (c.written) {
            ASSERT_TRUE(file.setValue(c.section, c.key, *c.written));
            EXPECT_EQ(file.content(), c.expected);
            continue;
        }
        const auto read = file.value(c.section, c.key);
        // The read gives an optional string_view into the file, which is copied into an optional
        // string for comparison with the expected value.
        EXPECT_EQ(read ? std::optional<std::string>(*read) : std::nullopt, c.expected);
    }
}

// The encoding follows the byte-order mark, and a file holds text only if it has more than blanks,
// line ends, Ctrl-Z and a byte-order mark; a lone comment already counts as text.
TEST(PrivateProfile, TellsTheEncodingAndWhetherTheFileHoldsText) {
    struct Case {
        std::string file;
        ProfileEncoding encoding;
        bool holdsText;
    } cases[] = {
        {"", ProfileEncoding::EightBit, false},
        {" \t\r\n\x1A\r\n", ProfileEncoding::EightBit, false},
        {"\xEF\xBB\xBF\r\n", ProfileEncoding::EightBit, false},
        {";comment", ProfileEncoding::EightBit, true},
        {utf16(u" \r\n"), ProfileEncoding::Utf16Le, false},
        {utf16(u"x", false), ProfileEncoding::Utf16Be, true},
    };
    for (const Case& c : cases) {
        PrivateProfile file(c.file);
        EXPECT_EQ(file.encoding(), c.encoding) << c.file;
        EXPECT_EQ(file.holdsText(), c.holdsText) << c.file;
    }
}

} // namespace
} // namespace qcx::files
