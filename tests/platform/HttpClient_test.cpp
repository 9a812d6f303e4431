// THttpClient against a small HTTP or HTTPS server on 127.0.0.1 in the test's own thread, which
// answers with canned raw responses; and DownloadText of QivUtil over the default client.
#include "platform/AddressText.h"
#include "platform/HttpClient.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "tests/support/AddressForms.h"
#include "tests/support/LoopbackTls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {

// What the server does once it has read a request's headers.
enum class TMode { Answer, AnswerAndHold, Silent };

struct TAnswer {
  QByteArray Bytes;  // the raw response
  TMode Mode = TMode::Answer;
};

// A raw HTTP/1.1 response; `contentLength` -1 leaves the header out (the body then ends at close).
QByteArray Response(const QByteArray& statusLine, const QByteArray& body, qint64 contentLength,
                    const QByteArray& extraHeaders = {}) {
  QByteArray bytes = "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extraHeaders;
  if (contentLength >= 0) bytes += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
  return bytes + "\r\n" + body;
}

// A 302 response with an empty body whose Location is `location`.
QByteArray RedirectTo(const QByteArray& location) {
  return Response("302 Found", {}, 0, "Location: " + location + "\r\n");
}

enum class TScheme { Http, Https };  // Https: with the trusted certificate of LoopbackTls.h

// Answers each request by its path; closes the connection after answering unless told to hold it.
class TCannedServer {
 public:
  explicit TCannedServer(TScheme scheme = TScheme::Http) : FScheme(scheme) {
    if (scheme == TScheme::Https) {
      auto server = std::make_unique<QSslServer>();
      server->setSslConfiguration(LoopbackTlsServerConfiguration());
      FServer = std::move(server);
    } else {
      FServer = std::make_unique<QTcpServer>();
    }
    EXPECT_TRUE(FServer->listen(QHostAddress::LocalHost));
    QObject::connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, FServer.get(),
                     [this] { Accept(); });
  }
  void Set(const QByteArray& path, const TAnswer& answer) { FAnswers[path] = answer; }
  QUrl Url(const QString& path) const {
    const QString scheme =
        FScheme == TScheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(
        QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(FServer->serverPort()).arg(path));
  }
  QByteArray LastRequest() const { return FLastRequest; }
  int Requests(const QByteArray& path) const { return FRequests.value(path); }

 private:
  void Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n")) return;
        FLastRequest = *request;
        const QByteArray path = request->split(' ').value(1);
        ++FRequests[path];
        const TAnswer answer = FAnswers.value(path);
        if (answer.Mode == TMode::Silent) return;
        socket->write(answer.Bytes);
        if (answer.Mode == TMode::Answer) socket->disconnectFromHost();
      });
    }
  }

  TScheme FScheme;
  std::unique_ptr<QTcpServer> FServer;
  QHash<QByteArray, TAnswer> FAnswers;
  QByteArray FLastRequest;
  QHash<QByteArray, int> FRequests;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort() {
  QTcpServer server;
  EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
  return server.serverPort();
}

const QByteArray kArabicText = QStringLiteral("شجرة العائلة\nfamily tree").toUtf8();
const QByteArray kFinalBody = "the body after the redirect";
const QByteArray kOldFile = "the file as it was";
const QByteArray kChunked = "Transfer-Encoding: chunked\r\n";

THttpOptions TestOptions() {
  THttpOptions options;
  options.ConnectTimeoutMs = 5'000;
  options.TotalTimeoutMs = 10'000;
  options.TextSizeCap = 1024;
  options.FileSizeCap = 1024;
  return options;
}

THttpOptions ShortTimeouts() {
  THttpOptions options = TestOptions();
  options.ConnectTimeoutMs = 200;
  options.TotalTimeoutMs = 600;
  return options;
}

// Redirects served before /final.
enum class TChain {
  None,
  Five,        // /file, /hop1 ... /hop4, each to the next, the last to /final
  Six,         // /file, /hop1 ... /hop5
  Loop,        // /file to /hop1, /hop1 to /file
  ToHttp,      // from the https server's /file to /final of a plain http server
};

struct TCase {
  const char* Name;
  TAnswer Answer;  // for the path /file; /final always answers 200 with kFinalBody
  bool NoListener = false;
  THttpOptions Options = TestOptions();
  THttpError Expected = THttpError::None;
  int Status = 0;
  QByteArray Body;  // the body on success
  TScheme Scheme = TScheme::Http;
  TChain Chain = TChain::None;
};

