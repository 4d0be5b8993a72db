#pragma once
// Program-wide values shared by the core and the windows. They start with the
// values below and are set by start-up (StartFolder, the switches of
// the command line) or by the operations that own them.
#include <QString>

#include <atomic>
#include <cstdint>

namespace Globals {

// Folder that was current when the program started; holds MV4820.ini,
// MV4820.DAT, SerialLog.log and the raw exports, and is the default data root.
// The paths of the image and the serial log are made from it by
// MemoryImageFile and SerialLog.
inline QString StartFolder;
// The start folder, or the current folder while none is set (tests, tools).
QString StartFolderOrCurrent();
// Format of dates inside database statements ("MM/dd/yyyy HH:mm:ss"); kept for
// callers that show it, the database layer binds dates itself.
inline QString SqlDateFormat = QStringLiteral("MM/dd/yyyy HH:mm:ss");

// Switches that start off and that no operation of the program turns on;
// tests may set them.
inline bool FactoryMode = false;
inline bool SensorSwitchMode = false;
inline bool TestMode = false;

// Command-line switches "-DEBUG" and "-MV4820".
inline bool DebugSwitch = false;
inline bool PowerEventSwitch = false;

// Answer of the password dialog.
inline bool PasswordGranted = false;

// Log Browse check boxes "Condensed" and "Export Raw Data".
inline bool CondensedSwitch = false;
inline bool RawExportSwitch = false;

// Written only by the link: false when a frame goes out or an exchange fails
// for want of an answer, true when data arrives.
inline bool ReplyReceived = false;

// Operation in progress: 0 idle, 1 log-data download or memory dump, 3 zero
// calibration, 4 span calibration, 5 all download, 6 automatic mode, 8 export.
enum OpStateCode : int {
    OpIdle = 0,
    OpLogData = 1,
    OpZeroCal = 3,
    OpSpanCal = 4,
    OpAllDownload = 5,
    OpAutoMode = 6,
    OpExport = 8
};
inline int OpState = OpIdle;

// Trend search window around an event (seconds) and the trend it found.
inline int TrendSearchBefore = -30;
inline int TrendSearchAfter = 45;
inline std::int64_t TrendSearchSeqNo = 0;
inline int TrendSearchKind = 0;
inline double TrendSearchDate = 0.0;

} // namespace Globals
