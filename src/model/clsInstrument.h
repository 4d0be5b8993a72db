#pragma once
// The in-memory image of one instrument: identity, options, five gas slots,
// station and user lists, run-time values and the line-item library, each
// writable setting with its Change_ flag.
//
// Accessor rules (all from the member table, InstrumentMembers.cpp):
// - a setter stores the value unchanged and sets the member's flag; Intervals
//   stores and flags only a different value;
// - identity texts are trimmed on the way in and out, an empty one reads as
//   16 or 20 "-";
// - gas-slot members test the slot (0..4): outside, a setter does nothing and a
//   getter gives the empty value. Warning, Alarm, Stel and Twa reach slots 0..5
//   directly; an index outside 0..5 is a caller's fault: logged, the getter
//   gives the empty value and the setter does nothing. The same holds for
//   AnalogValue (0..8), LimitValue (0..5), LI_ (0..200), LS_ and
//   Change_LSData (0..1);
// - list members and their flags test the entry (0..127).
//
// Copying is O(1) (implicit sharing); the first write after a copy detaches.
// assignFrom() copies one member through its setter, optionally only when the
// source's flag is set: the way a working copy is merged back.
#include "model/InstrumentData.h"
#include "model/InstrumentMembers.h"

#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

#include <optional>

class clsInstrument {
public:
    using Member = InstrumentMember;
    using Flag = InstrumentFlag;

    static constexpr int SlotCount = InstrumentData::SlotCount;
    static constexpr int UsedSlots = InstrumentData::UsedSlots;
    static constexpr int ListEntries = InstrumentData::UsedListEntries;
    static constexpr float NoData = -101.0f;

    clsInstrument();
    clsInstrument(const clsInstrument&);
    clsInstrument& operator=(const clsInstrument&);
    clsInstrument(clsInstrument&&) noexcept;
    clsInstrument& operator=(clsInstrument&&) noexcept;
    ~clsInstrument();

    // --- Generic access through the member table --------------------------
    QVariant value(Member m, int index = 0) const;
    void setValue(Member m, int index, const QVariant& v);
    bool changeFlag(Flag f, int index = 0) const;
    void setChangeFlag(Flag f, int index, bool v);
    static std::optional<Flag> flagOf(Member m);
    // Assigns source's member at index through this model's setter (so this
    // model's flag is set). With onlyChanged, only when source's flag for that
    // member and index is set. Returns whether it assigned.
    bool assignFrom(const clsInstrument& source, Member m, int index = 0, bool onlyChanged = false);

    // --- Run-time values (no flags) ----------------------------------------
    QString Key() const;
    void setKey(const QString& v);
    QString MessageString() const;
    void setMessageString(const QString& v);
    QString FailLine() const;
    void setFailLine(const QString& v);
    bool CommFlags() const;
    void setCommFlags(bool v);
    // The link's connection in which the instrument gave the model its
    // identity (0: none); cleared with the model. The model as a whole was
    // read in it only with CommFlags (ReadInConnection): a read that failed
    // after the identity leaves the connection and ReadIdentity, not the
    // flag. After a lost line another instrument may answer, so the model
    // speaks for the instrument only in that one.
    quint64 ReadConnection() const;
    void setReadConnection(quint64 connection);
    // Read from the instrument within this connection of the link.
    bool ReadInConnection(quint64 connection) const;
    // The identity the instrument gave when the model was read from it (none
    // until then; cleared with the model). Edits on the pages change the
    // model's identity, never this: a fresh read of the instrument is held
    // against it to tell whether the same instrument still answers.
    std::optional<InstrumentIdentity> ReadIdentity() const;
    void setReadIdentity(const std::optional<InstrumentIdentity>& identity);
    qint16 ImportFlag() const;
    void setImportFlag(qint16 v);
    qint32 RomNumber() const;
    void setRomNumber(qint32 v);
    QString SUM() const;
    void setSUM(const QString& v);
    double SysDate() const;
    void setSysDate(double v);
    double SysDateOffset() const;
    void setSysDateOffset(double v);
    qint16 AnalogValue(int n) const;
    void setAnalogValue(int n, qint16 v);
    float AdrealValue() const;
    void setAdrealValue(float v);
    float LimitValue(int n) const;
    void setLimitValue(int n, float v);
    qint16 FlowValue() const;
    void setFlowValue(qint16 v);

    // --- Identity -------------------------------------------------------------
    QString UserID() const;
    void setUserID(const QString& v);
    QString StationID() const;
    void setStationID(const QString& v);
    QString SerialNo() const;
    void setSerialNo(const QString& v);
    QString DummySerial() const;
    void setDummySerial(const QString& v);

