#ifndef BENCHCASES_H
#define BENCHCASES_H

#include <QString>

#include <string>
#include <vector>

class DictDb;

// One class of query the user types, measured three ways: through the
// engine, as the bare SQL it runs, and as a grep-like scan of the text.
struct SearchCase
{
    std::string id;      // benchmark name part, e.g. "en_to"
    std::string label;   // row label in the table
    bool english;        // English slot, or the Chinese/pinyin slot
    QString query;       // as the user typed it
    std::string needle;  // what a user would grep the dictionary text for
};

const std::vector<SearchCase> &searchCases();

// Queues a request exactly as the scene's queued connections do.
void requestSearch(DictDb *engine, const SearchCase &searchCase);
void requestDetails(DictDb *engine, int wordsKey);

// Waits until every request queued to the engine so far has run and all it
// emitted towards this thread has been delivered here. A timeout of 0
// waits for ever; false means the timeout passed first.
bool drainEngine(DictDb *engine, int timeoutMs = 0);

#endif // BENCHCASES_H
