#pragma once

#include "model/core_to_front_end.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qcx::ui {

// A message box kept back for the answer of the console command that raised it.
struct HeldMessage {
    std::string caption;
    std::string text;
    model::MessageIcon icon = model::MessageIcon::Information;
};

// What a console session needs of the front end it runs in; core thread only.
class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;
    // The path that the file dialogs return from now on (nothing: cancelled).
    virtual void answerDialogs(std::optional<std::string> path) = 0;
    // From now on message boxes are kept for the console's answer instead of printed: every
    // box, or with `belongs` only a box raised while it holds (the work the command started);
    // any other box is printed as outside a command. `belongs` runs on the core thread.
    virtual void holdMessages(std::function<bool()> belongs = {}) = 0;
    // The boxes kept since holdMessages(), in order; boxes are printed again from now on.
    virtual std::vector<HeldMessage> releaseMessages() = 0;
};

} // namespace qcx::ui
