// The grids of the window's group boxes as declared data: every field of a group in a cell of
// its own, row captions left of their rows, "Actual" and "New" over the columns they name.
// The checks run on the real layout and, to show that they see each fault, on small layouts
// with one planted fault each.

#include "model/chart_series.h"
#include "model/field_layout.h"
#include "model/field_model.h"
#include "model/layout_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qcx::model {
namespace {

using K = FieldKind;
using testing::HasSubstr;
using testing::IsEmpty;

// Only a name the model holds and that is a group box counts. Fields under a tab page or with an
// empty parent stand in no grid.
bool isGroup(const FieldModel& m, const std::string& name) {
    return m.contains(name) && m.get(name).kind == K::GroupBox;
}

// A label without the Static flag shows a value. A static label is a note, which
// checkColumnCaptions treats as a column caption.
bool isDisplay(const Field& f) {
    return f.kind == K::Label && (f.flags & flags::Static) == 0;
}

// Buttons are left out here; checkPairRows allows them under "New" on their own.
bool isNewValue(const Field& f) {
    return f.kind == K::TextBox || f.kind == K::ComboBox;
}

// One group's grid as the window builds it.
struct Grid {
    // Row captions take column 0. A whole-row field takes column -1 - column, so it never meets a
    // regular cell, and checkRows can tell it apart by its negative column.
    std::map<std::pair<int, int>, std::string> places; // (row, column) -> what stands there
    // Only fields with a regular cell are listed here, in model order, as pointers into the model;
    // whole-row fields are left out.
    std::map<int, std::vector<const Field*>> cellsByRow;
    std::set<int> wholeRows;
    std::vector<ColumnHeadings> headings;
};

// The constructor does all the work. Fields are placed before headings, so a heading on a field's
// place is reported with the field named first. Each group is then checked; an empty fault list
// means the grids are sound.
class GridCheck {
public:
    GridCheck(const FieldModel& m, std::span<const ColumnHeadings> headings) : m_(m) {
        for (FieldId id = 0; id < m.size(); ++id) {
            addField(m.get(id));
        }
        for (const ColumnHeadings& h : headings) {
            addHeadings(h);
        }
        // grids_ is a std::map, so groups are checked in the order of their names.
        for (const auto& [group, grid] : grids_) {
            checkRows(group, grid);
            checkPairRows(group, grid);
            checkColumnCaptions(group, grid);
        }
    }

    const std::vector<std::string>& faults() const { return faults_; }

private:
    void fault(const std::string& what) { faults_.push_back(what); }

    // The first occupant keeps the place. A second one is reported with the first named first,
    // e.g. "textBox_A and comboBox_B on one place".
    void take(Grid& grid, const std::string& group, int row, int column, const std::string& what) {
        auto [it, added] = grid.places.emplace(std::pair{row, column}, what);
        if (!added) {
            fault(group + " row " + std::to_string(row) + " column " + std::to_string(column) +
                  ": " + it->second + " and " + what + " on one place");
        }
    }

    // A field whose parent is no group must have no cell, and a field in a group must have one.
    void addField(const Field& f) {
        const GridCell& c = f.cell;
        if (!isGroup(m_, f.parent)) {
            if (c.inGrid()) {
                fault(f.name + ": has a cell but no group holds it");
            }
            return;
        }
        if (!c.inGrid()) {
            fault(f.name + ": in " + f.parent + " without a cell");
            return;
        }
        Grid& grid = grids_[f.parent];
        // Several whole-row fields may share a row, side by side by column: column 0 takes place
        // -1 and column 1 takes -2. Two with the same column collide, as with button_C and
        // button_D in the planted cases.
        if (c.wholeRow()) {
            if (!f.caption.empty()) {
                fault(f.name + ": a row caption on a whole row");
            }
            grid.wholeRows.insert(c.row);
            take(grid, f.parent, c.row, -1 - c.column, f.name); // side by side, by order
            return;
        }
        // Column 0 passes this test and is refused below only when the field has a row caption.
        if (c.column < 0 || c.columnSpan < 1) {
            fault(f.name + ": no such column");
            return;
        }
        // A caption claims column 0 of its row, so two captioned fields on one row also collide
        // there. For example, label_A at {1,1} takes (1,0) for "A" and (1,1) for itself.
        if (!f.caption.empty()) {
            // A captioned field in column 0 is reported here and again by the loop below, which
            // finds its caption already in place.
            if (c.column == 0) {
                fault(f.name + ": in column 0, where its row caption stands");
            }
            take(grid, f.parent, c.row, 0, "the row caption of " + f.name);
        }
        // A field claims every column it spans: column 1 with span 2 claims columns 1 and 2.
        for (int col = c.column; col < c.column + c.columnSpan; ++col) {
            take(grid, f.parent, c.row, col, f.name);
        }
        grid.cellsByRow[c.row].push_back(&f);
    }

