#ifndef RANKEDCOLLECTOR_H
#define RANKEDCOLLECTOR_H

#include <QHash>
#include <QList>

#include <algorithm>

#include "rankedsearch.h"
#include "searchtext.h"

// The ranked search's own: shared by the files its paths are written in.

// Offsets on top of the stored weights (tier * span + rank).
constexpr qint64 kAllWords = 3 * kKeyTierSpan;   // English: every word, not as a sense
constexpr qint64 kPrefixOnly = 4 * kKeyTierSpan; // a word or syllable still being typed
// Rows a search reads before deciding to correct its spelling.
constexpr int kCorrectionWindow = 20;

// The best hit per entry, in the order first found.
struct RankedSearch::Collector
{
    QHash<int, int> index; // wordsKey -> position in hits
    QList<SearchHit> hits;

    void add(const SearchHit &hit)
    {
        const auto it = index.constFind(hit.wordsKey);
        if (it == index.constEnd()) {
            index.insert(hit.wordsKey, int(hits.size()));
            hits.append(hit);
        } else if (hit.weight < hits[*it].weight) {
            hits[*it] = hit;
        }
    }

    QList<SearchHit> best(int limit) const
    {
        QList<SearchHit> sorted = hits;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SearchHit &a, const SearchHit &b) { return a.weight < b.weight; });
        if (sorted.size() > limit)
            sorted.resize(limit);
        return sorted;
    }
};

#endif // RANKEDCOLLECTOR_H
