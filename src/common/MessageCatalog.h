#pragma once
// Every text the user sees comes from the string table by number, in English
// or Japanese. Tables are built into the program (resources/strings_*.tsv):
// one entry per line, "number<TAB>text", lines beginning with "#" are comments.
// Texts carry the markers "~c" (line break), "~t" (tab) and "~1" to "~4"
// (inserted values) literally.
#include <QString>
#include <QVariantList>

namespace MessageCatalog {

enum class Language { English, Japanese };

// Chosen once from the user-interface language of the system (Japanese for a
// Japanese user interface, English for every other); tests may override it.
void setLanguage(Language language);
Language language();
bool has(int id);

// The language a list of user-interface languages (as QLocale::uiLanguages
// gives them) selects.
Language languageForUiLanguages(const QStringList& uiLanguages);

// Expands "~c"/"~C" to CR LF, "~t"/"~T" to a tab and "~d" to argument d-1
// (nothing when there is no such argument); any other "~x" is dropped.
// Inserted values are taken as they are, never searched for markers.
QString expand(const QString& text, const QVariantList& args);

// The entry of the given language with its markers expanded, whatever
// language the operator reads (the serial log's own lines are English).
QString textIn(Language language, int id, const QVariantList& args = {});

// Replaces the built-in tables, for tests: the text of a table in the file
// format above. An empty text restores the built-in table.
void setTableText(Language language, const QString& tableText);

} // namespace MessageCatalog

namespace modMain {

// The entry of the chosen language with its markers expanded; an entry the
// table does not hold gives an empty text (logged once per number).
QString LoadResText(int id, const QVariantList& args = {});

} // namespace modMain
