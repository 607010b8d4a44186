#pragma once

#include "ui/fields/operator_interface.h"

namespace qcx::test {

// Operator interface that answers every message box and shows no dialog.
class NullOperator final : public ui::OperatorInterface {
public:
    void messageBox(std::string_view, std::string_view, ui::MessageIcon) override {}
    std::optional<std::string> openFileDialog(const ui::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFileDialog(const ui::FileDialogRequest&) override {
        return std::nullopt;
    }
};

} // namespace qcx::test
