#pragma once
// Text ids of the station and user list files: why a file or a line of it is
// refused, what an ID may hold, what a taken file left as it was.

namespace ListCsvFileTexts {

// What an ID of the station and user lists may hold (~1 the most characters),
// on a cell that breaks the rule and where typing or a paste is cut.
constexpr int TextIdListLimit = 21763;
// Why an ID breaks the rule.
constexpr int TextIdTooLong = 22401; // ~1 characters, ~2 the most
constexpr int TextIdBadCharacters = 22402;
constexpr int TextIdEntryFault = 22403; // ~1 entry number, ~2 why
constexpr int TextListedMore = 22404;

// Why a line of a list file is refused.
constexpr int MsgLineTooLong = 24202;
constexpr int MsgTooManyFields = 24203;
constexpr int MsgLineNotANumber = 22400;    // ~1 line, ~2 its number field, ~3 the last entry
constexpr int MsgLineNotText = 22406;       // ~1 line, ~2 the first byte that is no text
constexpr int MsgLineBlank = 22407;         // ~1 line
constexpr int MsgLineNumberedOther = 22408; // ~1 line, ~2 its number
constexpr int MsgLineIdFault = 22409;       // ~1 line, ~2 why (TextIdTooLong, TextIdBadCharacters)
// A byte that is no UTF-8 in a file marked as UTF-8: ~1 line, ~2 the byte,
// ~3 the letter Latin-1 (Windows-1252) makes of it; then what to do with the
// file, once.
constexpr int MsgLineLatin1 = 22418;
constexpr int MsgSaveAsUtf8 = 22419;
constexpr int MsgFileUtf16 = 22422;
constexpr int MsgNotATextFile = 22423;
// Lines numbered alike off their place: ~1 the lines (TextLinesFrom "From
// line ~1 on", TextLinesBetween "From line ~1 to line ~2"), ~2 the first
// line, ~3 its number, ~4 how far off (the "many" texts, 2 and more).
constexpr int TextLinesFrom = 22424;
constexpr int TextLinesBetween = 22425;
constexpr int MsgLineRemoved = 22426;
constexpr int MsgLinesRemoved = 22427;
constexpr int MsgLineAdded = 22428;
constexpr int MsgLinesAdded = 22429;
// IDs valid but for quotation marks around them that are no CSV quotes (a
// blank before the mark): ~1 lines, ~2 the first, ~3 its ID.
constexpr int MsgQuotedIds = 22430;
// The fields are separated by semicolons: told once for the whole file.
constexpr int MsgSemicolons = 23300;
// The last line has no line end: the file was cut there (~1 the line, ~2 the
// last entry).
constexpr int MsgCutLine = 23301;
constexpr int MsgCutLastLine = 23302; // ~1 the line, which is the last entry

// What the whole import says.
constexpr int MsgNothingImported = 22405;
constexpr int MsgListLineRule = 22420;
constexpr int MsgImportedWithRedIds = 22421;
// Entries a taken file did not reach: ~1 its last line, ~2 and ~3 the first
// and last entry it left.
constexpr int MsgFileEndsEarly = 22431;
constexpr int MsgFileEndsBeforeLast = 22432;
constexpr int MsgFileHoldsNoLines = 22433;
constexpr int MsgLinesIgnored = 24212; // ~1 the list, ~2 the lines read

} // namespace ListCsvFileTexts
