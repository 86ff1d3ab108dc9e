#ifndef SCRATCHDISK_H
#define SCRATCHDISK_H

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A small tmpfs of the test's own (512 KB), for a disk that fills up or is
// mounted read-only: the real kernel refusing, even to root. Mounting needs
// root; mounted() is false elsewhere and the test is skipped.
class ScratchDisk
{
public:
    explicit ScratchDisk(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=512k"), QStringLiteral("tmpfs"), path});
    }
    ~ScratchDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // Fills the disk to the last byte.
    bool fill()
    {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {}
        const QByteArray byte(1, '\0');
        while (filler.write(byte) == 1) {}
        return true;
    }
    // From now on nothing on it can be written.
    bool makeReadOnly()
    {
        return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path});
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
               && mount.exitCode() == 0;
    }

    QString m_path;
    bool m_mounted = false;
};

#endif // SCRATCHDISK_H
