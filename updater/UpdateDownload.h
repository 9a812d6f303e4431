#pragma once
// The updater's downloads (`DownloadFile`): one GET over QNetworkAccessManager into a device, with
// the limits of TDownloadOptions. Only https is used, except plain http to this machine's own
// loopback addresses; redirects are followed only to https. UpdateRun.cpp fetches the setup program
// and its signature with it.

#include <QIODevice>
#include <QUrl>

#include "updater/UpdateError.h"

struct TDownloadOptions {
  // Longest silence of the server: until its first answer (the connection included), and again
  // between the pieces of the body.
  int ConnectTimeoutMs = 30'000;
  int TotalTimeoutMs = 30 * 60'000;      // for the whole transfer, redirects included
  qint64 SizeCap = 512LL * 1024 * 1024;  // largest body accepted, in bytes
};

// Whether the updater may download from `url`: a valid https address with a host, or plain http to
// a loopback address (127.0.0.0/8 or ::1, written as a number; no name is looked up).
bool IsAllowedUpdateUrl(const QUrl& url);

// GET of `url` (which must pass IsAllowedUpdateUrl), always from the server and never from a cache,
// writing the body into `sink` (open for writing) as it arrives. Succeeds only for a complete 2xx
// body within the options' limits after at most 5 redirects, each to an https address. On failure
// the sink may hold part of the body: the caller discards it. Fails with EDownloadError for the
// network, the status, a redirect, a timeout or the size cap, and EFileError when the sink cannot
// be written. Runs a local event loop until done; needs a QCoreApplication.
TUpdateFailure DownloadFile(const QUrl& url, QIODevice& sink, const TDownloadOptions& options);
