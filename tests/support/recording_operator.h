#pragma once

#include "model/operator_interface.h"

#include <string>
#include <utility>
#include <vector>

namespace qcx::test {

// Operator interface that records message boxes and answers no dialog.
class RecordingOperator final : public model::OperatorInterface {
public:
    void messageBox(std::string_view caption, std::string_view text,
                    model::MessageIcon icon) override {
        boxes.emplace_back(std::string(caption), std::string(text));
        icons.push_back(icon);
    }
    std::optional<std::string> openFileDialog(const model::FileDialogRequest&) override {
        return openAnswer;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest&) override {
        return saveAnswer;
    }

    std::vector<std::pair<std::string, std::string>> boxes; // caption and text
    std::vector<model::MessageIcon> icons;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
};

} // namespace qcx::test
