#pragma once

#include "model/table_report.h"

#include <optional>
#include <string>
#include <string_view>

namespace qcx::model {

enum class MessageIcon { Error, Information, Warning };

struct FileDialogRequest {
    std::string_view dialog;   // name of the dialog, e.g. "saveFileDialog_Ini"
    std::string_view filter;   // "description|pattern"
    std::string_view fileName; // proposed file name
    std::string_view defaultExtension;
    std::string_view folder; // start folder; empty for the front end's choice
};

// Requests from the core to whatever front end runs: the window shows them, headless mode
// prints message boxes and has no dialogs. Called on the core thread; a message box holds the
// core until it is answered.
class CoreToFrontEnd {
public:
    virtual ~CoreToFrontEnd() = default;
    virtual void messageBox(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
    // The chosen path, or nothing when the operator cancels or no dialog can be shown.
    virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogRequest& request) = 0;
    // A line the operator keeps beside the window's own display, such as the path of a file
    // the program wrote on its own; headless mode prints it to standard output.
    virtual void notice(std::string_view text) { (void)text; }
    // A table for the operator to read; it does not hold the core. Headless mode prints it to
    // standard output.
    virtual void showTable(const TableReport& table) { (void)table; }
    // Why the connection to the device cannot be made, once per change of the reason, beside
    // the status text; headless mode prints it to standard error.
    virtual void connectionProblem(std::string_view reason) { (void)reason; }
    // The remote interface listens from now on at "address:port"; headless mode prints it and
    // reports the program ready.
    virtual void remoteInterfaceListening(std::string_view where) { (void)where; }
};

} // namespace qcx::model