    // --- Options ----------------------------------------------------------------
    qint16 HcMode() const;
    void setHcMode(qint16 v);
    qint16 AlarmMode() const;
    void setAlarmMode(qint16 v);
    qint16 Intervals() const;
    void setIntervals(qint16 v);
    qint16 DispCalLimit() const;
    void setDispCalLimit(qint16 v);
    qint16 CalLimit() const;
    void setCalLimit(qint16 v);
    qint16 CalCheck() const;
    void setCalCheck(qint16 v);
    qint16 Confermation() const;
    void setConfermation(qint16 v);
    qint16 LogOverWrite() const;
    void setLogOverWrite(qint16 v);
    qint16 LcdBackLight() const;
    void setLcdBackLight(qint16 v);
    qint16 autoBackLight() const;
    void setautoBackLight(qint16 v);
    qint16 AlarmOnOff() const;
    void setAlarmOnOff(qint16 v);
    qint16 StelTwaOnOff() const;
    void setStelTwaOnOff(qint16 v);
    qint16 BumpFunction() const;
    void setBumpFunction(qint16 v);
    qint16 DispBumpLimit() const;
    void setDispBumpLimit(qint16 v);
    qint16 BumpLimit() const;
    void setBumpLimit(qint16 v);
    qint16 BumpCheck() const;
    void setBumpCheck(qint16 v);
    qint16 BumpTime() const;
    void setBumpTime(qint16 v);
    qint16 BumpThreshold() const;
    void setBumpThreshold(qint16 v);
    qint16 BumpFailAfter() const;
    void setBumpFailAfter(qint16 v);
    qint16 BumpFailCalTime() const;
    void setBumpFailCalTime(qint16 v);
    qint16 LcBhMode() const;
    void setLcBhMode(qint16 v);
    qint16 BhTime() const;
    void setBhTime(qint16 v);
    qint16 LcBuzzer() const;
    void setLcBuzzer(qint16 v);
    qint16 AlarmO2() const;
    void setAlarmO2(qint16 v);
    qint16 AutoZero() const;
    void setAutoZero(qint16 v);
    qint16 DemandZero() const;
    void setDemandZero(qint16 v);
    qint16 UseUserPassword() const;
    void setUseUserPassword(qint16 v);
    QString UserPassword2() const;
    void setUserPassword2(const QString& v);
    QString SpecType() const;
    void setSpecType(const QString& v);
    qint32 FlowLevel() const;
    void setFlowLevel(qint32 v);

    // --- Station and user lists (entries 0..127) -------------------------------
    QString StationList(int n) const;
    void setStationList(int n, const QString& v);
    QString UserList(int n) const;
    void setUserList(int n, const QString& v);

    // --- Gas slots (0..4; Warning/Alarm/Stel/Twa 0..5) -------------------------
    QString GasName(int n) const;
    void setGasName(int n, const QString& v);
    float GasDesit(int n) const;
    void setGasDesit(int n, float v);
    qint16 GasPoint(int n) const;
    void setGasPoint(int n, qint16 v);
    QString GasUnit(int n) const;
    void setGasUnit(int n, const QString& v);
    float GasFullScale(int n) const;
    void setGasFullScale(int n, float v);
    bool GasEnabled(int n) const;
    void setGasEnabled(int n, bool v);
    float Warning(int n) const;
    void setWarning(int n, float v);
    float Alarm(int n) const;
    void setAlarm(int n, float v);
    float Stel(int n) const;
    void setStel(int n, float v);
    float Twa(int n) const;
    void setTwa(int n, float v);
    double CalibDate(int n) const;
    void setCalibDate(int n, double v);
    float CalibBefore(int n) const;
    void setCalibBefore(int n, float v);
    float CalibAfter(int n) const;
    void setCalibAfter(int n, float v);
    float AutoCalib(int n) const;
    void setAutoCalib(int n, float v);
    double BumpDates(int n) const;
    void setBumpDates(int n, double v);
    float BumpResult(int n) const;
    void setBumpResult(int n, float v);
    float BumpConcentration(int n) const;
    void setBumpConcentration(int n, float v);
    qint16 Zero(int n) const;
    void setZero(int n, qint16 v);
    qint16 OverScale(int n) const;
    void setOverScale(int n, qint16 v);
    float Ratio(int n) const;
    void setRatio(int n, float v);
    float LogMax(int n) const;
    void setLogMax(int n, float v);
    float LogMin(int n) const;
    void setLogMin(int n, float v);
    float LogAvr(int n) const;
    void setLogAvr(int n, float v);
    double LogMaxDate(int n) const;
    void setLogMaxDate(int n, double v);
    double LogMinDate(int n) const;
    void setLogMinDate(int n, double v);