    // "Actual" must be at column 1 or later, since column 0 holds row captions, and "New" must
    // stand strictly right of it. A misplaced pair is still placed, so collisions are reported
    // too.
    void addHeadings(const ColumnHeadings& h) {
        const std::string group(h.group);
        if (!isGroup(m_, group) || (m_.get(group).flags & flags::ActualNewColumns) == 0) {
            fault("headings of " + group + ": not a group with Actual and New columns");
            return;
        }
        if (h.actualColumn < 1 || h.newColumn <= h.actualColumn) {
            fault("headings of " + group + ": \"New\" must stand right of \"Actual\"");
        }
        Grid& grid = grids_[group];
        // Headings take places of their own. At row 1 the sound layout's "Actual" falls on label_A
        // at (1,1).
        take(grid, group, h.row, h.actualColumn, "\"Actual\"");
        take(grid, group, h.row, h.newColumn, "\"New\"");
        grid.headings.push_back(h);
    }

    // A whole row holds nothing else, and no row stands empty between others.
    void checkRows(const std::string& group, const Grid& grid) {
        // Every occupied row counts, whether it holds cells, captions, headings or whole-row
        // fields.
        std::set<int> rows;
        for (const auto& [place, what] : grid.places) {
            rows.insert(place.first);
            // On a whole row, any place at column 0 or more is a fault, whether cell, row caption
            // or heading. An example is comboBox_B moved to {3,2}.
            if (grid.wholeRows.count(place.first) != 0 && place.second >= 0) {
                fault(group + " row " + std::to_string(place.first) + ": " + what +
                      " on a whole row");
            }
        }
        // Rows are checked from 0 up to the highest used row, so the grid must start at row 0.
        // Moving both buttons to row 4 leaves row 3 empty. An empty grid skips the loop.
        for (int row = 0; !rows.empty() && row < *rows.rbegin(); ++row) {
            if (rows.count(row) == 0) {
                fault(group + " row " + std::to_string(row) + ": empty");
            }
        }
    }

    // The headings that name the columns of `row`: the nearest above it.
    std::vector<ColumnHeadings> headingsOver(const Grid& grid, int row) const {
        // Only headings strictly above the row count. Every heading on the nearest such row is
        // returned, so several Actual/New pairs can share one heading row. With none above,
        // nearest stays -1 and matches no heading at row 0 or below it.
        int nearest = -1;
        for (const ColumnHeadings& h : grid.headings) {
            if (h.row < row) {
                nearest = std::max(nearest, h.row);
            }
        }
        std::vector<ColumnHeadings> out;
        for (const ColumnHeadings& h : grid.headings) {
            if (h.row == nearest) {
                out.push_back(h);
            }
        }
        return out;
    }

    // Matches the column where a field starts. A field that only spans into the column is not
    // found.
    static const Field* at(const std::vector<const Field*>& row, int column) {
        for (const Field* f : row) {
            if (f->cell.column == column) {
                return f;
            }
        }
        return nullptr;
    }

    // A row that pairs the device's value with a new one stands under "Actual" and "New" in
    // the columns of the two, and the headings stand over such values only.
    void checkPairRows(const std::string& group, const Grid& grid) {
        // A heading counts as used once some row under it holds a field in both of its columns.
        std::set<std::pair<int, int>> used; // headings (row, "Actual" column) over a pair
        for (const auto& [row, rowCells] : grid.cellsByRow) {
            const std::vector<const Field*>& cells = rowCells; // lambdas capture no bindings
            const auto headings = headingsOver(grid, row);
            for (const ColumnHeadings& h : headings) {
                const Field* actual = at(cells, h.actualColumn);
                const Field* fresh = at(cells, h.newColumn);
                // With headings at {0, 2, 3}, textBox_A stands under "Actual" and is reported.
                if (actual != nullptr && !isDisplay(*actual)) {
                    fault(actual->name + ": under \"Actual\" but not a display field");
                }
                if (fresh != nullptr && !isNewValue(*fresh) && fresh->kind != K::Button) {
                    fault(fresh->name + ": under \"New\" but not an entry, choice or button");
                }
                if (actual != nullptr && fresh != nullptr) {
                    used.emplace(h.row, h.actualColumn);
                }
            }
            // Entries must stand under "New" only in rows that also show a value.
            const bool pairs = std::any_of(cells.begin(), cells.end(),
                                           [](const Field* f) { return isDisplay(*f); });
            for (const Field* f : cells) {
                if (!pairs || !isNewValue(*f)) {
                    continue;
                }
                // An entry is covered when a heading over its row has "New" at the entry's column
                // and a display field under its "Actual". With no headings, or headings moved to
                // row 4, rows 1 and 2 have none above them, so both entries are reported.
                const bool named = std::any_of(headings.begin(), headings.end(), [&](auto& h) {
                    const Field* actual = at(cells, h.actualColumn);
                    return h.newColumn == f->cell.column && actual != nullptr && isDisplay(*actual);
                });
                if (!named) {
                    fault(f->name + ": not under \"New\" beside its value under \"Actual\" in " +
                          group);
                }
            }
        }
        // A heading at row 4, below every value, pairs nothing and is reported.
        for (const ColumnHeadings& h : grid.headings) {
            if (used.count({h.row, h.actualColumn}) == 0) {
                fault("headings of " + group + " row " + std::to_string(h.row) +
                      ": over no value and its new value");
            }
        }
    }

