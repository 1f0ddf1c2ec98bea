#pragma once

// A single-node Slurm cluster on loopback for one test: munged with a generated key, slurmctld
// and slurmd with a generated slurm.conf, every state folder in a temporary folder. Stopped (by
// the processes' own ids) when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class SlurmCluster {
public:
    SlurmCluster() = default;
    ~SlurmCluster() { stop(); }
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // Starts the daemons and waits until the node takes jobs. False with the reason (a missing
    // program, a daemon that would not start, with the end of its log) when it cannot.
    bool start(int maxArraySize, QString* why);
    void stop();

    // What a Slurm client command needs in its environment to reach this cluster.
    QStringList environment() const;

private:
    bool startDaemon(std::unique_ptr<QProcess>& process, const QString& program,
                     const QStringList& arguments, QString* why);
    QString logTail() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> munged_, controller_, node_;
};
