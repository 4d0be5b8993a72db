/*
 * Edits an instrument's detailed settings and its station and user ID lists on a private copy, and
 * hands over the changes on OK. Activate copies the shared instrument into work_ and fills the
 * settings grid and the two list models from it. cmdOK_Click checks both lists, reads grid and
 * lists back into work_ and copies the changed members to the shared instrument; Cancel leaves
 * that untouched. The DetailSettings functions translate between stored codes and shown texts,
 * driven by one table. Imports and exports work on the list models, so an imported list reaches
 * the instrument only through OK.
 */
#include "instrument/frmFsDialog.h"

#include "instrument/IdListDelegate.h"
#include "instrument/IdLists.h"
#include "instrument/OptionDisplayButtons.h"

#include "app/DialogSupport.h"
#include "app/ExportFailure.h"
#include "app/FlexGrid.h"
#include "app/FontScale.h"
#include "app/TwipGeometry.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WholeIdentity.h"
#include "app/WindowPlacement.h"
#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "graph/TextMeasure.h"
#include "model/clsInstrument.h"
#include "platform/ChosenFile.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

using namespace UiTexts;

using Member = InstrumentMember;

namespace {

constexpr double ListGridWidth = 3015;
constexpr double NumberColumnWidth = 400;

// A cell's text stands inside the item margins and the grid line.
int cellMargins(const QTableView* grid)
{
    // The margin counts on both sides of the text, the grid line once, and only while the grid is
    // shown.
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1)
        + (grid->showGrid() ? 1 : 0);
}

// The room of the widest entry number in a cell of a list: a cell cuts what
// passes it, the part of a last digit that leans past the pen included.
int numberPixels(const QTableView* grid, const QFont& font)
{
    const TextMeasure::Room room(font);
    double widest = 0;
    // All numbers are measured, because in a proportional face the widest one need not be the
    // last.
    for (int n = 1; n <= IdLists::Entries; ++n)
        widest = std::max(widest, room.width(QString::number(n)));
    return int(std::ceil(widest)) + cellMargins(grid);
}

// ---- The settings rows -------------------------------------------------------

// How a list row's text turns back into its code.
enum class Rule {
    None,      // a text row
    OffOn,     // "OFF" 0, else 1
    AlarmMode, // AlarmModeReset 0, else 1
    CalCheck,  // CalCheckConfirm 0, CalCheckCannotUse 1, else 2
    SpecType,  // SpecDomestic 0, SpecForeign 1, SpecGermany 2, else 0
    HcMode,    // "AUTO" 0, "VOL" 2, else 1
    AlarmO2,   // "H-L" 0, else 1
    BumpTime,  // 45 1, 60 2, 90 3, else 0
    Threshold, // 20 1, 30 2, 40 3, 50 4, else 0
    FailCal,   // 120 1, else 0
    BhTime,    // 45 1, 60 2, else 0
};

// One setting: its grid row, the model member behind it and how its text is shown and read back.
// The position of an item in the list must equal the code that the rule gives for its text, since
// SetSettingsRow picks the item by code and codeOf turns the text back into it.
struct SettingRow {
    int row;
    int caption;
    Member member;
    DetailSettings::RowKind kind;
    Rule rule;
    const char* fixedList = nullptr; // a list stored as it stands
    // A 0 here is an unused place and adds no item, as with the alarm mode's two texts.
    std::array<int, 3> listTexts{};  // or one joined from the string table
};

