#include "ui/qt/table_dialog.h"

#include "ui/qt/field_widgets.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qcx::ui::qt {

namespace {

// A row whose last column starts with "no" is one that an action would leave alone: it is shown
// in the muted colour, so that the rows that would change stand out.
bool rowIsLeftAlone(const std::vector<std::string>& row) {
    return !row.empty() && row.back().starts_with("no");
}

} // namespace

TableDialog::TableDialog(const model::TableReport& report, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)) {
    setObjectName("tableDialog");
    setWindowTitle(fromUtf8(report.title));
    setModal(false);

    table_->setObjectName("tableDialog_table");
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
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (rowIsLeftAlone(row)) {
                item->setForeground(muted);
            }
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSortingEnabled(false);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* summary = new QLabel(fromUtf8(report.summary), this);
    summary->setObjectName("tableDialog_summary");
    summary->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(summary);
    layout->addWidget(buttons);

    int width = table_->verticalHeader()->width() + 4 * table_->frameWidth();
    for (int c = 0; c < table_->columnCount(); ++c) {
        width += table_->columnWidth(c);
    }
    resize(std::min(width + 40, 1000), 480);
}

} // namespace qcx::ui::qt
