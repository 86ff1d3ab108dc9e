#ifndef RECOGNIZER_H
#define RECOGNIZER_H

#include <QList>
#include <QString>

#include <vector>

#include "strokematch.h"
#include "strokes.h"

struct Candidate
{
    QString character;
    float score = 0; // larger is better (1 is a perfect match); comparable within one result only
};

// Recognises a drawn character by comparing it with the stroke data of the
// word database (the medians of every character it can show, simplified and
// traditional), whatever the order and direction of the strokes. Loading is
// done once, on first use or by load(), and takes a fraction of a second;
// not thread-safe: one thread owns an instance.
class Recognizer
{
public:
    explicit Recognizer(const QString &wordsDatabasePath);

    QString databasePath() const { return m_path; }
    // Why recognition cannot work, found without reading the data (no
    // database file); empty when it looks possible.
    QString quickCheck() const;

    // Reads the models unless already done; false with error() set on failure.
    bool load();
    bool isLoaded() const { return !m_models.empty(); }
    QString error() const { return m_error; }
    int modelCount() const { return int(m_models.size()); }

    // The best `count` characters for the strokes, best first; empty when
    // the data cannot be loaded. With `traditional`, a form only written in
    // traditional script is preferred over a simplified one of the same
    // shape, and the other way round without.
    QList<Candidate> classify(const Strokes &strokes, int count = 10, bool traditional = false);

private:
    struct Model
    {
        QString character;
        strokematch::Shape shape;
        strokematch::Grid grid{};
        float commonness = 0;   // 0 (rare or unknown) .. 1 (the most frequent)
        bool simplified = true; // written so in simplified script
        bool traditional = true;
    };

    struct Near
    {
        float cost;
        const Model *model;
    };
    // The models nearest the drawing, best first, with their costs.
    std::vector<Near> nearest(const strokematch::Shape &drawn, bool traditional) const;

    bool readModels();
    void readUsage();

    QString m_path;
    QString m_error;
    std::vector<Model> m_models;
};

#endif // RECOGNIZER_H
