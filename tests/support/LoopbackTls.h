#pragma once
// TLS for the tests' servers on 127.0.0.1: a self-signed certificate for the address 127.0.0.1,
// made once per test process with OpenSSL and added to the trusted certificates of Qt's default
// TLS configuration, so that the code under test reaches such a server over https exactly as it
// reaches a real one, with the certificate and host name checked.

#include <QSslConfiguration>

// The server side's configuration: the certificate and its private key, peers not asked for one.
// The first call makes them and trusts the certificate in this process.
QSslConfiguration LoopbackTlsServerConfiguration();