const TCase kCases[] = {
    {"Ok", {Response("200 OK", kArabicText, kArabicText.size())}, false, TestOptions(),
     THttpError::None, 200, kArabicText},
    {"OkOverHttps", {Response("200 OK", kArabicText, kArabicText.size())}, false, TestOptions(),
     THttpError::None, 200, kArabicText, TScheme::Https},
    {"OkEndingAtClose", {Response("200 OK", kArabicText, -1)}, false, TestOptions(),
     THttpError::None, 200, kArabicText},
    {"RedirectFollowed",
     {Response("302 Found", "moved", 5, "Location: /final\r\n")}, false, TestOptions(),
     THttpError::None, 200, kFinalBody},
    {"FiveRedirects", {}, false, TestOptions(), THttpError::None, 200, kFinalBody, TScheme::Http,
     TChain::Five},
    {"FiveHttpsRedirects", {}, false, TestOptions(), THttpError::None, 200, kFinalBody,
     TScheme::Https, TChain::Five},
    {"SixRedirects", {}, false, TestOptions(), THttpError::Network, 302, {}, TScheme::Https,
     TChain::Six},
    {"RedirectLoop", {}, false, TestOptions(), THttpError::Network, 302, {}, TScheme::Http,
     TChain::Loop},
    {"RedirectFromHttpsToHttp", {}, false, TestOptions(), THttpError::Network, 302, {},
     TScheme::Https, TChain::ToHttp},
    {"NotFound", {Response("404 Not Found", "no such file", 12)}, false, TestOptions(),
     THttpError::Status, 404, {}},
    {"ServerError", {Response("500 Internal Server Error", {}, 0)}, false, TestOptions(),
     THttpError::Status, 500, {}},
    {"Refused", {}, true, TestOptions(), THttpError::Network, 0, {}},
    {"CutShort", {Response("200 OK", "only ten b", 100)}, false, TestOptions(),
     THttpError::Network, 200, {}},
    {"Chunked", {Response("200 OK", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", -1, kChunked)},
     false, TestOptions(), THttpError::None, 200, "hello world"},
    {"LengthOverCap", {Response("200 OK", QByteArray(5000, 'x'), 5000)}, false, TestOptions(),
     THttpError::TooLarge, 200, {}},
    {"BodyOverCap", {Response("200 OK", QByteArray(5000, 'x'), -1)}, false, TestOptions(),
     THttpError::TooLarge, 200, {}},
    {"NeverAnswers", {{}, TMode::Silent}, false, ShortTimeouts(), THttpError::Timeout, 0, {}},
    {"StallsAfterHeaders", {Response("200 OK", "only ten b", 100), TMode::AnswerAndHold}, false,
     ShortTimeouts(), THttpError::Timeout, 200, {}},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class HttpClientGet : public testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    const TCase& c = GetParam();
    FServer.Set("/file", c.Answer);
    FServer.Set("/final", {Response("200 OK", kFinalBody, kFinalBody.size())});
    FPlain.Set("/final", {Response("200 OK", kFinalBody, kFinalBody.size())});
    const int hops = c.Chain == TChain::Five ? 5 : c.Chain == TChain::Six ? 6 : 0;
    QByteArray from = "/file";
    for (int hop = 1; hop <= hops; ++hop) {
      const QByteArray next = hop == hops ? QByteArray("/final") : "/hop" + QByteArray::number(hop);
      FServer.Set(from, {RedirectTo(FServer.Url(QString::fromLatin1(next)).toEncoded())});
      from = next;
    }
    if (c.Chain == TChain::Loop) {
      FServer.Set("/file", {RedirectTo("/hop1")});
      FServer.Set("/hop1", {RedirectTo(FServer.Url(QStringLiteral("/file")).toEncoded())});
    }
    if (c.Chain == TChain::ToHttp)
      FServer.Set("/file", {RedirectTo(FPlain.Url(QStringLiteral("/final")).toEncoded())});
  }
  QUrl Url() const {
    if (!GetParam().NoListener) return FServer.Url(QStringLiteral("/file"));
    return QUrl(QStringLiteral("http://127.0.0.1:%1/file").arg(ClosedPort()));
  }
  void ExpectEachHopAskedOnce() const {
    if (GetParam().Chain != TChain::Five) return;
    for (const char* path : {"/file", "/hop1", "/hop2", "/hop3", "/hop4", "/final"})
      EXPECT_EQ(FServer.Requests(path), 1) << path;
  }

  TCannedServer FServer{GetParam().Scheme};
  TCannedServer FPlain;
};

TEST_P(HttpClientGet, Text) {
  const TCase& c = GetParam();
  const THttpResult result = THttpClient(c.Options).GetText(Url());
  EXPECT_EQ(result.ErrorKind, c.Expected) << result.Error.toStdString();
  EXPECT_EQ(result.Ok, c.Expected == THttpError::None);
  EXPECT_EQ(result.Error.isEmpty(), result.Ok);
  EXPECT_EQ(result.Status, c.Status);
  EXPECT_EQ(result.Body, c.Body);
  ExpectEachHopAskedOnce();
}

TEST_P(HttpClientGet, FileReplacedOnlyOnSuccess) {
  const TCase& c = GetParam();
  const QString fileName = TestSupport::WriteFile(QStringLiteral("downloads/target.txt"), kOldFile);
  const THttpResult result = THttpClient(c.Options).GetToFile(Url(), fileName);
  EXPECT_EQ(result.ErrorKind, c.Expected) << result.Error.toStdString();
  EXPECT_EQ(result.Ok, c.Expected == THttpError::None);
  EXPECT_EQ(TestSupport::ReadFile(fileName), result.Ok ? c.Body : kOldFile);
  EXPECT_EQ(result.BytesWritten, result.Ok ? c.Body.size() : 0);
  ExpectEachHopAskedOnce();
  // No temporary or partial file is left beside the target.
  EXPECT_EQ(QDir(QFileInfo(fileName).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("target.txt")});
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpClientGet, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(HttpClientRequest, AsksTheServerNotACache) {
  TCannedServer server;
  server.Set("/file", {Response("200 OK", "x", 1)});
  QUrl url = server.Url(QStringLiteral("/file"));
  url.setFragment(QStringLiteral("frag=uafrag1"));
  ASSERT_TRUE(THttpClient(TestOptions()).GetText(url).Ok);
  const QByteArray request = server.LastRequest().toLower();
  EXPECT_TRUE(request.startsWith("get /file http/1.1\r\n")) << request.toStdString();
  EXPECT_TRUE(request.contains("\r\ncache-control: no-cache\r\n")) << request.toStdString();
  // The program's name and version, nothing of the address.
  EXPECT_TRUE(request.contains("\r\nuser-agent: veroq_demo/" VEROQ_TEST_PROGRAM_VERSION "\r\n"))
      << request.toStdString();
}

TEST(HttpClientTimeout, ABodyThatStopsComingTimesOutLikeASilentServer) {
  TCannedServer server;
  server.Set("/file", {Response("200 OK", "only ten b", 100), TMode::AnswerAndHold});
  THttpOptions options = TestOptions();
  options.ConnectTimeoutMs = 300;
  options.TotalTimeoutMs = 60'000;
  const THttpResult result = THttpClient(options).GetText(server.Url(QStringLiteral("/file")));
  EXPECT_EQ(result.ErrorKind, THttpError::Timeout);
  EXPECT_EQ(result.Error, QStringLiteral("The server did not answer within 1 seconds."));
}

TEST(HttpClientRequest, GoesToLoopbackAddressesWithoutTheProxy) {
  TCannedServer server;
  server.Set("/file", {Response("200 OK", "x", 1)});
  const QByteArray saved = qgetenv("http_proxy");
  qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(ClosedPort()));
  const THttpResult result =
      THttpClient(TestOptions()).GetText(server.Url(QStringLiteral("/file")));
  if (saved.isNull())
    qunsetenv("http_proxy");
  else
    qputenv("http_proxy", saved);
  EXPECT_TRUE(result.Ok) << result.Error.toStdString();
}

TEST(HttpClientRequest, RefusesAddressesOtherThanHttp) {
  for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/file", "http://", "no url"}) {
    const THttpResult result = THttpClient(TestOptions()).GetText(QUrl(QString::fromLatin1(address)));
    EXPECT_EQ(result.ErrorKind, THttpError::BadUrl) << address;
    EXPECT_TRUE(result.Body.isEmpty());
  }
}

