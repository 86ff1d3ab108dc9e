/*
 * Wraps the zinnia library so that the rest of the program builds and runs without it. load()
 * opens the model once and remembers either the opened objects or the error; classify() calls it
 * first, then feeds simplified strokes to zinnia and copies out the results. Without the library,
 * quickCheck() always gives a reason, so load() fails and classify() returns an empty list.
 */
#include "recognizer.h"

#include <QFileInfo>
#include <QtGlobal>

#include "strokeshape.h"

#ifdef PB_HAVE_ZINNIA
#include <zinnia.h>
#endif

struct Recognizer::Zinnia
{
#ifdef PB_HAVE_ZINNIA
    std::unique_ptr<zinnia::Recognizer> recognizer{zinnia::Recognizer::create()};
    std::unique_ptr<zinnia::Character> character{zinnia::Character::create()};
#endif
};

QString Recognizer::defaultModelPath()
{
    return QStringLiteral("/usr/share/tegaki/models/zinnia/handwriting-zh_CN.model");
}

QString Recognizer::configuredModelPath()
{
    const QString path = qEnvironmentVariable("PLUMBLOSSOM_HANDWRITING_MODEL");
    return path.isEmpty() ? defaultModelPath() : path;
}

bool Recognizer::builtWithZinnia()
{
#ifdef PB_HAVE_ZINNIA
    return true;
#else
    return false;
#endif
}

Recognizer::Recognizer(const QString &modelPath) : m_modelPath(modelPath) { }

// Defined here because deleting m_zinnia needs the complete Zinnia type, which the header only
// declares.
Recognizer::~Recognizer() = default;

QString Recognizer::quickCheck() const
{
    if (!builtWithZinnia())
        return QStringLiteral("Handwriting needs the zinnia library, which this build lacks.");
    const QFileInfo model(m_modelPath);
    if (!model.isFile() || !model.isReadable())
        return QStringLiteral("No handwriting model at %1 (package tegaki-zinnia-simplified-chinese).")
            .arg(m_modelPath);
    return QString();
}

bool Recognizer::isLoaded() const
{
    return m_zinnia != nullptr;
}

bool Recognizer::load()
{
    if (m_zinnia)
        return true;
    if (!m_error.isEmpty())
        return false; // failed once; the file will not mend itself mid-session
    // The reason is kept as the lasting error, so a model file missing now is not looked for again
    // by this instance.
    m_error = quickCheck();
    if (!m_error.isEmpty())
        return false;
#ifdef PB_HAVE_ZINNIA
    // Held locally until the model is open, so a non-null m_zinnia always means a usable model.
    auto zinnia = std::make_unique<Zinnia>();
    if (!zinnia->recognizer->open(QFile::encodeName(m_modelPath).constData())) {
        m_error = QStringLiteral("The handwriting model %1 cannot be read: %2")
                      .arg(m_modelPath, QString::fromUtf8(zinnia->recognizer->what()));
        return false;
    }
    // The box must match the 0..kStrokeBox range of the points added in classify().
    zinnia->character->set_width(kStrokeBox);
    zinnia->character->set_height(kStrokeBox);
    m_zinnia = std::move(zinnia);
#endif
    return m_zinnia != nullptr;
}

QList<Candidate> Recognizer::classify(const Strokes &strokes, int count)
{
    QList<Candidate> candidates;
    // load() comes last, so empty input never triggers loading the model.
    if (strokes.empty() || count <= 0 || !load())
        return candidates;
#ifdef PB_HAVE_ZINNIA
    zinnia::Character &character = *m_zinnia->character;
    // The character object is reused between calls; without this the previous drawing's strokes
    // would remain in it.
    character.clear();
    const Strokes shaped = strokeshape::forModel(strokes);
    for (size_t id = 0; id < shaped.size(); ++id) {
        for (const QPoint &point : shaped[id])
            character.add(id, point.x(), point.y());
    }
    const std::unique_ptr<zinnia::Result> result(m_zinnia->recognizer->classify(character, size_t(count)));
    if (!result)
        return candidates;
    for (size_t i = 0; i < result->size(); ++i)
        candidates.append(Candidate{QString::fromUtf8(result->value(i)), result->score(i)});
#else
    Q_UNUSED(strokes);
#endif
    return candidates;
}
