/*
 * Holds the fixed help lines for the display text format: examples, then the meaning and value
 * range of each entry inside the braces. They are handed out as a span over static storage.
 */
#include "model/help_texts.h"

#include <iterator>

namespace qcx::model {

namespace {

constexpr std::string_view kHelpLines[] = {
    "Examples:",
    "  CH1 Object Temperature: Object:\t{1000;1;3;6}°C \tText shown on display:   22.132°C",
    "  CH2 Object Temperature: Object:\t{1000;2;3;6;1;F}°F \tText shown on display:   68.003°F",
    "  CH1 Target Temperature: Nominal:\t{1010;1;1;5;1;K} K\tText shown on display:   288.15 K",
    "  VTK Error Message:\t\t{ERRMSG}\tDisplay shows description of current Error",
    "  VTK Error Information:\t\t{ERRINF}\tDisplay shows Error Number, Error Instance and Error "
    "Parameter.",
    "",
    "Description: ",
    "Text outside of curly brackets {} is displayed unaltered. Text inside those brackets is used "
    "to describe parameters and must follow this syntax:",
    "{Parameter ID;Instance;Fractional Points;Number of Digits;Argument Type (optional);Argument "
    "ID (optional)}",
    "",
    "Parameter ID:\tParameter ID\t\t\t\t\tValue Range: 0 - 65535",
    "Instance:\t\tInstance, Instance = 1 for Channel 1 and = 2 for Channel 2\tValue Range: 1 - 255",
    "Fractional Digits:\tNumber of digits that will be shown after the decimal point\tValue Range: "
    "0 - 6",
    "Number of Digits:\tTotal number of digits that will be shown\t\t\tValue Range: 0 - 13",
    "Argument Type:\tOptional argument type, Type 1 = Temp Format\t\tValue Range: 0 - 1",
    "Argument ID:\tArgument ID used in combination with Argument type\tTemp Format: C = Celsius "
    "(Default), F = Fahrenheit, K = Kelvin",
};
// The line count is checked at compile time, so adding or removing a line means changing this
// number too.
static_assert(std::size(kHelpLines) == 17);

} // namespace

// The span points into a constant array of static lifetime, so callers may keep it for the whole
// run.
std::span<const std::string_view> displayFormatHelpLines() {
    return kHelpLines;
}

} // namespace qcx::model
