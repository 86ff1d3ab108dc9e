#include "sentencepinyin.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The letters of a syllable once its tone marks and the umlaut are taken off.
QString bareLetters(const QString &token)
{
    QString bare;
    for (QChar c : token.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 0x0300 || c.unicode() > 0x036f)
            bare += c;
    }
    return bare;
}

bool isSyllable(const QString &token)
{
    if (token == QLatin1String("r"))
        return true; // erhua, joined to the syllable before it
    const QString bare = bareLetters(token);
    const bool letters = !bare.isEmpty() && std::all_of(bare.cbegin(), bare.cend(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetter()) || c == QLatin1Char(':');
    });
    // A lone capital is a letter's name (K歌, T恤), not a syllable.
    if (!letters || (bare.size() == 1 && bare.at(0).isUpper()))
        return false;
    return std::any_of(bare.cbegin(), bare.cend(),
                       [](QChar c) { return QStringLiteral("aeiou").contains(c.toLower()); });
}

bool startsWithVowel(const QString &syllable)
{
    const QString bare = bareLetters(syllable);
    return !bare.isEmpty() && QStringLiteral("aeo").contains(bare.at(0).toLower());
}

// Where one word ends and the next begins inside a reading: half-open
// ranges of syllables [start, end).
struct Run
{
    int start;
    int end;
};

QList<Run> syllableRuns(const QStringList &tokens)
{
    QList<Run> runs;
    bool open = false;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (!isSyllable(token)) {
            open = false;
            continue;
        }
        const bool continues = open && runs.last().end == i
                               && (token == QLatin1String("r") || !token.at(0).isUpper());
        if (continues)
            runs.last().end = i + 1;
        else
            runs.append({i, i + 1});
        open = true;
    }
    return runs;
}

// What goes between syllable `offset` of a run of `length` and the one before it.
QString jointInRun(const QString &syllable, int offset, int length)
{
    if (syllable == QLatin1String("r"))
        return QString();
    constexpr int kLongWord = 5; // long names read in parts of two
    if (length >= kLongWord && offset % 2 == 0 && length - offset >= 2)
        return QStringLiteral(" ");
    return startsWithVowel(syllable) ? QStringLiteral("'") : QString();
}

enum class Mark { Closing, Opening, Dash, Joiner, Space, Quote };

struct Punctuation
{
    Mark mark;
    QString latin;
};

// Each punctuation mark the sentences use, in its Latin form; a mark not
// listed stays as it is and closes (no space before it).
Punctuation punctuationOf(QChar c)
{
    static const QHash<QChar, Punctuation> marks = [] {
        QHash<QChar, Punctuation> table;
        auto add = [&table](const char *chars, Mark mark, const char *latin) {
            for (QChar c : QString::fromUtf8(chars))
                table.insert(c, {mark, QString::fromUtf8(latin)});
        };
        add("。．", Mark::Closing, ".");
        add("，、﹐", Mark::Closing, ",");
        add("？", Mark::Closing, "?");
        add("！", Mark::Closing, "!");
        add("：", Mark::Closing, ":");
        add("；", Mark::Closing, ";");
        add("）", Mark::Closing, ")");
        add("］", Mark::Closing, "]");
        add("％", Mark::Closing, "%");
        add("」”", Mark::Closing, "”");
        add("』’", Mark::Closing, "’");
        add("》", Mark::Closing, "»");
        add("…", Mark::Closing, "…");
        add("（", Mark::Opening, "(");
        add("［", Mark::Opening, "[");
        add("「“", Mark::Opening, "“");
        add("『‘", Mark::Opening, "‘");
        add("《", Mark::Opening, "«");
        add("$＄", Mark::Opening, "$");
        // A full-width hyphen in Chinese text stands for a dash (这－波士顿).
        add("—－", Mark::Dash, "—");
        add("-", Mark::Joiner, "-");
        add("~～", Mark::Joiner, "~");
        add("/／", Mark::Joiner, "/");
        add("+＋", Mark::Joiner, "+");
        add("'", Mark::Joiner, "'");
        // Between a name's parts, as the dictionary writes its names (Hǎilún · Kǎilè).
        add("·•・", Mark::Dash, "·");
        add(" \u3000", Mark::Space, " ");
        add("\"＂", Mark::Quote, "\"");
        for (const char *ascii : {"(", "[", "{"})
            add(ascii, Mark::Opening, ascii);
        return table;
    }();
    return marks.value(c, Punctuation{Mark::Closing, QString(c)});
}

