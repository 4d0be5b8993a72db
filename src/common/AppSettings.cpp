/*
 * Keeps the program-wide settings and the table of shipped defaults, and bounds the link's
 * settings. The table is parsed on the first lookup and then kept; SetShippedDefaultsText fills it
 * from a given text instead, and ResetShippedDefaults empties it so that the next lookup reads the
 * resource again. Building the settings object looks up the instrument password, so the first
 * AppSettings call may itself trigger that parse.
 */
#include "common/AppSettings.h"

#include "common/Tokenizer.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

Q_LOGGING_CATEGORY(lcShippedDefaults, "mv4820.settings.shipped")

namespace {

const QString ShippedDefaultsResource = QStringLiteral(":/defaults/defaults.ini");
// The shipped file holds a handful of lines.
constexpr qint64 MaxShippedBytes = 64 * 1024;
constexpr qsizetype MaxShippedLine = 1024;

struct ShippedDefaults {
    bool loaded = false;
    QHash<QString, QString> values; // by upper-cased key
    QSet<QString> reportedMissing;
};

ShippedDefaults& shipped()
{
    static ShippedDefaults defaults;
    return defaults;
}

QHash<QString, QString> parseShipped(QString text)
{
    // CR LF goes first, so that the pair becomes one line break and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    clsToken tokens;
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));

    QHash<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Blank lines, comment lines and keys without a value give fewer than two tokens and are
        // skipped.
        if (line.size() > MaxShippedLine || !tokens.setSource(line) || tokens.TokenCount() < 2)
            continue;
        // Only the key is trimmed and upper-cased, the value stays as the tokenizer gives it; of
        // two lines with the same key the later one wins.
        values.insert(tokens.Tokens(0).trimmed().toUpper(), tokens.Tokens(1));
    }
    return values;
}

QString readShippedResource()
{
    QFile file(ShippedDefaultsResource);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShippedDefaults) << "The shipped defaults are missing from the program:" << ShippedDefaultsResource;
        return {};
    }
    return QString::fromUtf8(file.read(MaxShippedBytes));
}

ShippedDefaults& loadedShipped()
{
    ShippedDefaults& defaults = shipped();
    if (!defaults.loaded) {
        defaults.values = parseShipped(readShippedResource());
        // Set even when the resource could not be opened, so that failure is logged once and not
        // at every lookup.
        defaults.loaded = true;
    }
    return defaults;
}

} // namespace

QString ShippedDefault(const QString& key)
{
    ShippedDefaults& defaults = loadedShipped();
    const QString upper = key.toUpper();
    const auto found = defaults.values.constFind(upper);
    if (found != defaults.values.constEnd())
        return *found;
    if (!defaults.reportedMissing.contains(upper)) {
        defaults.reportedMissing.insert(upper);
        qCWarning(lcShippedDefaults) << "The shipped defaults hold no" << key;
    }
    return {};
}

QString ShippedDefaultPassword(const QString& languageTag)
{
    QString tag = languageTag.trimmed().toUpper();
    if (tag.isEmpty())
        tag = QStringLiteral("EN");
    const QString byLanguage = QStringLiteral("DefaultPassword") + tag;
    // Tested before the lookup, so a language without its own entry is not logged as missing. A
    // tag " de " looks for DEFAULTPASSWORDDE, then falls back to the general key.
    if (loadedShipped().values.contains(byLanguage.toUpper()))
        return ShippedDefault(byLanguage);
    return ShippedDefault(QStringLiteral("DefaultPassword"));
}

void SetShippedDefaultsText(const QString& text)
{
    ShippedDefaults& defaults = shipped();
    defaults.values = parseShipped(text);
    defaults.loaded = true;
    // A key missing from the new text is logged again.
    defaults.reportedMissing.clear();
}

void ResetShippedDefaults()
{
    shipped() = ShippedDefaults{};
}

AppSettingsData& AppSettings()
{
    static AppSettingsData settings;
    return settings;
}

namespace LinkSettingBounds {

namespace {
qint16 bounded(qint16 value, qint16 whenUnset, qint16 low, qint16 high)
{
    // Only 0 counts as unset; negative values are raised to the low bound. For the time-out, 0
    // gives 3, -5 gives 1 and 90 gives 60.
    return value == 0 ? whenUnset : qBound(low, value, high);
}
} // namespace

qint16 timeout(qint16 value)
{
    return bounded(value, 3, MinTimeout, MaxTimeout);
}

qint16 retry(qint16 value)
{
    return bounded(value, 3, MinRetry, MaxRetry);
}

qint16 delay(qint16 value)
{
    return bounded(value, 300, MinDelay, MaxDelay);
}

} // namespace LinkSettingBounds
