#ifndef HSKCHOICE_H
#define HSKCHOICE_H

#include <QObject>
#include <QString>

#include "storednumber.h"

// Which HSK list the badges and the HSK page follow: HSK 3.0 (3, the
// default) or HSK 2.0 (2). Kept in a table of its own ("hsk_list") in the
// user's settings file, made the first time the user changes it. When the
// table cannot be used, the choice lasts for the session and `problem` says why.
class HskChoice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // Empty, or that the choice waits for another program to let go of the file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)

public:
    static constexpr int defaultList = 3;

    // `databasePath` is the settings file Settings created, or empty when
    // that file is not to be touched.
    explicit HskChoice(const QString &databasePath);
    ~HskChoice() override;

    // The stored choice, read only (a missing file or table gives the default).
    static int readStored(const QString &databasePath);

    int list() const { return m_list; }
    void setList(int list);
    QString problem() const { return m_problem; }
    QString waitingMessage() { return m_stored.pendingWrites()->message(); }

signals:
    void listChanged();
    void problemChanged();
    void waitingMessageChanged();

private:
    void store();
    void showFailure(const QString &failure);

    StoredNumber m_stored;
    int m_list = defaultList;
    QString m_problem;
};

#endif // HSKCHOICE_H