// In the order the grid is written.
const std::array<SettingRow, 23>& settingRows()
{
    using namespace DetailSettings;
    using namespace DownloadTexts;
    // clang-format off
    static const std::array<SettingRow, 23> rows{{
        {.row = RowDummySerial, .caption = TextManufactureNumber, .member = Member::DummySerial, .kind = TextRow, .rule = Rule::None},
        {.row = RowAlarmMode, .caption = TextAlarmPattern, .member = Member::AlarmMode, .kind = ListRow,
         .rule = Rule::AlarmMode, .listTexts = {AlarmModeReset, AlarmModeLatch, 0}},
        {.row = RowCalLimit, .caption = TextCalibrationTimeLimit, .member = Member::CalLimit, .kind = TextRow, .rule = Rule::None},
        {.row = RowLogOverWrite, .caption = TextLoggerOverWrite, .member = Member::LogOverWrite, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowDispCalLimit, .caption = TextCalLimitDisplay, .member = Member::DispCalLimit, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowCalCheck, .caption = TextCalLimitCheck, .member = Member::CalCheck, .kind = ListRow,
         .rule = Rule::CalCheck, .listTexts = {CalCheckConfirm, CalCheckCannotUse, CalCheckNone}},
        {.row = RowSpecType, .caption = TextDestination, .member = Member::SpecType, .kind = ListRow,
         .rule = Rule::SpecType, .listTexts = {SpecDomestic, SpecForeign, SpecGermany}},
        {.row = RowHcMode, .caption = TextHcSelect, .member = Member::HcMode, .kind = ListRow,
         .rule = Rule::HcMode, .fixedList = "Auto|LEL|vol"},
        {.row = RowAlarmO2, .caption = TextOxygenAlarmType, .member = Member::AlarmO2, .kind = ListRow,
         .rule = Rule::AlarmO2, .fixedList = "H-L|L-LL"},
        {.row = RowLcdBackLight, .caption = TextLcdBacklightTime, .member = Member::LcdBackLight, .kind = TextRow, .rule = Rule::None},
        {.row = RowAutoBackLight, .caption = TextAutoBackLight, .member = Member::autoBackLight, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowFlowLevel, .caption = TextMinimumFlow, .member = Member::FlowLevel, .kind = TextRow, .rule = Rule::None},
        {.row = RowAlarmOnOff, .caption = TextAlarmFunction, .member = Member::AlarmOnOff, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowStelTwaOnOff, .caption = TextStelTwaFunction, .member = Member::StelTwaOnOff, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowBumpTime, .caption = TextBumpTestTime, .member = Member::BumpTime, .kind = ListRow,
         .rule = Rule::BumpTime, .fixedList = "30|45|60|90"},
        {.row = RowBumpThreshold, .caption = TextBumpTestThreshold, .member = Member::BumpThreshold, .kind = ListRow,
         .rule = Rule::Threshold, .fixedList = "10|20|30|40|50"},
        {.row = RowBumpFailCalTime, .caption = TextCalibrationTimeAfterBumpFail, .member = Member::BumpFailCalTime, .kind = ListRow,
         .rule = Rule::FailCal, .fixedList = "90|120"},
        {.row = RowBumpFailAfter, .caption = TextCalibrationAfterBumpFail, .member = Member::BumpFailAfter, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowLcBhMode, .caption = TextLcBhMode, .member = Member::LcBhMode, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowBhTime, .caption = TextBarHoleMeasureTime, .member = Member::BhTime, .kind = ListRow,
         .rule = Rule::BhTime, .fixedList = "30|45|60"},
        {.row = RowLcBuzzer, .caption = TextLeakCheckBuzzer, .member = Member::LcBuzzer, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowAutoZero, .caption = TextAutoZeroAdjustment, .member = Member::AutoZero, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
        {.row = RowDemandZero, .caption = TextZeroAdjustmentOnDemand, .member = Member::DemandZero, .kind = ListRow,
         .rule = Rule::OffOn, .fixedList = "Off|On"},
    }};
    // clang-format on
    return rows;
}

const SettingRow* settingRow(int row)
{
    for (const SettingRow& r : settingRows()) {
        if (r.row == row)
            return &r;
    }
    return nullptr;
}

QString listOf(const SettingRow& r)
{
    // The fixed list wins when both are given. Text rows have neither and get an empty string.
    if (r.fixedList)
        return QString::fromLatin1(r.fixedList);
    QStringList parts;
    for (int id : r.listTexts) {
        if (id != 0)
            parts.append(modMain::LoadResText(id));
    }
    return parts.join(QLatin1Char('|'));
}

// Outer blanks and case are dropped before comparing, so the item "Off" matches "OFF" in codeOf.
QString comparable(const QString& text)
{
    return modMain::TrimBlanks(text).toUpper();
}

// The table text gets the same treatment as the cell, so an item taken from the string table is
// recognised in whatever case it was written there.
bool sameText(const QString& cell, int textId)
{
    return comparable(cell) == modMain::LoadResText(textId).trimmed().toUpper();
}

// Whole number of a text; nullopt when it is none.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 v = modMain::TrimBlanks(text).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Looks the number up in pairs of number and code. "60" with the bump time pairs gives 2; "30" is
// in none of them and gives 0, the code of the first list item, and so does a text that is no
// number.
int numberCode(const QString& text, std::initializer_list<std::pair<int, int>> table)
{
    const auto v = wholeNumber(text);
    if (!v)
        return 0;
    for (const auto& [number, code] : table) {
        if (*v == number)
            return code;
    }
    return 0;
}

// Reverses the choice SetSettingsRow makes from a list. A text that matches no item still gets a
// code, for example 1 under OffOn for an empty cell, so ReadSettingsGrid leaves out cells that
// were not changed before it relies on this result. Rule::None alone gives -1.
int codeOf(Rule rule, const QString& text)
{
    const QString t = comparable(text);
    switch (rule) {
    case Rule::OffOn:
        return t == QLatin1String("OFF") ? 0 : 1;
    case Rule::AlarmMode:
        return sameText(text, DownloadTexts::AlarmModeReset) ? 0 : 1;
    case Rule::CalCheck:
        return sameText(text, DownloadTexts::CalCheckConfirm)  ? 0
            : sameText(text, DownloadTexts::CalCheckCannotUse) ? 1
                                                               : 2;
    case Rule::SpecType:
        return sameText(text, DownloadTexts::SpecDomestic) ? 0
            : sameText(text, DownloadTexts::SpecForeign)   ? 1
            : sameText(text, DownloadTexts::SpecGermany)   ? 2
                                                           : 0;
    case Rule::HcMode:
        return t == QLatin1String("AUTO") ? 0 : t == QLatin1String("VOL") ? 2 : 1;
    case Rule::AlarmO2:
        return t == QLatin1String("H-L") ? 0 : 1;
    case Rule::BumpTime:
        return numberCode(text, {{45, 1}, {60, 2}, {90, 3}});
    case Rule::Threshold:
        return numberCode(text, {{20, 1}, {30, 2}, {40, 3}, {50, 4}});
    case Rule::FailCal:
        return numberCode(text, {{120, 1}});
    case Rule::BhTime:
        return numberCode(text, {{45, 1}, {60, 2}});
    case Rule::None:
        break;
    }
    return -1;
}

// ---- Copy lists ----------------------------------------------------------------

const std::initializer_list<Member> WholeCopyHead{
    Member::RomNumber,       Member::UserID,       Member::StationID,    Member::SerialNo,      Member::SysDate,
    Member::SysDateOffset,   Member::DummySerial,  Member::HcMode,       Member::AlarmMode,     Member::DispCalLimit,
    Member::CalLimit,        Member::CalCheck,     Member::LogOverWrite, Member::LcdBackLight,  Member::autoBackLight,
    Member::AlarmOnOff,      Member::StelTwaOnOff, Member::BumpTime,     Member::BumpThreshold, Member::BumpFailAfter,
    Member::BumpFailCalTime, Member::LcBhMode,     Member::BhTime,       Member::LcBuzzer};
const std::initializer_list<Member> WholeCopyTail{Member::FlowLevel,    Member::AlarmO2,    Member::SpecType,
                                                  Member::AutoZero,     Member::DemandZero, Member::UseUserPassword,
                                                  Member::UserPassword2};
const std::initializer_list<Member> WholeCopyGas{
    Member::GasName,    Member::GasDesit, Member::GasPoint, Member::GasUnit, Member::GasFullScale,
    Member::GasEnabled, Member::Warning,  Member::Alarm,    Member::Stel,    Member::Twa,
    Member::AutoCalib,  Member::Zero,     Member::OverScale};

// Copied back on OK. Against the whole copy it lacks RomNumber, SysDate and SysDateOffset, so the
// dialog does not write these back to the shared instrument.
const std::initializer_list<Member> ChangedCopyHead{
    Member::UserID,        Member::StationID,     Member::SerialNo,        Member::DummySerial,  Member::HcMode,
    Member::AlarmMode,     Member::DispCalLimit,  Member::CalLimit,        Member::CalCheck,     Member::LogOverWrite,
    Member::LcdBackLight,  Member::autoBackLight, Member::AlarmOnOff,      Member::StelTwaOnOff, Member::BumpTime,
    Member::BumpThreshold, Member::BumpFailAfter, Member::BumpFailCalTime, Member::LcBhMode,     Member::BhTime,
    Member::LcBuzzer};
// A reference, not a second list: a member added to the whole copy's tail is handed back on OK
// too.
const std::initializer_list<Member>& ChangedCopyTail = WholeCopyTail;
// GasName, GasDesit, GasUnit, GasFullScale and AutoCalib are read into the work copy but not
// handed back.
const std::initializer_list<Member> ChangedCopyGas{Member::GasPoint, Member::GasEnabled, Member::Warning,
                                                   Member::Alarm,    Member::Stel,       Member::Twa,
                                                   Member::Zero,     Member::OverScale};

// Each member is passed with index 0; the lists with an index of their own are walked by
// CopyInstrument.
void copyMembers(clsInstrument& target, const clsInstrument& source, std::initializer_list<Member> members,
                 bool onlyChanged)
{
    for (Member m : members)
        target.assignFrom(source, m, 0, onlyChanged);
}

} // namespace

