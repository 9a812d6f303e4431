#pragma once
// The updater's downloads (`DownloadFile`): a GET over QNetworkAccessManager into a device, with
// the limits of TDownloadOptions and the deadline of the whole run. Only https is used, except
// plain http to this machine's own loopback addresses; redirects are followed one by one, only to
// https. UpdateRun.cpp fetches the release manifest and the setup program with it.

#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>
#include <QUrl>

#include "updater/UpdateError.h"

struct TDownloadOptions {
  // Longest silence of the server: until its first answer (the connection included), and again
  // between the pieces of the body.
  int ConnectTimeoutMs = 30'000;
  qint64 SizeCap = 512LL * 1024 * 1024;  // largest body accepted, in bytes
  QString UserAgent;  // the program's name and version, the same for every request and hop
};

// The end of a whole run of the updater, shared by all its downloads and their redirects.
struct TRunDeadline {
  explicit TRunDeadline(int timeoutMs) : TimeoutMs(timeoutMs), Timer(timeoutMs) {}
  int TimeoutMs;  // the run's whole time, named in the message when it runs out
  QDeadlineTimer Timer;
};

// Whether the updater may download from `url`: a valid https address with a host, or plain http to
// a loopback address (127.0.0.0/8 or ::1, written as a number; no name is looked up).
bool IsAllowedUpdateUrl(const QUrl& url);


// GET of `url` (which must pass IsAllowedUpdateUrl), always from the server and never from a cache,
// writing the body into `sink` (open for writing) as it arrives. Succeeds only for a complete 2xx
// body within the options' limits and before the run's deadline, after at most 5 redirects, each
// to an https address not visited before in the chain. On failure the sink may hold part of the
// body: the caller discards it. Fails with EDownloadError for the network, the status, a redirect,
// a timeout or the size cap, and EFileError when the sink cannot be written. Runs a local event
// loop until done; needs a QCoreApplication.
TUpdateFailure DownloadFile(const QUrl& url, QIODevice& sink, const TDownloadOptions& options,
                            const TRunDeadline& deadline);
