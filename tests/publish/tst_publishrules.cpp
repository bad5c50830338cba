// The publisher's own rules: which broker a URL names, the queue that keeps readings in order
// while the broker is away, and the growing pauses between tries to reach it.
#include "BrokerSettings.h"
#include "Fetch.h"
#include "MqttClient.h"
#include "OutgoingQueue.h"

#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TestPublishRules : public QObject
{
    Q_OBJECT
private slots:
    void brokerUrls_data();
    void brokerUrls();
    void queue_data();
    void queue();
    void retriesGrowToTheLongest();
};

void TestPublishRules::brokerUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("read"); // the address as a URL again; empty: refused
    QTest::addColumn<QString>("error");

    QTest::newRow("host only") << "mqtt://bench-pi"
                               << "mqtt://bench-pi:1883"
                               << "";
    QTest::newRow("TLS, its port") << "mqtts://lab.example"
                                   << "mqtts://lab.example:8883"
                                   << "";
    QTest::newRow("a port, a slash") << "MQTT://10.0.0.5:1884/"
                                     << "mqtt://10.0.0.5:1884"
                                     << "";
    QTest::newRow("IPv6") << "mqtt://[::1]:1885"
                          << "mqtt://[::1]:1885"
                          << "";
    QTest::newRow("a password in it") << "mqtt://lab:s3cret@bench-pi"
                                      << ""
                                      << "no user name or password in the URL";
    QTest::newRow("a user in it") << "mqtt://lab@bench-pi"
                                  << ""
                                  << "no user name or password in the URL";
    QTest::newRow("another scheme") << "tcp://bench-pi"
                                    << ""
                                    << "no broker URL";
    QTest::newRow("no scheme") << "bench-pi:1883"
                               << ""
                               << "no broker URL";
    QTest::newRow("no host") << "mqtt://:1883"
                             << ""
                             << "names no host";
    QTest::newRow("port 0") << "mqtt://bench-pi:0"
                            << ""
                            << "the port is 1 to 65535";
    QTest::newRow("a port too large") << "mqtt://bench-pi:70000"
                                      << ""
                                      << "no broker URL";
    QTest::newRow("a path") << "mqtt://bench-pi/celldesk"
                            << ""
                            << "has no path";
}

void TestPublishRules::brokerUrls()
{
    QString error;
    const std::optional<BrokerAddress> address = parseBrokerUrl(fetched<QString>("url"), error);
    const QString read = fetched<QString>("read");
    QCOMPARE(address ? address->url() : QString(), read);
    QVERIFY2(error.contains(fetched<QString>("error")), qPrintable(error));
}

void TestPublishRules::queue_data()
{
    // push:x adds a reading, send hands the next one over (ids 1, 2, 3 ... in turn), ack:n is
    // the broker's acknowledgement of id n, lost a broken connection.
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("sent"); // what each send handed over, "-" for nothing
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("dropped");

    QTest::newRow("acknowledged ones leave")
        << 10 << QStringList{"push:a", "push:b", "send", "send", "ack:1", "send"} << "ab-" << 1
        << 0;
    QTest::newRow("a lost connection sends again what was in flight, in order")
        << 10
        << QStringList{"push:a", "push:b", "push:c", "send", "send", "lost", "send", "send", "send"}
        << "ababc" << 3 << 0;
    QTest::newRow("an acknowledgement out of order")
        << 10 << QStringList{"push:a", "push:b", "send", "send", "ack:2", "lost", "send", "send"}
        << "aba-" << 1 << 0;
    QTest::newRow("full: the oldest go first")
        << 2 << QStringList{"push:a", "push:b", "push:c", "push:d", "send", "send", "send"} << "cd-"
        << 2 << 2;
    QTest::newRow("full while one is in flight; its late acknowledgement")
        << 2 << QStringList{"push:a", "send", "push:b", "push:c", "ack:1", "send", "send"} << "abc"
        << 2 << 1;
    QTest::newRow("an acknowledgement of an id never sent")
        << 10 << QStringList{"push:a", "send", "ack:7", "send"} << "a-" << 1 << 0;
}

void TestPublishRules::queue()
{
    OutgoingQueue queue(fetched<int>("limit"));
    QString sent;
    int nextId = 1;
    for (const QString& step : fetched<QStringList>("script")) {
        if (step.startsWith("push:")) {
            queue.push(step.mid(5).toUtf8());
        } else if (step == u"send") {
            const QByteArray* next = queue.nextToSend();
            sent += next ? QString::fromUtf8(*next) : QStringLiteral("-");
            if (next)
                queue.markSent(nextId++);
        } else if (step.startsWith("ack:")) {
            queue.acknowledge(step.mid(4).toInt());
        } else if (step == u"lost") {
            queue.connectionLost();
        }
    }
    QCOMPARE(sent, fetched<QString>("sent"));
    QCOMPARE(queue.size(), qsizetype(fetched<int>("left")));
    QCOMPARE(queue.dropped(), quint64(fetched<int>("dropped")));
}

// A port of 127.0.0.1 where nothing listens: bound and left unlistened while the test runs.
// Each try to reach it fails at once, and the next comes after twice the pause, up to the
// longest; a failed try does not wait out its answer time as well.
void TestPublishRules::retriesGrowToTheLongest()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    BrokerSettings settings;
    settings.address = {QStringLiteral("127.0.0.1"), ntohs(address.sin_port), false};
    MqttClient client(settings);
    client.setPacing(50, 400, 120);
    QSignalSpy lost(&client, &MqttClient::connectionLost);
    client.start();
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= 6, 5000);
    ::close(fd);
    QList<int> pauses;
    for (const QList<QVariant>& failure : std::as_const(lost)) {
        QCOMPARE(failure[0].toString(), QString("Connection refused"));
        pauses << failure[1].toInt();
    }
    QCOMPARE(pauses.mid(0, 6), (QList<int>{50, 100, 200, 400, 400, 400}));
}

QTEST_GUILESS_MAIN(TestPublishRules)
#include "tst_publishrules.moc"