    // --- Levels as read (Warning, Alarm, Stel, Twa, AutoCalib; gases 0..4) ----------
    // One gas's level field as the instrument's read reply gave it, the text
    // unchanged; empty while none was read since ClearDatas, and for any other
    // member or gas. The program shows, prints and stores gas 0's value only;
    // an upload writes the gases the operator did not change back from here,
    // so that the instrument keeps what it holds for them.
    QString LevelAsRead(Member level, int gas) const;
    void setLevelAsRead(Member level, int gas, const QString& field);

    // --- Line-item library (LI_ 0..200 without flags, LS_ 0..1 flagging Change_LSData) ---
    QString LI_Name(int n) const;
    void setLI_Name(int n, const QString& v);
    float LI_FullScale(int n) const;
    void setLI_FullScale(int n, float v);
    float LI_Digit(int n) const;
    void setLI_Digit(int n, float v);
    qint16 LI_Point(int n) const;
    void setLI_Point(int n, qint16 v);
    QString LI_Unit(int n) const;
    void setLI_Unit(int n, const QString& v);
    qint16 LI_elem_vol(int n) const;
    void setLI_elem_vol(int n, qint16 v);
    float LI_Ratio(int n) const;
    void setLI_Ratio(int n, float v);
    double LI_Linear1_a(int n) const;
    void setLI_Linear1_a(int n, double v);
    double LI_Linear1_b(int n) const;
    void setLI_Linear1_b(int n, double v);
    double LI_Linear1_c(int n) const;
    void setLI_Linear1_c(int n, double v);
    double LI_Linear1_d(int n) const;
    void setLI_Linear1_d(int n, double v);
    double LI_Linear2_a(int n) const;
    void setLI_Linear2_a(int n, double v);
    double LI_Linear2_b(int n) const;
    void setLI_Linear2_b(int n, double v);
    double LI_Linear2_c(int n) const;
    void setLI_Linear2_c(int n, double v);
    double LI_Linear2_d(int n) const;
    void setLI_Linear2_d(int n, double v);
    QString LS_Name(int n) const;
    void setLS_Name(int n, const QString& v);
    float LS_FullScale(int n) const;
    void setLS_FullScale(int n, float v);
    float LS_Digit(int n) const;
    void setLS_Digit(int n, float v);
    qint16 LS_Point(int n) const;
    void setLS_Point(int n, qint16 v);
    QString LS_Unit(int n) const;
    void setLS_Unit(int n, const QString& v);
    qint32 LS_elem_vol(int n) const;
    void setLS_elem_vol(int n, qint32 v);
    float LS_Ratio(int n) const;
    void setLS_Ratio(int n, float v);
    double LS_Linear1_a(int n) const;
    void setLS_Linear1_a(int n, double v);
    double LS_Linear1_b(int n) const;
    void setLS_Linear1_b(int n, double v);
    double LS_Linear1_c(int n) const;
    void setLS_Linear1_c(int n, double v);
    double LS_Linear1_d(int n) const;
    void setLS_Linear1_d(int n, double v);
    double LS_Linear2_a(int n) const;
    void setLS_Linear2_a(int n, double v);
    double LS_Linear2_b(int n) const;
    void setLS_Linear2_b(int n, double v);
    double LS_Linear2_c(int n) const;
    void setLS_Linear2_c(int n, double v);
    double LS_Linear2_d(int n) const;
    void setLS_Linear2_d(int n, double v);

