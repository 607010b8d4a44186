#pragma once

#include "model/table_report.h"

#include <QDialog>

class QTableWidget;

namespace qcx::ui::qt {

// A table the core hands over for reading, such as the differences between the device and a
// configuration file. It holds neither the window nor the core: it stays open beside the
// window until the operator closes it.
class TableDialog final : public QDialog {
public:
    TableDialog(const model::TableReport& table, QWidget* parent);

    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_;
};

} // namespace qcx::ui::qt
