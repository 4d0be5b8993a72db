#pragma once
// Text ids of the string table that the download page's sequences, automatic
// mode, calibration and option commands write. "Box" lines go to the
// communication log box, "Serial" lines to SerialLog.log; a question or a
// message takes its title from the next id.
#include "link/CopyProofEnd.h"

namespace DownloadTexts {

// Titles of the progress window.
constexpr int ProgressDownload = 6056;
// Title and text of the window that the automatic mode opens.
constexpr int ProgressDownloading = 6004;
constexpr int ProgressUpload = 6057;
constexpr int ProgressUploading = 6001;
constexpr int ProgressZero = 6002;
constexpr int ProgressSpan = 6003;

// The instrument information download.
constexpr int BoxInstrumentStart = 5414;
constexpr int BoxInstrumentComplete = 5415;
constexpr int BoxInstrumentFailed = 5416;
constexpr int BoxInstrumentNoResponse = 5417;
constexpr int BoxInstrumentDateInvalid = 5590;
constexpr int BoxInstrumentRefused = 5592; // ~1: the code of the answer refused ("IN,R")
// A text of the instrument its answers cannot carry (ReplyRefusal::lasting):
// the text's name (~1 of the entries: the entry counted from 1), and the box
// line of a comma, a CR or a byte that ends a frame in it (~1 the name), with
// what to change on the instrument. The automatic mode's last line then says
// that downloading again cannot help before that (~1 the log database).
constexpr int TextNameUserId = 22840;
constexpr int TextNameStationId = 22841;
constexpr int TextNameSerialNo = 22842;
constexpr int TextNameManufactureNo = 22843;
constexpr int TextNameStationListEntry = 22844;
constexpr int TextNameUserListEntry = 22845;
constexpr int BoxTextHoldsComma = 22846;
constexpr int BoxTextHoldsCr = 22847;
constexpr int BoxTextHoldsFrameEnd = 22848;
constexpr int BoxLogsOnlyOnInstrumentTextUnreadable = 22849;
// The same of the serial or manufacture number, which the instrument is given
// when it is made and the operator cannot change: its service can.
constexpr int BoxMadeTextHoldsComma = 23500;
constexpr int BoxMadeTextHoldsCr = 23501;
constexpr int BoxMadeTextHoldsFrameEnd = 23502;
constexpr int SerialInstrumentStart = 5517;
constexpr int SerialInstrumentFinished = 5519;
constexpr int SerialInstrumentFailLine = 5520;
constexpr int SerialInstrumentFailed = 5521;
constexpr int SerialInstrumentNoResponse = 5522;

// The log data download (the memory copy).
constexpr int BoxLogDataNoResponse = 5422;
constexpr int BoxLogDataStart = 5465;
constexpr int BoxLogDataFailed = 5466;
// A copy the operator's Cancel (or the program's stop) ended: nothing stored,
// the logs still on the instrument (~1 of the serial line: the date).
constexpr int BoxCopyCanceled = 22190;
constexpr int SerialCopyCanceled = 22191;
constexpr int BoxImageNotWritten = 21202; // ~1 the image file, ~2 the system's reason
// The local import could not read the memory image: ~1 the image file; ~2
// the reason (Unread only).
constexpr int BoxImageNoFile = 21467;
constexpr int BoxImageUnread = 21468;
// The instrument's answers came out of step with the requests (a late block):
// nothing of the copy is stored and the instrument is not cleared.
constexpr int BoxCopyOutOfStep = 21430;
constexpr int SerialCopyOutOfStep = 21431; // ~1: the date
// Bytes came unasked after the proof of the copy, before its clear: one of
// its blocks may stand for another after all, and the instrument is not
// cleared (~2 the log database; the date in the serial line).
constexpr int BoxCopyInDoubtAfterIt = 21436;
constexpr int SerialCopyInDoubtAfterIt = 21437;
// The same before the store: the copy was proven, then bytes came unasked
// before anything of it was stored, and nothing is (~1 the date in the serial
// line).
constexpr int BoxCopyInDoubtBeforeStore = 22172;
constexpr int SerialCopyInDoubtBeforeStore = 22173;
// The operator's Cancel before the clear left (during the proof of the copy
// or the pause before it): nothing is erased (~1 the log database; the date
// in the serial line).
constexpr int BoxRemovalCanceled = 21434;
constexpr int SerialRemovalCanceled = 21435;
// While the copy is read again before anything of it is stored: the progress window's title
// and how far it is (~1 the block it reads, counted from 1, ~2 of how many).
constexpr int ProgressProof = 21444;
constexpr int ProgressProofBlock = 21445;
// A log found stored already whose head, rows or trend values are not what
// the proven copy gives, told by the store (the check before an erase does
// not tell it again): ~1 its name and date as the Data page lists them, ~2
// its kind, ~3 its serial number, ~4 the log database. The serial
// line: ~1 its kind, ~2 its start, ~3 its serial number, ~4 the date.
constexpr int BoxStoredLogDiffers = 22183;
constexpr int SerialStoredLogDiffers = 22111;
// A log whose memory holds a later record of a moment (a row's, or a trend
// log's or snapshot's start) with other values than the first, kept apart
// from the log by the store: once a log and download. ~1 to ~3 as above, ~4
// the moment, or with several the first and how many more (SecondRecordsMore:
// ~1 the first, ~2 how many more). The serial line: ~1 to ~3 as
// SerialStoredLogDiffers, ~4 the moment or moments.
constexpr int BoxSecondRecordKept = 23000;
constexpr int SecondRecordsMore = 23001;
constexpr int SerialSecondRecordsKept = 23002;
// A log that stops the erase, one line each, with what to do: ~1 to ~3 as
// above, ~4 why (a text of its own, below), and the way out that helps for
// it. A trend log or snapshot, kept as stored by every download, is deleted
// on the Data page; an event or history log with a value that differs is
// too, its earlier rows with it; one only lacking rows gets them from the
// next download; a file that cannot be read must be readable first.
constexpr int BoxEraseStoppedDeleteLog = 22160;
constexpr int BoxEraseStoppedDeleteGatheredLog = 22161;
constexpr int BoxEraseStoppedRowsAddedAgain = 22162;
constexpr int BoxEraseStoppedUnreadable = 22163;
// No head row at all: ~4 the log database.
constexpr int BoxEraseStoppedNotStored = 22164;
// Why: rows (~1 missing of ~2, ~3 the log's kind as the Data page names it)
// or samples (~3 the trend file) not on file; rows (~3 as before) that hold
// other values; the fingerprint of head and rows (~1 the kind) or of the
// samples (~1 the file) not the copy's; a trend file (~1) that cannot be
// read (~2 the system's reason), or the copy's samples for it; no trend file
// named for the log at all.
constexpr int ReasonRowsMissing = 22166;
constexpr int ReasonSamplesMissing = 22167;
constexpr int ReasonRowsDiffer = 22168;
constexpr int ReasonContentDiffers = 22169;
constexpr int ReasonSamplesDiffer = 22180;
constexpr int ReasonFileUnreadable = 22181;
constexpr int ReasonCopiedSamplesUnread = 22182;
constexpr int ReasonNoTrendFileNamed = 22184;
// The interval trend's start line, which opens the log data download too.
constexpr int SerialIntervalTrendStart = 5523;
constexpr int SerialLogDataNoResponse = 5528;

// A sequence the operator cancelled.
constexpr int BoxCanceled = 5462;
constexpr int SerialCanceled = 5589;

// The data removal (clearing the instrument's memory).
constexpr int BoxRemovalStart = 5433;
constexpr int BoxRemovalComplete = 5434;
constexpr int BoxRemovalFailed = 5435;
constexpr int BoxRemovalNoResponse = 5436;
// Clear Logger Data on a model not read in the link's present connection.
constexpr int BoxRemovalNotRead = 21684;
constexpr int SerialRemovalFinished = 5557;
constexpr int SerialRemovalFailed = 5558;
constexpr int SerialRemovalNoResponse = 5559;
constexpr int SerialRemovalSkippedUnstored = 21409;
constexpr int SerialRemovalSkipped = 21410; // ~1: why
// While the clear runs (half a minute and more): the log box says to keep the
// instrument connected, the progress window how long the clear has run (~1,
// seconds) and, while the link waits before the check whether it has
// finished, the seconds to that check (~2).
constexpr int BoxRemovalRunning = 21570;
constexpr int ProgressRemoval = 21571;
constexpr int ProgressRemovalKeepConnected = 21572;
constexpr int ProgressRemovalNextCheck = 21579;
constexpr int ProgressRemovalChecking = 21583;
// A clear whose command may have been carried out without an answer: the
// memory may be erased.
constexpr int BoxRemovalUnconfirmed = 21574;
// The instrument refused the clear; how to clear it later.
constexpr int BoxRemovalRefused = 21613;
// The instrument was still clearing when the link stopped asking: not
// confirmed, not silent; what to do. The automatic mode does not switch it
// off then, and says so.
constexpr int BoxRemovalStillClearing = 21576;
constexpr int BoxPowerOffSkippedStillClearing = 21577;
// The link heard "finished", and the read-back did not show the clear done
// by the instrument cleared (another answered; its memory kept; not shown).
// Another: after the checks another instrument, or one with no identity,
// answers; which one answered the checks is not known.
constexpr int BoxRemovalOtherAnswered = 23103;
constexpr int BoxRemovalNotDone = 22951;
constexpr int BoxRemovalNotShown = 22952;
constexpr int BoxLogsStoredNotShown = 22953; // ~1 the log database
// The power off of an instrument whose clear was left in doubt (~1 its
// serial number): it answered "busy", or not at all, to the check first.
constexpr int BoxPowerOffClearBusy = 22958;
constexpr int BoxPowerOffClearUnanswered = 22959;
constexpr int SerialPowerOffClearFinished = 22960;
// The power off of an instrument whose clear this program knows nothing of
// (~1 its serial number): it answered "busy", or not at all, to the check
// asked before every power off.
constexpr int BoxPowerOffStillClearing = 23100;
constexpr int BoxPowerOffClearCheckUnanswered = 23101;
// The memory could not be read back after the clear (~1 why the last try
// failed, ~2 the tries made).
constexpr int BoxMemoryNotReadBackAfterClear = 23102;
// The same, as the instrument was last heard of: it took the clear (or said
// "busy") and then left a check unanswered; it took the clear and the program
// stopped before a check was answered; its line went while it cleared.
constexpr int BoxRemovalFellSilent = 22200;
constexpr int BoxRemovalUnchecked = 22201;
constexpr int BoxRemovalLineLost = 22202;
// The program stopped while the answer to the clear was on its way: told as
// the stop it was, never as the instrument's silence.
constexpr int BoxRemovalStoppedBeforeAnswer = 22240;
// The automatic run left the instrument switched on (its clear may still
// run): the link looks for it until one answers. The next instrument that
// answers is handed to the operator's buttons instead of another run.
constexpr int BoxLeftOnProbing = 22204;
constexpr int BoxAnswersAfterUnconfirmedClear = 22205;
// Bytes nobody asked for came in front of the answers of the clear after a
// copy: the copy may have been out of step (~1 the date in the serial line).
constexpr int BoxCopyOutOfStepAtClear = 21610;
constexpr int SerialCopyOutOfStepAtClear = 21611;
// The serial log lines of the snapshots (~1 the date, the time taken, or the
// problems) and of the histories, which have no numbered lines of their own.
constexpr int SerialSnapShotStart = 21569;
constexpr int SerialSnapShotFinished = 21580;
constexpr int SerialSnapShotFailed = 21581;
constexpr int SerialHistoryFailed = 21582;
// The automatic mode's step not taken because the program is ending.
constexpr int SerialRemovalSkippedEnding = 21567;
constexpr int SerialPowerOffSkippedEnding = 21568;
// The read-back before the erase could not read the database: ~1 the
// database, ~2 why.
constexpr int BoxRemovalNotReadBack = 21441;
// The database's definitions were changed after the start and the check
// before the erase found it: ~1 the database, ~2 what was found.
constexpr int BoxRemovalDatabaseAltered = 21466;
// A trend folder that is a link or no folder: ~1 the folder.
constexpr int BoxRefusedFolder = 21442;
// A file or a FIFO where the data folder should be: ~1 its path.
constexpr int BoxNotAFolder = 21462;
// A trend file that could not be stored: ~1 the file, ~2 why (a file-failure
// text). The first says to take away the entry standing in the way, the
// second to put the system's cause right.
constexpr int BoxTrendFileBlocked = 21620;
constexpr int BoxTrendFileNotStored = 21621;
// A folder on the way to the trend files (Data, a year or month folder) is a
// link or no folder: ~1 the folder, ~2 why.
constexpr int BoxTrendFolderBlocked = 21762;

// The serial log of a failed download could not be kept in ErrorLogs:
// ~1 the folder ErrorLogs, then (Unusable) ~2 the system's reason; the
// last argument the log that stays where it is.
constexpr int BoxErrorLogsRefused = 21504;
constexpr int BoxErrorLogsUnusable = 21505;
// Something else than a file stands at SerialLog.log: ~1 its path.
constexpr int BoxSerialLogNoFile = 21506;

// Power off.
constexpr int BoxPowerOff = 5406;
constexpr int BoxPowerOffNoResponse = 5409;

// The automatic mode.
constexpr int BoxAutoStart = 5401;
// A connection while the data folder cannot be written: the mode does not
// start (nothing downloaded, stored, erased or switched off); the folder's
// own line follows and says which folder and why.
constexpr int BoxAutoNotStarted = 21761;
constexpr int BoxAutoComplete = 5410;
constexpr int BoxAutoFailed = 5411;
// Where the serial log of a failed run is, for support: ~1 SerialLog.log;
// when a failed step kept the log in ErrorLogs, ~1 that file and ~2
// SerialLog.log, which holds the lines after it; when several did, ~1 how
// many, ~2 ErrorLogs, ~3 the last of them and ~4 SerialLog.log.
constexpr int BoxAutoSerialLog = 22500;
constexpr int BoxAutoSerialLogKept = 22501;
constexpr int BoxAutoSerialLogKeptMany = 22502;
constexpr int SerialAutoStart = 5501;
constexpr int SerialAutoFinished = 5510;
constexpr int SerialAutoFailed = 5511;
// Where the logs of the run are, its last line: ~1 the log database.
constexpr int BoxLogsStoredAndErased = 21500;
constexpr int BoxLogsStoredAndKept = 21501;
constexpr int BoxLogsOnlyOnInstrument = 21502;
// Stored, all but the logs that stopped the erase (~2, named as the Data
// page lists them), and all still on the instrument.
constexpr int BoxLogsStoredButErasureStopped = 22165;
// The store left logs out, and the database holds every log of the copy as
// it gives it but ~2 (named as the Data page lists them): ~1 the log
// database.
constexpr int BoxLogsOnFileAllBut = 22185;
constexpr int BoxLogsStoredPerhapsErased = 21575;
constexpr int BoxLogsStoredStillClearing = 21578;
constexpr int BoxLogsStoredStoppedBeforeAnswer = 22241;
constexpr int BoxLogsStoredErasedOutOfStep = 21612;
// Only on the instrument because a trend folder is a link or no folder:
// ~1 the log database, ~2 that folder.
constexpr int BoxLogsOnlyOnInstrumentFolderRefused = 21622;
// Only on the instrument because it answered a marker of the proof in a form
// that names no entry, as it will each time: ~1 the log database.
constexpr int BoxLogsOnlyOnInstrumentMarkerUnreadable = 22174;
// The log database is gone before the erase: ~1 the database.
constexpr int BoxDatabaseMissing = 21503;

// Calibration.
constexpr int BoxCalibrationFailed = 5413;
constexpr int SerialCalibrationStart = 5515;
constexpr int SerialCalibrationFailed = 5516;
constexpr int AdjustmentComplete = 5354;
constexpr int AdjustmentTitle = 5355;
constexpr int NoSensorSelected = 5345;
constexpr int SpanNotPerformed = 5346;

// The option upload.
constexpr int BoxUploadStart = 5428;
constexpr int BoxUploadComplete = 5429;
constexpr int BoxUploadFailed = 5430;
constexpr int SerialUploadStart = 5535;

// Values of the detail settings, in the factory mode's settings record and
// the detail-settings dialog.
constexpr int AlarmModeReset = 8005;
constexpr int AlarmModeLatch = 8006;
constexpr int CalCheckConfirm = 8012;
constexpr int CalCheckCannotUse = 8013;
constexpr int CalCheckNone = 8014;
constexpr int SpecDomestic = 8016;
constexpr int SpecForeign = 8017;
constexpr int SpecGermany = 8041;

// Questions (title at the next id).
constexpr int AskAutoLoadOn = 5303;
constexpr int AskAutoLoadOff = 5305;
constexpr int AskUpdate = 5309;
constexpr int AskAutoRemove = 5333;
constexpr int AskDataClear = 5343;
constexpr int AskPowerOff = 5347;

// Messages (title at the next id).
constexpr int TellUploadComplete = 5311;
constexpr int TellUpdateFailed = 21560;
constexpr int TellDateTimeSetFailed = 21640;
constexpr int TellAlarmOrder = 5361;
constexpr int TellNoSensor = 5365;
constexpr int TellAutoCalRange = 5380;
// The model was not read in the link's present connection: the settings or
// gases shown may be another instrument's.
constexpr int TellUpdateNotRead = 21680;
constexpr int TellCalibrationNotRead = 21682;

// A step refused because the instrument that answers now is not the one the
// pages were read from: what was not done (log box and serial log), then why,
// with ~1 the serial number the instrument gave now (and ~2 the one shown).
constexpr int BoxRemovalNotSent = 21740;
constexpr int BoxUploadNotSent = 21741;
constexpr int BoxCalibrationNotSent = 21742;
constexpr int BoxLogDataNotCopied = 21743;
constexpr int BoxLogDataNotStored = 21744;
constexpr int BoxPowerOffNotSent = 22203;
// The power off not sent because no identity was read from the instrument in
// this connection: ~1 the serial number it gives now.
constexpr int BoxPowerOffIdentityNotRead = 22781;
// After the power off the instrument answered: it was switched off, ~1 its
// serial number. Its silence since is no fault.
constexpr int BoxSwitchedOff = 22782;
constexpr int BoxIdentityOtherSerial = 21745;
constexpr int BoxIdentityOtherValues = 21746;
constexpr int BoxIdentityNotRead = 21747;
constexpr int BoxIdentitySilent = 21748;
// The same as a message on the option page: ~1 what was not done, ~2 why.
constexpr int TellIdentityRefused = 21749;
// Why the automatic mode's removal was not sent (after BoxRemovalNotSent).
constexpr int BoxRemovalUnstored = 21750;
constexpr int BoxRemovalEnding = 21751;

// Every clear rests on the whole memory read in step and proven. A copy
// holding nothing the clear erases: nothing to clear, nothing sent, and the
// automatic mode's last line (~1 the log database).
constexpr int BoxNothingToClear = 23200;
constexpr int BoxLogsStoredNothingToClear = 23201;
// What the power events' first page shows after a confirmed clear.
constexpr int BoxPowerEventsErased = 23202;
constexpr int BoxPowerEventsKept = 23203;
constexpr int BoxPowerEventsNotRead = 23204;
// The button's clear: the read before its question, and why it sent nothing
// (~1 the log database, ~2 why it could not be read).
constexpr int BoxClearReading = 23205;
constexpr int BoxClearMemoryUnread = 23206;
constexpr int BoxClearCheckUnread = 23207;
// The question: every log on file (~1 the log database), or the logs that
// are not (~1 the log database, ~2 one line per kind), its title after each.
constexpr int AskClearAllOnFile = 23208;
constexpr int AskClearNotOnFile = 23210;
// The answers to the question of logs not on file.
constexpr int AnswerDownload = 23212;
constexpr int AnswerClear = 23213;
constexpr int AnswerNo = 23214;
// One line of that question: ~1 the kind, ~2 how many (ClearLostLogs or
// ClearLostRecords), ~3 (and ~4) the dates; the copy's records that could
// not be read at all.
constexpr int ClearLostKindOneDate = 23215;
constexpr int ClearLostKindDates = 23216;
constexpr int ClearLostUnreadable = 23217;
constexpr int ClearLostLogs = 23219;
constexpr int ClearLostRecords = 23220;
// After the power events' line: the clear may keep them.
constexpr int ClearLostMayBeKept = 23221;
// The serial log: what the question named (~1) and how it was answered (~2).
constexpr int SerialClearAsked = 23218;

} // namespace DownloadTexts
