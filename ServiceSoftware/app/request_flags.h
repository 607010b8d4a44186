#pragma once

namespace qcx::app {

// Operator and remote requests: a handler only sets its flag; the consumer inside the service
// cycle tests it, clears it and does the work.
struct RequestFlags {
    bool gbButton_ReadConfig_Clicked = false;
    bool gbButton_WriteConfig_Clicked = false;
    bool gbButton_Reset = false;
    bool gbButton_Bootloader = false;
    bool gbButton_ReadParameter = false;
    bool gbButton_SetAsFloatParameter = false;
    bool gbButton_SetAsintParameter = false;
    bool gbButton_SendReset = false;
    bool gbButton_ReadLimit = false;
    bool bgButton_zrpar_File_String = false;
};

} // namespace qcx::app
