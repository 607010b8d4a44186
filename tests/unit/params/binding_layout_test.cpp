// The binding table against the window's layout: every row names fields that exist, of the
// kinds its row kind needs.
#include "model/field_model.h"
#include "params/binding_table.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::params {
namespace {

// Each row of the binding table resolves to a display label and an entry or choice field.
TEST(BindingLayout, EveryBindingRowResolves) {
    const model::FieldModel m;
    for (const BindingRow& row : bindingTable()) {
        SCOPED_TRACE(std::string(row.display));
        ASSERT_TRUE(m.contains(row.display));
        EXPECT_EQ(m.get(row.display).kind, model::FieldKind::Label);
        if (row.entry.empty()) {
            continue;
        }
        ASSERT_TRUE(m.contains(row.entry)) << row.entry;
        const model::Field& entry = m.get(row.entry);
        EXPECT_EQ(entry.kind, row.kind == RowKind::Choice ? model::FieldKind::ComboBox
                                                          : model::FieldKind::TextBox);
        // Display and new value sit side by side in one row of one group.
        EXPECT_EQ(entry.parent, m.get(row.display).parent);
    }
}

} // namespace
} // namespace qcx::params