// ---- DetailSettings ------------------------------------------------------------

namespace DetailSettings {

// Runs in both directions: with onlyChanged false it fills the dialog's work copy at opening, with
// true it carries the edits back on OK. The flag also picks the shorter member lists for the way
// back, while both ID lists are walked entry by entry either way.
void CopyInstrument(clsInstrument& target, const clsInstrument& source, bool onlyChanged)
{
    copyMembers(target, source, onlyChanged ? ChangedCopyHead : WholeCopyHead, onlyChanged);
    for (int i = 0; i < clsInstrument::ListEntries; ++i)
        target.assignFrom(source, Member::StationList, i, onlyChanged);
    for (int i = 0; i < clsInstrument::ListEntries; ++i)
        target.assignFrom(source, Member::UserList, i, onlyChanged);
    copyMembers(target, source, onlyChanged ? ChangedCopyTail : WholeCopyTail, onlyChanged);
    copyMembers(target, source, onlyChanged ? ChangedCopyGas : WholeCopyGas, onlyChanged);
}

void SetSettingsRow(FlexGridModel& grid, int row, const QString& caption, const QVariant& value, RowKind kind,
                    const QString& list)
{
    // Row 0 is the header; a row the grid lacks is ignored, so the row count must be set before
    // filling.
    if (row < 1 || row >= grid.Rows())
        return;
    grid.setRow(row);
    grid.setTextMatrix(row, CaptionColumn, caption);
    if (kind == ListRow) {
        grid.setTextMatrix(row, ListColumn, list);
        const QStringList items = list.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // The value is the position in the list: 2 in "Auto|LEL|vol" shows "vol". A code of 3, or
        // a value that is no whole number, leaves the cell empty instead of showing a wrong item.
        const auto index = wholeNumber(value.toString());
        const bool inside = index && *index >= 0 && *index < items.size();
        grid.setTextMatrix(row, ValueColumn, inside ? items.at(qsizetype(*index)) : QString());
    } else {
        grid.setTextMatrix(row, ValueColumn, value.toString());
    }
}

void FillSettingsGrid(FlexGridModel& grid, const clsInstrument& model)
{
    grid.Clear();
    grid.setCols(3);
    grid.setRows(GridRows);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    // The colour doubles as the read-only mark that SettingEditable tests, so old marks are taken
    // off before the flow level gets its own.
    for (int r = 0; r < GridRows; ++r)
        grid.setCellBackColorAt(r, ValueColumn, std::nullopt);
    for (const SettingRow& r : settingRows()) {
        SetSettingsRow(grid, r.row, modMain::LoadResText(r.caption), model.value(r.member), r.kind, listOf(r));
        if (r.row == RowFlowLevel)
            grid.setCellBackColorAt(r.row, ValueColumn, FlexGridModel::FixedBackColor);
    }
}

// Gives -1 both for a row without a setting and for a text row, which has no code.
int SettingCode(const FlexGridModel& grid, int row)
{
    const SettingRow* r = settingRow(row);
    if (!r)
        return -1;
    return codeOf(r->rule, grid.TextMatrix(row, ValueColumn));
}

// Tests the characters only; the allowed range is left to SettingValueAccepted.
bool CheckSettingText(int row, const QString& text)
{
    if (row == RowCalLimit || row == RowLcdBackLight)
        return modMain::IsDigits(text);
    return true;
}

bool SettingEditable(const FlexGridModel& grid, int row, int col)
{
    if (row < 2 || row >= grid.Rows())
        return false;
    const auto back = grid.CellBackColorAt(row, col);
    return !(back && *back == FlexGridModel::FixedBackColor);
}

bool SettingValueAccepted(int row, const QString& text)
{
    const QString t = modMain::TrimBlanks(text);
    if (t.isEmpty())
        return false;
    if (row == RowCalLimit || row == RowLcdBackLight) {
        // Nine digits always fit an int. A ten-digit text such as 9999999999 would make toInt give
        // 0, which the backlight range of 0 to 60 would take.
        if (!modMain::IsDigits(t) || t.size() > 9)
            return false;
        const int v = t.toInt();
        // Both ends are allowed: 365 is taken and 366 refused for the calibration limit; 0 is
        // taken only for the backlight time.
        return row == RowCalLimit ? (v >= 1 && v <= 365) : (v >= 0 && v <= 60);
    }
    return true;
}

QStringList ValueTexts(const FlexGridModel& grid)
{
    QStringList texts;
    // The header row is included so that the index in the result is the grid row, as
    // ReadSettingsGrid looks it up.
    for (int r = 0; r < grid.Rows(); ++r)
        texts.append(grid.TextMatrix(r, ValueColumn));
    return texts;
}

// Takes over what differs from the texts noted at filling, and calls a setter only where the
// model's value differs too.
void ReadSettingsGrid(const FlexGridModel& grid, const QStringList& filledTexts, clsInstrument& model)
{
    for (const SettingRow& r : settingRows()) {
        const QString text = grid.TextMatrix(r.row, ValueColumn);
        // An untouched cell says nothing new. Reading it could even change the setting: a stored
        // code outside its list is shown as an empty text, which codeOf would turn into one of the
        // valid codes. With no noted text for the row the cell is read.
        if (r.row < filledTexts.size() && text == filledTexts.at(r.row))
            continue;
        switch (r.row) {
        case RowDummySerial:
            if (model.DummySerial() != text)
                model.setDummySerial(text);
            break;
        case RowCalLimit:
        case RowLcdBackLight:
        case RowFlowLevel: {
            // The edit path lets only checked whole numbers in; anything
            // else here is left alone rather than sent as 0.
            const auto v = wholeNumber(text);
            if (!v)
                break;
            // The flow level is 32 bits wide, the other two are 16. A number beyond the width is
            // skipped, because the cast would cut it: 65566 would become 30.
            if (r.row == RowFlowLevel) {
                if (*v >= INT32_MIN && *v <= INT32_MAX && model.FlowLevel() != qint32(*v))
                    model.setFlowLevel(qint32(*v));
            } else if (*v >= INT16_MIN && *v <= INT16_MAX && model.value(r.member).toInt() != int(*v)) {
                model.setValue(r.member, 0, qint16(*v));
            }
            break;
        }
        case RowSpecType: {
            const int code = SettingCode(grid, r.row);
            // SpecType is held as text, so it is compared as a number: "01" counts as 1 and is not
            // set again. A text that is no number is replaced by the code.
            const auto current = wholeNumber(model.SpecType());
            if (!current || *current != code)
                model.setSpecType(QString::number(code));
            break;
        }
        // The remaining rows are lists whose code fits the 16-bit member directly.
        default: {
            const int code = SettingCode(grid, r.row);
            if (model.value(r.member).toInt() != code)
                model.setValue(r.member, 0, qint16(code));
            break;
        }
        }
    }
}

// Stops at the shorter of the two, so a short list leaves the later entries as they are. Entries
// with the same text are not set again, which keeps the setter from marking them as changed.
void ReadIdList(const QStringList& ids, clsInstrument& model, bool stationList)
{
    for (int i = 0; i < clsInstrument::ListEntries && i < ids.size(); ++i) {
        if (stationList) {
            if (model.StationList(i) != ids.at(i))
                model.setStationList(i, ids.at(i));
        } else if (model.UserList(i) != ids.at(i)) {
            model.setUserList(i, ids.at(i));
        }
    }
}

} // namespace DetailSettings

