#pragma once

#include "model/core_to_front_end.h"

namespace qcx::test {

// A front end for the core's requests that answers every message box and shows no dialog.
class NullOperator final : public model::CoreToFrontEnd {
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
