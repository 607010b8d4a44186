/*
 * Checks the binding table's shape, its agreement with the window's field model, and its agreement
 * with the simulated device's parameter and text tables. The tests read the table through
 * bindingTable, bindingTextRows, bindingNumberAndChoiceRows, calibrationGroups and the factory-row
 * constants, and assert fixed counts and index ranges for each.
 */
#include "model/field_model.h"
#include "params/binding_table.h"
#include "simulator/sim_parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace qcx::params {
namespace {

// The 183 rows are 114 numbers, 57 choices and 12 texts; 55 of the numbers have no entry and serve
// the monitor only, which leaves 59 number entries. The id and instance pairs are not all
// distinct: 114 number rows give 110 pairs, and the 171 number and choice rows give 167.
TEST(BindingTable, HasItsRowsInKindOrder) {
    const auto table = bindingTable();
    ASSERT_EQ(table.size(), 183u);
    size_t numbers = 0, monitor = 0, choices = 0, texts = 0;
    for (const BindingRow& row : table) {
        numbers += row.kind == RowKind::Number;
        monitor += row.kind == RowKind::Number && row.entry.empty();
        choices += row.kind == RowKind::Choice;
        texts += row.kind == RowKind::Text;
    }
    EXPECT_EQ(numbers, 114u);
    EXPECT_EQ(monitor, 55u);
    EXPECT_EQ(choices, 57u);
    EXPECT_EQ(texts, 12u);
    for (const BindingRow& row : bindingTextRows()) {
        EXPECT_EQ(row.kind, RowKind::Text) << "text rows come last";
    }
    std::set<std::pair<uint32_t, uint8_t>> numberPairs, allPairs;
    for (const BindingRow& row : bindingNumberAndChoiceRows()) {
        allPairs.insert({row.id, row.inst});
        if (row.kind == RowKind::Number) {
            numberPairs.insert({row.id, row.inst});
        }
    }
    EXPECT_EQ(numberPairs.size(), 110u);
    EXPECT_EQ(allPairs.size() + 12u, 179u);
}

// Every display label is bound exactly once and is a Label field. An entry is a combo box for a
// choice row and a text box otherwise. Each guard switch must exist, and every accessible name
// must refer to a bound display label.
TEST(BindingTable, EveryFieldResolvesWithTheRightKind) {
    const model::FieldModel fields;
    std::set<std::string_view> displays;
    for (const BindingRow& row : bindingTable()) {
        SCOPED_TRACE(std::string(row.display));
        EXPECT_TRUE(displays.insert(row.display).second) << "bound twice";
        ASSERT_TRUE(fields.contains(row.display));
        EXPECT_EQ(fields.get(row.display).kind, model::FieldKind::Label);
        if (row.entry.empty()) {
            continue;
        }
        ASSERT_TRUE(fields.contains(row.entry));
        EXPECT_EQ(fields.get(row.entry).kind, row.kind == RowKind::Choice
                                                  ? model::FieldKind::ComboBox
                                                  : model::FieldKind::TextBox);
    }
    for (const CalibrationGroup& g : calibrationGroups()) {
        ASSERT_TRUE(fields.contains(g.guardSwitch));
        EXPECT_TRUE(fields.get(g.guardSwitch).checked) << "on when the window opens";
    }
    for (const AccessibleName& a : accessibleNames()) {
        EXPECT_TRUE(displays.count(a.display)) << a.display;
    }
}

// A group covers rows first through first + count - 1. The factory block ends just before
// label_PAR_RS485_1_ADDRESS, the first row that import takes again.
TEST(BindingTable, ImportGroupsCoverTheirNamedRows) {
    const auto table = bindingTable();
    const auto groups = calibrationGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(table[groups[0].first].display, "label_PAR_EXTT_ADCADJ_A01");
    EXPECT_EQ(table[groups[0].first + groups[0].count - 1].display, "label_PAR_EXTT_ADCADJ_A12");
    EXPECT_EQ(table[groups[1].first].display, "label_PAR_QCX_CURRENT_CAL_A0");
    EXPECT_EQ(table[groups[1].first + groups[1].count - 1].display, "label_PAR_QCX_VOLTAGE_CAL_A1");
    EXPECT_EQ(table[groups[2].first].display, "label_PAR_DAC_ADJ_A0");
    EXPECT_EQ(table[groups[2].first + groups[2].count - 1].display, "label_PAR_DAC_ADJ_A1");
    EXPECT_EQ(table[kFactoryFirstRow].display, "label_PAR_VER_HW_SERNR");
    EXPECT_EQ(table[kFactoryFirstRow + kFactoryRowCount - 1].display, "label_PAR_IGNORE_BRANCH_ID");
    EXPECT_EQ(table[kFactoryFirstRow + kFactoryRowCount].display, "label_PAR_RS485_1_ADDRESS");
}

// Each number and choice row needs a simulator parameter with the same id and instance whose start
// value lies between its minimum and maximum; text rows need a simulator text instead.
TEST(BindingTable, TheSimulatedDeviceHoldsEveryBoundParameter) {
    const model::FieldModel fields;
    auto find = [](uint32_t id, uint8_t inst) -> const sim::SimParameterDefinition* {
        for (const sim::SimParameterDefinition& p : sim::simParameterTable()) {
            if (p.id == id && p.instance == inst) {
                return &p;
            }
        }
        return nullptr;
    };
    for (const BindingRow& row : bindingTable()) {
        SCOPED_TRACE(std::string(row.display));
        if (row.kind == RowKind::Text) {
            const auto texts = sim::simTextTable();
            EXPECT_TRUE(
                std::any_of(texts.begin(), texts.end(), [&](const sim::SimTextDefinition& t) {
                    return t.id == row.id && t.instance == row.inst;
                }));
            continue;
        }
        const sim::SimParameterDefinition* p = find(row.id, row.inst);
        ASSERT_NE(p, nullptr);
        EXPECT_LE(p->minimum, p->start);
        EXPECT_LE(p->start, p->maximum);
        // The first combo item carries no value, so the range runs from the row's offset to offset
        // + items - 2: with offset 1 and 5 items it is 1..4.
        if (row.kind == RowKind::Choice) {
            // An integer over exactly the values of the field's real items.
            const size_t items = fields.get(row.entry).items.size();
            EXPECT_EQ(p->type, sim::SimParType::Int32);
            EXPECT_EQ(p->minimum, row.decimalsOrOffset);
            EXPECT_EQ(p->maximum, row.decimalsOrOffset + static_cast<double>(items) - 2);
        }
    }
}

} // namespace
} // namespace qcx::params
