// celldesk-cli as a user runs it: the real program, with no display at all, against the
// emulated meter on a pseudo-terminal in this process.
#include "Fetch.h"
#include "FileSizeLimit.h"
#include "MeterSim.h"
#include "SimMemory.h"
#include "SimReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kEndsWithinMs = 60000; // a run hangs only when this passes

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// What a run meets besides its arguments: a disk that fills, a stop signal.
struct RunConditions
{
    rlim_t sizeLimit = 0;  // bytes a file may grow to; 0 for no limit
    int signalAfterMs = 0; // SIGINT this long after the start; 0 for none
};

using Shape = std::function<void(MeterSim&)>; // how the meter answers, for one row

} // namespace

Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(RunConditions)

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_sim.reset(); }
    void answers_data();
    void answers();
    void watchWritesReadingsUntilStopped_data();
    void watchWritesReadingsUntilStopped();
    void comparatorSetSendsOnlyChangedSets_data();
    void comparatorSetSendsOnlyChangedSets();
    void downloadWritesTheListSaves_data();
    void downloadWritesTheListSaves();
    void recordWritesWholeLinesUntilStopped_data();
    void recordWritesWholeLinesUntilStopped();
    void convertMatchesTheGoldenCsv_data();
    void convertMatchesTheGoldenCsv();

private:
    void startCli(QProcess& cli, const QStringList& arguments, rlim_t sizeLimit = 0);
    CliRun runCli(const QStringList& arguments, const RunConditions& conditions = {});
    [[nodiscard]] QStringList withPort(QStringList arguments) const;

    std::unique_ptr<MeterSim> m_sim;
    QTemporaryDir m_dir;
};

void TestCli::init()
{
    m_sim = std::make_unique<MeterSim>();
    QVERIFY(m_sim->open());
    m_sim->setClock(6, 12, 0, 0);
    // Outputs that are no regular file: a named pipe, and a device node of our own (the null
    // device, which a wrong program would replace; only root may make one).
    const QByteArray pipe = QFile::encodeName(m_dir.filePath(QStringLiteral("pipe")));
    QVERIFY(QFileInfo::exists(pipe) || ::mkfifo(pipe.constData(), 0600) == 0);
    const QByteArray node = QFile::encodeName(m_dir.filePath(QStringLiteral("null")));
    if (!QFileInfo::exists(node))
        (void)::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3));
}

// No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: as over ssh or from a service. The
// settings live in a folder of their own, so no default port of this machine's user counts.
// As a shell has it, "<" FILE and ">" FILE among the arguments redirect stdin and stdout,
// and ">&-" closes stdout. Files may grow to `sizeLimit` bytes (0: no limit).
void TestCli::startCli(QProcess& cli, const QStringList& arguments, rlim_t sizeLimit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    cli.setProcessEnvironment(environment);
    QStringList given;
    bool closeOut = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"<" && i + 1 < arguments.size())
            cli.setStandardInputFile(arguments[++i]);
        else if (arguments[i] == u">" && i + 1 < arguments.size())
            cli.setStandardOutputFile(arguments[++i]);
        else if (arguments[i] == u">&-")
            closeOut = true;
        else
            given << arguments[i];
    }
    cli.setChildProcessModifier([closeOut, sizeLimit] {
        if (closeOut)
            ::close(STDOUT_FILENO);
        if (sizeLimit > 0)
            FileSizeLimit::applyInChild(sizeLimit);
    });
    cli.start(QStringLiteral(CELLDESK_CLI), given);
    QVERIFY(cli.waitForStarted());
}

