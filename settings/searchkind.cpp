/*
 * Keeps the search mode in memory, stores it as a number and mirrors it into the older flag in
 * Settings. setMode updates m_mode, writes it, adjusts the flag if it differs, and signals last.
 * After the first failure m_problem stays set and store stops writing, while the mode can still
 * change.
 */
#include "searchkind.h"

#include <QDebug>

#include "settings.h"

// Settings passes itself from its own constructor, so the pointer is only kept here, not used.
SearchKind::SearchKind(const QString &databasePath, Settings *settings)
    : QObject(nullptr), m_stored(databasePath, QStringLiteral("search_kind"), QStringLiteral("mode")),
      m_settings(settings)
{
    readStored();
    connect(m_stored.pendingWrites(), &PendingWrites::messageChanged, this, &SearchKind::waitingMessageChanged);
    m_stored.setFailureHandler([this](const QString &failure) { showFailure(failure); });
}

SearchKind::~SearchKind() = default;

void SearchKind::readStored()
{
    const std::optional<int> stored = m_stored.read();
    // An out-of-range number is ignored and m_mode stays Auto.
    if (stored && *stored >= Auto && *stored <= Chinese)
        m_mode = *stored;
}

void SearchKind::store()
{
    if (!m_problem.isEmpty())
        return;
    const QString failure = m_stored.write(m_mode);
    if (!failure.isEmpty())
        showFailure(failure);
}

void SearchKind::showFailure(const QString &failure)
{
    if (!m_problem.isEmpty())
        return;
    m_problem = QStringLiteral("The search kind is not remembered: %1.").arg(failure);
    qWarning() << m_problem;
    emit problemChanged();
}

void SearchKind::setMode(int mode)
{
    if (mode < Auto || mode > Chinese || mode == m_mode)
        return;
    m_mode = mode;
    store();
    // What an older version reads: it searched English first when unset.
    if (m_settings && m_settings->searchByChinese() != (mode == Chinese))
        m_settings->setSearchByChinese(mode == Chinese);
    emit modeChanged();
}

void SearchKind::cycle()
{
    // From Chinese, (2 + 1) % 3 is 0, Auto again.
    setMode((m_mode + 1) % 3);
}
