#pragma once
// The publisher-key settings compiled into the program. PublisherKey.cpp defines them from the
// CMake cache variables VEROQ_UPDATE_PUBLISHER_KEY and VEROQ_UPDATE_KEY_FILE; main.cpp hands them
// to RunUpdate. The test build of the program links its own definitions with a test key instead.

// Base64 of the raw 32-byte Ed25519 public key whose signatures the program accepts.
extern const char kCompiledPublisherKey[];
// Absolute path of the root-owned file that may override that key; empty for none.
extern const char kPublisherKeyFile[];
