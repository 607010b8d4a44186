#pragma once

#include "model/core_to_front_end.h"

#include <string>
#include <utility>
#include <vector>

namespace qcx::test {

// A front end for the core's requests that records message boxes, dialog requests and notices, and
// answers each dialog with the answer the test set.
class RecordingOperator final : public model::CoreToFrontEnd {
public:
    void messageBox(std::string_view caption, std::string_view text,
                    model::MessageIcon icon) override {
        boxes.emplace_back(std::string(caption), std::string(text));
        icons.push_back(icon);
    }
    std::optional<std::string> openFileDialog(const model::FileDialogRequest& request) override {
        openRequests.push_back({std::string(request.dialog), std::string(request.filter),
                                std::string(request.fileName), std::string(request.folder)});
        return openAnswer;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest&) override {
        return saveAnswer;
    }

    void notice(std::string_view text) override { notices.emplace_back(text); }

    struct DialogRequest {
        std::string dialog, filter, fileName, folder;
    };

    std::vector<std::pair<std::string, std::string>> boxes; // caption and text
    std::vector<DialogRequest> openRequests;
    std::vector<std::string> notices;
    std::vector<model::MessageIcon> icons;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
};

} // namespace qcx::test