// ---- The dialog ------------------------------------------------------------------

frmFsDialog::frmFsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmFsDialog"));
    setWindowTitle(modMain::LoadResText(TextDetailSettingsTitle));
    // Takes the places in twips and keeps them, so that applyAll and widenListsForWholeIds can lay
    // the controls out again once the final font is known.
    TwipGeometry geometry;

    vfgDatas = new FlexGrid(this);
    vfgDatas->setObjectName(QStringLiteral("vfgDatas"));
    vfgDatas->setAccessibleName(modMain::LoadResText(TextDetailSettingsTitle));
    geometry.place(vfgDatas, 600, 2760, 2295, 2955);
    // The settings grid stays hidden, but it is filled, edited through EditSetting and read back
    // on OK like a visible one.
    vfgDatas->setVisible(false);

    stationModel_ = new IdListModel(this);
    userModel_ = new IdListModel(this);
    Label3[1] = new QLabel(this);
    Label3[0] = new QLabel(this);
    vfgStation = makeListGrid(stationModel_, "vfgStation", TextStationList);
    vfgUser = makeListGrid(userModel_, "vfgUser", TextUserList);
    struct ListPlace {
        QLabel* label;
        const char* labelName;
        int caption;
        QTableView* grid;
        double left;
    };
    for (const ListPlace& p : {ListPlace{Label3[1], "Label3(1)", TextStationList, vfgStation, 1560},
                               ListPlace{Label3[0], "Label3(0)", TextUserList, vfgUser, 6240}}) {
        p.label->setObjectName(QString::fromLatin1(p.labelName));
        UiShared::setCaption(p.label, modMain::LoadResText(p.caption));
        p.label->setAlignment(Qt::AlignCenter);
        p.label->setFrameShape(QFrame::Box);
        UiShared::setBuddy(p.label, p.grid);
        geometry.place(p.label, p.left, 480, ListGridWidth, 315);
        geometry.place(p.grid, p.left, 780, ListGridWidth, 5235);
    }

    const QString exportText = modMain::LoadResText(TextExportCsv);
    const QString importText = modMain::LoadResText(TextImportCsv);
    struct ButtonPlace {
        QPushButton** button;
        const char* name;
        // A reference: exportText and importText must live until the loop over the buttons has
        // ended.
        const QString& text;
        int list;
        double left;
        double top;
    };
    for (const ButtonPlace& p :
         {ButtonPlace{&cmdStationExport, "cmdStationExport", exportText, TextStationList, 4800, 4800},
          ButtonPlace{&cmdStationImport, "cmdStationImport", importText, TextStationList, 4800, 5460},
          ButtonPlace{&cmdUserExport, "cmdUserExport", exportText, TextUserList, 9480, 4800},
          ButtonPlace{&cmdUserImport, "cmdUserImport", importText, TextUserList, 9480, 5460}}) {
        // The caption's run of blanks puts its two words on two lines of
        // the narrow button.
        QString shown = p.text;
        if (shown.contains(QLatin1String("  ")))
            shown.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral("\n"));
        else if (const qsizetype blank = shown.lastIndexOf(QLatin1Char(' ')); blank > 0)
            shown[blank] = QLatin1Char('\n');
        auto* button = new QPushButton(this);
        UiShared::setCaption(button, shown);
        button->setObjectName(QString::fromLatin1(p.name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter on a focused one
        // would press it.
        button->setAutoDefault(false);
        // The name says which list the button is for.
        button->setAccessibleName(modMain::LoadResText(p.list) + QLatin1Char(' ') + p.text.simplified());
        geometry.place(button, p.left, p.top, 1095, 555);
        *p.button = button;
    }
    cmdOK = new QPushButton(this);
    UiShared::setCaption(cmdOK, modMain::LoadResText(TextOk));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    geometry.place(cmdOK, 240, 6480, 1572, 492);
    cmdCancel = new QPushButton(this);
    UiShared::setCaption(cmdCancel, modMain::LoadResText(TextCancel));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    geometry.place(cmdCancel, 2040, 6480, 1572, 492);
    lblSpaceCount = new QLabel(QStringLiteral("(Left space 0)"), this);
    lblSpaceCount->setObjectName(QStringLiteral("lblSpaceCount"));
    geometry.place(lblSpaceCount, 4800, 6480, 1575, 255);
    lblSpaceCount->setVisible(false);
    // The user list lies beyond the right edge of the fixed-size window:
    // filled and read back like the station list, but out of sight, so it
    // takes neither the focus nor keys.
    for (QWidget* unseen : std::initializer_list<QWidget*>{Label3[0], vfgUser, cmdUserExport, cmdUserImport})
        unseen->setVisible(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmFsDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFsDialog::cmdCancel_Click);
    connect(cmdStationExport, &QPushButton::clicked, this, [this] { ExportClicked(true); });
    connect(cmdStationImport, &QPushButton::clicked, this, [this] { ImportClicked(true); });
    connect(cmdUserExport, &QPushButton::clicked, this, [this] { ExportClicked(false); });
    connect(cmdUserImport, &QPushButton::clicked, this, [this] { ImportClicked(false); });

    // Held as a function so that it can be replaced; an empty one makes ExportClicked and
    // ImportClicked act as if no file was chosen.
    ChooseFile = [this](bool save, const QString& name) { return defaultChooseFile(save, name); };
    UiShared::showLabelsAsPlainText(this);

    // The whole dialog fits the screen at the font it takes; the lists widen
    // with the font for whole IDs.
    const auto smallestAt = [this](const QFont& font) {
        // Works out the size for a font not yet set: dividing by its scale gives the twips one
        // pixel will stand for under that font, so the list width measured in pixels can be
        // compared with the design width.
        const double scale = FontScale::of(font);
        const double perPixel = UiShared::screenTwipsPerPixel(logicalDpiX()) / scale;
        const double wider =
            std::max(0.0, listPixelsForWholeIds(vfgStation, font, perPixel) * perPixel - ListGridWidth);
        return WindowPlacement::frameOf(this, {DesignWidth + wider, DesignHeight}, WindowPlacement::TwipSize::Client,
                                        scale);
    };
    DialogSupport::applyOperatorsFont(this, smallestAt);
    // The places above were put at the 9-point scale; the font may be larger.
    geometry.applyAll();
    // Comes after the font is set, as it measures with the font the list really has. The window
    // grows by one list's gain only, because the user list lies outside it.
    const double wider = widenListsForWholeIds(geometry);
    setFixedSize(DialogSupport::toPixels(DesignWidth + wider, this), DialogSupport::toPixels(DesignHeight, this));
    WindowPlacement::place(this);
}

