#pragma once
// Keeps one running copy of the program per user: a lock file in the user's
// runtime folder, held for as long as the program runs. A copy that crashed
// leaves a lock whose process is gone; the next start takes it over.
#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance {
public:
    // The lock file in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleInstance(QString lockPath = defaultLockPath());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Outcome {
        Acquired,       // this is now the only running copy
        AnotherRunning, // a live copy holds the lock
        Unavailable,    // the lock file cannot be made (permissions, disk)
    };
    Outcome acquire();
    bool held() const;
    QString lockPath() const { return path_; }
    // Why acquire() did not succeed, for the log; empty after success.
    QString failure() const { return failure_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QString failure_;
};
