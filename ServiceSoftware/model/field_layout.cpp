#include "model/field_layout.h"

#include "model/layout_rows.h"

#include <vector>

namespace qcx::model {

namespace layout {

namespace {

// The frame: status area, buttons and login outside the tabs, and the main tab control.
constexpr FieldDeclaration kFrame[] = {
    declared("Form1", K::Window, "", "QCX-720x Service Software "),
    declared("panel_connect", K::Panel, "", ""),
    note("label_connect", "", "Connect: "),
    display("label_status", "", ""),
    note("label309", "", "Device Status"),
    [] {
        FieldDeclaration s = reading("label_DriverStatus", "", "");
        s.backColor = colors::Gray;
        return s;
    }(),
    note("label369", "", "Output Monitoring"),
    reading("label_Bar_ActCurrent", "", "Act Current"),
    reading("label_Bar_ActVoltage", "", "Act Voltage"),
    // How far a long read or write has come; empty while none runs.
    display("label_PassProgress", "", ""),
    button("button_ReadConfig", "", "Read Config", false),
    button("button_WriteConfig", "", "Write Config", false),
    button("button_ImportConfig", "", "Import Config"),
    // Shows how a configuration file differs from the device before it is imported.
    button("button_CompareConfig", "", "Compare with file..."),
    button("button_ExportConfig", "", "Export Config", false),
    button("button_Reset", "", "Reset QCX"),
    // Enter in the login entry logs in, as the button does.
    submitting(withFlags(entry("textBox_login", ""), flags::Password), "button_login"),
    button("button_login", "", "Login"),
    tabs("tabControl1", ""),
};

} // namespace

LayoutPart frameLayout() {
    return {kFrame};
}

} // namespace layout

namespace {

// One list of what every part of the window declares, parts in declaration order.
template <typename T, typename Member> std::vector<T> joined(Member member) {
    std::vector<T> all;
    for (const layout::LayoutPart& part :
         {layout::frameLayout(), layout::monitorLayout(), layout::operationLayout(),
          layout::temperatureLayout(), layout::maintenanceLayout(), layout::advancedLayout(),
          layout::gpioLayout(), layout::serviceLayout()}) {
        all.insert(all.end(), (part.*member).begin(), (part.*member).end());
    }
    return all;
}

} // namespace

std::span<const FieldDeclaration> fieldLayout() {
    static const std::vector<FieldDeclaration> all =
        joined<FieldDeclaration>(&layout::LayoutPart::fields);
    return all;
}

std::span<const ColumnHeadings> columnHeadings() {
    static const std::vector<ColumnHeadings> all =
        joined<ColumnHeadings>(&layout::LayoutPart::headings);
    return all;
}

} // namespace qcx::model
