#pragma once
// A session bus of the test's own: a real dbus-daemon listening in a
// temporary folder, so that tests run at the same time never meet; and
// gdbus, the real client, run while this process goes on answering calls.

#include "support/ProcessRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <string>

class TPrivateBus {
public:
    // Starts the daemon; Address() is then its address, or empty with Problem() saying why.
    TPrivateBus() {
        if (!folder_.isValid()) {
            problem_ = "no temporary folder for the bus";
            return;
        }
        daemon_.setProcessChannelMode(QProcess::SeparateChannels);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + folder_.path()});
        if (!daemon_.waitForStarted(10000)) {
            problem_ = "dbus-daemon cannot start (scripts/install-deps.sh test installs it): " +
                       daemon_.errorString().toStdString();
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (!daemon_.canReadLine() && clock.elapsed() < 10000 && daemon_.state() == QProcess::Running)
            daemon_.waitForReadyRead(100);
        address_ = daemon_.readLine().trimmed().toStdString();
        if (address_.empty())
            problem_ = "dbus-daemon gave no address: " + daemon_.readAllStandardError().toStdString();
    }
    ~TPrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const std::string& Address() const { return address_; }
    const std::string& Problem() const { return problem_; }

    // An environment whose session bus is this one.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(address_));
        return env;
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    std::string address_, problem_;
};

// Runs a program to its end while this process answers its calls.
inline TProcessRun RunServing(const QProcessEnvironment& env, const QString& program, const QStringList& arguments,
                              int timeoutMs = 30000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process.waitForFinished(1);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    TProcessRun run;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) run.Exit = process.exitCode();
    return run;
}

inline const QString kBusName = QStringLiteral("io.github.morvane.morvane");
inline const QString kBusPath = QStringLiteral("/io/github/morvane/Morvane1");
inline const QString kBusInterface = QStringLiteral("io.github.morvane.Morvane1");

// The arguments of 'gdbus call' for a method of the program's interface.
inline QStringList GdbusCall(const QString& method, const QStringList& arguments = {}) {
    return QStringList{QStringLiteral("call"),     QStringLiteral("--session"), QStringLiteral("--dest"), kBusName,
                       QStringLiteral("--object-path"), kBusPath, QStringLiteral("--method"),
                       kBusInterface + QLatin1Char('.') + method, QStringLiteral("--")} +
           arguments;
}
