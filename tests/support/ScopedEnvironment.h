#pragma once
// Sets (or, for a null value, clears) an environment variable for one scope
// and puts the old state back after it. TZ changes also reach the C library's
// idea of the local time zone.
#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <ctime>

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        if (value)
            qputenv(name_, value);
        else
            qunsetenv(name_);
        changed();
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
        changed();
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void changed() const
    {
        if (std::strcmp(name_, "TZ") == 0)
            tzset();
    }

    const char* name_;
    bool had_;
    QByteArray old_;
};
