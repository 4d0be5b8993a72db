#include "common/FileFailureText.h"

#include "common/MessageCatalog.h"
#include "platform/SystemReason.h"

#include <QDir>

namespace {

// One clause per kind: ~1 the path, ~2 the system's reason (21599: ~1 the
// file written, ~2 the name it was to take, ~3 the reason).
constexpr int LinkText = 21590;
constexpr int LinkedFolderText = 21591;
constexpr int FolderText = 21592;
constexpr int NotPlainFileText = 21593;
constexpr int OtherNamesText = 21594;
constexpr int NoNameText = 21595;
constexpr int NotOpenedText = 21596;
constexpr int NotMadeText = 21597;
constexpr int NotRemovedText = 21598;
constexpr int NotPlacedText = 21599;
constexpr int NotWrittenText = 21600;
constexpr int NotReadText = 21601;
constexpr int NotSyncedText = 21602;
constexpr int NotLockedText = 21670;

// The same for a message that names the entry itself, each a clause after
// "cannot be used:" (21566 takes the system's reason as ~1).
constexpr int ItIsLinkText = 21562;
constexpr int ItIsFolderText = 21563;
constexpr int ItIsNotPlainFileText = 21564;
constexpr int ItHasOtherNamesText = 21565;
constexpr int ItIsNotLockedText = 21566;

int textOf(FileFailure::Kind kind)
{
    using Kind = FileFailure::Kind;
    switch (kind) {
    case Kind::None:
    case Kind::Count:
        return 0;
    case Kind::Link:
        return LinkText;
    case Kind::LinkedFolder:
        return LinkedFolderText;
    case Kind::Folder:
        return FolderText;
    case Kind::NotPlainFile:
        return NotPlainFileText;
    case Kind::OtherNames:
        return OtherNamesText;
    case Kind::NoName:
        return NoNameText;
    case Kind::NotOpened:
        return NotOpenedText;
    case Kind::NotMade:
        return NotMadeText;
    case Kind::NotRemoved:
        return NotRemovedText;
    case Kind::NotPlaced:
        return NotPlacedText;
    case Kind::NotWritten:
        return NotWrittenText;
    case Kind::NotRead:
        return NotReadText;
    case Kind::NotSynced:
        return NotSyncedText;
    case Kind::NotLocked:
        return NotLockedText;
    }
    return 0;
}

// 0 for a kind whose words need the path.
int clauseOf(FileFailure::Kind kind)
{
    using Kind = FileFailure::Kind;
    switch (kind) {
    case Kind::Link:
        return ItIsLinkText;
    case Kind::Folder:
        return ItIsFolderText;
    case Kind::NotPlainFile:
        return ItIsNotPlainFileText;
    case Kind::OtherNames:
        return ItHasOtherNamesText;
    case Kind::NotLocked:
        return ItIsNotLockedText;
    default:
        return 0;
    }
}

} // namespace

QString modMain::FileFailureText(const FileFailure& failure)
{
    const int text = textOf(failure.kind);
    if (text == 0)
        return {};
    const QString reason = SystemReason(failure.systemError);
    // A write into a file already open names no path: the system's reason
    // says all there is.
    if (failure.kind == FileFailure::Kind::NotWritten && failure.path.isEmpty())
        return reason;
    const QString path = QDir::toNativeSeparators(failure.path);
    if (failure.kind == FileFailure::Kind::NotPlaced)
        return LoadResText(text, {QDir::toNativeSeparators(failure.from), path, reason});
    return LoadResText(text, {path, reason});
}

QString modMain::FileFailureClause(const FileFailure& failure)
{
    const int clause = clauseOf(failure.kind);
    if (clause == 0)
        return FileFailureText(failure);
    if (failure.kind == FileFailure::Kind::NotLocked)
        return LoadResText(clause, {SystemReason(failure.systemError)});
    return LoadResText(clause);
}
