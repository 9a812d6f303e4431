#pragma once
// The HTTP client behind the program's downloads (the update check, the updater): a blocking GET of
// a response body into memory or into a file. `THttpClient` does it over QNetworkAccessManager with
// a connect timeout, a total deadline, a size cap and a 2xx status check; `HttpClient()` is the one
// place the program gets its client from, and `SetHttpClient` lets a test put a fake in its place.
// foundation/QivUtilNet.cpp builds DownloadText and DownloadUrlToFile on it.

#include <QByteArray>
#include <QString>
#include <QUrl>

// Why a request failed; `None` on success.
enum class THttpError {
  None,
  BadUrl,    // not an absolute http or https address
  Network,   // no connection, refused, reset, closed early, TLS failure, a refused redirect
             // (from https to http, a loop, more than five)
  Status,    // the server answered with a status outside 200..299
  Timeout,   // the server silent for the connect timeout (before its answer or within the body),
             // or not done by the total deadline
  TooLarge,  // the body is larger than the size cap
  File,      // the target file could not be written or replaced
};

struct THttpResult {
  bool Ok = false;
  THttpError ErrorKind = THttpError::None;
  int Status = 0;           // HTTP status of the final answer; 0 when none arrived
  QByteArray Body;          // the whole body (GetText, on success only)
  qint64 BytesWritten = 0;  // bytes committed to the file (GetToFile, on success only)
  QString Error;            // English sentence for the user; empty on success
};

struct THttpOptions {
  int ConnectTimeoutMs = 15'000;  // longest silence: until the first answer, and within the body
  int TotalTimeoutMs = 120'000;   // for the whole transfer, redirects included
  qint64 TextSizeCap = 64LL * 1024 * 1024;    // largest body GetText accepts, in bytes
  qint64 FileSizeCap = 1024LL * 1024 * 1024;  // largest body GetToFile accepts, in bytes
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // GET of `url`, always from the server (no cache). Ok only for a complete 2xx body within the
  // limits; otherwise Body is empty and Error says why.
  virtual THttpResult GetText(const QUrl& url) = 0;
  // GET of `url` into `fileName`, created or replaced only when the whole 2xx body arrived, ended
  // as its framing says; on any failure an existing file is left as it was and no partial file
  // remains. A link at `fileName` is replaced by the file, never written through.
  virtual THttpResult GetToFile(const QUrl& url, const QString& fileName) = 0;
};

// Blocks its caller in a local event loop that leaves out user input, so timers and painting go on
// while the window cannot be used. Follows up to five redirects, none from https to http and none
// back to an address of the chain; uses the system proxy settings except for loopback addresses.
// Sends the program's name and version as its user agent. GetToFile writes into a new file beside
// the target, renamed over it once the body is whole.
class THttpClient : public IHttpClient {
 public:
  explicit THttpClient(const THttpOptions& options = {});
  THttpResult GetText(const QUrl& url) override;
  THttpResult GetToFile(const QUrl& url, const QString& fileName) override;

 private:
  THttpOptions FOptions;
};

// The client downloads use: the one installed by SetHttpClient, else a THttpClient with the
// default options.
IHttpClient& HttpClient();
// Installs `client` (the caller keeps ownership and keeps it alive while installed); nullptr
// restores the default client.
void SetHttpClient(IHttpClient* client);