TEST(HttpClientFile, ReportsAFileThatCannotBeCreated) {
  TCannedServer server;
  server.Set("/file", {Response("200 OK", "x", 1)});
  const QString fileName = TestSupport::HomeFolder() + QStringLiteral("/no such folder/target.txt");
  const THttpResult result =
      THttpClient(TestOptions()).GetToFile(server.Url(QStringLiteral("/file")), fileName);
  EXPECT_EQ(result.ErrorKind, THttpError::File);
  EXPECT_TRUE(result.Error.contains(fileName)) << result.Error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(fileName));
}

// The download replaces the link by a file of its own; the file the link led to stays as it was.
TEST(HttpClientFile, ReplacesALinkAtTheFileNameRatherThanWritingThroughIt) {
  TCannedServer server;
  server.Set("/file", {Response("200 OK", kFinalBody, kFinalBody.size())});
  const QString elsewhere = TestSupport::WriteFile(QStringLiteral("elsewhere/kept.txt"), kOldFile);
  const QString fileName = TestSupport::HomeFolder() + QStringLiteral("/downloads/target.txt");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
  ASSERT_TRUE(QFile::link(elsewhere, fileName));
  const THttpResult result =
      THttpClient(TestOptions()).GetToFile(server.Url(QStringLiteral("/file")), fileName);
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  EXPECT_FALSE(QFileInfo(fileName).isSymLink());
  EXPECT_EQ(TestSupport::ReadFile(fileName), kFinalBody);
  EXPECT_EQ(TestSupport::ReadFile(elsewhere), kOldFile);
}

