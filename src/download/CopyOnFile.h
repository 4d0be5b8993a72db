#pragma once
// What the log database holds of the copy a download stored, as the check
// before an erase finds it. The last line of an automatic run says where the
// logs are; where its store left logs out, an earlier download may have
// stored them all the same, so that line goes by what is on file, not by how
// this run's store went.
#include <QStringList>

class DownloadSequences;

namespace CopyOnFile {

struct Holding {
    enum class Kind {
        // Nothing of a copy was stored, a log of it could not be read, or
        // the database could not be read back: what it holds is not known.
        NotKnown,
        All,    // every log of the copy, as the copy gives it
        AllBut, // all but `missing`
    };
    Kind kind = Kind::NotKnown;
    // The logs not on file as the copy gives them, as the Data page's list
    // names them, each once.
    QStringList missing;
};

// Every log of the last copy of `sequences` held against the database.
Holding Of(const DownloadSequences& sequences);

} // namespace CopyOnFile
