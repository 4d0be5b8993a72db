#pragma once
// Text ids of the string tables (resources/strings_*.tsv) that the windows,
// pages, dialogs and reports show. Grouped as the tables are; a message box
// takes its title from the id after its text.
namespace UiTexts {

// Start-up refusal and language tag.
constexpr int TextLanguageTag = 101;

// Database lock.
constexpr int TextDatabaseInUse = 300;
constexpr int MsgLockFileRefused = 305;

// Main window: title and page buttons.
constexpr int TextProgramTitle = 5001;
constexpr int TextDownload = 5002;
constexpr int TextInstrumentPageButton = 5003;
constexpr int TextDataPageButton = 5004;
constexpr int TextViewData = 5005;
constexpr int TextSetPageButton = 5006;
constexpr int TextExit = 5007;
constexpr int TextLastCalibrationButton = 5009;
constexpr int TextDownloadState = 5012;

// Download page.
constexpr int TextStatus = 5021;
constexpr int TextSerialPort = 5022;
constexpr int TextConnect = 5023;
constexpr int TextInstrument = 5025;
constexpr int TextStatusSerialNo = 5026;
constexpr int TextStatusStationId = 5027;
constexpr int TextStatusUserId = 5028;
constexpr int TextAutomaticMode = 5032;
constexpr int TextAutomaticDownload = 5033;
constexpr int TextAutomaticDataRemoval = 5034;
constexpr int TextDownloadCommands = 5035;
constexpr int TextCompleteDownload = 5036;
constexpr int TextDownloadInstrumentInformation = 5037;
constexpr int TextDownloadLoggerData = 5038;
constexpr int TextClearLoggerData = 5040;
constexpr int TextPowerOff = 5041;
constexpr int TextGetAndSaveInstrument = 5047;
constexpr int TextFilenameSuffix = 5048;

// Instrument information page.
constexpr int TextInstrumentPageTitle = 5051;
constexpr int TextInstrumentStatus = 5052;
constexpr int TextInstrumentSerialNo = 5053;
constexpr int TextInstrumentStationId = 5054;
constexpr int TextInstrumentUserId = 5055;
constexpr int TextRomNumber = 5056;
constexpr int TextInstrumentNotConnected = 5057;
constexpr int TextInstrumentSampleData = 5058;
constexpr int TextInstrumentConnected = 5059;
constexpr int TextSum = 5060;

// Stored-data page.
constexpr int TextDataPageTitle = 5101;
constexpr int TextGroupBySerialNo = 5102;
constexpr int TextGroupByUserId = 5103;
constexpr int TextGroupByStationId = 5104;
constexpr int TextDetailProperty = 5105;
constexpr int TextDetailValue = 5106;
constexpr int TextStoredData = 5107;
// The one entry of the Data page's and the calibration history's pop-up menus.
constexpr int TextDeleteMenu = 5108;

// Log Browse page.
constexpr int TextDataView = 5151;
constexpr int TextTable = 5152;
constexpr int TextGraph = 5153;
constexpr int TextEvent = 5154;
constexpr int TextCursor = 5155;
constexpr int TextZoom = 5156;
constexpr int TextToClipboard = 5157;
constexpr int TextExport = 5158;
constexpr int TextSummary = 5159;
constexpr int TextEventOnly = 5160;
constexpr int TextPrint = 5161;
constexpr int MsgTrendNotFound = 5162;
constexpr int MsgTrendSearch = 5163;
constexpr int TextCondensed = 5164;

// Log Browse messages added later.
constexpr int TextFileNotWritten = 5165;
constexpr int TextDiskFull = 5166;
constexpr int TextStoredDataNotRead = 5167;
// ~1 the trend file of the log shown, ~2 why it could not be read.
constexpr int TextTrendFileNotRead = 21443;

// Option page.
constexpr int TextSetPageTitle = 5201;
constexpr int TextFontAndColor = 5202;
constexpr int TextGraphColor = 5204;
constexpr int TextOptionStatus = 5208;
constexpr int TextOptionSerialNo = 5209;
constexpr int TextOptionStationId = 5210;
constexpr int TextOptionUserId = 5211;
constexpr int TextPcDateTime = 5212;
constexpr int TextInstrumentDateTime = 5213;
constexpr int TextUpdate = 5214;
constexpr int TextDateTimeSet = 5215;
constexpr int TextCalibration = 5216;
constexpr int TextCalibrationGridHeadings = 5217;
constexpr int TextZero = 5218;
constexpr int TextSpan = 5219;
constexpr int TextExitCalibration = 5220;
constexpr int TextDefaultSet = 5221;
constexpr int TextIntervalTrendTime = 5223;
constexpr int TextIntermittenceTime = 5224;
constexpr int TextDetailSettings = 5226;

// Calibration and bump-test history page.
constexpr int TextNeedCalibration = 5251;
constexpr int TextCalibrationDate = 5252;
constexpr int TextCalibrationRecord = 5253;
constexpr int TextLastCalibrationHistory = 5254;
constexpr int TextNeedBumpTest = 5255;
constexpr int TextBumpTestDateOption = 5256;
constexpr int TextBumpTestRecord = 5257;
constexpr int TextLastBumpTestHistory = 5258;

// Main window message boxes: text at n, title at n + 1.
constexpr int TextNoDataSelected = 5301;
constexpr int TextNoViewData = 5302;
constexpr int MsgOverwrite = 5307;
constexpr int MsgOverwriteTitle = 5308;
constexpr int TextDeleteAllSamples = 5317;
constexpr int TextDeleteSamplesTitle = 5318;
constexpr int TextDeleteOneSample = 5327;
constexpr int TextDeleteSampleTitle = 5328;
constexpr int TextSensorNotRemoved = 5331;
constexpr int TextSensorOnOffTitle = 5332;
constexpr int TextGasSensorDisable = 5335;
constexpr int TextSensorDisableTitle = 5336;
constexpr int TextDeleteFolderSamples = 5339;
constexpr int TextDeleteFolderTitle = 5340;
constexpr int TextCalibrationDataNotFound = 5352;
constexpr int TextDataNotFound = 5353;
constexpr int MsgDeleteHistory = 5357;
constexpr int TitleDeleteHistory = 5358;
constexpr int TextNoDataSelectedForInstrument = 5359;
constexpr int TextNoInstrumentData = 5360;
constexpr int TextOtherOperationRunning = 5367;
constexpr int TextNoEepromCommunication = 5368;
constexpr int TextEndQuestion = 5373;
constexpr int TextSamplesNotDeleted = 5396;
constexpr int TextSampleFilesNotRemoved = 5397;
constexpr int TextDeletingSamples = 5398;
constexpr int TextListedLogChanged = 21490;
constexpr int TextDeleteFolderWhat = 21491;
constexpr int TextListedLogGone = 21492;
constexpr int TextListedLogUnreadable = 21660;
constexpr int TextDatabaseUnopenedNothingDeleted = 21661;

// Communication log box lines.
constexpr int TextAutoPowerOffComplete = 5407;
constexpr int TextDataDownloadNow = 5445;
constexpr int TextDumpListStart = 5463;
constexpr int TextDumpListFinished = 5464;

// Serial log lines.
constexpr int TextSerialPortStandby = 5541;
constexpr int TextDumpListStartedLog = 5569;
constexpr int TextDumpListFinishedLog = 5570;

// Table, summary and report headings.
constexpr int TextDataBrowse = 5602;
constexpr int TextSamplingSpan = 5603;
constexpr int TextProperty = 5604;
constexpr int TextValue = 5605;
constexpr int TextName = 5606;
constexpr int TextSamplingDateTime = 5607;
constexpr int TextSerialNo = 5608;
constexpr int TextStationId = 5609;
constexpr int TextUserId = 5610;
constexpr int TextDataCount = 5611;
constexpr int TextInterval = 5612;
constexpr int TextAvg = 5613;
constexpr int TextMax = 5614;
constexpr int TextAlarmDate = 5616;
constexpr int TextNo = 5620;
constexpr int TextDateTime = 5621;
constexpr int TextType = 5622;
constexpr int TextFolder = 5623;
constexpr int TextIntervalTrend = 5624;
constexpr int TextAlarmTrend = 5625;
constexpr int TextInstrumentCalibration = 5626;
constexpr int TextAlarmEvents = 5627;
constexpr int TextTroubleEvents = 5628;
constexpr int TextPowerEvents = 5629;
constexpr int TextSensorChangeHistory = 5630;
constexpr int TextGas = 5631;
constexpr int TextCalibrationDateColumn = 5632;
constexpr int TextBefore = 5633;
constexpr int TextAfter = 5634;
constexpr int TextAutoCalibrationColumn = 5635;
constexpr int TextCalibrationDueDays = 5636;
constexpr int TextDueNow = 5637;
constexpr int TextRemainingDays = 5638;
constexpr int TextAlarmPointGas = 5640;
constexpr int TextWarning = 5642;
constexpr int TextAlarm = 5643;
constexpr int TextStel = 5644;
constexpr int TextTwa = 5645;
constexpr int TextSensor = 5647;
constexpr int TextSensorGas = 5648;
constexpr int TextEnable = 5649;
constexpr int TextSensorWarning = 5650;
constexpr int TextSensorAlarm = 5651;
constexpr int TextSensorStel = 5652;
constexpr int TextSensorTwa = 5653;
constexpr int TextSensorAutoCalibration = 5654;
constexpr int TextCalibrationHeadings = 5656;
constexpr int TextLastListHeadings = 5661;
constexpr int TextCalibrationListHeadings = 5662;
constexpr int TextMaxDateTime = 5663;
constexpr int TextFactoryCalibrationHeadings = 5666;
constexpr int TextFolderColumn = 5667;
constexpr int TextLastDownload = 5668;
constexpr int TextWarningAndAlarmPoint = 5672;
constexpr int TextCalibrationHistory = 5673;
constexpr int TextDateRangeTo = 5676;
constexpr int TextBarHole = 5677;
constexpr int TextBumpTest = 5678;
constexpr int TextSnapShot = 5679;
constexpr int TextSnapShotConcentration = 5680;
constexpr int TextConcentration = 5681;
constexpr int TextTestResult = 5682;
constexpr int TextJudge = 5683;
constexpr int TextLastBumpTest = 5684;
constexpr int TextBumpTestDate = 5685;
constexpr int TextBumpTestDueDays = 5686;
constexpr int TextBumpListHeadings = 5687;

// Communication log box lines.
constexpr int TextDumpListFailed = 5698;

// File-dialog filters and other control texts.
constexpr int TextCsvFilter = 5701;
constexpr int TextCsvFilterLel = 5703;
constexpr int TextCsvFilterVolume = 5704;
constexpr int TextBitmapFilter = 5712;
constexpr int TextGasFullScale = 5750;

// Progress window.
constexpr int TextNowDownloading = 6004;
constexpr int TextProgressCancel = 6005;
constexpr int TextProgressCancelling = 6006;
constexpr int TextDumpListTitle = 6019;
constexpr int TextNowWriting = 6058;

// Password dialog.
constexpr int TextContinue = 7001;
constexpr int TextChangePassword = 7002;
constexpr int TextNewPassword = 7003;
constexpr int TextConfirmNewPassword = 7004;
constexpr int TextPleaseInput = 7005;
constexpr int TextInputCurrent = 7006;
constexpr int TextCurrentPassword = 7007;
constexpr int TextInputNew = 7008;
constexpr int TextInputNewAgain = 7009;
constexpr int TextOk = 7010;
constexpr int TextCancel = 7011;

// Password dialog message boxes.
constexpr int MsgIncorrect = 7101;
constexpr int MsgIncorrectTitle = 7102;
constexpr int MsgChanged = 7103;
constexpr int MsgChangeTitle = 7104;
constexpr int MsgNotChanged = 7105;

// Detail-settings dialog.
constexpr int TextManufactureNumber = 8003;
constexpr int TextAlarmPattern = 8004;
constexpr int TextCalibrationTimeLimit = 8007;
constexpr int TextLoggerOverWrite = 8009;
constexpr int TextCalLimitDisplay = 8010;
constexpr int TextCalLimitCheck = 8011;
constexpr int TextDestination = 8015;
constexpr int TextAutoZeroAdjustment = 8019;
constexpr int TextZeroAdjustmentOnDemand = 8020;
constexpr int TextOxygenAlarmType = 8022;
constexpr int TextLcdBacklightTime = 8023;
constexpr int TextDetailSettingsTitle = 8025;
constexpr int TextMinimumFlow = 8026;
constexpr int TextAutoBackLight = 8027;
constexpr int TextStelTwaFunction = 8028;
constexpr int TextBumpTestTime = 8029;
constexpr int TextBumpTestThreshold = 8030;
constexpr int TextCalibrationAfterBumpFail = 8031;
constexpr int TextCalibrationTimeAfterBumpFail = 8032;
constexpr int TextLcBhMode = 8033;
constexpr int TextBarHoleMeasureTime = 8034;
constexpr int TextLeakCheckBuzzer = 8035;
constexpr int TextHcSelect = 8036;
constexpr int TextAlarmFunction = 8037;
constexpr int TextStationList = 8038;
constexpr int TextExportCsv = 8039;
constexpr int TextImportCsv = 8040;
constexpr int TextUserList = 8042;
constexpr int MsgImproperData = 8056;

// Trend search window.
constexpr int TextReturn = 9101;
constexpr int MsgExportFailed = 9102;

// Report printing.
constexpr int TextPrintingFailed = 9201;
constexpr int TextPrintTitle = 9202;
constexpr int TextNowPrinting = 9203;

// Serial port on Linux: why the port did not open.
constexpr int TextPortMissing = 21001;
constexpr int TextPortDenied = 21002;
constexpr int TextPortBusy = 21003;
constexpr int TextPortNotOpened = 21004;
constexpr int TextNoConverter = 21005;
constexpr int TextFolderNotWritable = 21006;
// The start made the data folder the settings name (~1) with a new, empty
// database; and the same for a new database in an existing folder.
constexpr int TextDataFolderMade = 21464;
constexpr int TextDatabaseMade = 21465;
constexpr int TextPortOpenAgain = 21007;
constexpr int TextPortLost = 21008;
constexpr int TextInfraredPortLost = 21080;

// Status lamp states, as screen readers say them.
constexpr int TextLampOn = 21010;
constexpr int TextLampOff = 21011;
constexpr int TextLampError = 21012;
constexpr int TextLampBusy = 21013;

// Files that could not be written: ~1 the file, ~2 why (common/FileFailureText).
constexpr int TextTheSettingsFileCouldNot = 21201;
// Why a settings file was not written: it could not be read at the start.
constexpr int TextSettingsKeptUnread = 21603;
// A settings file of which no line could be read: ~1 its path, ~2 where it is kept.
constexpr int TextTheSettingsFileCouldNotBeRead = 21203;
// The serial log could not be written on: ~1 its path, ~2 why.
constexpr int TextTheSerialLogCouldNot = 21204;
// A link at the settings file's name, replaced by the plain file the
// settings are written to: ~1 the settings file, ~2 where the link led.
constexpr int TextSettingsFileLinkReplaced = 21460;

// A close of the main window that has to wait.
constexpr int TextCloseWhenWorkEnds = 21301;
constexpr int TextCloseAfterCalibration = 21302;

// What an entry takes, told where one is refused: the option grid's cells and
// the font dialog's size box.
constexpr int TextAcceptedBetween = 21520;
constexpr int TextAcceptedFrom = 21521;
constexpr int TextAcceptedUpTo = 21522;
constexpr int TextAcceptedNothing = 21523;
constexpr int TextAcceptedBetweenOrNoData = 21524;
constexpr int TextFontSizesTaken = 21525;
// Under the Font button while a font chosen since the start waits for the next one.
constexpr int TextFontAtNextStart = 21545;

// Detail settings, ID lists, gas select and history delete.
constexpr int MsgCannotRead = 24204;
constexpr int MsgCannotWrite = 24205;
constexpr int MsgExportComplete = 24206;
constexpr int FilterAllFiles = 24207;
constexpr int FilterCsv = 24208;
constexpr int TextGasSelectTitle = 24209;
constexpr int TextGasSelectList = 24210;
constexpr int MsgDeleteFailed = 24211;
// What the option page's identity boxes may hold (~1 the most characters).
constexpr int TextIdentityBoxLimit = 21764;

} // namespace UiTexts
