#include "common/AppSettings.h"

clsInstrument& AppSettingsData::DefaultModel()
{
    if (!defaultModel_)
        defaultModel_.emplace();
    return *defaultModel_;
}

AppSettingsData& AppSettings()
{
    static AppSettingsData settings;
    return settings;
}
