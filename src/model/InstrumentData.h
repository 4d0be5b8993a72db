/*
 * Holds the state of one gas monitor model: identity, settings, name lists, gas channels and gas
 * definitions, with change flags beside many of them. GasSlot and LineItem objects sit in fixed
 * arrays inside InstrumentData, so one reference-counted block carries the whole model and a
 * detach copies all of it. Numbers start at 0, flags at false and strings empty.
 * clsInstrument::LoadDatabase writes members here directly, while HistoryUpdate reads them through
 * the accessors.
 */
#pragma once
// Storage of one instrument model. Plain values only; the accessor rules (index
// tests, identity dashes, change flags) live in clsInstrument and its member
// table, never here. Shared implicitly so that copying a model is O(1) and the
// first write after a copy detaches.
#include "model/InstrumentIdentity.h"

#include <QSharedData>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// One gas channel of the instrument.
struct GasSlot {
    QString GasName;
    float GasDesit = 0;
    qint16 GasPoint = 0;
    QString GasUnit;
    float GasFullScale = 0;
    bool GasEnabled = false;
    float Warning = 0;
    float Alarm = 0;
    float Stel = 0;
    float Twa = 0;
    double CalibDate = 0;
    float CalibBefore = 0;
    float CalibAfter = 0;
    float AutoCalib = 0;
    // 0 means that no bump test is known. HistoryUpdate needs a date above 0 on at least one used
    // slot before it replaces the stored bump row.
    double BumpDates = 0;
    float BumpResult = 0;
    float BumpConcentration = 0;
    qint16 Zero = 0;
    qint16 OverScale = 0;
    float Ratio = 0;
    // LoadDatabase fills the three log values and their two dates from the log's row, with NoData
    // where a column is Null, so both NoData and a new model's 0 can stand here.
    float LogMax = 0;
    float LogMin = 0;
    float LogAvr = 0;
    double LogMaxDate = 0;
    double LogMinDate = 0;
    // The level fields as the instrument's read reply gave them; empty while
    // none was read.
    QString WarningAsRead;
    QString AlarmAsRead;
    QString StelAsRead;
    QString TwaAsRead;
    QString AutoCalibAsRead;

    // GasName, GasUnit, GasDesit and GasFullScale have no flag of their own. Code that writes a
    // slot directly, as LoadDatabase does, leaves these flags as they were.
    bool Change_GasPoint = false;
    bool Change_GasEnable = false;
    bool Change_Warn = false;
    bool Change_Alarm = false;
    bool Change_Stel = false;
    bool Change_Twa = false;
    bool Change_AutoCal = false;
    bool Change_Zero = false;
    bool Change_OverScale = false;
    bool Change_Ratio = false;
};

// One gas definition of the line-item library.
struct LineItem {
    QString Name;
    float FullScale = 0;
    float Digit = 0;
    QString Unit;
    qint32 elem_vol = 0;
    float Ratio = 0;
    qint16 Point = 0;
    double Linear1_a = 0;
    double Linear1_b = 0;
    double Linear1_c = 0;
    double Linear1_d = 0;
    double Linear2_a = 0;
    double Linear2_b = 0;
    double Linear2_c = 0;
    double Linear2_d = 0;
    // One flag serves the whole definition, unlike the flag per value in GasSlot.
    bool Changed = false;
};

// QSharedData supplies the reference count, and its copy constructor starts a copy with a count of
// its own. The implicit copy constructor is therefore enough for a detach, and a new member is
// copied without further code.
struct InstrumentData : QSharedData {
    // The database counts gases from 1: slots 0..4 are stored in the columns Gas1 to Gas5.
    static constexpr int SlotCount = 6; // slots 0..5; the program uses 0..4
    static constexpr int UsedSlots = 5;
    static constexpr int ListSize = 129; // entries 0..128; 0..127 in use
    static constexpr int UsedListEntries = 128;
    static constexpr int AnalogCount = 9;
    static constexpr int LimitCount = 6;
    static constexpr int LineItemCount = 201;
    static constexpr int LineSetCount = 2;

