#include "readerworker.h"

#include "lexicon.h"
#include "script.h"
#include "textfile.h"

namespace {

// The text in the other script, each word where it was split. Converted as
// a whole, for the phrases, when that keeps every character in its place;
// otherwise word by word, and a word whose conversion changes its length
// stays as written. Empty when nothing changes.
QString convertedText(const AnnotatedText &text, ScriptConverter::Script target)
{
    const ScriptConverter converter(target);
    if (!converter.available())
        return {};
    QString shown = converter.convert(text.text);
    if (shown.size() != text.text.size()) {
        shown = text.text;
        for (const Token &token : text.tokens) {
            if (token.word < 0)
                continue;
            const QString word = converter.convert(text.tokenText(token).toString());
            if (word.size() == token.length)
                shown.replace(token.start, token.length, word);
        }
    }
    return shown == text.text ? QString() : shown;
}

} // namespace

ReaderWorker::ReaderWorker(const QString &wordsDbPath) : m_wordsDbPath(wordsDbPath) {}

ReaderWorker::~ReaderWorker() = default;

const Lexicon *ReaderWorker::lexicon(QString *error)
{
    if (!m_lexicon)
        m_lexicon = std::make_unique<Lexicon>(m_wordsDbPath);
    if (m_lexicon->isEmpty()) {
        *error = m_lexicon->error();
        return nullptr;
    }
    return m_lexicon.get();
}

void ReaderWorker::warmUp()
{
    QString error;
    lexicon(&error);
}

void ReaderWorker::readFile(int request, const QString &path)
{
    const TextFile file = readTextFile(path);
    emit fileRead(request, file.title, file.text, file.error);
}

void ReaderWorker::annotate(int request, const QString &text, const QVector<WordSpan> &spans, int script)
{
    QString error;
    const Lexicon *words = lexicon(&error);
    if (!words) {
        emit annotated(request, nullptr, QString(), error);
        return;
    }
    QString lookupError;
    auto annotated = std::make_shared<const AnnotatedText>(annotateText(text, *words, spans, &lookupError));
    QString shown;
    if (script == 1 || script == 2)
        shown = convertedText(*annotated, script == 2 ? ScriptConverter::Traditional : ScriptConverter::Simplified);
    emit this->annotated(request, annotated, shown, lookupError);
}
