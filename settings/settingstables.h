#ifndef SETTINGSTABLES_H
#define SETTINGSTABLES_H

struct sqlite3;

// The columns of the settings file's two first tables, in order. Rows are
// read and written by position, so a table with other columns (another
// program's, a later version's, reordered) would be misread.
inline const char *const kPreferenceColumns[] = {
    "search_by_chinese", "use_traditional", "use_tone_colours",
    "tone1_colour",      "tone2_colour",    "tone3_colour",
    "tone4_colour",      "tone5_colour",    "spare1",
};
inline const char *const kFavouriteColumns[] = {
    "words_key", "traditional", "simplified", "pinyin", "toneNums", "english",
};

// True when the file's preferences and favourites tables have exactly these
// columns (a file this program made) and its pages are sound. Every
// feature that writes to the settings file asks first, so a file the
// settings refuse is left exactly as it is by all of them. False too when
// the file cannot be read.
bool isOurSettingsFile(sqlite3 *db);

// True when SQLite's quick check finds damage in the file (pages that do
// not hold together), which writing could only spread. A file that cannot
// be checked now (another program holds it) is not called damaged.
bool isDamaged(sqlite3 *db);

#endif // SETTINGSTABLES_H
