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
        FieldDeclaration s = display("label_DriverStatus", "", "");
        s.backColor = colors::Gray;
        return s;
    }(),
    note("label369", "", "Output Monitoring"),
    display("label_Bar_ActCurrent", "", "Act Current"),
    display("label_Bar_ActVoltage", "", "Act Voltage"),
    button("button_ReadConfig", "", "Read Config", false),
    button("button_WriteConfig", "", "Write Config", false),
    button("button_ImportConfig", "", "Import Config"),
    button("button_ExportConfig", "", "Export Config", false),
    button("button_Reset", "", "Reset QCX"),
    withFlags(entry("textBox_login", ""), flags::Password),
    button("button_login", "", "Login"),
    tabs("tabControl1", ""),
};

} // namespace

std::span<const FieldDeclaration> frameLayout() {
    return kFrame;
}

} // namespace layout

std::span<const FieldDeclaration> fieldLayout() {
    static const std::vector<FieldDeclaration> all = [] {
        std::vector<FieldDeclaration> v;
        for (auto part :
             {layout::frameLayout(), layout::monitorLayout(), layout::operationLayout(),
              layout::temperatureLayout(), layout::maintenanceLayout(), layout::advancedLayout(),
              layout::gpioLayout(), layout::serviceLayout()}) {
            v.insert(v.end(), part.begin(), part.end());
        }
        return v;
    }();
    return all;
}

} // namespace qcx::model