// Defined here, where clsInstrument is a complete type, as deleting the work copy requires.
frmFsDialog::~frmFsDialog() = default;

QTableView* frmFsDialog::makeListGrid(IdListModel* model, const char* name, int captionId)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(modMain::LoadResText(captionId));
    grid->setModel(model);
    auto* delegate = new IdListDelegate(grid);
    grid->setItemDelegateForColumn(1, delegate);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitListRows(grid);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Counts along while an ID is being typed; showSpaceCount covers the moves between cells and
    // the focus.
    connect(delegate, &IdListDelegate::editTextChanged, this, [this, grid](const QString& text) {
        lblSpaceCount->setText(grid->currentIndex().column() == 1 ? IdLists::SpaceCountCaption(text) : QString());
    });
    // setModel gives the view a new selection model, so this connection has to follow it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid] { showSpaceCount(grid); });
    grid->installEventFilter(this);
    return grid;
}

// The design width shows an ID of 16 narrow letters; one of 16 wide letters
// ("MMMMMMMMMMMMMMMM") ended in "...". Each list grows to hold an ID of its
// face's widest name character, and what lies right of a list moves along.
// Returns the twips the lists grew by.
double frmFsDialog::widenListsForWholeIds(TwipGeometry& geometry)
{
    const double perPixel = DialogSupport::twipsPerPixel(this);
    // With 15 twips to a pixel and 220 pixels needed this is 3300, and the lists grow by 285 over
    // their 3015.
    const double needed = listPixelsForWholeIds(vfgStation, vfgStation->font(), perPixel) * perPixel;
    const double wider = std::max(0.0, needed - ListGridWidth);
    if (wider <= 0)
        return 0;
    const std::pair<QLabel*, QTableView*> lists[] = {{Label3[1], vfgStation}, {Label3[0], vfgUser}};
    // The edges are taken before anything moves; the counting below needs the design places.
    std::vector<double> rightEdges;
    for (const auto& [label, grid] : lists)
        rightEdges.push_back(geometry.rect(grid).Right());
    for (QWidget* control : std::initializer_list<QWidget*>{cmdStationExport, cmdStationImport, cmdUserExport,
                                                            cmdUserImport, lblSpaceCount, Label3[0], vfgUser}) {
        const double left = geometry.Left(control);
        // A control moves once for each list that ends to its left. The station list ends at 4575
        // and the user list at 9255: the station buttons at 4800 and the user list at 6240 move by
        // one gain, the user buttons at 9480 by two.
        const auto before = std::count_if(rightEdges.begin(), rightEdges.end(), [&](double r) { return r <= left; });
        geometry.move(control, left + wider * double(before));
    }
    for (const auto& [label, grid] : lists) {
        geometry.move(label, std::nullopt, std::nullopt, ListGridWidth + wider);
        geometry.move(grid, std::nullopt, std::nullopt, ListGridWidth + wider);
    }
    return wider;
}

