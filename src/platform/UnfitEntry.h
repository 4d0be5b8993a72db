#pragma once
// Why an entry of the start or data folder is not taken as the file the
// program wants under its name. The platform layer answers with the kind; the
// operator reads it in their language (common/UnfitEntryText).
#include <cstdint>

enum class UnfitEntry : std::uint8_t {
    Link,         // a symbolic link, never followed
    Folder,       // a folder
    NotPlainFile, // a FIFO, a device or a socket
    OtherNames,   // a plain file that also has another name (a hard link)
    Unlockable,   // a plain file the system does not let lock
};
