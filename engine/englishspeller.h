#ifndef ENGLISHSPELLER_H
#define ENGLISHSPELLER_H

#include <QString>

#include <memory>

class Hunspell;

// Whether a word is spelt as English writes it, by hunspell's American
// English dictionary. The dictionary is `$PB_HUNSPELL_DICTIONARY` (.aff
// and .dic beside each other, given without the extension), else
// /usr/share/hunspell/en_US; it is loaded on first use. Built without
// hunspell, or without its dictionary, the speller is unavailable and
// knows no word: callers then go by the word database alone.
class EnglishSpeller
{
public:
    EnglishSpeller();
    ~EnglishSpeller();
    EnglishSpeller(const EnglishSpeller &) = delete;
    EnglishSpeller &operator=(const EnglishSpeller &) = delete;

    bool available();
    // True only when the speller is available and takes the word (any case).
    bool accepts(const QString &word);

private:
    void load();

    bool m_loaded = false;
    std::unique_ptr<Hunspell> m_hunspell;
};

#endif // ENGLISHSPELLER_H
