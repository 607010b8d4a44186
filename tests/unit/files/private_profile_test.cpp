#include "files/private_profile.h"

#include <gtest/gtest.h>

namespace qcx::files {
namespace {

const std::string kFile = "; written by hand\r\n"
                          "[SRV_PAR]\r\n"
                          "label_PAR_QCX_PID_KP=0.85\r\n"
                          "  label_PAR_QCX_PID_TI  =  12.5  \r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "keep=me\r\n";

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

TEST(PrivateProfileRead, CommentsLinesWithoutEqualsAndKeysBeforeAnySectionAreNotEntries) {
    PrivateProfile file("k=outside\r\n[S]\r\n;k=comment\r\n#k=hash\r\nno equals\r\n=novalue\r\n"
                        "empty=\r\n");
    EXPECT_EQ(file.value("S", "k"), std::nullopt);
    EXPECT_EQ(file.value("S", "empty"), std::string_view(""));
    EXPECT_EQ(file.value("S", ""), std::nullopt);
}

TEST(PrivateProfileRead, AByteOrderMarkDoesNotHideTheFirstSection) {
    PrivateProfile file("\xEF\xBB\xBF[SRV_PAR]\r\nk=1\r\n");
    EXPECT_EQ(file.value("SRV_PAR", "k"), std::string_view("1"));
    ASSERT_TRUE(file.setValue("SRV_PAR", "k", "2"));
    EXPECT_EQ(file.content(), "\xEF\xBB\xBF[SRV_PAR]\r\nk=2\r\n");
}

TEST(PrivateProfileRead, DuplicateSectionsAndKeysGiveTheFirstEntry) {
    PrivateProfile file("[S]\r\na=1\r\na=2\r\n[T]\r\nb=x\r\n[s]\r\na=3\r\nc=4\r\n");
    EXPECT_EQ(file.value("S", "a"), std::string_view("1"));
    EXPECT_EQ(file.value("S", "c"), std::string_view("4"));
}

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

TEST(PrivateProfileWrite, AddsAMissingSectionAtTheEndInWriteOrder) {
    PrivateProfile file;
    ASSERT_TRUE(file.setValue("SRV_PAR", "a", "1"));
    ASSERT_TRUE(file.setValue("BIG_PAR", "t", "Ready"));
    ASSERT_TRUE(file.setValue("SRV_PAR", "b", "2"));
    EXPECT_EQ(file.content(), "[SRV_PAR]\r\na=1\r\nb=2\r\n[BIG_PAR]\r\nt=Ready\r\n");
}

TEST(PrivateProfileWrite, KeepsLfLinesAndEndsAnUnterminatedLastLineBeforeAddingOne) {
    PrivateProfile file("[S]\na=1\n[T]\nb=2");
    ASSERT_TRUE(file.setValue("S", "a", "9"));
    ASSERT_TRUE(file.setValue("T", "c", "3"));
    EXPECT_EQ(file.content(), "[S]\na=9\n[T]\nb=2\r\nc=3\r\n");
}

TEST(PrivateProfileWrite, KeepsBytesAbove127AsTheyAre) {
    const std::string content = "[S]\r\ntext=\xB0"
                                "C \xE4\xF6\xFC\r\n;\xFF\xFE comment\r\n";
    PrivateProfile file(content);
    EXPECT_EQ(file.value("S", "text"), std::string_view("\xB0"
                                                        "C \xE4\xF6\xFC"));
    ASSERT_TRUE(file.setValue("S", "new", "\xA7"));
    EXPECT_EQ(file.content(), content + "new=\xA7\r\n");
}

TEST(PrivateProfileWrite, ALineBreakInAValueCannotAddEntries) {
    PrivateProfile file;
    ASSERT_TRUE(file.setValue("S", "a", "x\r\n[S]\r\nb=injected"));
    EXPECT_EQ(file.value("S", "b"), std::nullopt);
    EXPECT_EQ(file.content(), "[S]\r\na=x  [S]  b=injected\r\n");
}

TEST(PrivateProfileWrite, RefusesNamesThatCannotStandInAFile) {
    const std::pair<std::string_view, std::string_view> bad[] = {
        {"", "k"},      {"S", ""},   {"S]", "k"}, {"S", "k=v"},
        {"S\r\n", "k"}, {"S", " k"}, {"S", "[k"}, {"S", ";k"},
    };
    for (auto [section, key] : bad) {
        PrivateProfile file("[S]\r\n");
        EXPECT_FALSE(file.setValue(section, key, "v")) << section << "/" << key;
        EXPECT_EQ(file.content(), "[S]\r\n");
    }
}

} // namespace
} // namespace qcx::files
