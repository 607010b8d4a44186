#include "app/core_fields.h"

#include "model/field_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace qcx::app {
namespace {

// Every part resolves the names it uses when it is built, so a name the window lacks stops the
// program at start-up with that name, never later in a cycle.
TEST(FieldNames, ANameTheWindowLacksStopsTheStartUpNamingIt) {
    std::vector<model::FieldDeclaration> layout(model::fieldLayout().begin(),
                                                model::fieldLayout().end());
    std::erase_if(
        layout, [](const model::FieldDeclaration& d) { return d.name == "label_uc_BuildNumber"; });
    const model::FieldModel lacking(layout);
    try {
        const CoreFields ids(lacking);
        FAIL() << "resolved a field that does not exist";
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("label_uc_BuildNumber"));
    }
    const model::FieldModel complete;
    EXPECT_NO_THROW(CoreFields{complete});
}

} // namespace
} // namespace qcx::app
