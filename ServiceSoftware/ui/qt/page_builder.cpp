/*
 * Lays out the model's fields as Qt widgets: each field gets its widget, fields are grouped under
 * the field their parent name finds, and pages, tab controls and group boxes are filled from those
 * child lists in order. fillPage splits a page into side-by-side columns, and fillGroup lays a
 * group out as a grid: a caption in column 0 with uncaptioned fields continuing the row. The first
 * captioned row under a heading gives a template of cell kinds, which later rows and the
 * "Actual"/"New" headings follow. The constructor must run first, since every fill step reads the
 * widgets and child lists it builds.
 */
#include "ui/qt/page_builder.h"

#include "model/layout_columns.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qcx::ui::qt {

using K = model::FieldKind;

namespace {
void setBold(QWidget* widget) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

QLabel* headingLabel(const QString& text) {
    auto* label = new QLabel(text);
    setBold(label);
    return label;
}
} // namespace

// Widgets are made for all fields before any layout, so views_[id].widget is set for every id when
// the fill methods run.
PageBuilder::PageBuilder(const std::vector<model::Field>& fields, std::vector<FieldView>& views)
    : fields_(fields), views_(views), children_(fields.size()) {
    views_.assign(fields.size(), FieldView{});
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        ids_.emplace(fields[id].name, id);
        views_[id].widget = createFieldWidget(fields[id]);
    }
    // A second pass, so that a parent listed after its child is still found; an empty or unknown
    // parent name makes the field top-level.
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        const auto parent = find(fields[id].parent);
        (parent ? children_[*parent] : topLevel_).push_back(id);
    }
    for (std::string_view name : model::columnStarts()) {
        columnStarts_.emplace(name);
    }
}

// With duplicate names the first field keeps the name, as emplace never replaces an entry.
std::optional<model::FieldId> PageBuilder::find(std::string_view name) const {
    auto it = ids_.find(std::string(name));
    return it == ids_.end() ? std::nullopt : std::optional(it->second);
}

const std::vector<model::FieldId>& PageBuilder::children(model::FieldId holder) const {
    return children_.at(holder);
}

// A note is a label whose text does not change (the Static flag).
bool PageBuilder::isNote(model::FieldId id) const {
    return fields_[id].kind == K::Label && (fields_[id].flags & model::flags::Static) != 0;
}

// A note counts as Other, so it never takes a value column or continues a row.
PageBuilder::Cell PageBuilder::cellOf(model::FieldId id) const {
    const model::Field& f = fields_[id];
    switch (f.kind) {
    case K::Label:
        return isNote(id) ? Cell::Other : Cell::Value;
    case K::TextBox:
    case K::ComboBox:
        return Cell::Entry;
    case K::Button:
        return Cell::Button;
    default:
        return Cell::Other;
    }
}

// A caption always opens a new row, and a multi-line field takes a row of its own.
bool PageBuilder::continuesRow(model::FieldId id) const {
    const model::Field& f = fields_[id];
    if (!f.caption.empty() || (f.flags & model::flags::MultiLine) != 0) {
        return false;
    }
    return cellOf(id) != Cell::Other || f.kind == K::ProgressBar;
}

// Two or more buttons in a row without captions stand together on a line of their own.
bool PageBuilder::startsButtonRun(const std::vector<model::FieldId>& kids, size_t i) const {
    return cellOf(kids[i]) == Cell::Button && fields_[kids[i]].caption.empty() &&
           i + 1 < kids.size() && cellOf(kids[i + 1]) == Cell::Button &&
           fields_[kids[i + 1]].caption.empty();
}

// The kinds of the cells on the row starting at the captioned field kids[i]. A button run or a
// value after a button ends the row, matching the checks fillGroup uses to continue a row.
std::vector<PageBuilder::Cell> PageBuilder::rowTemplate(const std::vector<model::FieldId>& kids,
                                                        size_t i) const {
    std::vector<Cell> cells{cellOf(kids[i])};
    for (size_t j = i + 1; j < kids.size() && continuesRow(kids[j]); ++j) {
        if (startsButtonRun(kids, j) ||
            (cellOf(kids[j]) == Cell::Value && cells.back() == Cell::Button)) {
            break;
        }
        cells.push_back(cellOf(kids[j]));
    }
    return cells;
}

