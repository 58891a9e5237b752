// SPDX-License-Identifier: MIT
#pragma once
// A PulseAudio server of our own with one null sink, in a private runtime folder and home, for
// hearing what the program plays without touching the user's sound setup.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

namespace velmora::test {

// How many 16-bit samples of a recording are not silent.
inline long SoundingSamples(const QByteArray& raw) {
    long sounding = 0;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<qint16>(static_cast<quint8>(raw[i]) |
                                                (static_cast<quint8>(raw[i + 1]) << 8));
        if (sample != 0) ++sounding;
    }
    return sounding;
}

class PrivatePulse {
  public:
    static constexpr const char* kSink = "velmora_test";

    // Starts the server; Error() tells why when Started() is false.
    PrivatePulse() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            error_ = QStringLiteral("pulseaudio is not installed (scripts/setup.sh installs it)");
            return;
        }
        if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("home")) ||
            !QDir(dir_.path()).mkpath(QStringLiteral("run"))) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        QFile(dir_.filePath(QStringLiteral("run")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        socket_ = dir_.filePath(QStringLiteral("run/native"));
        server_.setProcessEnvironment(Environment());
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(
            program,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=") + kSink, QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000 && server_.state() != QProcess::NotRunning) {
            if (QFile::exists(socket_) && Answers()) {
                KeepSinkRunning();
                return;
            }
            QThread::msleep(20);
        }
        error_ = QStringLiteral("pulseaudio did not start: ") +
                 QString::fromLocal8Bit(server_.readAll()).right(600);
        Stop();
    }

    ~PrivatePulse() { Stop(); }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    bool Started() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    // The value for PULSE_SERVER.
    QString Server() const { return QStringLiteral("unix:") + socket_; }

    // The environment for a client of this server.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("PULSE_SERVER"), Server());
        return env;
    }

    // Starts recording the sink's monitor (raw 16-bit mono, 44.1 kHz) in fragments of latencyMs
    // and returns once it runs.
    bool StartRecording(int latencyMs = 20) {
        recorded_.clear();
        firstSoundMs_ = -1;
        clock_.start();
        QObject::disconnect(&recorder_, nullptr, nullptr, nullptr);
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { Collect(); });
        recorder_.setProcessEnvironment(Environment());
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("-d"),
                         QString::fromLatin1(kSink) + QStringLiteral(".monitor"),
                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                         QStringLiteral("--channels=1"), QStringLiteral("--rate=44100")});
        // Recording begins once the first samples come, silent ones from the keeper stream.
        if (!recorder_.waitForStarted(3000) || !recorder_.waitForReadyRead(3000)) return false;
        Collect();
        return true;
    }

    // Stops the recording and returns the samples it heard.
    QByteArray StopRecording() {
        recorder_.terminate();
        recorder_.waitForFinished(3000);
        Collect();
        return recorded_;
    }

    // Milliseconds from StartRecording (or the last ListenAgain) until the first sounding sample
    // arrived; -1 for none yet. Needs the event loop to run.
    double FirstSoundMs() const { return firstSoundMs_; }
    // Forgets the sound heard so far and measures FirstSoundMs from now.
    void ListenAgain() {
        Collect();
        firstSoundMs_ = -1;
        clock_.restart();
    }

    // The streams playing into the sink at this moment, the silent one aside.
    int PlayingStreams() const {
        QProcess pactl;
        pactl.setProcessEnvironment(Environment());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                              QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(3000)) return -1;
        const int keeper = keeper_.state() == QProcess::Running ? 1 : 0;
        return static_cast<int>(pactl.readAllStandardOutput().count('\n')) - keeper;
    }

  private:
    void Collect() {
        const QByteArray data = recorder_.readAllStandardOutput();
        if (firstSoundMs_ < 0 && SoundingSamples(data) > 0) {
            firstSoundMs_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        }
        recorded_ += data;
    }

    // An idle null sink renders more than a second ahead, so a stream cut off within 50 ms is
    // never mixed at all. A silent low-latency stream keeps it as prompt as a sound card.
    void KeepSinkRunning() {
        keeper_.setProcessEnvironment(Environment());
        keeper_.setStandardInputFile(QStringLiteral("/dev/zero"));
        keeper_.start(QStringLiteral("pacat"),
                      {QStringLiteral("--playback"), QStringLiteral("--latency-msec=10"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--channels=1"), QStringLiteral("--rate=44100"),
                       QStringLiteral("-d"), QString::fromLatin1(kSink)});
        keeper_.waitForStarted(3000);
        QThread::msleep(200);
    }

    bool Answers() const {
        QProcess pactl;
        pactl.setProcessEnvironment(Environment());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished(3000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

    void Stop() {
        if (recorder_.state() != QProcess::NotRunning) StopRecording();
        if (keeper_.state() != QProcess::NotRunning) {
            keeper_.kill();
            keeper_.waitForFinished(3000);
        }
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }

    QTemporaryDir dir_;
    QString socket_;
    QString error_;
    QProcess server_;
    QProcess recorder_;
    QProcess keeper_;
    QByteArray recorded_;
    QElapsedTimer clock_;
    double firstSoundMs_ = -1;
};

}  // namespace velmora::test
