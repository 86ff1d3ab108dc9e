/*
 * Holds the chosen list, 2 or 3, in memory and copies it to a one-number table. The constructor
 * reads the stored number, and setList changes m_list first because store writes from it. The
 * first failure, whether write returns it or the handler gets it, fills m_problem, and from then
 * on store writes nothing.
 */
#include "hskchoice.h"

#include <QDebug>

HskChoice::HskChoice(const QString &databasePath)
    : QObject(nullptr), m_stored(databasePath, QStringLiteral("hsk_list"), QStringLiteral("list")),
      m_list(readStored(databasePath))
{
    connect(m_stored.pendingWrites(), &PendingWrites::messageChanged, this, &HskChoice::waitingMessageChanged);
    m_stored.setFailureHandler([this](const QString &failure) { showFailure(failure); });
}

HskChoice::~HskChoice() = default;

int HskChoice::readStored(const QString &databasePath)
{
    const std::optional<int> stored =
        StoredNumber(databasePath, QStringLiteral("hsk_list"), QStringLiteral("list")).read();
    // A stored 7, like no value, gives defaultList, so m_list starts as 2 or 3.
    return stored && (*stored == 2 || *stored == 3) ? *stored : defaultList;
}

void HskChoice::store()
{
    if (!m_problem.isEmpty())
        return;
    const QString failure = m_stored.write(m_list);
    if (!failure.isEmpty())
        showFailure(failure);
}

void HskChoice::showFailure(const QString &failure)
{
    if (!m_problem.isEmpty())
        return;
    m_problem = QStringLiteral("The HSK list is not remembered: %1.").arg(failure);
    qWarning() << m_problem;
    emit problemChanged();
}

void HskChoice::setList(int list)
{
    if ((list != 2 && list != 3) || list == m_list)
        return;
    m_list = list;
    store();
    emit listChanged();
}
