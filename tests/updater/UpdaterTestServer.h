#pragma once
// Helpers of the updater's tests: a small HTTP or HTTPS server on 127.0.0.1 in the test's own
// thread that answers each path with a canned raw response (at once, in timed pieces, or never), a
// port where nothing listens, a bounded wait that keeps the event loop running, and the stub
// "setup program" the tests let the updater start.

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <memory>

// A raw HTTP/1.1 response that closes the connection, with its Content-Length.
QByteArray Response(const QByteArray& statusLine, const QByteArray& body,
                    const QByteArray& extraHeaders = {});
// A 302 response with an empty body whose Location is `location`.
QByteArray RedirectTo(const QString& location);

enum class TScheme { Http, Https };  // Https: with the trusted certificate of LoopbackTls.h

class TTestServer {
 public:
  explicit TTestServer(TScheme scheme = TScheme::Http);
  // What a GET of `path` gets: `response` as is, or, when `silent`, no answer at all.
  void Set(const QByteArray& path, const QByteArray& response, bool silent = false);
  // `response` sent in `pieces` parts of about equal size, `intervalMs` apart, the first at once.
  void SetTrickled(const QByteArray& path, const QByteArray& response, int pieces, int intervalMs);
  // Sends at once what every trickled answer has still to send.
  void SendRest();
  QString Url(const QString& path) const;      // http(s)://127.0.0.1:<port><path>
  int Requests(const QByteArray& path) const;  // how many GETs of `path` arrived
  QByteArrayList Heads() const { return FHeads; }  // the request line and headers of each GET

 private:
  struct TAnswer {
    QByteArray Bytes;
    bool Silent = false;
    int Pieces = 1;
    int IntervalMs = 0;
  };
  void Accept();

  TScheme FScheme;
  std::unique_ptr<QTcpServer> FServer;
  QHash<QByteArray, TAnswer> FAnswers;
  QHash<QByteArray, int> FRequests;
  QByteArrayList FHeads;
  QList<std::function<void()>> FRests;  // each sends the rest of a trickled answer
};

// An address on 127.0.0.1 where nothing listens.
QString UnreachableUrl();

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// The stub setup program: a shell script that waits a second, then writes the file kMarkerName into
// its working folder.
extern const QByteArray kStubProgram;
extern const QString kMarkerName;
