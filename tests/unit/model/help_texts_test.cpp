/*
 * Checks the display-format help text: exactly seventeen lines, starting with "Examples:", with a
 * blank line at index 6 and the brace syntax line at index 9.
 */
#include "model/help_texts.h"

#include <gtest/gtest.h>

namespace qcx::model {
namespace {

TEST(DisplayFormatHelp, HasItsSeventeenLinesWithTheSyntaxLine) {
    const auto lines = displayFormatHelpLines();
    // ASSERT rather than EXPECT, so that a shorter list stops the test before the indexing below
    // reads past its end.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "Examples:");
    EXPECT_EQ(lines[9], "{Parameter ID;Instance;Fractional Points;Number of Digits;Argument Type "
                        "(optional);Argument ID (optional)}");
    EXPECT_EQ(lines[6], "");
}

} // namespace
} // namespace qcx::model