    QString Key;
    QString MessageString;
    QString FailLine;
    bool CommFlags = false;
    // The link's connection the model was read in (0: none).
    quint64 ReadConnection = 0;
    // The identity the instrument gave in that read (none: not read).
    std::optional<InstrumentIdentity> ReadIdentity;
    qint16 ImportFlag = 0;
    qint32 RomNumber = 0;
    QString SUM;
    // UserID, StationID and SerialNo together select the row that HistoryUpdate replaces in the
    // latest-calibration and latest-bump tables.
    QString UserID;
    QString StationID;
    QString SerialNo;
    double SysDate = 0;
    double SysDateOffset = 0;
    QString DummySerial;
    qint16 HcMode = 0;
    qint16 AlarmMode = 0;
    qint16 Intervals = 0;
    qint16 DispCalLimit = 0;
    qint16 CalLimit = 0;
    qint16 CalCheck = 0;
    qint16 Confermation = 0;
    qint16 LogOverWrite = 0;
    qint16 LcdBackLight = 0;
    qint16 autoBackLight = 0;
    qint16 AlarmOnOff = 0;
    qint16 StelTwaOnOff = 0;
    // HistoryUpdate writes a bump row only when this is 1.
    qint16 BumpFunction = 0;
    qint16 DispBumpLimit = 0;
    qint16 BumpLimit = 0;
    qint16 BumpCheck = 0;
    qint16 BumpTime = 0;
    qint16 BumpThreshold = 0;
    qint16 BumpFailAfter = 0;
    qint16 BumpFailCalTime = 0;
    qint16 LcBhMode = 0;
    qint16 BhTime = 0;
    qint16 LcBuzzer = 0;
    std::array<QString, ListSize> StationList;
    std::array<QString, ListSize> UserList;
    qint16 AlarmO2 = 0;
    qint16 AutoZero = 0;
    qint16 DemandZero = 0;
    qint16 UseUserPassword = 0;
    QString UserPassword2;
    QString SpecType;
    qint32 FlowLevel = 0;

    bool Change_UserID = false;
    bool Change_StationID = false;
    bool Change_SerialNo = false;
    bool Change_DummySerial = false;
    bool Change_HCMode = false;
    bool Change_AlarmMode = false;
    bool Change_Interval = false;
    bool Change_DispCalLimit = false;
    bool Change_CalLimit = false;
    bool Change_CalCheck = false;
    bool Change_Confermation = false;
    bool Change_LogOverWrite = false;
    bool Change_LcdBackLight = false;
    bool Change_autoBackLight = false;
    bool Change_AlarmOnOff = false;
    bool Change_StelTwaOnOff = false;
    bool Change_BumpFunction = false;
    bool Change_DispBumpLimit = false;
    bool Change_BumpLimit = false;
    bool Change_BumpCheck = false;
    bool Change_BumpTime = false;
    bool Change_BumpThreshold = false;
    bool Change_BumpFailAfter = false;
    bool Change_BumpFailCalTime = false;
    bool Change_LcBhMode = false;
    bool Change_BhTime = false;
    bool Change_LcBuzzer = false;
    // The empty braces set each element to false; a std::array of bool without them would start
    // with indeterminate values. The arrays of QString, GasSlot and LineItem need none, because
    // their elements initialise themselves.
    std::array<bool, ListSize> Change_StationList{};
    std::array<bool, ListSize> Change_UserList{};
    bool Change_AlarmO2 = false;
    bool Change_AutoZero = false;
    bool Change_DemandZero = false;
    bool Change_UseUserPassword = false;
    bool Change_UserPassword2 = false;
    bool Change_SpecType = false;
    bool Change_FlowLevel = false;

    std::array<GasSlot, SlotCount> Slots;
    std::array<qint16, AnalogCount> AnalogValue{};
    float AdrealValue = 0;
    std::array<float, LimitCount> LimitValue{};
    qint16 FlowValue = 0;

    std::array<LineItem, LineItemCount> LI;
    std::array<LineItem, LineSetCount> LS;
};
