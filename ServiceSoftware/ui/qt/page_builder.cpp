#include "ui/qt/page_builder.h"

#include "model/layout_columns.h"

#include <algorithm>
#include <set>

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

PageBuilder::PageBuilder(const std::vector<model::Field>& fields, std::vector<FieldView>& views)
    : fields_(fields), views_(views), children_(fields.size()) {
    views_.assign(fields.size(), FieldView{});
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        ids_.emplace(fields[id].name, id);
        views_[id].widget = createFieldWidget(fields[id]);
    }
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        const auto parent = find(fields[id].parent);
        (parent ? children_[*parent] : topLevel_).push_back(id);
    }
    for (std::string_view name : model::columnStarts()) {
        columnStarts_.emplace(name);
    }
}

std::optional<model::FieldId> PageBuilder::find(std::string_view name) const {
    auto it = ids_.find(std::string(name));
    return it == ids_.end() ? std::nullopt : std::optional(it->second);
}

const std::vector<model::FieldId>& PageBuilder::children(model::FieldId holder) const {
    return children_.at(holder);
}

bool PageBuilder::isNote(model::FieldId id) const {
    return fields_[id].kind == K::Label && (fields_[id].flags & model::flags::Static) != 0;
}

void PageBuilder::fillGroup(model::FieldId group) {
    auto* grid = new QGridLayout(widget(group));
    const auto& kids = children(group);
    std::set<int> wholeRows;
    for (const model::FieldId id : kids) {
        const model::Field& f = fields_[id];
        if (!f.cell.inGrid()) {
            continue;
        }
        if (f.cell.wholeRow()) {
            if (wholeRows.insert(f.cell.row).second) {
                fillWholeRow(*grid, kids, f.cell.row);
            }
            continue;
        }
        if (!f.caption.empty()) {
            auto* caption = new QLabel(fromUtf8(f.caption));
            views_[id].caption = caption;
            grid->addWidget(caption, f.cell.row, 0);
        }
        // A note in a cell captions the column below it.
        grid->addWidget(widget(id), f.cell.row, f.cell.column, 1, f.cell.columnSpan,
                        isNote(id) ? Qt::AlignLeft | Qt::AlignBottom : Qt::Alignment());
    }
    const std::string_view name = fields_[group].name;
    for (const model::ColumnHeadings& headings : model::columnHeadings()) {
        if (headings.group == name) {
            grid->addWidget(headingLabel("Actual"), headings.row, headings.actualColumn);
            grid->addWidget(headingLabel("New"), headings.row, headings.newColumn);
        }
    }
    grid->setColumnStretch(grid->columnCount(), 1);
}

// The fields that have `row` to themselves: one across the whole row, or several side by side
// on a line of their own.
void PageBuilder::fillWholeRow(QGridLayout& grid, const std::vector<model::FieldId>& kids,
                               int row) {
    std::vector<model::FieldId> line;
    for (const model::FieldId id : kids) {
        if (fields_[id].cell.row == row && fields_[id].cell.wholeRow()) {
            line.push_back(id);
        }
    }
    std::stable_sort(line.begin(), line.end(), [this](model::FieldId a, model::FieldId b) {
        return fields_[a].cell.column < fields_[b].cell.column;
    });
    if (line.size() > 1) {
        auto* box = new QHBoxLayout;
        for (const model::FieldId id : line) {
            box->addWidget(widget(id));
        }
        box->addStretch();
        grid.addLayout(box, row, 0, 1, -1);
        return;
    }
    const model::FieldId id = line.front();
    const model::Field& f = fields_[id];
    const bool compact = f.kind == K::Button || f.kind == K::CheckBox;
    grid.addWidget(widget(id), row, 0, 1, -1, compact ? Qt::AlignLeft : Qt::Alignment());
    if (f.kind == K::GroupBox) {
        fillGroup(id);
    } else if (isNote(id) && (f.flags & model::flags::ActualNewColumns) != 0) {
        setBold(widget(id)); // a sub-heading: the headings of its rows follow
    }
}

void PageBuilder::fillTabControl(model::FieldId tabs) {
    auto* tabWidget = static_cast<QTabWidget*>(widget(tabs));
    for (model::FieldId page : children(tabs)) {
        if (fields_[page].kind == K::TabPage) {
            fillPage(page);
            tabWidget->addTab(widget(page), fromUtf8(fields_[page].text));
        }
    }
}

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
    if (column != nullptr && !fills) {
        column->addStretch();
    }
    if (!fills) {
        columns->addStretch();
    }
}

} // namespace qcx::ui::qt