int frmFsDialog::listPixelsForWholeIds(const QTableView* grid, const QFont& font, double twipsPerPixel) const
{
    QStyle* style = grid->style();
    const int id = int(std::ceil(WholeIdentity::TextWidth(font, IdLists::IdWidth))) + cellMargins(grid);
    // The same larger-of-two rule as in fitListGrid. If the two differed, the number column would
    // take room counted here for the ID.
    const int number = std::max(int(std::lround(NumberColumnWidth / twipsPerPixel)), numberPixels(grid, font));
    // Counted even while no scroll bar shows, so its appearing does not cut an ID.
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    return number + id + scrollBar + 2 * grid->frameWidth();
}

void frmFsDialog::fitListGrid(QTableView* grid)
{
    // The design width holds two digits of the narrow faces it was drawn
    // for; entries 100 to 128 must not lose their last digit.
    grid->setColumnWidth(0,
                         std::max(DialogSupport::toPixels(NumberColumnWidth, this), numberPixels(grid, grid->font())));
    // The ID column takes what the number column and the scroll bar leave,
    // also after an import brought longer texts.
    grid->horizontalHeader()->setStretchLastSection(true);
}

void frmFsDialog::fitListRows(QTableView* grid)
{
    // As tall as the other grids' rows at the same font: the operator's
    // font arrives after the grid is made, and rows of the first font cut
    // the descenders of a lower-case ID at the larger sizes.
    grid->verticalHeader()->setDefaultSectionSize(FlexGrid::LineRowHeight(grid->fontMetrics()));
}

// Watches the two lists for a new font and for the focus. The event is handed on afterwards and
// not held back here, so the views still handle it themselves.
bool frmFsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vfgStation || watched == vfgUser) {
        if (event->type() == QEvent::FontChange)
            fitListRows(static_cast<QTableView*>(watched));
        else if (event->type() == QEvent::FocusIn)
            showSpaceCount(static_cast<QTableView*>(watched));
        else if (event->type() == QEvent::FocusOut)
            lblSpaceCount->setText(QString());
    }
    return QDialog::eventFilter(watched, event);
}

void frmFsDialog::showSpaceCount(QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    // Column 1 holds the IDs. On the number column, or with no current cell, the caption is
    // emptied.
    lblSpaceCount->setText(current.isValid() && current.column() == 1
                               ? IdLists::SpaceCountCaption(current.data(Qt::EditRole).toString())
                               : QString());
}

FlexGridModel& frmFsDialog::SettingsModel()
{
    return vfgDatas->model();
}

// Runs the dialog to its end and returns true only for OK. The dialog keeps a pointer to the
// shared instrument, so the instrument must outlive the call. A parent other than the main window
// leaves AppendLogLine unset here, which ImportList allows for.
bool frmFsDialog::EditInstrument(clsInstrument& shared, QWidget* parent)
{
    frmFsDialog dialog(parent);
    dialog.setInstrument(&shared);
    if (auto* window = qobject_cast<frmMain*>(parent))
        dialog.AppendLogLine = [window](const QString& text, std::uint32_t colour) {
            window->AppendLogLine(text, colour);
        };
    return dialog.exec() == QDialog::Accepted;
}

// Hooks the dialog to the main window. The display buttons object has to exist by now, since it is
// looked up once and without it the hook is not set.
void frmFsDialog::attach(frmMain& window)
{
    QPushButton* button = window.cmdOptionDisp[5];
    // The option page's display buttons own the click and show the page again.
    if (auto* buttons = window.findChild<OptionDisplayButtons*>())
        buttons->openFactorySettings = [&window] { EditInstrument(window.Instrument(), &window); };
    // For looking at the dialog without an instrument (tools/screenshot.sh):
    // "detail" opens it; "detail-import" also imports the station list file
    // MV4820_IMPORT_LIST and points at its first red cell, "detail-import-ok"
    // then presses OK.
    const QString asked = qEnvironmentVariable("MV4820_SHOW_DIALOG").trimmed();
    if (!asked.startsWith(QLatin1String("detail")))
        return;
    QTimer::singleShot(4000, &window, [button] { button->click(); });
    // One second after the click: the dialog is then running its own event loop inside the click,
    // which still serves this timer, and is found as the active modal window.
    if (asked == QLatin1String("detail-import") || asked == QLatin1String("detail-import-ok"))
        QTimer::singleShot(5000, &window, [pressOk = asked.endsWith(QLatin1String("-ok"))] {
            if (auto* dialog = qobject_cast<frmFsDialog*>(QApplication::activeModalWidget()))
                dialog->importForLooking(qEnvironmentVariable("MV4820_IMPORT_LIST"), pressOk);
        });
}

