/*
 * Brings up a one-node Slurm cluster in a temporary folder and takes it down again. start makes
 * the folder, a random munge key and a slurm.conf on two free loopback ports. It then starts
 * munged, waits for its socket, starts slurmctld and slurmd, and polls sinfo until the node is
 * idle, and every failed step returns its reason through *why. Each daemon runs as a child process
 * with SLURM_CONF added to its environment and its output appended to a log in the folder, which
 * logTail quotes in those reasons. stop, which the destructor also calls, ends the daemons in the
 * reverse order of starting.
 */
#include "slurm_cluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port of loopback that nothing listens on now.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The zeroed port asks bind for any unused port, which getsockname reads back; 0 is returned
    // when the socket cannot be made or bound, and closing it leaves the port free for a daemon.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Permissions are set after closing; false on a failed open, a short write or a failed permission
// change.
bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

QString program(const QString& name) {
    // The sbin folders are searched only when PATH does not yield the program.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

} // namespace

QStringList SlurmCluster::environment() const {
    return {QStringLiteral("SLURM_CONF=") + dir_->path() + QStringLiteral("/slurm.conf")};
}

QString SlurmCluster::logTail() const {
    QString tail;
    for (const char* name : {"munged.log", "slurmctld.log", "slurmd.log"}) {
        QFile file(dir_->path() + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The last six elements of each log; a file ending in a newline has an empty last element,
        // so five lines of text show. With 10 elements, mid(4). A log that cannot be opened is
        // skipped.
        tail += QStringLiteral("\n--- ") + QLatin1String(name) + QStringLiteral(":\n") +
                lines.mid(std::max<qsizetype>(0, lines.size() - 6)).join(QLatin1Char('\n'));
    }
    return tail;
}

bool SlurmCluster::startDaemon(std::unique_ptr<QProcess>& process, const QString& name,
                               const QStringList& arguments, QString* why) {
    const QString path = program(name);
    if (path.isEmpty()) {
        *why = name + QStringLiteral(" is not installed (Debian packages slurm-wlm and munge)");
        return false;
    }
    // Replacing the pointer destroys any earlier process object held in it.
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to <name>.log in the folder, the names logTail reads for munged, slurmctld and
    // slurmd.
    process->setStandardOutputFile(dir_->path() + QLatin1Char('/') + name + QStringLiteral(".log"),
                                   QIODevice::Append);
    QStringList env = QProcess::systemEnvironment();
    env << environment();
    process->setEnvironment(env);
    process->start(path, arguments);
    // Started only means launched: a daemon that exits at once still passes here, which the
    // waiting loops in start catch.
    if (!process->waitForStarted(10000)) {
        *why = name + QStringLiteral(" does not start: ") + process->errorString();
        return false;
    }
    return true;
}

bool SlurmCluster::start(int maxArraySize, QString* why) {
    if (::geteuid() != 0) {
        *why = QStringLiteral("the test cluster runs its daemons as root (SlurmUser=root), and "
                              "this test does not run as root");
        return false;
    }
    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/toran-slurm-XXXXXX"));
    if (!dir_->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString d = dir_->path();
    // munged insists that its folders are not writable by others.
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
    // These back StateSaveLocation and SlurmdSpoolDir in the configuration below.
    for (const char* folder : {"ctld", "spool"})
        QDir(d).mkpath(QLatin1String(folder));
    QFile random(QStringLiteral("/dev/urandom"));
    // 1024 random bytes become the key, readable and writable by the owner only.
    if (!random.open(QIODevice::ReadOnly) ||
        !writeFile(d + QStringLiteral("/munge.key"), random.read(1024),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *why = QStringLiteral("cannot write a munge key");
        return false;
    }
    const int controllerPort = freePort();
    // The loop makes the two ports differ.
    int nodePort = freePort();
    while (nodePort == controllerPort)
        nodePort = freePort();
    // QString::arg fills every occurrence of the lowest remaining placeholder, so one .arg(d)
    // fills all the %3 entries; the calls fill %1, %2, %3 and %4 in that order.
    const QString config =
        QStringLiteral("ClusterName=torantest\n"
                       "SlurmctldHost=localhost(127.0.0.1)\n"
                       "SlurmUser=root\nSlurmdUser=root\n"
                       "SlurmctldPort=%1\nSlurmdPort=%2\n"
                       "AuthType=auth/munge\nCredType=cred/munge\n"
                       "AuthInfo=socket=%3/munge.socket\n"
                       "StateSaveLocation=%3/ctld\nSlurmdSpoolDir=%3/spool\n"
                       "SlurmctldPidFile=%3/slurmctld.pid\nSlurmdPidFile=%3/slurmd.pid\n"
                       "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                       "JobAcctGatherType=jobacct_gather/none\n"
                       "AccountingStorageType=accounting_storage/none\n"
                       "SchedulerType=sched/builtin\n"
                       "SelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
                       "SlurmdParameters=config_overrides\nReturnToService=2\nMpiDefault=none\n"
                       "MaxArraySize=%4\n"
                       "NodeName=localhost NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN\n"
                       "PartitionName=batch Nodes=localhost Default=YES MaxTime=INFINITE "
                       "State=UP\n")
            .arg(controllerPort)
            .arg(nodePort)
            .arg(d)
            .arg(maxArraySize);
    if (!writeFile(d + QStringLiteral("/slurm.conf"), config.toUtf8(),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther)) {
        *why = QStringLiteral("cannot write slurm.conf");
        return false;
    }

    // munged goes first because the Slurm daemons authenticate through the socket that AuthInfo
    // names.
    if (!startDaemon(munged_, QStringLiteral("munged"),
                     {QStringLiteral("--foreground"), QStringLiteral("--force"),
                      QStringLiteral("--key-file=") + d + QStringLiteral("/munge.key"),
                      QStringLiteral("--socket=") + d + QStringLiteral("/munge.socket"),
                      QStringLiteral("--pid-file=") + d + QStringLiteral("/munged.pid"),
                      QStringLiteral("--seed-file=") + d + QStringLiteral("/munged.seed"),
                      QStringLiteral("--log-file=") + d + QStringLiteral("/munged.file.log")},
                     why))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 10 s, stopping early if munged exits; the socket's existence
    // alone decides success.
    while (!QFile::exists(d + QStringLiteral("/munge.socket")) && clock.elapsed() < 10000 &&
           munged_->state() == QProcess::Running)
        QThread::msleep(20);
    if (!QFile::exists(d + QStringLiteral("/munge.socket"))) {
        *why = QStringLiteral("munged did not open its socket") + logTail();
        return false;
    }
    const QStringList daemonArguments{QStringLiteral("-D"), QStringLiteral("-f"),
                                      d + QStringLiteral("/slurm.conf")};
    // Short-circuit: slurmd is not started when slurmctld fails. Both get -D to stay in the
    // foreground and -f for the generated configuration.
    if (!startDaemon(controller_, QStringLiteral("slurmctld"), daemonArguments, why) ||
        !startDaemon(node_, QStringLiteral("slurmd"), daemonArguments, why))
        return false;

    // The node is ready once the controller reports it idle.
    const QString sinfo = program(QStringLiteral("sinfo"));
    clock.restart();
    // Each round first checks that both daemons still run, then asks sinfo for the node states
    // without a header; only the exact text "idle" counts, and the check repeats every 250 ms
    // until 45 s pass.
    while (clock.elapsed() < 45000) {
        if (controller_->state() != QProcess::Running || node_->state() != QProcess::Running) {
            *why = QStringLiteral("a Slurm daemon stopped while starting") + logTail();
            return false;
        }
        QProcess query;
        QStringList env = QProcess::systemEnvironment();
        env << environment();
        query.setEnvironment(env);
        query.start(sinfo, {QStringLiteral("-h"), QStringLiteral("-o"), QStringLiteral("%T")});
        if (query.waitForFinished(10000) &&
            QString::fromUtf8(query.readAllStandardOutput()).trimmed() == QLatin1String("idle"))
            return true;
        QThread::msleep(250);
    }
    *why = QStringLiteral("the Slurm node did not become idle within 45 s") + logTail();
    return false;
}

void SlurmCluster::stop() {
    // Node, then controller, then munged, so the Slurm daemons stop while munged still answers.
    // Each gets terminate, then kill if it is still running after 10 s.
    for (std::unique_ptr<QProcess>* daemon : {&node_, &controller_, &munged_}) {
        if (!*daemon)
            continue;
        if ((*daemon)->state() != QProcess::NotRunning) {
            (*daemon)->terminate();
            if (!(*daemon)->waitForFinished(10000)) {
                (*daemon)->kill();
                (*daemon)->waitForFinished(5000);
            }
        }
        // Resetting makes a second stop, such as the destructor's after an explicit one, skip the
        // daemon; dir_ is kept, so the logs stay readable until the object goes.
        daemon->reset();
    }
}
