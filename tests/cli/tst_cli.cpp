// celldesk-cli as a user runs it: the real program, with no display at all, against the
// emulated meter on a pseudo-terminal in this process. Its answers and refusals command by
// command, watch until stopped, and comparator get and set.
#include "CliTest.h"

class TestCli : public CliTest
{
    Q_OBJECT
private slots:
    void init() { initCli(); }
    void cleanup() { resetCli(); }
    void answers_data();
    void answers();
    void watchWritesReadingsUntilStopped_data();
    void watchWritesReadingsUntilStopped();
    void comparatorSetSendsOnlyChangedSets_data();
    void comparatorSetSendsOnlyChangedSets();
};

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
    // A command's one result line that cannot go out is a failure, not a run that went well.
    QTest::newRow("clock into a full disk")
        << QStringList{"clock", "--port", "%PORT", ">", "/dev/full"} << QByteArray() << 4
        << QStringList{"cannot write stdout: No space left on device"} << QByteArray("U")
        << QByteArray("Q");
    QTest::newRow("sampling with stdout closed")
        << QStringList{"sampling", "--port", "%PORT", ">&-"} << QByteArray() << 4
        << QStringList{"cannot write stdout: Bad file descriptor"} << QByteArray("V")
        << QByteArray("S");
    QTest::newRow("grade with stdout closed")
        << QStringList{"grade", "--database", "%DIR/cells.sqlite", "--port", "%PORT", ">&-"}
        << QByteArray() << 4 << QStringList{"cannot write stdout: Bad file descriptor"}
        << QByteArray() << QByteArray();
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
    // A --date that is no day is refused before anything is read or asked.
    QTest::newRow("convert with a date that is none")
        << QStringList{"convert", "--date", "2026-13-01", "%DATA/recording.txt"} << QByteArray()
        << 1 << QStringList{"convert: --date wants YYYY-MM-DD, not '2026-13-01'"} << QByteArray()
        << QByteArray();
    QTest::newRow("stats with a date that is none")
        << QStringList{"stats", "--date", "8.12.2026", "%DATA/discharge.txt"} << QByteArray() << 1
        << QStringList{"stats: --date wants YYYY-MM-DD, not '8.12.2026'"} << QByteArray()
        << QByteArray();
    QTest::newRow("download with a date that is none")
        << QStringList{"download", "--out", "%DIR/sets", "--date", "", "--port", "%PORT"}
        << QByteArray() << 1 << QStringList{"download: --date wants YYYY-MM-DD, not ''"}
        << QByteArray() << QByteArray();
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

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
