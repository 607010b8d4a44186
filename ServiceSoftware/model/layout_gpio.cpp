// Page "GPIO General": one grid row per pin with function, input state, channel, level
// assignment and hardware configuration, each value column split into "Actual" and "New".

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// The single grid group of the GPIO General page. Its parent "tabPage_GPIOGeneral" is declared in
// advancedLayout()'s table under "tabControl_GPIO", so renaming that page means changing both
// files. Row 0 holds the column captions, row 1 the Actual/New headings, rows 2 to 11 the ten
// pins, and rows 12 to 14 the combined input reading with its notes.
constexpr Name kGrid = "groupBox_GpioConfiguration";

// Pin n lives in row n+1, so GPIO1 is row 2 and GPIO10 is row 11. Each pin row puts the function
// label and choice in columns 1 and 2, the input state in column 3, the channel in 4 and 5, the
// level assignment in 6 and 7, and the hardware configuration in 8 and 9. Only the function label
// carries a caption, the pin name; the other value labels have none, so the captions of row 0 name
// their columns. Adding a pin means a new row and moving rows 12 to 14 down by one.
constexpr FieldDeclaration kGpio[] = {
    pairGroup(kGrid, "tabPage_GPIOGeneral", "GPIO Configuration (GPIO1 ... GPIO10)"),
    note("caption_GpioColumnPin", {kGrid, 0, 0}, "Pin"),
    note("caption_GpioColumnFunction", {kGrid, 0, 1, 2}, "Function"),
    note("label24", {kGrid, 0, 3}, "IN"),
    note("caption_GpioColumnChannel", {kGrid, 0, 4, 2}, "Channel"),
    note("caption_GpioColumnLogic", {kGrid, 0, 6, 2}, "Level Assignment"),
    note("caption_GpioColumnHardware", {kGrid, 0, 8, 2}, "Hardware Configuration"),
    actual("label_PAR_PBC_GPIO_FUNC1", {kGrid, 2, 1}, "GPIO1"),
    choice("comboBox_PAR_PBC_GPIO_FUNC1", {kGrid, 2, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO1_InputState", {kGrid, 2, 3}),
    actual("label_PAR_GPIO_CHANNEL1", {kGrid, 2, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL1", {kGrid, 2, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC1", {kGrid, 2, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC1", {kGrid, 2, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF1", {kGrid, 2, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF1", {kGrid, 2, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC2", {kGrid, 3, 1}, "GPIO2"),
    choice("comboBox_PAR_PBC_GPIO_FUNC2", {kGrid, 3, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO2_InputState", {kGrid, 3, 3}),
    actual("label_PAR_GPIO_CHANNEL2", {kGrid, 3, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL2", {kGrid, 3, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC2", {kGrid, 3, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC2", {kGrid, 3, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF2", {kGrid, 3, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF2", {kGrid, 3, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC3", {kGrid, 4, 1}, "GPIO3"),
    choice("comboBox_PAR_PBC_GPIO_FUNC3", {kGrid, 4, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO3_InputState", {kGrid, 4, 3}),
    actual("label_PAR_GPIO_CHANNEL3", {kGrid, 4, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL3", {kGrid, 4, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC3", {kGrid, 4, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC3", {kGrid, 4, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF3", {kGrid, 4, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF3", {kGrid, 4, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC4", {kGrid, 5, 1}, "GPIO4"),
    choice("comboBox_PAR_PBC_GPIO_FUNC4", {kGrid, 5, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO4_InputState", {kGrid, 5, 3}),
    actual("label_PAR_GPIO_CHANNEL4", {kGrid, 5, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL4", {kGrid, 5, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC4", {kGrid, 5, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC4", {kGrid, 5, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF4", {kGrid, 5, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF4", {kGrid, 5, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC5", {kGrid, 6, 1}, "GPIO5"),
    choice("comboBox_PAR_PBC_GPIO_FUNC5", {kGrid, 6, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO5_InputState", {kGrid, 6, 3}),
    actual("label_PAR_GPIO_CHANNEL5", {kGrid, 6, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL5", {kGrid, 6, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC5", {kGrid, 6, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC5", {kGrid, 6, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF5", {kGrid, 6, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF5", {kGrid, 6, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC6", {kGrid, 7, 1}, "GPIO6"),
    choice("comboBox_PAR_PBC_GPIO_FUNC6", {kGrid, 7, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO6_InputState", {kGrid, 7, 3}),
    actual("label_PAR_GPIO_CHANNEL6", {kGrid, 7, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL6", {kGrid, 7, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC6", {kGrid, 7, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC6", {kGrid, 7, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF6", {kGrid, 7, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF6", {kGrid, 7, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC7", {kGrid, 8, 1}, "GPIO7"),
    choice("comboBox_PAR_PBC_GPIO_FUNC7", {kGrid, 8, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO7_InputState", {kGrid, 8, 3}),
    actual("label_PAR_GPIO_CHANNEL7", {kGrid, 8, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL7", {kGrid, 8, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC7", {kGrid, 8, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC7", {kGrid, 8, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF7", {kGrid, 8, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF7", {kGrid, 8, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC8", {kGrid, 9, 1}, "GPIO8"),
    choice("comboBox_PAR_PBC_GPIO_FUNC8", {kGrid, 9, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO8_InputState", {kGrid, 9, 3}),
    actual("label_PAR_GPIO_CHANNEL8", {kGrid, 9, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL8", {kGrid, 9, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC8", {kGrid, 9, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC8", {kGrid, 9, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF8", {kGrid, 9, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF8", {kGrid, 9, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC9", {kGrid, 10, 1}, "GPIO9"),
    choice("comboBox_PAR_PBC_GPIO_FUNC9", {kGrid, 10, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO9_InputState", {kGrid, 10, 3}),
    actual("label_PAR_GPIO_CHANNEL9", {kGrid, 10, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL9", {kGrid, 10, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC9", {kGrid, 10, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC9", {kGrid, 10, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF9", {kGrid, 10, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF9", {kGrid, 10, 9}, choices::kGpioHardwareConfig),
    actual("label_PAR_PBC_GPIO_FUNC10", {kGrid, 11, 1}, "GPIO10"),
    choice("comboBox_PAR_PBC_GPIO_FUNC10", {kGrid, 11, 2}, choices::kGpioFunction),
    actual("label_PAR_PBC_GPIO10_InputState", {kGrid, 11, 3}),
    actual("label_PAR_GPIO_CHANNEL10", {kGrid, 11, 4}),
    choice("comboBox_PAR_GPIO_CHANNEL10", {kGrid, 11, 5}, choices::kGpioChannel),
    actual("label_PAR_PBC_GPIO_LOGIC10", {kGrid, 11, 6}),
    choice("comboBox_PAR_PBC_GPIO_LOGIC10", {kGrid, 11, 7}, choices::kGpioLogic),
    actual("label_PAR_PBC_GPIO_HWCONF10", {kGrid, 11, 8}),
    choice("comboBox_PAR_PBC_GPIO_HWCONF10", {kGrid, 11, 9}, choices::kGpioHardwareConfig),
    // The input bits of all pins as one number; the row above shows them pin by pin.
    actual("label_PAR_PBC_RES_InputState", {kGrid, 12, 1}, "Read Input States"),
    note("caption_GpioInputArrow", wholeRow(kGrid, 13), "↑"),
    note("label415", wholeRow(kGrid, 14), "(Par ID 52103)   →  →"),
};

// Row 1 lies between the captions in row 0 and the first pin in row 2, so each heading names its
// column pair for all ten pin rows below it. The pairs follow the field columns: 1 and 2 for
// function, 4 and 5 for channel, 6 and 7 for level assignment, 8 and 9 for hardware configuration.
// Column 3 and the caption column 0 get no heading, and the reading in row 12 column 1 falls under
// the function pair's "Actual".
constexpr ColumnHeadings kHeadings[] = {
    // Under the column captions; the input state between function and channel has none.
    {kGrid, 1, 1, 2},
    {kGrid, 1, 4, 5},
    {kGrid, 1, 6, 7},
    {kGrid, 1, 8, 9},
};

} // namespace

// Returns the GPIO grid and its four headings as one part. The grid fills the GPIO General page,
// whose page and tab control entries come from advancedLayout().
LayoutPart gpioLayout() {
    return {kGpio, kHeadings};
}

} // namespace qcx::model::layout