bool isPunctuationOnly(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isPunct() || c.isSpace() || c.isSymbol(); });
}

// Writes the line piece by piece, knowing whether a space is owed before
// the next word.
class LineWriter
{
public:
    // A sentence's first word starts with a capital, as textbooks write it.
    void word(const QString &text)
    {
        spaceIfDue();
        if (m_capitalDue && !text.isEmpty())
            m_line += text.left(1).toUpper() + text.mid(1);
        else
            m_line += text;
        m_spaceDue = true;
        m_capitalDue = false;
        m_quotedEnd = false;
    }

    void punctuation(QChar c)
    {
        Punctuation p = punctuationOf(c);
        if (p.mark == Mark::Quote) {
            p.mark = m_quoteOpen ? Mark::Closing : Mark::Opening;
            m_quoteOpen = !m_quoteOpen;
        }
        // "……" and "——" are one mark.
        if ((p.latin == QStringLiteral("…") || p.latin == QStringLiteral("—")) && m_line.endsWith(p.latin))
            return;
        // A sentence starts after its end mark, and a quotation after a
        // colon; a quotation that ends with the mark leaves the sentence
        // going ("Xiāngxìn wǒ." tā shuō).
        const bool quote = p.latin == QStringLiteral("“") || p.latin == QStringLiteral("”")
                           || p.latin == QStringLiteral("\"");
        // A quotation that follows it starts anew ("Shì shéi?" "Wǒ.").
        if (p.latin == QStringLiteral(".") || p.latin == QStringLiteral("!") || p.latin == QStringLiteral("?")) {
            m_capitalDue = true;
        } else if (quote && p.mark == Mark::Closing && m_capitalDue) {
            m_capitalDue = false;
            m_quotedEnd = true;
        } else if (quote && p.mark == Mark::Opening && (m_quotedEnd || m_line.endsWith(QLatin1Char(':')))) {
            m_capitalDue = true;
        }
        switch (p.mark) {
        case Mark::Closing:
            m_line += p.latin;
            m_spaceDue = true;
            break;
        case Mark::Opening:
            spaceIfDue();
            m_line += p.latin;
            m_spaceDue = false;
            break;
        case Mark::Dash:
            spaceIfDue();
            m_line += p.latin;
            m_spaceDue = true;
            break;
        case Mark::Joiner:
            m_line += p.latin;
            m_spaceDue = false;
            break;
        case Mark::Space:
        case Mark::Quote:
            break; // a word break, which the next word makes anyway
        }
    }

    QString line() const { return m_line; }

private:
    void spaceIfDue()
    {
        if (m_spaceDue && !m_line.isEmpty())
            m_line += QLatin1Char(' ');
    }

    QString m_line;
    bool m_spaceDue = false;
    bool m_quoteOpen = false;
    bool m_capitalDue = true;
    bool m_quotedEnd = false; // a quotation just ended with its sentence
};

// A reading with punctuation of its own (眼不见，心不烦: "yǎn bù jiàn , xīn bù
// fán") lays it out as the sentence's.
void writeReading(LineWriter &writer, const QString &reading)
{
    QStringList syllables;
    auto writeWord = [&] {
        if (!syllables.isEmpty())
            writer.word(textbookWordPinyin(syllables.join(QLatin1Char(' '))));
        syllables.clear();
    };
    for (const QString &token : reading.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (isPunctuationOnly(token)) {
            writeWord();
            for (QChar c : token)
                writer.punctuation(c);
        } else {
            syllables.append(token);
        }
    }
    writeWord();
}

} // namespace

QString textbookWordPinyin(const QString &reading)
{
    const QStringList tokens = reading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList joints(tokens.size(), QStringLiteral(" "));
    for (const Run &run : syllableRuns(tokens)) {
        for (int i = run.start + 1; i < run.end; ++i)
            joints[i] = jointInRun(tokens.at(i), i - run.start, run.end - run.start);
    }
    QString word;
    for (int i = 0; i < tokens.size(); ++i)
        word += (i == 0 ? QString() : joints.at(i)) + tokens.at(i);
    return word;
}

QString textbookSentencePinyin(const QList<PinyinPiece> &pieces)
{
    LineWriter writer;
    for (const PinyinPiece &piece : pieces) {
        if (piece.isReading) {
            writeReading(writer, piece.text);
        } else if (isPunctuationOnly(piece.text)) {
            for (QChar c : piece.text)
                writer.punctuation(c);
        } else if (!piece.text.trimmed().isEmpty()) {
            writer.word(piece.text.trimmed());
        }
    }
    return writer.line();
}