void frmFsDialog::importForLooking(const QString& path, bool pressOk)
{
    // The import's box may have been closed by a stop request, the dialog
    // with it: a tooltip shown then would outlive every window and keep the
    // program from ending.
    if (!ImportList(true, path) || !isVisible())
        return;
    if (pressOk) {
        cmdOK_Click();
        return;
    }
    for (int row = 0; row < IdLists::Entries; ++row) {
        if (stationModel_->MarkAt(row) != IdListModel::Mark::Invalid)
            continue;
        const QModelIndex cell = stationModel_->index(row, 1);
        vfgStation->scrollTo(cell);
        // Taken after scrollTo, because visualRect gives the cell's place at the current scroll
        // position.
        const QRect rect = vfgStation->visualRect(cell);
        QToolTip::showText(vfgStation->viewport()->mapToGlobal(rect.center()), cell.data(Qt::ToolTipRole).toString(),
                           vfgStation->viewport());
        return;
    }
}

// Filling waits for the first showing, by which time EditInstrument has set the instrument.
void frmFsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void frmFsDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc is Cancel; Enter is nobody's default.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    // Swallowed here, since QDialog would press its default button for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void frmFsDialog::Activate()
{
    // Runs once. A second showing would otherwise copy the instrument anew and drop the edits made
    // so far.
    if (opened_)
        return;
    opened_ = true;
    work_ = std::make_unique<clsInstrument>();
    if (instrument_)
        DetailSettings::CopyInstrument(*work_, *instrument_, false);
    // The copy is the starting point and not an edit: from here on the flags stand for what the
    // operator changes.
    work_->ClearChangeFlags();
    FillSettingsGrid();
    FillStationGrid();
    FillUserGrid();
}

void frmFsDialog::FillSettingsGrid()
{
    FlexGridModel& grid = SettingsModel();
    grid.setRedraw(false);
    DetailSettings::FillSettingsGrid(grid, *work_);
    const int gridWidth = int(std::lround(DialogSupport::toTwips(vfgDatas->width(), this)));
    grid.setColWidth(0, int(std::lround(gridWidth * 0.6)));
    grid.setColWidth(2, 0);
    grid.setColHidden(2, true);
    grid.setRedraw(true);
    // Noted after the grid is complete; ReadSettingsGrid compares with these texts to find the
    // edited cells.
    filledTexts_ = DetailSettings::ValueTexts(grid);
}

void frmFsDialog::FillStationGrid()
{
    QStringList ids;
    for (int i = 0; i < IdLists::Entries; ++i)
        ids.append(work_->StationList(i));
    stationModel_->Fill(ids);
    fitListGrid(vfgStation);
}

void frmFsDialog::FillUserGrid()
{
    QStringList ids;
    for (int i = 0; i < IdLists::Entries; ++i)
        ids.append(work_->UserList(i));
    userModel_->Fill(ids);
    fitListGrid(vfgUser);
}

bool frmFsDialog::StationGridValid() const
{
    return stationModel_->Valid();
}

bool frmFsDialog::UserGridValid() const
{
    return userModel_->Valid();
}

// Puts one edited text into the settings grid, not into the model; ReadSettingsGrid moves it over
// on OK. Returns false before Activate has run, for a read-only row and for a text outside the
// row's range.
bool frmFsDialog::EditSetting(int row, const QString& text)
{
    if (!work_ || !DetailSettings::SettingEditable(SettingsModel(), row, DetailSettings::ValueColumn))
        return false;
    if (!DetailSettings::SettingValueAccepted(row, text))
        return false;
    const bool numeric = row == DetailSettings::RowCalLimit || row == DetailSettings::RowLcdBackLight;
    SettingsModel().setTextMatrix(row, DetailSettings::ValueColumn, numeric ? modMain::TrimBlanks(text) : text);
    // Marked at once, even when the same number is typed again; ReadSettingsGrid would skip the
    // unchanged text without marking it.
    if (row == DetailSettings::RowCalLimit)
        work_->setChange_CalLimit(true);
    return true;
}

void frmFsDialog::cmdOK_Click()
{
    // OK can come before the dialog was ever shown; the fill gives work_ and the grids their
    // contents first.
    if (!work_)
        Activate();
    // Both lists go into command frames: neither is taken with an improper
    // entry in it.
    for (const bool stationList : {true, false}) {
        if (!(stationList ? StationGridValid() : UserGridValid())) {
            tellImproperList(stationList);
            return;
        }
    }
    // The order matters: grid and lists go into work_ first, as the copy to the shared instrument
    // takes its values from there. Up to that copy the shared instrument has not been touched, so
    // the return above leaves it as it was.
    DetailSettings::ReadSettingsGrid(SettingsModel(), filledTexts_, *work_);
    DetailSettings::ReadIdList(stationModel_->Ids(), *work_, true);
    DetailSettings::ReadIdList(userModel_->Ids(), *work_, false);
    if (instrument_)
        DetailSettings::CopyInstrument(*instrument_, *work_, true);
    accept();
}

void frmFsDialog::tellImproperList(bool stationList)
{
    // The system's words first, then each red entry with why, and the rule.
    const int list = stationList ? TextStationList : TextUserList;
    const IdListModel& model = stationList ? *stationModel_ : *userModel_;
    const QString text = modMain::LoadResText(MsgImproperData, {modMain::LoadResText(list)}) + QStringLiteral("\n\n")
        + ListCsvFile::ListedLines(model.Faults()) + QStringLiteral("\n\n") + ListCsvFile::LimitText();
    Notifier::current().inform(text, modMain::LoadResText(TextProgramTitle), NoticeIcon::Error);
}

void frmFsDialog::cmdCancel_Click()
{
    reject();
}

QString frmFsDialog::defaultChooseFile(bool save, const QString& suggestedName)
{
    const QString csv = modMain::LoadResText(FilterCsv);
    // All files come first in the list of filters, but the CSV filter is the one selected at the
    // start.
    const QString filters = modMain::LoadResText(FilterAllFiles) + QStringLiteral(";;") + csv;
    QString selected = csv;
    // The export asks whether to replace a file there itself, and asks
    // nothing about what the write refuses.
    if (save)
        return QFileDialog::getSaveFileName(this, QString(), suggestedName, filters, &selected,
                                            QFileDialog::DontConfirmOverwrite);
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), lastFile_, filters, &selected);
    // A cancelled choice is empty and keeps the earlier file as the next starting point.
    if (!chosen.isEmpty())
        lastFile_ = chosen;
    return chosen;
}

