#pragma once

// Item lists of the window's choice fields, '\n'-separated. A bound choice field starts with a
// blank item (no new value); the item at position i then stands for the device value
// offset + i - 1, so the "----" items only hold the places of values without a name.

#include <string_view>

namespace qcx::model::choices {

inline constexpr std::string_view kOutputEnableSource = "\nStatic OFF\nStatic ON\nVolatile\nGPIO";
inline constexpr std::string_view kNomCurrentSource = "\nSet Current\nVolatile";
inline constexpr std::string_view kExtTempErrorsEnable = "\nNone\nUpper Only\nLower Only\nBoth";
inline constexpr std::string_view kAnalogOutSource = "\nSet Value\nSync";
inline constexpr std::string_view kDisplayType = "\nOFF\nOLED 2x16\nOLED 4x20\nSmall OLED 2x16";
inline constexpr std::string_view kDisplayAltMode = "\nNone\nOn Error\nToggle on Error\nToggle";
// Values 0 to 22.
inline constexpr std::string_view kGpioFunction = "\nNo Function\nSignal Control\nQCX OK\n----\n"
                                                  "HW Enable\n----\n----\n----\n"
                                                  "QCX Run\n----\n----\n----\n----\n"
                                                  "Dev Adr +1\nDev Adr +2\nDev Adr +4\n"
                                                  "----\n----\n----\n----\n----\n----\n"
                                                  "Pulse Input";
inline constexpr std::string_view kGpioHardwareConfig =
    "\nIN WeakNo\nIN WeakUp\nIN WeakDown\nOUT PushPull\nOUT OD NoPull\nOUT OD WeakUp";
inline constexpr std::string_view kGpioLogic = "\nPositive\nNegative";
// Offset 1: the first real item is channel 1.
inline constexpr std::string_view kGpioChannel = "\nChannel 1\nChannel 2\nChannel 3\nChannel 4\n"
                                                 "Channel 5\nChannel 6\nChannel 7\nChannel 8\n"
                                                 "Channel 9\nChannel 10";
inline constexpr std::string_view kTempCorrSource = "\nDisabled\nExt Temp 1\nExt Temp 2";
inline constexpr std::string_view kFlashSave = "\nEnabled\nDisabled";
inline constexpr std::string_view kHwTestMode = "\nDisabled\nIO Test\nPS Test";
inline constexpr std::string_view kHwTestState = "\nStopped\nRunning";
inline constexpr std::string_view kNoYes = "\nNo\nYes";

// Not bound to a device parameter: no blank item.
inline constexpr std::string_view kConnection = "USB\nEthernet";

} // namespace qcx::model::choices