// The emulator answers from this event loop, so the run is waited for with a spy, never
// with a blocking wait.
CliRun TestCli::runCli(const QStringList& arguments, const RunConditions& conditions)
{
    QProcess cli;
    startCli(cli, arguments, conditions.sizeLimit);
    if (conditions.signalAfterMs > 0) {
        QTimer::singleShot(conditions.signalAfterMs, &cli,
                           [&cli] { ::kill(pid_t(cli.processId()), SIGINT); });
    }
    QSignalSpy ended(&cli, &QProcess::finished);
    if (!ended.wait(kEndsWithinMs)) {
        cli.kill();
        cli.waitForFinished();
        return {};
    }
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

QStringList TestCli::withPort(QStringList arguments) const
{
    arguments.replaceInStrings(QStringLiteral("%PORT"), m_sim->devicePath());
    arguments.replaceInStrings(QStringLiteral("%DIR"), m_dir.path());
    arguments.replaceInStrings(QStringLiteral("%DATA"), QStringLiteral(CELLDESK_TEST_DATA));
    // The null device of our own where it could be made; /dev/null stands in otherwise (a
    // program that replaced it would then be refused by the system).
    arguments.replaceInStrings(QStringLiteral("%NODE"), QFileInfo(m_dir.filePath("null")).exists()
                                                            ? m_dir.filePath("null")
                                                            : "/dev/null");
    return arguments;
}

void TestCli::answers_data()
{
    QTest::addColumn<QStringList>("arguments"); // %PORT is the emulator's device
    QTest::addColumn<QByteArray>("muted");      // commands the meter leaves unanswered
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("says"); // on stdout, or on stderr when it fails
    QTest::addColumn<QByteArray>("sent");  // commands the meter must have received
    QTest::addColumn<QByteArray>("notSent");

    QTest::newRow("--help without a display") << QStringList{"--help"} << QByteArray() << 0
                                              << QStringList{"watch",
                                                             "clock",
                                                             "sampling",
                                                             "comparator",
                                                             "erase",
                                                             "download",
                                                             "--port PATH",
                                                             "COM1 to COM8",
                                                             "0  done",
                                                             "1  usage",
                                                             "2  the port could not be opened",
                                                             "3  the meter did not answer",
                                                             "4  file error"}
                                              << QByteArray() << QByteArray();
    QTest::newRow("a command's --help")
        << QStringList{"comparator", "--help"} << QByteArray() << 0
        << QStringList{"Usage: celldesk-cli comparator", "--port", "Exit status"} << QByteArray()
        << QByteArray();
    QTest::newRow("no command") << QStringList{} << QByteArray() << 1
                                << QStringList{"a command is missing"} << QByteArray()
                                << QByteArray();
    QTest::newRow("unknown command")
        << QStringList{"clocks"} << QByteArray() << 1 << QStringList{"unknown command 'clocks'"}
        << QByteArray() << QByteArray();
    QTest::newRow("unknown option")
        << QStringList{"clock", "--sett", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"Unknown option 'sett'", "celldesk-cli clock --help"} << QByteArray()
        << QByteArray("QU");
    QTest::newRow("interval out of range")
        << QStringList{"sampling", "--set", "256", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"from 1 to 255"} << QByteArray() << QByteArray("S");
    QTest::newRow("watch in an unknown format")
        << QStringList{"watch", "--format", "xml", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"jsonl or csv"} << QByteArray() << QByteArray();
    QTest::newRow("erase without --yes")
        << QStringList{"erase", "--auto", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"All the automatically recorded data in memory will be deleted!", "--yes"}
        << QByteArray() << QByteArray("Y");
    QTest::newRow("erase of both kinds at once")
        << QStringList{"erase", "--auto", "--manual", "--yes", "--port", "%PORT"} << QByteArray()
        << 1 << QStringList{"--auto or --manual"} << QByteArray() << QByteArray("YZ");
    QTest::newRow("erase --manual --yes")
        << QStringList{"erase", "--manual", "--yes", "--port", "%PORT"} << QByteArray() << 0
        << QStringList{"manually recorded data"} << QByteArray("Z") << QByteArray("Y");
    QTest::newRow("a port that does not exist")
        << QStringList{"clock", "--port", "/dev/celldesk-no-such-tty"} << QByteArray() << 2
        << QStringList{"No device available !", "/dev/celldesk-no-such-tty does not exist"}
        << QByteArray() << QByteArray();
    QTest::newRow("clock read") << QStringList{"clock", "--port", "%PORT"} << QByteArray() << 0
                                << QStringList{"Meter: 06:12:00:", "PC:    "} << QByteArray("U")
                                << QByteArray("Q");
    QTest::newRow("clock of a meter that does not answer it")
        << QStringList{"clock", "--port", "%PORT"} << QByteArray("U") << 3
        << QStringList{"does not answer the clock request"} << QByteArray("U") << QByteArray("Q");
    QTest::newRow("sampling read")
        << QStringList{"sampling", "--port", "%PORT"} << QByteArray() << 0
        << QStringList{"Meter sampling interval: 2 s"} << QByteArray("V") << QByteArray("S");
    // The interval printed is the one read back from the meter after the set.
    QTest::newRow("sampling --set, read back")
        << QStringList{"sampling", "--set", "7", "--port", "%PORT"} << QByteArray() << 0
        << QStringList{"Meter sampling interval: 7 s"} << QByteArray("SV") << QByteArray();
    QTest::newRow("record without a file")
        << QStringList{"record", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"FILE is missing"} << QByteArray() << QByteArray();
    QTest::newRow("record for a duration it cannot read")
        << QStringList{"record", "--for", "2w", "--port", "%PORT", "x.csv"} << QByteArray() << 1
        << QStringList{"--for wants a duration"} << QByteArray() << QByteArray();
    QTest::newRow("record into a folder that is not there")
        << QStringList{"record", "--port", "%PORT", "/nonexistent/rec.txt"} << QByteArray() << 4
        << QStringList{"cannot write /nonexistent/rec.txt: No such file or directory"}
        << QByteArray() << QByteArray();
    // Outputs that are no regular file, refused before they are opened: a pipe would block
    // the open for ever, a device would be replaced by a file.
    QTest::newRow("record into a named pipe")
        << QStringList{"record", "--port", "%PORT", "%DIR/pipe"} << QByteArray() << 4
        << QStringList{"/pipe is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("convert into a device")
        << QStringList{"convert", "%DATA/recording.txt", "-o", "%NODE"} << QByteArray() << 4
        << QStringList{"null is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("comparator get into a named pipe")
        << QStringList{"comparator", "get", "%DIR/pipe", "--port", "%PORT"} << QByteArray() << 4
        << QStringList{"/pipe is not a regular file"} << QByteArray() << QByteArray("W");
    // Inputs are regular files of a comparator file's size: /dev/zero never ends.
    QTest::newRow("comparator set of a device")
        << QStringList{"comparator", "set", "/dev/zero", "--port", "%PORT"} << QByteArray() << 4
        << QStringList{"/dev/zero is not a regular file"} << QByteArray() << QByteArray("W");
    QTest::newRow("comparator set of an endless stdin")
        << QStringList{"comparator", "set", "-", "--port", "%PORT", "<", "/dev/zero"}
        << QByteArray() << 4 << QStringList{"more than 64 KiB"} << QByteArray() << QByteArray("W");
    // A stdout that takes nothing more ends a run that would write for ever.
    QTest::newRow("watch into a full disk")
        << QStringList{"watch", "--port", "%PORT", ">", "/dev/full"} << QByteArray() << 4
        << QStringList{"cannot write stdout: No space left on device"} << QByteArray()
        << QByteArray();
    QTest::newRow("watch with stdout closed")
        << QStringList{"watch", "--format", "csv", "--port", "%PORT", ">&-"} << QByteArray() << 4
        << QStringList{"cannot write stdout: Bad file descriptor"} << QByteArray() << QByteArray();
    QTest::newRow("record --for stops by itself")
        << QStringList{"record", "--for",  "2s",    "--format",
                       "csv",    "--port", "%PORT", "%DIR/for.csv"}
        << QByteArray() << 0 << QStringList{} << QByteArray() << QByteArray();
    QTest::newRow("a broker URL with a password in it")
        << QStringList{"watch", "--publish", "mqtt://lab:s3cret@broker", "--port", "%PORT"}
        << QByteArray() << 1 << QStringList{"no user name or password in the URL"} << QByteArray()
        << QByteArray();
    QTest::newRow("a broker URL that is none")
        << QStringList{"record", "--publish", "http://broker", "--port", "%PORT", "x.csv"}
        << QByteArray() << 1 << QStringList{"mqtt://host[:port]"} << QByteArray() << QByteArray();
    QTest::newRow("--name without --publish")
        << QStringList{"watch", "--name", "bench3", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"--name goes with --publish"} << QByteArray() << QByteArray();
    QTest::newRow("a name that would split the topic")
        << QStringList{"watch", "--publish", "mqtt://broker", "--name", "a/b", "--port", "%PORT"}
        << QByteArray() << 1 << QStringList{"without /, + or #"} << QByteArray() << QByteArray();
    QTest::newRow("a TLS file without mqtts")
        << QStringList{"watch",         "--publish", "mqtt://broker", "--cafile",
                       "/etc/hostname", "--port",    "%PORT"}
        << QByteArray() << 1 << QStringList{"want an mqtts:// URL"} << QByteArray() << QByteArray();
    QTest::newRow("a password file that is a folder")
        << QStringList{"watch",           "--publish", "mqtt://broker", "--username", "lab",
                       "--password-file", "/tmp",      "--port",        "%PORT"}
        << QByteArray() << 4 << QStringList{"/tmp is not a regular file"} << QByteArray()
        << QByteArray();
    QTest::newRow("convert of a folder")
        << QStringList{"convert", "/tmp"} << QByteArray() << 4
        << QStringList{"/tmp is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("convert of a device")
        << QStringList{"convert", "/dev/zero"} << QByteArray() << 4
        << QStringList{"/dev/zero is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("grade with both kinds of limits")
        << QStringList{"grade", "--limits", "3.6:4.2:0.06", "--comparator-set",
                       "5",     "--port",   "%PORT"}
        << QByteArray() << 1 << QStringList{"--limits or --comparator-set"} << QByteArray()
        << QByteArray("W");
    QTest::newRow("grade with limits upside down")
        << QStringList{"grade", "--limits", "4.2:3.6:0.06", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"minimum is above its maximum"} << QByteArray() << QByteArray();
    QTest::newRow("grade with a comparator set out of range")
        << QStringList{"grade", "--comparator-set", "100", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"from 1 to 99"} << QByteArray() << QByteArray("W");
    QTest::newRow("grade with a settle time out of range")
        << QStringList{"grade", "--settle", "0.05", "--port", "%PORT"} << QByteArray() << 1
        << QStringList{"--settle wants seconds"} << QByteArray() << QByteArray();
    QTest::newRow("grade into a database that is a folder")
        << QStringList{"grade", "--database", "%DIR", "--port", "%PORT"} << QByteArray() << 4
        << QStringList{"is not a regular file"} << QByteArray() << QByteArray("A");
    QTest::newRow("pack without cells")
        << QStringList{"pack", "--series", "2", "--parallel", "2"} << QByteArray() << 1
        << QStringList{"give --session NAME or one CELLS.csv"} << QByteArray() << QByteArray();
    QTest::newRow("pack of a device")
        << QStringList{"pack", "--series", "2", "--parallel", "2", "/dev/zero"} << QByteArray() << 4
        << QStringList{"/dev/zero is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("pack of a file's passing cells")
        << QStringList{"pack", "--series", "2", "--parallel", "2", "%DATA/cells.csv"}
        << QByteArray() << 0 << QStringList{"group,cell_id,capacity_Ah,resistance_Ohm\n1,B", "2,B"}
        << QByteArray() << QByteArray();
    QTest::newRow("pack of too few passing cells")
        << QStringList{"pack", "--series", "3", "--parallel", "2", "%DATA/cells.csv"}
        << QByteArray() << 4
        << QStringList{"3S2P needs 6 passing cells with a capacity: 1 is missing"} << QByteArray()
        << QByteArray();
    // The golden discharge: 1.8 A, a 60 s hole in the stamps, 2.95 V at 140 s.
    QTest::newRow("stats to a cut-off, JSON")
        << QStringList{"stats", "--cutoff", "3.0", "%DATA/discharge.txt"} << QByteArray() << 0
        << QStringList{"{\"rows\": 10, \"duration_s\": 140,", "\"charge_out_Ah\": 0.04,",
                       "\"counter_out_Ah\": 0.07,", "\"cutoff_s\": 140}\n"}
        << QByteArray() << QByteArray();
    QTest::newRow("stats of a span, CSV")
        << QStringList{"stats", "--from",   "0",   "--to",
                       "60",    "--format", "csv", "%DATA/discharge.csv"}
        << QByteArray() << 0
        << QStringList{"rows,duration_s,voltage_V_min,voltage_V_max,voltage_V_mean,charge_in_Ah,"
                       "charge_out_Ah,energy_in_Wh,energy_out_Wh,counter_out_Ah,"
                       "resistance_Ohm_mean\n7,60,3.7,4,3.85,0,0.03,0,0.1155,0.03,0.0412\n"}
        << QByteArray() << QByteArray();
    QTest::newRow("stats of a device")
        << QStringList{"stats", "/dev/zero"} << QByteArray() << 4
        << QStringList{"/dev/zero is not a regular file"} << QByteArray() << QByteArray();
    QTest::newRow("stats with --from after --to")
        << QStringList{"stats", "--from", "60", "--to", "0", "%DATA/discharge.csv"} << QByteArray()
        << 1 << QStringList{"--from is after --to"} << QByteArray() << QByteArray();
    QTest::newRow("comparator set of a file that is not there")
        << QStringList{"comparator", "set", "/nonexistent/limits.csv", "--port", "%PORT"}
        << QByteArray() << 4
        << QStringList{"cannot read /nonexistent/limits.csv: No such file or directory"}
        << QByteArray() << QByteArray("WR");
}

void TestCli::answers()
{
    m_sim->muteAnswers(fetched<QByteArray>("muted"));
    const CliRun run = runCli(withPort(fetched<QStringList>("arguments")));
    const int exitCode = fetched<int>("exitCode");
    QCOMPARE(run.exitCode, exitCode);
    const QString& said = exitCode == 0 ? run.out : run.err;
    for (const QString& text : fetched<QStringList>("says"))
        QVERIFY2(said.contains(text), qPrintable(text + " missing from:\n" + said));
    if (exitCode != 0)
        QVERIFY2(run.err.count(u'\n') == 1, qPrintable("not one line:\n" + run.err));
    const QByteArray commands = m_sim->commands();
    for (const char command : fetched<QByteArray>("sent"))
        QVERIFY2(commands.contains(command), commands.constData());
    for (const char command : fetched<QByteArray>("notSent"))
        QVERIFY2(!commands.contains(command), commands.constData());
}

void TestCli::watchWritesReadingsUntilStopped_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Each line is one whole JSON reading of what the meter shows; a stop ends the run with
// status 0 and nothing cut off.
void TestCli::watchWritesReadingsUntilStopped()
{
    SimReading shown;
    shown.voltage = QStringLiteral("OL");
    shown.current = QStringLiteral("-1.250");
    shown.resistance = QStringLiteral("12.34");
    m_sim->setReading(shown);

    QProcess cli;
    startCli(cli, withPort({"watch", "--format", "jsonl", "--port", "%PORT"}));
    QByteArray out;
    QSignalSpy ended(&cli, &QProcess::finished);
    while (out.count('\n') < 3 && ended.isEmpty()) {
        QSignalSpy more(&cli, &QProcess::readyReadStandardOutput);
        QVERIFY(more.wait(kEndsWithinMs));
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(ended.isEmpty(), cli.readAllStandardError().constData());
    ::kill(pid_t(cli.processId()), fetched<int>("signal"));
    QVERIFY(ended.wait(kEndsWithinMs));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    out += cli.readAllStandardOutput();

    QVERIFY(out.endsWith('\n'));
    const QList<QByteArray> lines = out.trimmed().split('\n');
    for (const QByteArray& line : lines) {
        QJsonParseError error{};
        const QJsonObject reading = QJsonDocument::fromJson(line, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
        QVERIFY2(QDateTime::fromString(reading["time"].toString(), Qt::ISODate).isValid(),
                 line.constData());
        QVERIFY(reading["voltage"].isNull());
        QCOMPARE(reading["flags"].toArray(), QJsonArray{QStringLiteral("OL:voltage")});
        QCOMPARE(reading["current"].toDouble(), -1.25);
        QCOMPARE(reading["current_unit"].toString(), QStringLiteral("A"));
        QCOMPARE(reading["resistance"].toDouble(), 12.34);
        QCOMPARE(reading["resistance_unit"].toString(), QStringLiteral("mOhm"));
        QCOMPARE(reading["temperature_unit"].toString(), QStringLiteral("C"));
    }
}

void TestCli::comparatorSetSendsOnlyChangedSets_data()
{
    QTest::addColumn<QString>("row"); // set 5's row replaced by this ("" leaves the file),
                                      // then "|" and the row read back when it differs
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("setsWritten");
    QTest::addColumn<QString>("says");

    QTest::newRow("one changed set")
        << "5,02.25,mOhm,01.00,Ohm,11.11,10.10" << 0 << 1 << "Wrote and read back 1 set(s): 5";
    QTest::newRow("the file as read") << "" << 0 << 0 << "nothing was sent";
    QTest::newRow("a voltage above 60.00 V")
        << "5,02.25,mOhm,01.00,mOhm,75.00,10.10" << 4 << 0 << "line 6 (set 5)";
    // As a spreadsheet writes numbers back: taken where they fit the editors.
    QTest::newRow("numbers without their zeros")
        << "5,2.25,mOhm,1,Ohm,11.1,10.1|5,02.25,mOhm,01.00,Ohm,11.10,10.10" << 0 << 1
        << "Wrote and read back 1 set(s): 5";
    QTest::newRow("a limit that would lose a digit")
        << "5,2.2555,mOhm,01.00,mOhm,12.25,10.10" << 4 << 0 << "resistance high \"2.2555\"";
    QTest::newRow("an unknown unit")
        << "5,02.25,MOhm,01.00,mOhm,12.25,10.10" << 4 << 0 << "neither Ohm nor mOhm";
    QTest::newRow("a set out of range")
        << "100,02.25,mOhm,01.00,mOhm,12.25,10.10" << 4 << 0 << "not a number from 1 to 99";
}

// get, change a row, set, get: only the changed set goes to the meter, and the meter then
// holds exactly the file.
void TestCli::comparatorSetSendsOnlyChangedSets()
{
    const QString path = m_dir.filePath(QStringLiteral("limits.csv"));
    const CliRun get = runCli(withPort({"comparator", "get", path, "--port", "%PORT"}));
    QCOMPARE(get.exitCode, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QCOMPARE(lines.size(), 1 + 99 + 1); // header, sets, the end of the last line
    QVERIFY(lines[5].startsWith("5,"));
    const QStringList row = fetched<QString>("row").split('|');
    if (!row[0].isEmpty())
        lines[5] = row[0].toUtf8();
    const QByteArray edited = lines.join('\n');
    if (row.size() > 1)
        lines[5] = row[1].toUtf8();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(edited);
    file.close();
    const QByteArray tableBefore = m_sim->comparatorEntry(9);

    m_sim->clearReceived();
    const CliRun set = runCli(withPort({"comparator", "set", path, "--port", "%PORT"}));
    QCOMPARE(set.exitCode, fetched<int>("exitCode"));
    QVERIFY2((set.exitCode == 0 ? set.out : set.err).contains(fetched<QString>("says")),
             qPrintable(set.out + set.err));
    QCOMPARE(m_sim->commands().count('R'), fetched<int>("setsWritten"));
    QCOMPARE(m_sim->comparatorEntry(9), tableBefore);
    if (set.exitCode != 0)
        return;

    const CliRun again = runCli(withPort({"comparator", "get", "-", "--port", "%PORT"}));
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out.toUtf8(), lines.join('\n'));
}

void TestCli::recordWritesWholeLinesUntilStopped_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pause");    // after the second line: unplug, silence, garbage
    QTest::addColumn<QStringList>("told"); // the lines on stderr about it, in this order
    const QStringList unplugged{"is gone (the adapter unplugged?)", "is back",
                                "sends again, after"};
    QTest::newRow("data, unplugged meanwhile") << "data"
                                               << "unplug" << unplugged;
    QTest::newRow("csv, unplugged meanwhile") << "csv"
                                              << "unplug" << unplugged;
    QTest::newRow("data, the meter silent meanwhile")
        << "data"
        << "silence" << QStringList{"is silent", "sends again, after"};
    QTest::newRow("csv, bytes that are no frames meanwhile")
        << "csv"
        << "garbage" << QStringList{"sends bytes that are no display frames", "sends again, after"};
    QTest::newRow("data") << "data"
                          << "" << QStringList{};
    QTest::newRow("csv") << "csv"
                         << "" << QStringList{};
}

// What a user leaves running: one sample a second into the file, whole lines only when
// SIGTERM ends it, and after a pulled cable, a silent meter or a line of noise a gap in the
// times, then lines again. Its log on stderr tells each of them apart, with the time.
void TestCli::recordWritesWholeLinesUntilStopped()
{
    const QString format = fetched<QString>("format");
    const QString pause = fetched<QString>("pause");
    const bool data = format == u"data";
    static int runs = 0; // a link of its own for each run
    const QString link = m_dir.filePath(QStringLiteral("meter%1").arg(++runs));
    QVERIFY(m_sim->makeLink(link));
    QVERIFY2(QFileInfo::exists(link), qPrintable(m_sim->devicePath()));
    const QString path = m_dir.filePath(QStringLiteral("rec%1.").arg(runs) + format);
    QProcess cli;
    startCli(cli, {"record", "--interval", "1", "--format", format, "--port", link, path});
    QSignalSpy ended(&cli, &QProcess::finished);
    const auto lines = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    const auto waitForLines = [&](qsizetype count) {
        while (lines() < count && ended.isEmpty())
            QTest::qWait(100);
    };
    QString err;
    const auto waitToBeTold = [&](const QString& text) {
        for (int waited = 0; !err.contains(text) && ended.isEmpty() && waited < 20000;
             waited += 100) {
            QTest::qWait(100);
            err += QString::fromUtf8(cli.readAllStandardError());
        }
    };
    waitForLines(3); // the header and two samples
    if (pause == u"unplug") {
        m_sim->unplug();
        QTest::qWait(3500);
        QVERIFY(m_sim->replug());
    } else if (pause == u"silence") {
        m_sim->setStreaming(false);
        waitToBeTold("is silent");
        m_sim->setStreaming(true);
    } else if (pause == u"garbage") {
        m_sim->setFault(MeterSim::Fault::Garbage);
        waitToBeTold("no display frames");
        m_sim->setFault(MeterSim::Fault::None);
    }
    const qsizetype before = lines();
    waitForLines(before + 2);
    err += QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(ended.isEmpty(), qPrintable(err));
    ::kill(pid_t(cli.processId()), SIGTERM);
    QVERIFY(ended.wait(kEndsWithinMs));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    err += QString::fromUtf8(cli.readAllStandardError());
    // Each line stamped; the start first, then what happened to the link, in order.
    const QStringList told = err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!told.isEmpty() &&
                 told[0].endsWith(QStringLiteral(" recording %1 to %2").arg(link, path)),
             qPrintable(err));
    qsizetype at = 0;
    for (const QString& expected : fetched<QStringList>("told")) {
        while (at < told.size() && !told[at].contains(expected))
            ++at;
        QVERIFY2(at < told.size(), qPrintable(expected + " not told in order:\n" + err));
    }
    const QRegularExpression stamped(QStringLiteral("^celldesk-cli: \\d{4}-\\d\\d-\\d\\d "
                                                    "\\d\\d:\\d\\d:\\d\\d "));
    for (const QString& line : told)
        QVERIFY2(stamped.match(line).hasMatch() || line.contains("recording stopped"),
                 qPrintable(line));
    if (!pause.isEmpty()) {
        const QRegularExpressionMatch gap =
            QRegularExpression(QStringLiteral("after (\\d+) s without a reading")).match(err);
        QVERIFY2(gap.hasMatch() && gap.captured(1).toInt() >= 3, qPrintable(err));
    }

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray end = data ? "\r\n" : "\n";
    QVERIFY(bytes.endsWith(end));
    QList<QByteArray> rows = bytes.chopped(1).split('\n');
    const QByteArray header = rows.takeFirst();
    // The window recorder's header for the emulator's display, and the CSV export's.
    QCOMPARE(header, data ? QByteArray("No.s\tTime\tV\t40 mOhm\tAmp\tCelsius\tIn-Cap \tOut-Cap "
                                       "\tT-Cap \r")
                          : QByteArray("record,date_time,elapsed_s,voltage_V,resistance_Ohm,"
                                       "current_A,temperature_C,in_capacity_Ah,out_capacity_Ah,"
                                       "total_capacity_Ah,flags,utc_offset"));
    QVERIFY(rows.size() >= 3);
    const QRegularExpression layout(
        data ? QStringLiteral("^(\\d+)\t(\\d\\d:\\d\\d:\\d\\d)(\t[^\t]+){7}\r$")
             : QStringLiteral("^(\\d+),(\\S+?),[0-9.]+(,-?[0-9.]+){7},(gap:[0-9.]+)?,"
                              "[+-]\\d\\d:\\d\\d$"));
    int gaps = 0;
    QTime last;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QRegularExpressionMatch match = layout.match(QString::fromLatin1(rows[i]));
        QVERIFY2(match.hasMatch(), rows[i].constData());
        QCOMPARE(match.captured(1).toLongLong(), i + 1);
        const QTime time = data ? QTime::fromString(match.captured(2), QStringLiteral("hh:mm:ss"))
                                : QDateTime::fromString(match.captured(2), Qt::ISODate).time();
        QVERIFY2(time.isValid(), rows[i].constData());
        const int apart = last.isValid() ? last.secsTo(time) : 1;
        if (apart >= 3)
            ++gaps;
        // The first CSV row after the gap says so in its flags; a row that follows a sample
        // taken a second before it does not.
        if (!data) {
            const bool flagged = !match.captured(4).isEmpty();
            QVERIFY2(flagged == (apart > 1) || apart == 2, rows[i].constData());
        }
        last = time;
    }
    QCOMPARE(gaps, pause.isEmpty() ? 0 : 1);
}

void TestCli::convertMatchesTheGoldenCsv_data()
{
    QTest::addColumn<QStringList>("arguments"); // %DIR/out.csv is the output file when named
    QTest::addColumn<QString>("csv");
    QTest::newRow("a recording to stdout")
        << QStringList{"convert", "--date", "2026-12-08", "recording.txt"} << "recording.csv";
    QTest::newRow("overloads and a midnight, into a file")
        << QStringList{"convert", "overnight.txt", "--date", "2026-12-08", "-o", "%DIR/out.csv"}
        << "overnight.csv";
}

// The data files this program writes, converted as the list windows export them.
void TestCli::convertMatchesTheGoldenCsv()
{
    QStringList arguments = withPort(fetched<QStringList>("arguments"));
    const QString folder = QStringLiteral(CELLDESK_TEST_DATA "/");
    for (QString& argument : arguments) {
        if (argument.endsWith(QStringLiteral(".txt")))
            argument.prepend(folder);
    }
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(CELLDESK_CLI), arguments);
    QVERIFY(cli.waitForFinished(kEndsWithinMs));
    QCOMPARE(cli.exitCode(), 0);
    QByteArray csv = cli.readAllStandardOutput();
    if (arguments.contains(QStringLiteral("-o"))) {
        QVERIFY(csv.isEmpty());
        QFile out(m_dir.filePath(QStringLiteral("out.csv")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        csv = out.readAll();
    }
    QFile golden(folder + fetched<QString>("csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(csv, golden.readAll());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

void TestCli::downloadWritesTheListSaves_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("muted");
    QTest::addColumn<bool>("recording"); // the meter shows AM: it records into its memory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on stderr
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("golden"); // what set 1's file holds, as the data list saves it
    QTest::addColumn<Shape>("shape");    // the meter's memory and answers beyond `muted`
    QTest::addColumn<RunConditions>("conditions");

    const QStringList all{"manual.txt", "set-01.txt", "set-02.txt", "set-03.txt", "set-04.txt"};
    const Shape asSet = [](MeterSim&) {};
    // Three records take 101 bytes, too few for three display frames.
    const Shape threeRecords = [](MeterSim& m) { m.setManualRecords(demoManualRecords()); };
    QTest::newRow("data files") << QStringList{} << QByteArray() << false << 0 << QString() << all
                                << "memory-set-save.txt" << asSet << RunConditions{};
    QTest::newRow("csv on a date")
        << QStringList{"--format", "csv", "--date", "2026-12-06"} << QByteArray() << false << 0
        << QString() << all.join(' ').replace(".txt", ".csv").split(' ') << "memory-set-save.csv"
        << asSet << RunConditions{};
    QTest::newRow("the meter recording into its memory")
        << QStringList{} << QByteArray() << true << 5
        << "Error loading in this mode, please check out and try again." << QStringList{}
        << QString() << asSet << RunConditions{};
    QTest::newRow("no automatic stream")
        << QStringList{} << QByteArray("I") << false << 3
        << "The download of the automatically recorded data stopped:" << QStringList{} << QString()
        << asSet << RunConditions{};
    QTest::newRow("no manual stream")
        << QStringList{} << QByteArray("T") << false << 3
        << "The download of the manually recorded data stopped:" << all.mid(1)
        << "memory-set-save.txt" << asSet << RunConditions{};
    QTest::newRow("three manual records: the display instead")
        << QStringList{} << QByteArray("T") << false << 3
        << "The download of the manually recorded data stopped: 0 of 101 bytes received."
        << all.mid(1) << "memory-set-save.txt" << threeRecords << RunConditions{};
    QTest::newRow("three manual records: one, then the display")
        << QStringList{} << QByteArray() << false << 3
        << "The download of the manually recorded data stopped: 34 of 101 bytes received."
        << all.mid(1) << "memory-set-save.txt" << Shape([threeRecords](MeterSim& m) {
               threeRecords(m);
               m.cutAnswer('T', 34, MeterSim::AfterCut::Frames);
           })
        << RunConditions{};
    // The sets fit, the manual readings do not: whole files or none, and no name printed for
    // what was not written.
    QTest::newRow("a disk that fills")
        << QStringList{} << QByteArray() << false << 4 << "/manual.txt: File too large"
        << all.mid(1) << "memory-set-save.txt" << asSet << RunConditions{.sizeLimit = 300};
    // A memory that takes 100 s at line rate: a stop ends it at once, with no file.
    QTest::newRow("SIGINT while the memory streams")
        << QStringList{} << QByteArray() << false << 128 + SIGINT << QString() << QStringList{}
        << QString() << Shape([](MeterSim& m) {
               m.setAutoMemory(generatedAutoMemory(200000));
               m.setPaced(true);
           })
        << RunConditions{.signalAfterMs = 2500};
}

void TestCli::downloadWritesTheListSaves()
{
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    if (fetched<bool>("recording")) {
        SimReading r;
        r.extraIndicatorBits[2] = 0x02; // AM
        m_sim->setReading(r);
    }
    // Streams longer than the display frames the meter sends when it ignores the command.
    m_sim->setAutoMemory(demoAutoMemory().repeated(2));
    m_sim->setManualRecords(demoManualRecords() + demoManualRecords());
    m_sim->muteAnswers(fetched<QByteArray>("muted"));
    fetched<Shape>("shape")(*m_sim);
    const QString out = QDir(m_dir.path()).filePath(QTest::currentDataTag());
    const CliRun run = runCli(withPort(QStringList{"download", "--out", out, "--port", "%PORT"} +
                                       fetched<QStringList>("options")),
                              fetched<RunConditions>("conditions"));
    QCOMPARE(run.exitCode, fetched<int>("exitCode"));
    const QString says = fetched<QString>("says");
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // Nothing but whole files, each named on stdout once written.
    const QStringList files = fetched<QStringList>("files");
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts).size(), files.size());
    const QString golden = fetched<QString>("golden");
    if (golden.isEmpty())
        return;
    QFile set(QDir(out).filePath("set-01" + golden.mid(golden.lastIndexOf('.'))));
    QFile expected(CELLDESK_TEST_DATA "/" + golden);
    QVERIFY(set.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    QCOMPARE(set.readAll(), expected.readAll());
}
