#pragma once

#include "ui/fields/operator_interface.h"

#include <string>
#include <utility>
#include <vector>

namespace qcx::test {

// Operator interface that records message boxes and answers no dialog.
class RecordingOperator final : public ui::OperatorInterface {
public:
    void messageBox(std::string_view caption, std::string_view text, ui::MessageIcon) override {
        boxes.emplace_back(std::string(caption), std::string(text));
    }
    std::optional<std::string> openFileDialog(const ui::FileDialogRequest&) override {
        return openAnswer;
    }
    std::optional<std::string> saveFileDialog(const ui::FileDialogRequest&) override {
        return saveAnswer;
    }

    std::vector<std::pair<std::string, std::string>> boxes;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
};

} // namespace qcx::test
