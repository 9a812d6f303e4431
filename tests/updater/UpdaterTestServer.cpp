// The updater tests' server and waits (see UpdaterTestServer.h).
#include "tests/updater/UpdaterTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "tests/support/LoopbackTls.h"

const QByteArray kStubProgram = "#!/bin/sh\nsleep 1\necho started > marker\n";
const QString kMarkerName = QStringLiteral("marker");

// The caller's extraHeaders must end each header with "\r\n" themselves; Response("200 OK", "abc")
// gives "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc".
QByteArray Response(const QByteArray& statusLine, const QByteArray& body,
                    const QByteArray& extraHeaders) {
  return "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extraHeaders +
         "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray RedirectTo(const QString& location) {
  return Response("302 Found", {}, "Location: " + location.toUtf8() + "\r\n");
}

// For Https the server is a QSslServer carrying the loopback TLS configuration, and for Http it is
// a plain QTcpServer.
TTestServer::TTestServer(TScheme scheme) : FScheme(scheme) {
  if (scheme == TScheme::Https) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(LoopbackTlsServerConfiguration());
    FServer = std::move(server);
  } else {
    FServer = std::make_unique<QTcpServer>();
  }
  // With no port given, listen picks a free one, which Url reads back.
  FServer->listen(QHostAddress::LocalHost);
  // The server is the context of the connection, so the lambda stops firing once the server is
  // destroyed.
  QObject::connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, FServer.get(),
                   [this] { Accept(); });
}

// A later Set or SetTrickled of the same path replaces the earlier answer.
void TTestServer::Set(const QByteArray& path, const QByteArray& response, bool silent) {
  FAnswers[path] = TAnswer{response, silent};
}

void TTestServer::SetTrickled(const QByteArray& path, const QByteArray& response, int pieces,
                              int intervalMs) {
  FAnswers[path] = TAnswer{response, false, pieces, intervalMs};
}

QString TTestServer::Url(const QString& path) const {
  return QStringLiteral("%1://127.0.0.1:%2%3")
      .arg(FScheme == TScheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(FServer->serverPort())
      .arg(path);
}

// A path that was never requested counts 0.
int TTestServer::Requests(const QByteArray& path) const { return FRequests.value(path); }

// A closure whose socket is gone returns at once, and one whose answer is fully sent has nothing
// left to write; the list is never cleared.
void TTestServer::SendRest() {
  for (const std::function<void()>& sendRest : FRests) sendRest();
}

void TTestServer::Accept() {
  while (QTcpSocket* socket = FServer->nextPendingConnection()) {
    // The request is shared between readyRead calls so that a head split over several reads is
    // joined before it is parsed.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      if (request->contains("\r\n\r\n")) return;  // answered already
      *request += socket->readAll();
      if (!request->contains("\r\n\r\n")) return;
      // The path is the second space-separated token of the request line, query included: "GET
      // /setup HTTP/1.1" gives "/setup".
      const QByteArray path = request->split(' ').value(1);
      ++FRequests[path];
      FHeads.append(request->left(request->indexOf("\r\n\r\n")));
      // A path with no answer set gets a 404 that is sent at once.
      const TAnswer answer =
          FAnswers.value(path, {Response("404 Not Found", "no such file"), false});
      // A silent answer leaves the connection open without sending a byte.
      if (answer.Silent) return;
      // Rounding up makes the pieces cover the whole response: 10 bytes in 3 pieces gives size 4,
      // sent as 4, 4 and 2.
      const qsizetype pieceSize = (answer.Bytes.size() + answer.Pieces - 1) / answer.Pieces;
      auto sent = std::make_shared<qsizetype>(0);
      // The connection is closed only after the last piece is written, which ends the response
      // Connection: close announced.
      const auto sendPiece = [socket, answer, pieceSize, sent] {
        socket->write(answer.Bytes.mid(*sent, pieceSize));
        *sent += pieceSize;
        if (*sent >= answer.Bytes.size()) socket->disconnectFromHost();
      };
      sendPiece();
      if (*sent >= answer.Bytes.size()) return;
      // The timer is a child of the socket, so it is deleted together with the socket.
      auto* timer = new QTimer(socket);
      QObject::connect(timer, &QTimer::timeout, socket, [timer, sendPiece, sent, answer] {
        sendPiece();
        if (*sent >= answer.Bytes.size()) timer->stop();
      });
      timer->start(answer.IntervalMs);
      // The socket is held in a QPointer because it deletes itself on disconnect before SendRest
      // may run.
      FRests.append([socket = QPointer<QTcpSocket>(socket), timer, sendPiece, sent, answer] {
        if (socket.isNull()) return;
        timer->stop();
        while (*sent < answer.Bytes.size()) sendPiece();
      });
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

// The server only lends its free port; it closes on return, so nothing listens there afterwards.
QString UnreachableUrl() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return QStringLiteral("http://127.0.0.1:%1/setup").arg(server.serverPort());
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // Events are processed for at most 20 ms per round with a 10 ms pause between rounds, and done()
  // is checked once more after the deadline.
  const QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return done();
}