// "Actual" over each value column that pairs with an entry column ("New"), and the group's
// own column captions over the columns they name.
void PageBuilder::addHeadings(Grid& grid, int row, const std::vector<Cell>& cells,
                              const std::vector<model::FieldId>& columnNotes) {
    struct Slot {
        int column;
        int span;
    };
    std::vector<Slot> slots;
    for (size_t t = 0; t < cells.size(); ++t) {
        // The next cell after t that is not a button, so buttons between a value and its entry
        // stay under one heading pair.
        size_t entry = t + 1;
        while (entry < cells.size() && cells[entry] == Cell::Button) {
            ++entry;
        }
        const int column = static_cast<int>(t) + 1;
        // For example, cells {Value, Button, Entry}: entry becomes 2, "Actual" goes over grid
        // column 1 and "New" over column 3, the slot spans columns 1 to 3, and t jumps to 2.
        if (cells[t] == Cell::Value && entry < cells.size() && cells[entry] == Cell::Entry) {
            grid.layout->addWidget(headingLabel("Actual"), row, column);
            grid.layout->addWidget(headingLabel("New"), row, static_cast<int>(entry) + 1);
            slots.push_back({column, static_cast<int>(entry - t) + 1});
            t = entry;
        } else {
            slots.push_back({column, 1});
        }
    }
    if (columnNotes.empty()) {
        return;
    }
    const int notesRow = row - 1;
    // With one note more than slots, the first note heads the caption column and each other note
    // its slot. Otherwise the notes are laid one per grid column from column 0.
    const bool matches = columnNotes.size() == slots.size() + 1;
    for (size_t n = 0; n < columnNotes.size(); ++n) {
        const Slot slot = !matches ? Slot{static_cast<int>(n), 1}
                          : n == 0 ? Slot{0, 1}
                                   : slots[n - 1];
        grid.layout->addWidget(widget(columnNotes[n]), notesRow, slot.column, 1, slot.span,
                               Qt::AlignLeft | Qt::AlignBottom);
    }
}

// Builds a grid in the group's widget and recurses into nested group boxes.
void PageBuilder::fillGroup(model::FieldId group) {
    auto* grid = new QGridLayout(widget(group));
    Grid g{grid};
    const auto& kids = children(group);
    const bool pairGroup = (fields_[group].flags & model::flags::ActualNewColumns) != 0;

    size_t i = 0;
    std::vector<model::FieldId> columnNotes;
    if (pairGroup) {
        while (i < kids.size() && isNote(kids[i]) && fields_[kids[i]].caption.empty()) {
            columnNotes.push_back(kids[i++]);
        }
        if (columnNotes.size() < 2) { // a lone note is text of its own, not a column caption
            i -= columnNotes.size();
            columnNotes.clear();
        }
    }
    int headingRow = -1; // row waiting for the "Actual" and "New" headings of the next row
    if (pairGroup) {
        // With column captions, they take this row and the headings the next; addHeadings puts the
        // captions one row above headingRow.
        g.row += columnNotes.empty() ? 0 : 1;
        headingRow = g.row++;
    }

    bool rowOpen = false;
    int column = 0;
    std::vector<Cell> cells;
    Cell last = Cell::Other;
    // Puts the widget in the first template column, from the current one on, whose cell kind
    // matches. It goes on the caption's row, which g.row already passed. For example, with
    // template {Value, Entry} and column 2, an Entry goes to grid column 2. With no match it takes
    // the current column.
    const auto place = [&](model::FieldId id) {
        const Cell cell = cellOf(id);
        for (int t = column - 1; t < static_cast<int>(cells.size()); ++t) {
            if (t >= 0 && cells[static_cast<size_t>(t)] == cell) {
                column = t + 1;
                break;
            }
        }
        grid->addWidget(widget(id), g.row - 1, column++);
        last = cell;
    };

    for (; i < kids.size(); ++i) {
        const model::FieldId id = kids[i];
        const model::Field& f = fields_[id];
        if (!f.caption.empty()) {
            // The first row under a heading sets the columns the rows below keep to.
            if (cells.empty() || headingRow >= 0) {
                cells = rowTemplate(kids, i);
            }
            if (headingRow >= 0) {
                addHeadings(g, headingRow, cells, columnNotes);
                headingRow = -1;
                columnNotes.clear();
            }
            auto* caption = new QLabel(fromUtf8(f.caption));
            views_[id].caption = caption;
            grid->addWidget(caption, g.row++, 0);
            column = 1;
            rowOpen = true;
            place(id);
        } else if (startsButtonRun(kids, i)) {
            auto* line = new QHBoxLayout;
            while (i < kids.size() && cellOf(kids[i]) == Cell::Button &&
                   fields_[kids[i]].caption.empty()) {
                line->addWidget(widget(kids[i++]));
            }
            // Steps back one, as the loop's ++i would otherwise skip the field that ended the run.
            --i;
            line->addStretch();
            // A span of -1 stretches the line to the grid's last column.
            grid->addLayout(line, g.row++, 0, 1, -1);
            rowOpen = false;
        } else if (rowOpen && continuesRow(id) &&
                   !(cellOf(id) == Cell::Value && last == Cell::Button)) {
            place(id);
        } else {
            // Anything else takes a whole row of its own. Buttons and check boxes keep their own
            // width at the left instead of filling the row.
            const bool compact = f.kind == K::Button || f.kind == K::CheckBox;
            grid->addWidget(widget(id), g.row++, 0, 1, -1,
                            compact ? Qt::AlignLeft : Qt::Alignment());
            rowOpen = false;
            if (f.kind == K::GroupBox) {
                fillGroup(id);
            } else if (isNote(id) && (f.flags & model::flags::ActualNewColumns) != 0) {
                setBold(widget(id));
                // Such a note starts a new header section: the next captioned row gets headings in
                // the reserved row and sets a fresh template, because cells is now empty.
                headingRow = g.row++;
                cells.clear();
            }
        }
    }
    // An empty stretching column past the last one keeps the used columns at their natural width
    // on the left.
    grid->setColumnStretch(grid->columnCount(), 1);
}

