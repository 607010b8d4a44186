#pragma once

#include "model/operator_interface.h"

namespace qcx::test {

// Operator interface that answers every message box and shows no dialog.
class NullOperator final : public model::OperatorInterface {
public:
    void messageBox(std::string_view, std::string_view, model::MessageIcon) override {}
    std::optional<std::string> openFileDialog(const model::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest&) override {
        return std::nullopt;
    }
};

} // namespace qcx::test