    // A note in a cell captions the columns it spans: fields stand below it in each of them.
    void checkColumnCaptions(const std::string& group, const Grid& grid) {
        // Any place in a lower row at the column satisfies a caption, be it a field, a row caption
        // or a heading. Whole-row places have negative columns and never do.
        for (const auto& [row, cells] : grid.cellsByRow) {
            for (const Field* note : cells) {
                // Only static labels are notes; display labels are skipped.
                if (note->kind != K::Label || (note->flags & flags::Static) == 0) {
                    continue;
                }
                for (int col = note->cell.column; col < note->cell.column + note->cell.columnSpan;
                     ++col) {
                    bool below = false;
                    for (const auto& [place, what] : grid.places) {
                        below = below || (place.first > row && place.second == col);
                    }
                    if (!below) {
                        fault(note->name + ": captions column " + std::to_string(col) + " of " +
                              group + ", which is empty");
                    }
                }
            }
        }
    }

    const FieldModel& m_;
    std::map<std::string, Grid> grids_;
    std::vector<std::string> faults_;
};

TEST(LayoutGrid, TheWindowsGridsAreWellFormed) {
    const FieldModel m;
    EXPECT_THAT(GridCheck(m, columnHeadings()).faults(), IsEmpty());
}

// A small layout: one group with a display field and its entry under "Actual" and "New".
struct Planted {
    std::vector<FieldDeclaration> fields;
    std::vector<ColumnHeadings> headings;
};

// A cell left at {} counts as no cell, as the "without a cell" case shows.
FieldDeclaration declared(std::string_view name, K kind, std::string_view parent, GridCell cell,
                          std::string_view caption = {}, uint8_t fieldFlags = 0) {
    FieldDeclaration d{};
    d.name = name;
    d.kind = kind;
    d.parent = parent;
    d.cell = cell;
    d.caption = caption;
    d.flags = fieldFlags;
    return d;
}

// The fault cases below use these indexes: 1 is the group, 2 and 3 form the row of A, 4 and 5 the
// row of B, and 6 and 7 are the buttons sharing whole row 3. The headings stand at row 0 with
// "Actual" at column 1 and "New" at column 2.
Planted sound() {
    return {{declared("tabPage_P", K::TabPage, "", {}),
             declared("groupBox_G", K::GroupBox, "tabPage_P", {}, {}, flags::ActualNewColumns),
             declared("label_A", K::Label, "groupBox_G", {1, 1}, "A"),
             declared("textBox_A", K::TextBox, "groupBox_G", {1, 2}),
             declared("label_B", K::Label, "groupBox_G", {2, 1}, "B"),
             declared("comboBox_B", K::ComboBox, "groupBox_G", {2, 2}),
             declared("button_C", K::Button, "groupBox_G", {3, 0, GridCell::kWholeRow}),
             declared("button_D", K::Button, "groupBox_G", {3, 1, GridCell::kWholeRow})},
            {{"groupBox_G", 0, 1, 2}}};
}

// found must appear in some fault. An empty found demands no faults at all.
struct FaultCase {
    const char* what;
    std::function<void(Planted&)> plant;
    const char* found;
};

// Each case changes its own fresh copy of sound().
const FaultCase kFaultCases[] = {
    {"sound", [](Planted&) {}, ""},
    {"two fields in one cell",
     [](Planted& p) {
         // textBox_A was placed first, so the message names it first.
         p.fields[5].cell = {1, 2};
     },
     "textBox_A and comboBox_B on one place"},
    {"a field of a group without a cell", [](Planted& p) { p.fields[3].cell = {}; },
     "textBox_A: in groupBox_G without a cell"},
    {"a cell outside every group",
     [](Planted& p) {
         // The group's parent is a tab page, so a cell on the group lies outside every group.
         p.fields[1].cell = {0, 1};
     },
     "groupBox_G: has a cell but no group holds it"},
    {"a field on its row caption's place",
     [](Planted& p) {
         p.fields[2].cell = {1, 0};
     },
     "label_A: in column 0"},
    {"a cell on a whole row",
     [](Planted& p) {
         p.fields[5].cell = {3, 2};
     },
     "comboBox_B on a whole row"},
    {"two fields in one place of a shared row", [](Planted& p) { p.fields[7].cell.column = 0; },
     "button_C and button_D on one place"},
    {"a gap between rows", [](Planted& p) { p.fields[6].cell.row = p.fields[7].cell.row = 4; },
     "row 3: empty"},
    {"headings over a field's place", [](Planted& p) { p.headings[0].row = 1; },
     "label_A and \"Actual\" on one place"},
    {"headings over the wrong columns",
     [](Planted& p) {
         // Shifts the headings one column right: textBox_A falls under "Actual", and "New" stands
         // over an empty column 3.
         p.headings[0] = {"groupBox_G", 0, 2, 3};
     },
     "textBox_A: under \"Actual\" but not a display field"},
    {"a pair row without headings", [](Planted& p) { p.headings.clear(); },
     "textBox_A: not under \"New\""},
    {"a pair row above its headings", [](Planted& p) { p.headings[0].row = 4; },
     "comboBox_B: not under \"New\""},
    {"headings over no pair of values",
     [](Planted& p) {
         // The first headings still serve rows 1 to 3; this one has nothing below it.
         p.headings.push_back({"groupBox_G", 4, 1, 2});
     },
     "headings of groupBox_G row 4: over no value"},
    {"headings in a group without new values",
     [](Planted& p) { p.headings[0].group = "tabPage_P"; }, "not a group with Actual and New"},
    {"a column caption over an empty column",
     [](Planted& p) {
         // The note spans columns 1 and 2 on the lowest row, so nothing stands below it. Column 1
         // is reported first.
         p.fields.push_back(
             declared("caption_X", K::Label, "groupBox_G", {4, 1, 2}, {}, flags::Static));
     },
     "caption_X: captions column 1 of groupBox_G, which is empty"},
};

TEST(LayoutGrid, ChecksFindEachPlantedFault) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.what);
        Planted p = sound();
        c.plant(p);
        const std::vector<std::string> faults =
            GridCheck(FieldModel(p.fields), p.headings).faults();
        // The sound layout must pass the check with no faults at all, not merely without one
        // particular fault.
        if (std::string_view(c.found).empty()) {
            EXPECT_THAT(faults, IsEmpty());
        } else {
            EXPECT_THAT(faults, testing::Contains(HasSubstr(c.found)));
        }
    }
}

