#ifndef STUDYTESTHELPERS_H
#define STUDYTESTHELPERS_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "settings.h"

// A settings file made exactly as the application makes it on first start.
inline QString makeSettingsFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"));
    Settings settings(path);
    return path;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#endif // STUDYTESTHELPERS_H
