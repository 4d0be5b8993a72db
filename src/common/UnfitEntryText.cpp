#include "common/UnfitEntryText.h"

#include "common/MessageCatalog.h"

namespace {

// One text per kind, each a clause after "cannot be used:" (21566 takes the
// system's reason as ~1).
constexpr int LinkText = 21562;
constexpr int FolderText = 21563;
constexpr int NotPlainFileText = 21564;
constexpr int OtherNamesText = 21565;
constexpr int UnlockableText = 21566;

} // namespace

QString modMain::UnfitEntryText(UnfitEntry kind, const QString& systemReason)
{
    switch (kind) {
    case UnfitEntry::Link:
        return LoadResText(LinkText);
    case UnfitEntry::Folder:
        return LoadResText(FolderText);
    case UnfitEntry::NotPlainFile:
        return LoadResText(NotPlainFileText);
    case UnfitEntry::OtherNames:
        return LoadResText(OtherNamesText);
    case UnfitEntry::Unlockable:
        return LoadResText(UnlockableText, {systemReason});
    }
    return {};
}
