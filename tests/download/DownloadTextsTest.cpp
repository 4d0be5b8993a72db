// The named texts of the download: a mistyped id would show an empty line or
// an empty question at the moment the operator needs it.
#include "download/DownloadTexts.h"
#include "common/MessageCatalog.h"

#include <gtest/gtest.h>

// Goes through the ids in both string tables without showing any dialog. The checks are EXPECT
// rather than ASSERT, so one run lists all the missing ids instead of stopping at the first.
TEST(DownloadTexts, EveryNamedTextAndQuestionTitleIsInBothStringTables)
{
    using namespace DownloadTexts;
    // Listed by hand: an id newly named in DownloadTexts is covered only once it is added here, or
    // to the list below if it also owns a title.
    const int texts[] = {ProgressDownload,
                         ProgressDownloading,
                         ProgressUpload,
                         ProgressUploading,
                         ProgressZero,
                         ProgressSpan,
                         BoxInstrumentStart,
                         BoxInstrumentComplete,
                         BoxInstrumentFailed,
                         BoxInstrumentNoResponse,
                         BoxInstrumentDateInvalid,
                         BoxInstrumentRefused,
                         SerialInstrumentStart,
                         SerialInstrumentFinished,
                         SerialInstrumentFailLine,
                         SerialInstrumentFailed,
                         SerialInstrumentNoResponse,
                         BoxLogDataNoResponse,
                         BoxLogDataStart,
                         BoxLogDataFailed,
                         SerialIntervalTrendStart,
                         SerialLogDataNoResponse,
                         BoxCanceled,
                         SerialCanceled,
                         BoxRemovalStart,
                         BoxRemovalComplete,
                         BoxRemovalFailed,
                         BoxRemovalNoResponse,
                         SerialRemovalFinished,
                         SerialRemovalFailed,
                         SerialRemovalNoResponse,
                         BoxPowerOff,
                         BoxPowerOffNoResponse,
                         BoxAutoStart,
                         BoxAutoComplete,
                         BoxAutoFailed,
                         SerialAutoStart,
                         SerialAutoFinished,
                         SerialAutoFailed,
                         BoxCalibrationFailed,
                         SerialCalibrationStart,
                         SerialCalibrationFailed,
                         AdjustmentComplete,
                         AdjustmentTitle,
                         NoSensorSelected,
                         SpanNotPerformed,
                         BoxUploadStart,
                         BoxUploadComplete,
                         BoxUploadFailed,
                         SerialUploadStart,
                         AlarmModeReset,
                         AlarmModeLatch,
                         CalCheckConfirm,
                         CalCheckCannotUse,
                         CalCheckNone,
                         SpecDomestic,
                         SpecForeign,
                         SpecGermany};
    // A question or message takes its title from the next id.
    const int titled[] = {AskAutoLoadOn, AskAutoLoadOff,     AskUpdate,      AskAutoRemove, AskDataClear,
                          AskPowerOff,   TellUploadComplete, TellAlarmOrder, TellNoSensor,  TellAutoCalRange};
    // The same ids are checked once per language, because an entry present in one table says
    // nothing about the other.
    for (const auto language : {MessageCatalog::Language::Japanese, MessageCatalog::Language::English}) {
        // has() takes no language, so the table has to be selected before the checks. The
        // selection is shared state, and English is still selected when the test ends.
        MessageCatalog::setLanguage(language);
        for (const int id : texts)
            EXPECT_TRUE(MessageCatalog::has(id)) << id;
        // Each of these ids stands for a pair of entries, so a text put in or taken out between
        // the two would break the title without touching the question.
        for (const int id : titled) {
            EXPECT_TRUE(MessageCatalog::has(id)) << id;
            // For a question with id n, this looks up n + 1 and prints that number on failure, so
            // the report names the missing title and not its question.
            EXPECT_TRUE(MessageCatalog::has(id + 1)) << id + 1;
        }
    }
}
