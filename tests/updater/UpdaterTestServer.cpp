// The updater tests' server and waits (see UpdaterTestServer.h).
#include "tests/updater/UpdaterTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

const QByteArray kStubProgram = "#!/bin/sh\nsleep 1\necho started > marker\n";
const QString kMarkerName = QStringLiteral("marker");

QByteArray Response(const QByteArray& statusLine, const QByteArray& body,
                    const QByteArray& extraHeaders) {
  return "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extraHeaders +
         "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TTestServer::TTestServer() {
  FServer.listen(QHostAddress::LocalHost);
  QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
}

void TTestServer::Set(const QByteArray& path, const QByteArray& response, bool silent) {
  FAnswers[path] = TAnswer{response, silent};
}

QString TTestServer::Url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
}

void TTestServer::Accept() {
  while (QTcpSocket* socket = FServer.nextPendingConnection()) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      *request += socket->readAll();
      if (!request->contains("\r\n\r\n")) return;
      const QByteArray path = request->split(' ').value(1);
      const TAnswer answer =
          FAnswers.value(path, {Response("404 Not Found", "no such file"), false});
      if (answer.Silent) return;
      socket->write(answer.Bytes);
      socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

QString UnreachableUrl() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return QStringLiteral("http://127.0.0.1:%1/setup").arg(server.serverPort());
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return done();
}