void frmFsDialog::ExportClicked(bool stationList)
{
    const bool valid = stationList ? StationGridValid() : UserGridValid();
    if (!valid) {
        tellImproperList(stationList);
        return;
    }
    const QString path = ChooseFile
        ? ChooseFile(true, stationList ? QStringLiteral("Station.csv") : QStringLiteral("User.csv"))
        : QString();
    // An empty path is a cancelled choice. The question about replacing comes here because the
    // file dialog was told not to ask it.
    if (path.isEmpty() || !ExportFailure::confirmReplace(path))
        return;
    FileFailure failure;
    if (!ExportList(stationList, path, &failure)) {
        // The file and why, in the operator's words, as every export says it.
        Notifier::current().inform(ExportFailure::message(path, failure), modMain::LoadResText(TextProgramTitle),
                                   NoticeIcon::Error);
        return;
    }
    Notifier::current().inform(modMain::LoadResText(MsgExportComplete), modMain::LoadResText(TextProgramTitle),
                               NoticeIcon::Information);
}

void frmFsDialog::ImportClicked(bool stationList)
{
    const QString path = ChooseFile ? ChooseFile(false, QString()) : QString();
    if (path.isEmpty())
        return;
    ImportList(stationList, path);
}

bool frmFsDialog::ExportList(bool stationList, const QString& path, FileFailure* failure)
{
    const IdListModel& model = stationList ? *stationModel_ : *userModel_;
    // Returns without filling in failure; ExportClicked tests for this beforehand and gives its
    // own message.
    if (!model.Valid())
        return false;
    // Written whole or not at all: an existing file is replaced only by a
    // complete list, and never a device or a FIFO standing under its name.
    QSaveFile file(path);
    if (!ExportFailure::open(file, QIODevice::WriteOnly, failure))
        return false;
    const QByteArray text = ListCsvFile::ExportText(model.Ids());
    // A short write counts as a failure. cancelWriting drops what was written, so a half list does
    // not take the place of the old file.
    if (file.write(text) != text.size()) {
        if (failure)
            *failure = ExportFailure::of(path);
        file.cancelWriting();
        return false;
    }
    // The text takes its final name only with this commit, and a failure here is reported like one
    // of the write.
    return ExportFailure::commit(file, failure);
}

bool frmFsDialog::ImportList(bool stationList, const QString& path)
{
    // A FIFO or a device would hold the dialog in the open below, waiting
    // for a writer or reading without end: such a name is refused unopened.
    const FileFailure refused = ChosenFile::refusal(path);
    if (refused.failed()) {
        tellUnread(refused);
        return false;
    }
    QFile file(path);
    // Cleared so that an older error is not taken for this one. The value is saved right after
    // open, before other calls can change it, and EIO is reported where the system gave no number.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const int systemError = errno;
        tellUnread({FileFailure::Kind::NotOpened, path, systemError != 0 ? systemError : EIO});
        return false;
    }
    return ImportList(stationList, file, path);
}

// Reads a device that is already open, so the list can come from something other than a file on
// disk; path is passed on to the reader. The device is closed here whether or not the read worked.
// Returns false when it could not be read or was refused as a whole, and the list then stays as it
// was.
bool frmFsDialog::ImportList(bool stationList, QIODevice& file, const QString& path)
{
    if (!work_)
        Activate();
    const ListCsvFile::ListFile read = ListCsvFile::ReadListFile(file, path);
    file.close();
    if (!read.ok()) {
        tellUnread(read.failure);
        return false;
    }
    IdListModel& model = stationList ? *stationModel_ : *userModel_;
    // An entry the file leaves as the instrument holds it is the
    // instrument's own; the ID rule binds the entries it changes.
    const ListCsvFile::ImportResult parsed = ListCsvFile::ParseImport(read.bytes, read.goesOn, model.Held());
    const QString title = modMain::LoadResText(TextProgramTitle);
    const QString list = modMain::LoadResText(stationList ? TextStationList : TextUserList);
    // Every reason at once, while the file is in mind: why it was refused,
    // or which entries it brought in red, which it did not reach and that
    // lines were left unread.
    const QString told = ListCsvFile::ImportText(parsed, list);
    if (!parsed.ok()) {
        Notifier::current().inform(told, title, NoticeIcon::Error);
        return false;
    }
    // Only a file accepted as a whole gets here, but single entries may still be improper: they
    // are marked red, and StationGridValid or UserGridValid then holds back OK and export.
    model.Import(parsed.ids);
    // The log line is left out when no AppendLogLine is set, as when EditInstrument got another
    // parent.
    if (parsed.linesIgnored && AppendLogLine)
        AppendLogLine(ListCsvFile::IgnoredLinesText(list), LogBoxColor::NoData);
    // Each imported entry is flagged, also one whose text did not change, which ReadIdList would
    // pass over. The texts themselves reach work_ only on OK.
    for (int r = 0; r < parsed.ids.size(); ++r) {
        if (stationList)
            work_->setChange_StationList(r, true);
        else
            work_->setChange_UserList(r, true);
    }
    // Shown last, so the list behind the message already holds the imported entries and their
    // marks. Nothing to tell means no message.
    if (!told.isEmpty())
        Notifier::current().inform(told, title,
                                   ListCsvFile::ImportWarns(parsed) ? NoticeIcon::Warning : NoticeIcon::Information);
    return true;
}

// Says that the file cannot be read and, on the next line, why; refused names, failed opens and
// failed reads all end here.
void frmFsDialog::tellUnread(const FileFailure& failure)
{
    Notifier::current().inform(modMain::LoadResText(MsgCannotRead) + QLatin1Char('\n')
                                   + modMain::FileFailureText(failure),
                               modMain::LoadResText(TextProgramTitle), NoticeIcon::Error);
}
