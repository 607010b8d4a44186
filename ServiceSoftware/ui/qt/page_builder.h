#pragma once

#include "ui/qt/field_widgets.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QGridLayout;

namespace qcx::ui::qt {

// Lays out the field widgets in their holders from the layout data: pages in columns, groups
// as grids of rows (row caption, then the row's fields), with "Actual" and "New" headings
// where a group or sub-heading has them.
class PageBuilder {
public:
    // Creates every field's widget into `views` (indexed by field id).
    PageBuilder(const std::vector<model::Field>& fields, std::vector<FieldView>& views);

    std::optional<model::FieldId> find(std::string_view name) const;
    const std::vector<model::FieldId>& children(model::FieldId holder) const;
    // The fields at the top level of the window, outside every holder.
    const std::vector<model::FieldId>& topLevel() const { return topLevel_; }

    // Lays out what a tab page holds; inner tab controls get their pages laid out too.
    void fillPage(model::FieldId page);

private:
    enum class Cell { Value, Entry, Button, Other };
    struct Grid {
        QGridLayout* layout;
        int row = 0;
    };
    Cell cellOf(model::FieldId id) const;
    bool continuesRow(model::FieldId id) const;
    bool isNote(model::FieldId id) const;
    bool startsButtonRun(const std::vector<model::FieldId>& kids, size_t i) const;

    void fillGroup(model::FieldId group);
    void fillTabControl(model::FieldId tabs);
    // The cells of the row that kids[i] opens.
    std::vector<Cell> rowTemplate(const std::vector<model::FieldId>& kids, size_t i) const;
    void addHeadings(Grid& grid, int row, const std::vector<Cell>& cells,
                     const std::vector<model::FieldId>& columnNotes);
    QWidget* widget(model::FieldId id) const { return views_[id].widget; }

    const std::vector<model::Field>& fields_;
    std::vector<FieldView>& views_;
    std::unordered_map<std::string, model::FieldId> ids_;
    std::vector<std::vector<model::FieldId>> children_;
    std::vector<model::FieldId> topLevel_;
    std::unordered_set<std::string> columnStarts_;
};

} // namespace qcx::ui::qt
