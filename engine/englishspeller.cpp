/*
 * Checks words against a Hunspell dictionary loaded on first use: available() and the Hunspell
 * build's accepts() call load() first, and a null m_hunspell after that means every word is
 * refused. Without PB_HAVE_HUNSPELL, stubs leave the pointer null.
 */
#include "englishspeller.h"

#include <QFileInfo>

#ifdef PB_HAVE_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

#ifdef PB_HAVE_HUNSPELL

namespace {

QString dictionaryBase()
{
    const QString configured = qEnvironmentVariable("PB_HUNSPELL_DICTIONARY");
    return configured.isEmpty() ? QStringLiteral("/usr/share/hunspell/en_US") : configured;
}

} // namespace

EnglishSpeller::EnglishSpeller() = default;
// Defined here because unique_ptr's deleter needs the complete Hunspell type, which the header
// only forward-declares.
EnglishSpeller::~EnglishSpeller() = default;

void EnglishSpeller::load()
{
    if (m_loaded)
        return;
    // Set before the files are checked, so a failed load is not retried on later calls.
    m_loaded = true;
    const QString base = dictionaryBase();
    const QString affix = base + QStringLiteral(".aff"), words = base + QStringLiteral(".dic");
    // Hunspell takes missing files for an empty dictionary that rejects every word.
    if (!QFileInfo(affix).isReadable() || !QFileInfo(words).isReadable())
        return;
    m_hunspell = std::make_unique<Hunspell>(affix.toLocal8Bit().constData(), words.toLocal8Bit().constData());
}

bool EnglishSpeller::accepts(const QString &word)
{
    load();
    return m_hunspell && !word.isEmpty() && m_hunspell->spell(word.toStdString());
}

#else

// Hunspell's type is never completed here, so the pointer stays empty.
class Hunspell
{
};

EnglishSpeller::EnglishSpeller() = default;
EnglishSpeller::~EnglishSpeller() = default;

void EnglishSpeller::load()
{
    m_loaded = true;
}

bool EnglishSpeller::accepts(const QString &)
{
    return false;
}

#endif

bool EnglishSpeller::available()
{
    load();
    return m_hunspell != nullptr;
}
