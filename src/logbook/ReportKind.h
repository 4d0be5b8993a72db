#pragma once
// What a report prints or a browse view shows: the stored log of a kind, or
// one of the two lists of every instrument's latest calibration and bump
// test, which are no stored log. The windows and print requests carry it as
// the one number the tree and the history pages give: a log's Types, or 4
// and 12 for the lists (numbers no log kind uses).
#include "logbook/LogKind.h"

class ReportKind {
public:
    enum List : int { LastCalibrationList = 4, LastBumpTestList = 12 };

    constexpr ReportKind() = default;
    constexpr ReportKind(LogKind log) : number_(log) {}
    constexpr ReportKind(List list) : number_(list) {}
    // From the number a window or a print request carries.
    constexpr ReportKind(int number) : number_(number) {}

    constexpr int number() const { return number_; }
    constexpr bool isList() const { return number_ == LastCalibrationList || number_ == LastBumpTestList; }
    // The log kind; KindNone for a list.
    constexpr LogKind log() const { return isList() ? KindNone : static_cast<LogKind>(number_); }

    constexpr bool operator==(const ReportKind&) const = default;

private:
    int number_ = KindNone;
};
