/*
 * Gathers benchmark results under each benchmark's function name and answers lookups by that name.
 * ReportRuns does the gathering: it turns times into microseconds, files samples, counters and
 * errors in m_figures, then hands the runs unchanged to the forward reporter if there is one. The
 * number lookups return -1 where nothing was gathered. The free functions at the end format table
 * cells.
 */
#include "summary.h"

#include <algorithm>
#include <cstdio>

namespace {

double toMicroseconds(double value, benchmark::TimeUnit unit)
{
    // 1500 ns becomes 1.5 and 2 ms becomes 2000; a unit outside the four cases passes unchanged
    // through the return below the switch.
    switch (unit) {
    case benchmark::kNanosecond: return value / 1000.0;
    case benchmark::kMicrosecond: return value;
    case benchmark::kMillisecond: return value * 1000.0;
    case benchmark::kSecond: return value * 1000000.0;
    }
    return value;
}

} // namespace

bool CollectingReporter::ReportContext(const Context &context)
{
    return m_forward ? m_forward->ReportContext(context) : true;
}

void CollectingReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // operator[] creates the entry even for a failed run, so error() finds the message while
        // the time lookups still give -1 for want of samples.
        Figures &figures = m_figures[run.run_name.function_name];
        if (run.error_occurred) {
            figures.error = run.error_message;
            continue;
        }
        const double us = toMicroseconds(run.GetAdjustedRealTime(), run.time_unit);
        // Aggregates stay out of samples, where they would count as further repetitions; only the
        // median is kept.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                figures.median = us;
            continue;
        }
        figures.samples.push_back(us);
        for (const auto &[name, counter] : run.counters) {
            // counters ends up with the last repetition's value, counterSamples keeps them all for
            // bestCounter.
            figures.counters[name] = counter.value;
            figures.counterSamples[name].push_back(counter.value);
        }
    }
    if (m_forward)
        m_forward->ReportRuns(runs);
}

void CollectingReporter::Finalize()
{
    if (m_forward)
        m_forward->Finalize();
}

double CollectingReporter::microseconds(const std::string &name) const
{
    const auto it = m_figures.find(name);
    if (it == m_figures.end() || it->second.samples.empty())
        return -1;
    return *std::min_element(it->second.samples.begin(), it->second.samples.end());
}

double CollectingReporter::bestCounter(const std::string &name, const std::string &counterName) const
{
    const auto it = m_figures.find(name);
    if (it == m_figures.end())
        return -1;
    const auto samples = it->second.counterSamples.find(counterName);
    if (samples == it->second.counterSamples.end() || samples->second.empty())
        return -1;
    return *std::min_element(samples->second.begin(), samples->second.end());
}

double CollectingReporter::medianMicroseconds(const std::string &name) const
{
    const auto it = m_figures.find(name);
    if (it == m_figures.end() || it->second.samples.empty())
        return -1;
    if (it->second.median >= 0)
        return it->second.median;
    std::vector<double> samples = it->second.samples;
    std::sort(samples.begin(), samples.end());
    // Without a reported median an even count takes the upper middle: 1, 2, 3, 4 gives 3.
    return samples[samples.size() / 2];
}

double CollectingReporter::counter(const std::string &name, const std::string &counterName) const
{
    const auto it = m_figures.find(name);
    if (it == m_figures.end())
        return -1;
    const auto c = it->second.counters.find(counterName);
    return c == it->second.counters.end() ? -1 : c->second;
}

std::string CollectingReporter::error(const std::string &name) const
{
    const auto it = m_figures.find(name);
    return it == m_figures.end() ? std::string("did not run") : it->second.error;
}

std::string padded(const std::string &text, int width, bool right)
{
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the UTF-8 length: 中 starts with 0xE4, so it is 3 bytes long and
        // counts as 2 columns.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Three-byte sequences from U+2E80 on are the wide East Asian ones.
        columns += (length == 3 && lead >= 0xE2 && !(lead == 0xE2 && static_cast<unsigned char>(text[i + 1]) < 0xBA))
            ? 2 : 1;
        i += length;
    }
    // Text wider than the width comes back whole and unpadded.
    const std::string fill(std::size_t(std::max(0, width - columns)), ' ');
    return right ? fill + text : text + fill;
}

std::string formatted(const char *format, double value)
{
    char buffer[64];
    // The result is cut at 63 characters; format must take exactly one double.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

const char *verdict(bool pass)
{
    return pass ? "pass" : "SHORT";
}