// Walks up the holders to the tab page that holds a field.
std::string pageOf(const FieldModel& m, std::string name) {
    // Stops at the first tab page, or at a name the model does not hold, such as an empty parent.
    // A field outside every page therefore never yields kChartPage.
    while (m.contains(name) && m.get(name).kind != K::TabPage) {
        name = m.get(name).parent;
    }
    return name;
}

// Each curve samples a display field of the chart's page, shown in the unit the legend names.
TEST(LayoutGrid, ChartSeriesSampleDisplayFieldsOfTheChartsPageInTheirUnit) {
    const FieldModel m;
    ASSERT_TRUE(m.contains(kChartPage));
    EXPECT_EQ(m.get(kChartPage).kind, K::TabPage);
    std::set<std::string_view> sources;
    for (const ChartSeries& series : kChartSeries) {
        SCOPED_TRACE(std::string(series.name));
        ASSERT_TRUE(m.contains(series.source));
        const Field& source = m.get(series.source);
        EXPECT_TRUE(isDisplay(source));
        EXPECT_EQ(pageOf(m, source.name), kChartPage);
        // A unit "V" requires a caption ending in "[V]".
        EXPECT_TRUE(source.caption.ends_with("[" + std::string(series.unit) + "]"))
            << source.caption;
        // set::insert reports false for a repeat, so no field may feed two curves.
        EXPECT_TRUE(sources.insert(series.source).second) << "sampled twice";
    }
}

// Enter in an entry presses a button that stands beside it.
TEST(LayoutGrid, EnterPressesAButtonBesideTheEntry) {
    const FieldModel m;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        if (f.submitButton.empty()) {
            continue;
        }
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.kind, K::TextBox);
        ASSERT_TRUE(m.contains(f.submitButton));
        EXPECT_EQ(m.get(f.submitButton).kind, K::Button);
        // The button must share the entry's holder.
        EXPECT_EQ(m.get(f.submitButton).parent, f.parent);
    }
    // Pins one known pair, so that the test also fails if no field declares a submit button.
    EXPECT_EQ(m.get("textBox_login").submitButton, "button_login");
}

} // namespace
} // namespace qcx::model
