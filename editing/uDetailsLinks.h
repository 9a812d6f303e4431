#pragma once
// Web addresses opened from the details frame: the map search of a location text, the address of a
// net account, and the base addresses offered for the known account kinds. Addresses are built with
// QUrl/QUrlQuery on fixed https bases and opened through QDesktopServices only, never a shell.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

// The map search of the location (trimmed), its text percent-encoded as the query; an invalid QUrl
// when the location is blank.
QUrl MapSearchUrl(const QString& Location);
// The account address as a web address: only a text beginning with "http://" or "https://" that
// parses strictly to a URL with a host; an invalid QUrl otherwise.
QUrl AccountWebUrl(const QString& Address);
// Opens a valid URL in the default browser; false (nothing done) for an invalid one.
bool OpenWebUrl(const QUrl& Url);

// The kinds offered in the account dialog, in order (the first translated).
QStringList NetAccountKinds();
// The base web address put into the address field when the kind is picked; empty for kinds
// without one.
QString NetAccountBaseAddress(const QString& Kind);

// The colours of a checked field: light green when valid, light pink otherwise.
QColor CheckedFieldColor(bool Valid);
