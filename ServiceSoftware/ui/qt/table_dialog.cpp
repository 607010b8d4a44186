/*
 * Fills a read-only, non-modal table from a TableReport: headings, one item per cell, muted rows,
 * per-row tooltips, an optional fold over the last rows, a summary and a Close button. The
 * dialog's width then comes from the column widths once they have been resized to their contents.
 */
#include "ui/qt/table_dialog.h"

#include "ui/qt/field_widgets.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qcx::ui::qt {

namespace {

// A row whose last column starts with "no" is one that an action would leave alone: it is shown
// in the muted colour, so that the rows that would change stand out.
bool rowIsLeftAlone(const std::vector<std::string>& row) {
    // A last cell of "no change" mutes the row, and so does any other text starting with "no". An
    // empty row is never muted.
    return !row.empty() && row.back().starts_with("no");
}

} // namespace

TableDialog::TableDialog(const model::TableReport& report, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)) {
    setObjectName("tableDialog");
    setWindowTitle(fromUtf8(report.title));
    setModal(false);

    table_->setObjectName("tableDialog_table");
    // The headings set the column count. Cells beyond it are dropped by the inner loop, and short
    // rows leave their remaining cells empty.
    table_->setColumnCount(static_cast<int>(report.headings.size()));
    table_->setRowCount(static_cast<int>(report.rows.size()));
    QStringList headings;
    for (const std::string& heading : report.headings) {
        headings << fromUtf8(heading);
    }
    table_->setHorizontalHeaderLabels(headings);
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t r = 0; r < report.rows.size(); ++r) {
        const auto& row = report.rows[r];
        for (size_t c = 0; c < row.size() && c < report.headings.size(); ++c) {
            auto* item = new QTableWidgetItem(fromUtf8(row[c]));
            // The flags leave out ItemIsEditable, so cells can be selected but not edited.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (rowIsLeftAlone(row)) {
                item->setForeground(muted);
            }
            // rowHints may be shorter than rows; rows past its end get no tooltip.
            if (r < report.rowHints.size()) {
                item->setToolTip(fromUtf8(report.rowHints[r]));
            }
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The fold hides rows by index, so the rows must keep the report's order.
    table_->setSortingEnabled(false);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);

    // The folded rows stay hidden until the operator opens them.
    const size_t folded = std::min(report.foldedRows, report.rows.size());
    QPushButton* fold = nullptr;
    if (folded > 0) {
        // With 10 rows and foldedRows 3, rows 7 to 9 are hidden. With foldedRows 20, the clamp
        // gives 10 and first is 0, so all rows are hidden.
        const int first = static_cast<int>(report.rows.size() - folded);
        for (int r = first; r < table_->rowCount(); ++r) {
            table_->setRowHidden(r, true);
        }
        fold = new QPushButton(QString::fromUtf8("\u25b8 ") + fromUtf8(report.foldCaption), this);
        fold->setObjectName("tableDialog_fold");
        fold->setCheckable(true);
        fold->setFlat(true);
        fold->setStyleSheet("text-align: left;");
        const QString caption = fromUtf8(report.foldCaption);
        // The caption is captured by value. Toggling shows or hides the same trailing rows and
        // switches the arrow prefix between its closed and open forms.
        connect(fold, &QPushButton::toggled, this, [this, fold, first, caption](bool open) {
            for (int r = first; r < table_->rowCount(); ++r) {
                table_->setRowHidden(r, !open);
            }
            fold->setText(QString::fromUtf8(open ? "\u25be " : "\u25b8 ") + caption);
        });
    }

    auto* summary = new QLabel(fromUtf8(report.summary), this);
    summary->setObjectName("tableDialog_summary");
    summary->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    if (fold != nullptr) {
        layout->addWidget(fold);
    }
    layout->addWidget(summary);
    layout->addWidget(buttons);

    // Width is the column widths plus the header and frame allowance, plus 40 px, capped at 1000.
    // Columns of 300, 250 and 200 give a dialog at least 790 px wide. Height is fixed at 480.
    int width = table_->verticalHeader()->width() + 4 * table_->frameWidth();
    for (int c = 0; c < table_->columnCount(); ++c) {
        width += table_->columnWidth(c);
    }
    resize(std::min(width + 40, 1000), 480);
}

} // namespace qcx::ui::qt
