#ifndef RECOGNIZER_H
#define RECOGNIZER_H

#include <QList>
#include <QString>

#include <memory>

#include "strokes.h"

struct Candidate
{
    QString character;
    float score = 0; // larger is better; comparable within one result only
};

// Zinnia's recogniser over one model file. Loading is done once, on first
// use or by load(); not thread-safe: one thread owns an instance.
class Recognizer
{
public:
    // The simplified-Chinese model of Debian's tegaki-zinnia-simplified-chinese.
    static QString defaultModelPath();
    // PLUMBLOSSOM_HANDWRITING_MODEL when set (tests, other models), otherwise the default.
    static QString configuredModelPath();
    // False when the program was built without the zinnia library.
    static bool builtWithZinnia();

    explicit Recognizer(const QString &modelPath = configuredModelPath());
    ~Recognizer();
    Recognizer(const Recognizer &) = delete;
    Recognizer &operator=(const Recognizer &) = delete;

    QString modelPath() const { return m_modelPath; }
    // Why recognition cannot work, found without loading the model (missing
    // library or file); empty when it looks possible.
    QString quickCheck() const;

    // Loads the model unless already done; false with error() set on failure.
    bool load();
    bool isLoaded() const;
    QString error() const { return m_error; }

    // The best `count` characters for the strokes, best first; empty when
    // the model cannot be loaded.
    QList<Candidate> classify(const Strokes &strokes, int count = 10);

private:
    struct Zinnia;
    QString m_modelPath;
    QString m_error;
    std::unique_ptr<Zinnia> m_zinnia;
};

#endif // RECOGNIZER_H
