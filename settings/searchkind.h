#ifndef SEARCHKIND_H
#define SEARCHKIND_H

#include <QObject>
#include <QString>

#include <memory>

#include "storednumber.h"

class Settings;

// The search box's kind: Auto (0, the default), English (1) or Chinese (2),
// kept in a table of its own ("search_kind") in the user's settings file,
// made the first time the user changes the kind. The older English/Chinese
// flag (Settings::searchByChinese) follows each choice, so the file still
// reads sensibly to a version without this table. When the table cannot be
// used, the choice lasts for the session and `problem` says why.
class SearchKind : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // Empty, or that the choice waits for another program to let go of the file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)

public:
    enum Mode { Auto = 0, English = 1, Chinese = 2 };
    Q_ENUM(Mode)

    // `databasePath` is the settings file Settings created, or empty when
    // that file is not to be touched.
    SearchKind(const QString &databasePath, Settings *settings);
    ~SearchKind() override;

    int mode() const { return m_mode; }
    void setMode(int mode);
    QString problem() const { return m_problem; }
    QString waitingMessage() { return m_stored.pendingWrites()->message(); }

    // Auto -> English -> Chinese -> Auto.
    Q_INVOKABLE void cycle();

signals:
    void modeChanged();
    void problemChanged();
    void waitingMessageChanged();

private:
    void readStored();
    void store();
    void showFailure(const QString &failure);

    StoredNumber m_stored;
    Settings *m_settings;
    int m_mode = Auto;
    QString m_problem;
};

#endif // SEARCHKIND_H