    // --- Change flags ----------------------------------------------------------
    bool Change_UserID() const;
    void setChange_UserID(bool v);
    bool Change_StationID() const;
    void setChange_StationID(bool v);
    bool Change_SerialNo() const;
    void setChange_SerialNo(bool v);
    bool Change_DummySerial() const;
    void setChange_DummySerial(bool v);
    bool Change_HCMode() const;
    void setChange_HCMode(bool v);
    bool Change_AlarmMode() const;
    void setChange_AlarmMode(bool v);
    bool Change_Interval() const;
    void setChange_Interval(bool v);
    bool Change_DispCalLimit() const;
    void setChange_DispCalLimit(bool v);
    bool Change_CalLimit() const;
    void setChange_CalLimit(bool v);
    bool Change_CalCheck() const;
    void setChange_CalCheck(bool v);
    bool Change_Confermation() const;
    void setChange_Confermation(bool v);
    bool Change_LogOverWrite() const;
    void setChange_LogOverWrite(bool v);
    bool Change_LcdBackLight() const;
    void setChange_LcdBackLight(bool v);
    bool Change_autoBackLight() const;
    void setChange_autoBackLight(bool v);
    bool Change_AlarmOnOff() const;
    void setChange_AlarmOnOff(bool v);
    bool Change_StelTwaOnOff() const;
    void setChange_StelTwaOnOff(bool v);
    bool Change_BumpFunction() const;
    void setChange_BumpFunction(bool v);
    bool Change_DispBumpLimit() const;
    void setChange_DispBumpLimit(bool v);
    bool Change_BumpLimit() const;
    void setChange_BumpLimit(bool v);
    bool Change_BumpCheck() const;
    void setChange_BumpCheck(bool v);
    bool Change_BumpTime() const;
    void setChange_BumpTime(bool v);
    bool Change_BumpThreshold() const;
    void setChange_BumpThreshold(bool v);
    bool Change_BumpFailAfter() const;
    void setChange_BumpFailAfter(bool v);
    bool Change_BumpFailCalTime() const;
    void setChange_BumpFailCalTime(bool v);
    bool Change_LcBhMode() const;
    void setChange_LcBhMode(bool v);
    bool Change_BhTime() const;
    void setChange_BhTime(bool v);
    bool Change_LcBuzzer() const;
    void setChange_LcBuzzer(bool v);
    bool Change_StationList(int n) const;
    void setChange_StationList(int n, bool v);
    bool Change_UserList(int n) const;
    void setChange_UserList(int n, bool v);
    bool Change_AlarmO2() const;
    void setChange_AlarmO2(bool v);
    bool Change_AutoZero() const;
    void setChange_AutoZero(bool v);
    bool Change_DemandZero() const;
    void setChange_DemandZero(bool v);
    bool Change_UseUserPassword() const;
    void setChange_UseUserPassword(bool v);
    bool Change_UserPassword2() const;
    void setChange_UserPassword2(bool v);
    bool Change_SpecType() const;
    void setChange_SpecType(bool v);
    bool Change_FlowLevel() const;
    void setChange_FlowLevel(bool v);
    bool Change_GasPoint(int n) const;
    void setChange_GasPoint(int n, bool v);
    bool Change_GasEnable(int n) const;
    void setChange_GasEnable(int n, bool v);
    bool Change_Warn(int n) const;
    void setChange_Warn(int n, bool v);
    bool Change_Alarm(int n) const;
    void setChange_Alarm(int n, bool v);
    bool Change_Stel(int n) const;
    void setChange_Stel(int n, bool v);
    bool Change_Twa(int n) const;
    void setChange_Twa(int n, bool v);
    bool Change_AutoCal(int n) const;
    void setChange_AutoCal(int n, bool v);
    bool Change_Zero(int n) const;
    void setChange_Zero(int n, bool v);
    bool Change_OverScale(int n) const;
    void setChange_OverScale(int n, bool v);
    bool Change_Ratio(int n) const;
    void setChange_Ratio(int n, bool v);
    bool Change_LSData(int n) const;
    void setChange_LSData(int n, bool v);

    // --- Methods ------------------------------------------------------------------
    // Sets every flag of the bulk set (all but the four bump flags,
    // Change_FlowLevel, list entry 128, slot 5 and Change_LSData) to value.
    void SetChangeFlags(bool value);
    void ClearChangeFlags();
    // Starting values of a model that holds no instrument; see the reset table.
    void ClearDatas();
    // Fills identity, interval and the five gas slots from the Log_Head row with
    // that SeqNo, without touching flags. False when the database or the row is
    // missing or unreadable; the model is then unchanged.
    bool LoadDatabase(qint64 seqNo);
    // Replaces this identity's row in cLatestHist and, with BumpFunction 1, in
    // cLatestBumpHist, in one transaction. False when nothing was committed.
    bool HistoryUpdate();
    // Characters of code 32 to 126, in their order.
    static QString KeepPrintable(const QString& text);

private:
    template <class T>
    T get(Member m, int index) const;
    template <class T>
    void set(Member m, int index, const T& v);
    bool getFlag(Flag f, int index) const;
    void putFlag(Flag f, int index, bool v);

    QSharedDataPointer<InstrumentData> d;
};
