#pragma once
// Helpers of the updater's tests: a small HTTP server on 127.0.0.1 in the test's own thread that
// answers each path with a canned raw response, a port where nothing listens, a bounded wait that
// keeps the event loop running, and the stub "setup program" the tests let the updater start.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>

// A raw HTTP/1.1 response that closes the connection, with its Content-Length.
QByteArray Response(const QByteArray& statusLine, const QByteArray& body,
                    const QByteArray& extraHeaders = {});

class TTestServer {
 public:
  TTestServer();
  // What a GET of `path` gets: `response` as is, or, when `silent`, no answer at all.
  void Set(const QByteArray& path, const QByteArray& response, bool silent = false);
  QString Url(const QString& path) const;  // http://127.0.0.1:<port><path>

 private:
  struct TAnswer {
    QByteArray Bytes;
    bool Silent = false;
  };
  void Accept();

  QTcpServer FServer;
  QHash<QByteArray, TAnswer> FAnswers;
};

// An address on 127.0.0.1 where nothing listens.
QString UnreachableUrl();

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// The stub setup program: a shell script that waits a second, then writes the file kMarkerName into
// its working folder.
extern const QByteArray kStubProgram;
extern const QString kMarkerName;