TEST(HttpClientStatus, QuotesAHugeReasonPhraseShortened) {
  TCannedServer server;
  server.Set("/file", {Response("404 " + QByteArray(20'000, 'x'), {}, 0)});
  const THttpResult result =
      THttpClient(TestOptions()).GetText(server.Url(QStringLiteral("/file")));
  EXPECT_EQ(result.ErrorKind, THttpError::Status);
  EXPECT_EQ(result.Error, QStringLiteral("The server answered with status 404 ") +
                              QString(kServerTextShown, QLatin1Char('x')) +
                              QStringLiteral("\u2026."));
}

TEST(HttpClientDownloadText, DecodesUtf8AndNamesTheAddressThatFailedWithoutItsPassword) {
  TCannedServer server;
  const QByteArray body = "\xEF\xBB\xBF" + kArabicText;
  server.Set("/update.txt", {Response("200 OK", body, body.size())});
  const TDownloadResult ok = DownloadText(server.Url(QStringLiteral("/update.txt")).toString());
  EXPECT_TRUE(ok.Ok) << ok.Error.toStdString();
  EXPECT_EQ(ok.Text, QString::fromUtf8(kArabicText));

  const quint16 port = ClosedPort();
  const QString address = QStringLiteral("http://user:secret@127.0.0.1:%1/update.txt").arg(port);
  const QString shown = QStringLiteral("http://127.0.0.1:%1/update.txt").arg(port);
  const TDownloadResult failed = DownloadText(address);
  EXPECT_FALSE(failed.Ok);
  EXPECT_TRUE(failed.Text.isEmpty());
  EXPECT_TRUE(failed.Error.startsWith(QStringLiteral("Cannot open URL ") + IsolateLeftToRight(shown) + '\n'))
      << failed.Error.toStdString();
  EXPECT_FALSE(failed.Error.contains(QLatin1String("secret")));

  // A text that is not an address is not quoted at all; the client's message says why.
  for (const char* damaged : {"https://user:secret@exa mple.com/x", "https:/user:secret@host/x",
                              "https//user:secret@host/x", "https://user:secret%40host/x"}) {
    const TDownloadResult refused = DownloadText(QString::fromUtf8(damaged));
    EXPECT_EQ(refused.Error, QStringLiteral("Cannot open URL\nThe address is not a valid http or "
                                            "https address."))
        << damaged;
  }
}

TEST(ShownAddress, ShowsOnlySchemeHostPortAndPath) {
  for (const TAddressForm& form : kAddressForms)
    EXPECT_EQ(ShownAddress(QUrl(QString::fromUtf8(form.Address))), QString::fromUtf8(form.Shown))
        << form.Address;
  const QString longPath = QStringLiteral("https://h/") + QString(1000, QLatin1Char('a'));
  EXPECT_EQ(ShownAddress(QUrl(longPath)), longPath.first(kServerTextShown) + QChar(0x2026));
}

// A longer text is cut after kServerTextShown characters, or one less where that would split a
// surrogate pair.
TEST(ShortenedServerText, KeepsShortTextsAndCutsLongOnesWhole) {
  const QString full(kServerTextShown, QLatin1Char('a'));
  EXPECT_EQ(ShortenedServerText(full), full);
  EXPECT_EQ(ShortenedServerText(full + QLatin1Char('b')), full + QChar(0x2026));
  const QString beforePair(kServerTextShown - 1, QLatin1Char('a'));
  EXPECT_EQ(ShortenedServerText(beforePair + QStringLiteral("\U0001F600z")),
            beforePair + QChar(0x2026));
}

}  // namespace