void PageBuilder::fillTabControl(model::FieldId tabs) {
    // Only children of kind TabPage become tabs; other children get no page.
    auto* tabWidget = static_cast<QTabWidget*>(widget(tabs));
    for (model::FieldId page : children(tabs)) {
        if (fields_[page].kind == K::TabPage) {
            fillPage(page);
            tabWidget->addTab(widget(page), fromUtf8(fields_[page].text));
        }
    }
}

// Leading notes span the page's top. The remaining fields fill vertical columns side by side, and
// a field named in columnStarts starts a new column unless the current one is still empty.
void PageBuilder::fillPage(model::FieldId page) {
    auto* outer = new QVBoxLayout(widget(page));
    const auto& kids = children(page);
    size_t i = 0;
    for (; i < kids.size() && isNote(kids[i]); ++i) {
        outer->addWidget(widget(kids[i])); // the page's notes, such as "*Reset required"
    }
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    QVBoxLayout* column = nullptr;
    bool fills = false; // an inner tab control takes the page's whole height
    for (; i < kids.size(); ++i) {
        const model::FieldId id = kids[i];
        const model::Field& f = fields_[id];
        if (column == nullptr || (columnStarts_.contains(f.name) && column->count() > 0)) {
            if (column != nullptr && !fills) {
                column->addStretch();
            }
            column = new QVBoxLayout;
            // A column holding a tab control grows with the page, and other columns keep their
            // width.
            columns->addLayout(column, f.kind == K::TabControl ? 1 : 0);
        }
        if (f.kind == K::GroupBox) {
            fillGroup(id);
        } else if (f.kind == K::TabControl) {
            fillTabControl(id);
            fills = true;
        }
        const bool compact = f.kind == K::CheckBox || f.kind == K::Button || f.kind == K::Picture ||
                             f.kind == K::LinkLabel;
        column->addWidget(widget(id), f.kind == K::TabControl ? 1 : 0,
                          compact ? Qt::AlignLeft : Qt::Alignment());
    }
    // Stretches push content to the top and left, but once a tab control fills the page, none are
    // added, so that it keeps the whole height.
    if (column != nullptr && !fills) {
        column->addStretch();
    }
    if (!fills) {
        columns->addStretch();
    }
}

} // namespace qcx::ui::qt
