#pragma once
// Keys of the stored-data tree and its list: "<value> <letter>". The letter
// says what a node or row stands for (root "#", grouping S T U M, a type
// folder, or one stored log by its item letter); the value is the chain of
// grouping texts above a node, or the SeqNo of a stored log. Keys live only
// while the window runs; nothing stores them.
//
// The value parts of a chain are escaped and separated, so that serial "AB"
// with station "C" and serial "A" with station "BC" are two different keys.
#include "logbook/LogGroup.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace TreeKeys {

inline const QString RootKey = QStringLiteral("0 #");
constexpr QChar RootLetter = u'#';

// One stored-log kind with the letters and texts the data page shows it by.
struct KindInfo {
    LogKind logKind;    // Log_Head.Types, also the kind Log Browse opens it as
    QChar folderLetter; // type folder in the tree
    QChar itemLetter;   // stored log in the list
    int captionId;      // type-folder caption
    const char* icon;   // list icon of its logs
};

// Every kind in the order the type folders appear under a month folder.
const std::array<KindInfo, 10>& Kinds();
const KindInfo* ByFolderLetter(QChar letter);
const KindInfo* ByItemLetter(QChar letter);
const KindInfo* ByLogKind(LogKind logKind);

// Grouping letters and the placeholder kind of BlankToDashes for each.
bool IsGroupingLetter(QChar letter);
int PlaceholderKind(QChar groupingLetter);
// The column a grouping letter groups by; nullopt for other letters.
std::optional<LogGroup::Column> GroupingOf(QChar groupingLetter);
// Root, grouping or type folder.
bool IsFolderLetter(QChar letter);

// The letter of a key (its last word); a null QChar when that is not one
// character.
QChar LetterOf(const QString& key);
// The value part (the key without its blank and letter).
QString ValueOf(const QString& key);
QString MakeKey(const QString& value, QChar letter);
// The value part of a child grouping node below a parent value ("" for the
// first level): the parent's chain, a separator and the escaped text.
QString ChildValue(const QString& parentValue, const QString& shownText);

// The SeqNo of an item key, read strictly: decimal digits only, at most 18;
// nullopt for anything else, which names no stored log.
std::optional<qint64> ItemSeqNo(const QString& key);

} // namespace TreeKeys
