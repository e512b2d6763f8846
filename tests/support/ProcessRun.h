#pragma once
// A program run to its end as a child process, for the tests that run the
// program or this test program again.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

struct TProcessRun {
    int Exit = -1;  // -1 when it crashed or had to be killed
    std::string Out, Err;
};

// Starts the program with the process as it is set up (environment, channels)
// and waits for its end, killing it after timeoutMs.
inline TProcessRun RunToEnd(QProcess& process, const QString& program, const QStringList& arguments,
                            int timeoutMs = 60000) {
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    TProcessRun run;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) run.Exit = process.exitCode();
    return run;
}
